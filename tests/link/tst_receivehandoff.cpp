// The hand-off between the receive threads and the GUI thread: what waits,
// what is replaced, what is dropped, and when the GUI thread is woken.
#include "receivehandoff.h"
#include "recordfiller.h"

#include <QtTest>

namespace {
constexpr int kState = received::kindOf<UAVState>();
constexpr int kText = received::kindOf<TextInfo>();

ReceiveHandoff::Item state(int32_t stamp)
{
    UAVState s = filledRecord<UAVState>();
    s.stamp_sec = stamp;
    return {1, received::AnyRecord(s)};
}
ReceiveHandoff::Item text(int32_t stamp)
{
    TextInfo t = filledRecord<TextInfo>();
    t.timestamp = stamp;
    return {1, received::AnyRecord(t)};
}
int32_t stampOf(const ReceiveHandoff::Item &item)
{
    if (const auto *s = std::get_if<UAVState>(&item.record)) return s->stamp_sec;
    return std::get<TextInfo>(item.record).timestamp;
}
}  // namespace

class TestReceiveHandoff : public QObject
{
    Q_OBJECT
private slots:
    void newestStateReplacesTheWaitingOneInPlace()
    {
        ReceiveHandoff handoff;
        bool wake = false;
        QCOMPARE(handoff.push(1, kState, true, true, state(1), wake), ReceiveHandoff::Outcome::Queued);
        QVERIFY(wake);
        handoff.push(1, kText, false, true, text(2), wake);
        QVERIFY(!wake);  // already woken once
        QCOMPARE(handoff.push(1, kState, true, true, state(3), wake), ReceiveHandoff::Outcome::Replaced);
        handoff.push(2, kState, true, true, state(4), wake);  // another vehicle: its own slot
        const auto items = handoff.takeAll();
        QCOMPARE(items.size(), size_t(3));
        QCOMPARE(stampOf(items[0]), 3);  // newest content, first place
        QCOMPARE(stampOf(items[1]), 2);
        QCOMPARE(stampOf(items[2]), 4);
        QCOMPARE(handoff.takeCounts().replaced, 1L);
        // After a take the next state waits again instead of replacing.
        QCOMPARE(handoff.push(1, kState, true, true, state(5), wake), ReceiveHandoff::Outcome::Queued);
    }

    void inOrderRecordsAreBoundedPerVehicle_data()
    {
        QTest::addColumn<bool>("registered");
        QTest::addColumn<int>("kept");
        QTest::newRow("registered vehicle") << true << 10;
        QTest::newRow("keys of no vehicle share") << false << 3;
    }
    void inOrderRecordsAreBoundedPerVehicle()
    {
        QFETCH(bool, registered);
        QFETCH(int, kept);
        ReceiveHandoff handoff({10, 3});
        bool wake = false;
        // Two senders: for registered ones each has its bound, unregistered share one.
        for (int key : {5, 6})
            for (int i = 0; i < 25; ++i) handoff.push(key, kText, false, registered, text(i), wake);
        const int expected = registered ? 2 * kept : kept;
        QCOMPARE(int(handoff.takeAll().size()), expected);
        const ReceiveHandoff::Counts counts = handoff.takeCounts();
        long dropped = 0;
        for (const auto &entry : counts.dropped) dropped += entry.second;
        QCOMPARE(dropped, long(50 - expected));
        // States are never dropped: they take one slot per vehicle and kind.
        QCOMPARE(handoff.push(5, kState, true, registered, state(1), wake), ReceiveHandoff::Outcome::Queued);
    }

    void congestionAtHalfTheBound()
    {
        ReceiveHandoff handoff({10, 4});
        bool wake = false;
        for (int i = 0; i < 4; ++i) handoff.push(5, kText, false, true, text(i), wake);
        QVERIFY(!handoff.congested(5, true));
        handoff.push(5, kText, false, true, text(4), wake);
        QVERIFY(handoff.congested(5, true));
        QVERIFY(!handoff.congested(6, true));
        handoff.takeAll();
        QVERIFY(!handoff.congested(5, true));
    }

    void sleepsOnlyWhenNothingWaits()
    {
        ReceiveHandoff handoff;
        bool wake = false;
        handoff.push(1, kText, false, true, text(1), wake);
        QVERIFY(wake);
        handoff.takeAll();
        handoff.push(1, kText, false, true, text(2), wake);
        QVERIFY(!wake);               // the consumer is still awake
        QVERIFY(handoff.release());   // ...and must go on: a record came meanwhile
        handoff.takeAll();
        QVERIFY(!handoff.release());  // now it sleeps
        handoff.push(1, kText, false, true, text(3), wake);
        QVERIFY(wake);                // and the next record wakes it
    }
};

QTEST_GUILESS_MAIN(TestReceiveHandoff)
#include "tst_receivehandoff.moc"
