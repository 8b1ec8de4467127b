// Recording arithmetic: sample period, time, countdown, per-vehicle stores.
#include "trackrecorder.h"

#include <QtTest>

// Exercises TrackRecorder directly. Each feed call stands for one 10 ms tick of recording time, as
// timeLeftMs dropping by 10 per counted feed shows.
class TestTrackRecorder : public QObject
{
    Q_OBJECT
private slots:
    void interval_data();
    void interval();
    void samplesOverARun_data();
    void samplesOverARun();
    void countdownFreshAtEachStart();
    void highFrequencyNeverStalls();
    void allVehiclesOneSampleEachPerCycle();
    void storesKeyedByIdsCapturedAtStart();
    void countingVehicleRemoved();
    void stopIsIdle();
};

// Rows pin the interval in ms and the reload, the number of ticks between samples. The reload is
// the interval divided by 10 with the remainder dropped: 333 gives 33, 143 gives 14, 34 gives 3.
// The interval never goes below 10 ms, so 110 Hz and above all give 10 and 1.
void TestTrackRecorder::interval_data()
{
    QTest::addColumn<int>("hz");
    QTest::addColumn<int>("ms");
    QTest::addColumn<int>("reload");
    QTest::newRow("1") << 1 << 1000 << 100;
    QTest::newRow("2") << 2 << 500 << 50;
    QTest::newRow("3") << 3 << 333 << 33;
    QTest::newRow("6") << 6 << 166 << 16;
    QTest::newRow("7") << 7 << 143 << 14;
    QTest::newRow("10") << 10 << 100 << 10;
    QTest::newRow("15") << 15 << 67 << 6;
    QTest::newRow("30") << 30 << 34 << 3;
    QTest::newRow("100") << 100 << 10 << 1;
    QTest::newRow("110") << 110 << 10 << 1;
    QTest::newRow("111 clamped") << 111 << 10 << 1;
    QTest::newRow("1000 clamped") << 1000 << 10 << 1;
}

void TestTrackRecorder::interval()
{
    QFETCH(int, hz);
    QFETCH(int, ms);
    QFETCH(int, reload);
    QCOMPARE(TrackRecorder::intervalMs(hz), ms);
    TrackRecorder r;
    r.startOne({1, "UAV1"}, 1, hz);
    // Once started, the recorder uses the same interval as the static helper.
    QCOMPARE(r.interval(), ms);
    QCOMPARE(r.ticksToSample(), reload);
}

// The sample count is the calls of the run, 100 * S + 1, divided by the reload. For example, 1 s
// at 1 Hz is 101 / 100 = 1, and 1 s at 500 Hz is 101 / 1 = 101.
void TestTrackRecorder::samplesOverARun_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("hz");
    QTest::addColumn<int>("samples");
    QTest::newRow("1 s at 1 Hz") << 1 << 1 << 1;
    QTest::newRow("10 s at 1 Hz") << 10 << 1 << 10;
    QTest::newRow("10 s at 10 Hz") << 10 << 10 << 100;
    QTest::newRow("1 s at 3 Hz") << 1 << 3 << 3;  // calls 33, 66, 99
    QTest::newRow("1 s at 500 Hz") << 1 << 500 << 101;
}

void TestTrackRecorder::samplesOverARun()
{
    QFETCH(int, seconds);
    QFETCH(int, hz);
    QFETCH(int, samples);
    TrackRecorder r;
    r.startOne({1, "UAV1"}, seconds, hz);
    int taken = 0;
    // Far more calls than the run: it ends by itself after 100 * S + 1 calls.
    for (int call = 1; call <= 100 * seconds + 500; ++call) {
        if (r.feed(1, call, -call, 0.5)) ++taken;
        // The run's time runs out exactly on call 100 * S + 1.
        if (call == 100 * seconds + 1) QVERIFY(r.timeLeftMs() < 0);
    }
    QCOMPARE(taken, samples);
    const TrackSamples s = r.samples(1);
    QCOMPARE(s.size(), samples);
    // Each call feeds y = -x, so the first stored sample keeps that pair together.
    QCOMPARE(s.y.first(), -s.x.first());
    QCOMPARE(r.feed(2, 0, 0, 0), false);  // another vehicle never counts
}

void TestTrackRecorder::countdownFreshAtEachStart()
{
    TrackRecorder r;
    r.startOne({1, "UAV1"}, 10, 1);
    // Sixty calls at 1 Hz leave the countdown 40 calls short of a sample before the stop.
    for (int i = 0; i < 60; ++i) r.feed(1, 0, 0, 0);
    r.stop();
    r.startOne({1, "UAV1"}, 10, 1);
    int first = 0;
    for (int call = 1; call <= 200 && !first; ++call)
        if (r.feed(1, 0, 0, 0)) first = call;
    // The restart reloads the full 100 calls rather than going on from the 40 that were left.
    QCOMPARE(first, 100);
}

