#include "playrule.h"

#include <QtTest>

#include <vector>

namespace {

struct Step {
    const char *url;
    bool recordFlag;
    bool paused;
    PlayRule::Action expected;
};

struct Case {
    const char *name;
    std::vector<Step> steps;  // played in order on one fresh rule
};

constexpr auto N = PlayRule::NeedUrl;
constexpr auto S = PlayRule::Resume;
constexpr auto R = PlayRule::Rebuild;

const std::vector<Case> cases = {
    {"first play builds even over a paused pipeline", {{"rtsp://a", false, true, R}}},
    {"first play then pause and play resumes", {{"rtsp://a", false, false, R}, {"rtsp://a", false, true, S}}},
    {"empty url fixes the memory as empty",
     {{"", true, false, N}, {"rtsp://a", true, true, R}, {"rtsp://a", true, true, R}, {"rtsp://a", true, true, S}}},
    {"empty url keeps the first-play rule", {{"", false, false, N}, {"", false, false, N}, {"rtsp://a", false, true, R}}},
    {"same url without a paused pipeline rebuilds", {{"rtsp://a", false, false, R}, {"rtsp://a", false, false, R}}},
    {"other vehicle played in between rebuilds",
     {{"rtsp://a", false, false, R}, {"rtsp://a", false, true, S}, {"rtsp://b", false, false, R},
      {"rtsp://a", false, true, R}, {"rtsp://a", false, true, S}}},
    {"record flag change rebuilds a paused pipeline",
     {{"rtsp://a", false, false, R}, {"rtsp://a", true, true, R}, {"rtsp://a", true, true, S},
      {"rtsp://a", false, true, R}}},
    {"first play memory is the first caller's",
     {{"rtsp://b", false, false, R}, {"rtsp://a", false, true, R}, {"rtsp://a", false, true, S}}},
};

const char *actionName(PlayRule::Action a)
{
    return a == N ? "NeedUrl" : a == S ? "Resume" : "Rebuild";
}

}  // namespace

class TestPlayRule : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decide_data()
    {
        QTest::addColumn<int>("index");
        for (size_t i = 0; i < cases.size(); ++i)
            QTest::newRow(cases[i].name) << int(i);
    }

    void decide()
    {
        QFETCH(int, index);
        PlayRule rule;
        int n = 0;
        for (const Step &step : cases[size_t(index)].steps) {
            const PlayRule::Action got = rule.decide(QString::fromLatin1(step.url), step.recordFlag, step.paused);
            const QByteArray where = QByteArray("step ") + QByteArray::number(++n) + ": got " + actionName(got)
                                     + ", expected " + actionName(step.expected);
            QVERIFY2(got == step.expected, where.constData());
        }
    }
};

QTEST_APPLESS_MAIN(TestPlayRule)
#include "tst_playrule.moc"
