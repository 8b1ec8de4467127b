// What a text flood may put into the feedback list, and the count of the rest.
#include "feedbackfold.h"

#include <QtTest>

using namespace std::chrono_literals;

// One `Burst` is `count` lines from one sender, spread evenly over 10 ms after `at`.
struct Burst {
    int sender;
    bool registered;
    int count;
    std::chrono::milliseconds at;  // all lines of the burst within 10 ms from here
};
Q_DECLARE_METATYPE(QVector<Burst>)
Q_DECLARE_METATYPE(QVector<FeedbackFold::Folded>)

bool operator==(const FeedbackFold::Folded &a, const FeedbackFold::Folded &b)
{
    // This compares all three fields, so that `QCOMPARE` can compare whole vectors of folded
    // counts.
    return a.sender == b.sender && a.registered == b.registered && a.count == b.count;
}

namespace QTest {
// This prints each entry as sender:count, with "u" in front for unregistered senders (for example
// "u52:6"), so a failed comparison shows both lists. `qstrdup` is used because QTest frees the
// string with `delete[]`.
template <> char *toString(const QVector<FeedbackFold::Folded> &folded)
{
    QStringList parts;
    for (const auto &f : folded) parts << QStringLiteral("%1%2:%3").arg(f.registered ? "" : "u").arg(f.sender).arg(f.count);
    return qstrdup(qPrintable(parts.join(' ')));
}
}  // namespace QTest

class TestFeedbackFold : public QObject
{
    Q_OBJECT
private slots:
    void budgets_data()
    {
        QTest::addColumn<QVector<Burst>>("bursts");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QVector<FeedbackFold::Folded>>("folded");
        // Of 100 lines from one vehicle, 5 are shown and 95 folded.
        QTest::newRow("one vehicle floods") << QVector<Burst>{{3, true, 100, 0ms}} << 5
                                            << QVector<FeedbackFold::Folded>{{3, true, 95}};
        QTest::newRow("vehicles have their own budgets")
            << QVector<Burst>{{1, true, 5, 0ms}, {2, true, 5, 0ms}, {-4, true, 5, 0ms}} << 15
            << QVector<FeedbackFold::Folded>{};
        // Nine unregistered lines share a budget of 3, so 6 are folded, and the count is reported
        // under the last sender, 52.
        QTest::newRow("unregistered senders share one")
            << QVector<Burst>{{50, false, 3, 0ms}, {51, false, 3, 0ms}, {52, false, 3, 0ms}} << 3
            << QVector<FeedbackFold::Folded>{{52, false, 6}};
        // 1000 unregistered lines use up only the shared budget of 3, so vehicle 1 still shows its
        // 5, which gives 8.
        QTest::newRow("unregistered flood leaves vehicles alone")
            << QVector<Burst>{{50, false, 1000, 0ms}, {1, true, 5, 5ms}} << 8
            << QVector<FeedbackFold::Folded>{{50, false, 997}};
        // Twenty-five lines hit the list-wide cap of 20, so the fifth vehicle's 5 are all folded.
        QTest::newRow("the whole list has a budget too")
            << QVector<Burst>{{1, true, 5, 0ms}, {2, true, 5, 0ms}, {3, true, 5, 0ms}, {4, true, 5, 0ms},
                              {5, true, 5, 0ms}}
            << 20 << QVector<FeedbackFold::Folded>{{5, true, 5}};
        // The first burst shows 5; one second later only 2 more are allowed, so 7 are shown and 5
        // + 8 = 13 are folded.
        QTest::newRow("a vehicle gets two a second back")
            << QVector<Burst>{{7, true, 10, 0ms}, {7, true, 10, 1000ms}} << 7
            << QVector<FeedbackFold::Folded>{{7, true, 13}};
    }

    void budgets()
    {
        QFETCH(QVector<Burst>, bursts);
        QFETCH(int, shown);
        QFETCH(QVector<FeedbackFold::Folded>, folded);
        FeedbackFold fold;
        const auto t0 = FeedbackFold::Clock::now();
        int admitted = 0;
        for (const Burst &b : bursts)
            for (int i = 0; i < b.count; ++i)
                admitted += fold.admit(b.sender, b.registered, t0 + b.at + std::chrono::microseconds(i * 10000 / b.count));
        QCOMPARE(admitted, shown);
        QCOMPARE(fold.takeFolded(), folded);
        // `takeFolded` clears what it returns, so a second call finds nothing.
        QVERIFY(fold.takeFolded().isEmpty());
    }

    void reportNamesEachSender()
    {
        // Registered keys are expected to be named UAV3 and UGV2 (for the negative key); the
        // unregistered entry is named after its sender but counts all unregistered lines.
        const QString text = FeedbackFold::reportText({{3, true, 12}, {-2, true, 1}, {9, false, 400}});
        QCOMPARE(text, QStringLiteral("消息过多，未显示：UAV3 12 条，UGV2 1 条，Node9(未注册)等未注册发送方 400 条"
                                      "（已注册车辆的消息都已写入其文本日志）"));
    }
};

QTEST_GUILESS_MAIN(TestFeedbackFold)
#include "tst_feedbackfold.moc"