void TestTrackRecorder::highFrequencyNeverStalls()
{
    TrackRecorder r;
    // 250 Hz is clamped to the 10 ms interval, a reload of 1, so every call samples.
    r.startOne({1, "UAV1"}, 1, 250);
    for (int i = 0; i < 5; ++i) QVERIFY(r.feed(1, i, 0, 0));
    // Calling startOne again without stop replaces the run, and 101 calls at 1 Hz give exactly one
    // sample.
    r.startOne({1, "UAV1"}, 1, 1);  // a later, slower recording still samples
    int taken = 0;
    for (int i = 0; i < 101; ++i) taken += r.feed(1, 0, 0, 0);
    QCOMPARE(taken, 1);
}

void TestTrackRecorder::allVehiclesOneSampleEachPerCycle()
{
    TrackRecorder r;
    r.startAll({{1, "UAV1"}, {2, "UAV2"}, {3, "UAV3"}}, 1, 10);
    // Here the last id given becomes the counting vehicle, whose feeds move the countdown.
    QCOMPARE(r.countingId(), 3);
    for (int pass = 0; pass < 200; ++pass)
        for (int id : {1, 2, 3}) r.feed(id, id, pass, 0);
    // At 10 Hz the reload is 10, so the 100-tick run gives each vehicle 10 samples even though 200
    // passes are fed.
    for (int id : {1, 2, 3}) QCOMPARE(r.samples(id).size(), 10);
    QCOMPARE(r.samples(2).x.first(), 2.0);
    // Vehicle 2 is fed x = id and y = pass. Its first sample falls in pass 9, the tenth pass,
    // together with vehicles 1 and 3.
    QCOMPARE(r.samples(2).y.first(), 9.0);  // sampled in pass 9 with the others
}

void TestTrackRecorder::storesKeyedByIdsCapturedAtStart()
{
    TrackRecorder r;
    r.startAll({{1, "UAV1"}, {3, "UAV3"}}, 10, 100);
    r.feed(2, 0, 0, 0);  // came onto the chart after the start: not recorded
    r.feed(1, 1, 1, 1);
    r.feed(3, 3, 3, 3);
    QCOMPARE(r.samples(2).size(), 0);
    QCOMPARE(r.samples(1).x, QVector<double>{1});
    QCOMPARE(r.samples(3).x, QVector<double>{3});
    // vehicles() keeps the order given at start, so index 1 is UAV3.
    QCOMPARE(r.vehicles().size(), 2);
    QCOMPARE(r.vehicles().at(1).name, QString("UAV3"));
}

void TestTrackRecorder::countingVehicleRemoved()
{
    TrackRecorder r;
    r.startAll({{-1, "UGV1"}, {1, "UAV1"}, {3, "UAV3"}}, 1, 100);
    // The remaining ids are passed in, and the counting role moves to 1, the last of them.
    r.vehicleRemoved(3, {-1, 1});
    QCOMPARE(r.countingId(), 1);
    const int before = r.timeLeftMs();
    r.feed(1, 0, 0, 0);
    // Feeding the new counting vehicle takes one 10 ms tick off the time left.
    QCOMPARE(r.timeLeftMs(), before - 10);
    r.vehicleRemoved(1, {-1});
    r.vehicleRemoved(-1, {});
    // Once every vehicle is removed the run is over, and further feeds are refused.
    QVERIFY(r.timeLeftMs() < 0);
    QCOMPARE(r.feed(-1, 0, 0, 0), false);
}

void TestTrackRecorder::stopIsIdle()
{
    TrackRecorder r;
    QCOMPARE(r.mode(), TrackRecorder::Mode::Idle);
    QCOMPARE(r.feed(-1, 0, 0, 0), false);  // UGV1 is not "no recording"
    r.startOne({-1, "UGV1"}, 1, 100);
    QVERIFY(r.feed(-1, 0, 0, 0));
    r.stop();
    QCOMPARE(r.mode(), TrackRecorder::Mode::Idle);
    // stop also drops the stored samples and the vehicle list.
    QCOMPARE(r.samples(-1).size(), 0);
    QVERIFY(r.vehicles().isEmpty());
}

QTEST_APPLESS_MAIN(TestTrackRecorder)
#include "tst_trackrecorder.moc"
