/*
 * Drives LinkQuality::tick one simulated second at a time and checks every entry's quality after
 * each tick. Each data row gives, per vehicle, the heartbeat time to store before each tick and
 * the qualities expected afterwards, so each Beats list must be at least as long as the Qualities
 * list. The rows cover decay under silence, repeated timestamps, recovery, and how entries that
 * share an IP affect each other.
 */
#include "linkquality.h"

#include <QtTest>

// One vehicle's heartbeat arrival times (whole seconds) before each tick;
// 0 means none arrived in that second.
using Beats = QVector<int>;
using Vehicles = QVector<QPair<QString, Beats>>;
using Qualities = QVector<QVector<int>>;  // per tick, per vehicle

class TestLinkQuality : public QObject
{
    Q_OBJECT
private slots:
    void ticks_data();
    void ticks();
};

void TestLinkQuality::ticks_data()
{
    QTest::addColumn<Vehicles>("vehicles");
    QTest::addColumn<Qualities>("expected");

    // A vehicle that never beats loses one step per tick until it reaches 0, and then stays there.
    QTest::newRow("silent vehicle falls to 0 and stays")
        << Vehicles{{"10.0.0.1", {0, 0, 0, 0}}} << Qualities{{2}, {1}, {0}, {0}};
    QTest::newRow("heartbeat every second climbs to 4 and stays")
        << Vehicles{{"10.0.0.1", {100, 101, 102}}} << Qualities{{4}, {4}, {4}};
    // The second 100 is not newer than the stored time, so the second tick sees no fresh beat and
    // drops to 3; then 101 lifts it back to 4.
    QTest::newRow("two heartbeats in one second count once")
        << Vehicles{{"10.0.0.1", {100, 100, 101}}} << Qualities{{4}, {3}, {4}};
    QTest::newRow("recovers one step a second after silence")
        << Vehicles{{"10.0.0.1", {0, 0, 0, 50, 51}}} << Qualities{{2}, {1}, {0}, {1}, {2}};
    QTest::newRow("two vehicles on one IP: the silent second mirrors the first")
        << Vehicles{{"10.0.0.1", {100, 101, 0}}, {"10.0.0.1", {0, 0, 0}}} << Qualities{{4, 4}, {4, 4}, {3, 3}};
    QTest::newRow("a mirrored vehicle that starts beating is judged by its own")
        << Vehicles{{"10.0.0.1", {100, 0, 0}}, {"10.0.0.1", {0, 200, 201}}} << Qualities{{4, 4}, {3, 4}, {2, 4}};
    QTest::newRow("a beating vehicle after a silent first keeps its own")
        << Vehicles{{"10.0.0.1", {0, 0, 0}}, {"10.0.0.1", {100, 101, 102}}, {"10.0.0.1", {0, 0, 0}}}
        << Qualities{{2, 4, 2}, {1, 4, 1}, {0, 4, 0}};
    QTest::newRow("different IPs are independent")
        << Vehicles{{"10.0.0.1", {100, 0}}, {"10.0.0.2", {0, 0}}} << Qualities{{4, 2}, {3, 1}};
    QTest::newRow("same IP apart in key order is not shared")
        << Vehicles{{"10.0.0.1", {5}}, {"10.0.0.2", {0}}, {"10.0.0.1", {0}}} << Qualities{{4, 2, 2}};
}

void TestLinkQuality::ticks()
{
    QFETCH(Vehicles, vehicles);
    QFETCH(Qualities, expected);
    QVector<LinkQuality::Entry> entries;
    for (const auto &v : vehicles) entries.append({v.first, LinkQuality::kInitial, 0, 0});
    for (int t = 0; t < expected.size(); ++t) {
        // A 0 leaves lastHeartbeatTime unchanged, so the entry looks silent during that tick.
        for (int i = 0; i < vehicles.size(); ++i)
            if (vehicles[i].second[t]) entries[i].lastHeartbeatTime = vehicles[i].second[t];
        LinkQuality::tick(entries);
        QVector<int> got;
        for (const auto &e : entries) got.append(e.quality);
        QCOMPARE(got, expected[t]);
    }
}

QTEST_APPLESS_MAIN(TestLinkQuality)
#include "tst_linkquality.moc"
