#include "streamwatch.h"

#include <QtTest>

#include <vector>

namespace {

enum Op { Arm, Disarm, Picture, Check };

struct Step {
    Op op;
    std::int64_t t;
    StreamWatch::Change expected;
    bool stalledAfter;
};

struct Case {
    const char *name;
    std::vector<Step> steps;  // on one fresh watch with a 3000 ms limit
};

constexpr auto None = StreamWatch::None;
constexpr auto Stalled = StreamWatch::Stalled;
constexpr auto Resumed = StreamWatch::Resumed;
constexpr auto Cleared = StreamWatch::Cleared;

const std::vector<Case> cases = {
    {"never armed never stalls", {{Picture, 0, None, false}, {Check, 10000, None, false}}},
    {"pictures keep it quiet",
     {{Arm, 0, None, false}, {Picture, 2000, None, false}, {Picture, 4000, None, false}, {Check, 6999, None, false}}},
    {"stalls at the limit, once",
     {{Arm, 0, None, false}, {Picture, 1000, None, false}, {Check, 3999, None, false}, {Check, 4000, Stalled, true},
      {Check, 5000, None, true}, {Check, 60000, None, true}}},
    {"no first picture counts from arming", {{Arm, 500, None, false}, {Check, 3499, None, false}, {Check, 3500, Stalled, true}}},
    {"picture after stall resumes once",
     {{Arm, 0, None, false}, {Check, 3000, Stalled, true}, {Picture, 9000, Resumed, false}, {Picture, 9040, None, false},
      {Check, 12039, None, false}, {Check, 12040, Stalled, true}}},
    {"disarmed stream never stalls",
     {{Arm, 0, None, false}, {Disarm, 1000, None, false}, {Check, 10000, None, false}}},
    {"late picture after a pause does not arm",
     {{Arm, 0, None, false}, {Disarm, 1000, None, false}, {Picture, 1010, None, false}, {Check, 10000, None, false}}},
    {"stop while stalled clears once",
     {{Arm, 0, None, false}, {Check, 3000, Stalled, true}, {Disarm, 3500, Cleared, false}, {Disarm, 3600, None, false},
      {Check, 20000, None, false}}},
    {"rearm while stalled keeps the notice until a picture",
     {{Arm, 0, None, false}, {Check, 3000, Stalled, true}, {Arm, 4000, None, true}, {Check, 8000, None, true},
      {Picture, 8100, Resumed, false}}},
    {"rearm restarts the count",
     {{Arm, 0, None, false}, {Disarm, 2000, None, false}, {Arm, 2500, None, false}, {Check, 5000, None, false},
      {Check, 5500, Stalled, true}}},
    {"clock going back is no stall and keeps the newest picture",
     {{Arm, 1000, None, false}, {Picture, 5000, None, false}, {Picture, 4000, None, false}, {Check, 7999, None, false},
      {Check, 8000, Stalled, true}}},
};

const char *changeName(StreamWatch::Change c)
{
    switch (c) {
    case StreamWatch::None: return "None";
    case StreamWatch::Stalled: return "Stalled";
    case StreamWatch::Resumed: return "Resumed";
    case StreamWatch::Cleared: return "Cleared";
    }
    return "?";
}

}  // namespace

class TestStreamWatch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void changes_data()
    {
        QTest::addColumn<int>("index");
        for (size_t i = 0; i < cases.size(); ++i)
            QTest::newRow(cases[i].name) << int(i);
    }

    void changes()
    {
        QFETCH(int, index);
        StreamWatch watch;
        int n = 0;
        for (const Step &step : cases[size_t(index)].steps) {
            StreamWatch::Change got = None;
            switch (step.op) {
            case Arm: got = watch.arm(step.t); break;
            case Disarm: got = watch.disarm(); break;
            case Picture: got = watch.pictureAt(step.t); break;
            case Check: got = watch.checkAt(step.t); break;
            }
            const QByteArray where = QByteArray("step ") + QByteArray::number(++n) + ": got " + changeName(got)
                                     + ", expected " + changeName(step.expected);
            QVERIFY2(got == step.expected, where.constData());
            QVERIFY2(watch.isStalled() == step.stalledAfter, where.constData());
        }
    }

    void limitIsTheCallers()
    {
        StreamWatch watch(500);
        watch.arm(0);
        QCOMPARE(watch.checkAt(499), None);
        QCOMPARE(watch.checkAt(500), Stalled);
    }
};

QTEST_APPLESS_MAIN(TestStreamWatch)
#include "tst_streamwatch.moc"
