// The pause of the receive loops after repeated errors (accept failing, a
// multicast receive failing): it grows, is bounded, and starts again after a success.
#include "backoff.h"
#include "linebudget.h"

#include <QtTest>

using namespace std::chrono_literals;

class TestBackoff : public QObject
{
    Q_OBJECT
private slots:
    void pausesGrowToASecondAndResetAfterSuccess()
    {
        std::vector<long> pauses;
        Backoff backoff([&](std::chrono::milliseconds d) { pauses.push_back(static_cast<long>(d.count())); });
        for (int i = 0; i < 9; ++i) backoff.fail();
        QCOMPARE(backoff.failures(), 9);  // errors in a row: the loop reports them as repeated
        backoff.reset();
        QCOMPARE(backoff.failures(), 0);
        backoff.fail();
        QCOMPARE(pauses, (std::vector<long>{10, 20, 40, 80, 160, 320, 640, 1000, 1000, 10}));
        // A failure that lasts a minute costs about 60 wake-ups, not millions.
        long total = 0, calls = 0;
        Backoff minute([&](std::chrono::milliseconds d) {
            total += static_cast<long>(d.count());
            ++calls;
        });
        while (total < 60000) minute.fail();
        QVERIFY2(calls < 70, qPrintable(QString::number(calls)));
    }

    void lineBudgetCountsWhatItHoldsBack()
    {
        LineBudget budget(1, 3);
        const auto t0 = LineBudget::Clock::now();
        QList<long> results;
        for (int i = 0; i < 6; ++i) results << budget.take(7, t0);
        results << budget.take(8, t0);          // another sender has its own budget
        results << budget.take(7, t0 + 1100ms);  // a second later: one more, with the count
        QCOMPARE(results, (QList<long>{0, 0, 0, -1, -1, -1, 0, 3}));
    }
};

QTEST_GUILESS_MAIN(TestBackoff)
#include "tst_backoff.moc"
