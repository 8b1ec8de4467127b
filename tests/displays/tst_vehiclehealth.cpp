// Health rules and number lines of the status cards, and the card widget itself.
#include "datashow.h"
#include "recordmetatypes.h"
#include "vehiclehealth.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <cmath>

Q_DECLARE_METATYPE(HealthOutcome)

static UAVState healthyUav(int stampSec = 5)
{
    UAVState s;
    s.stamp_sec = stampSec;
    s.connected = true;
    s.odom_valid = true;
    return s;
}

class TestVehicleHealth : public QObject
{
    Q_OBJECT
private slots:
    void uavRules_data();
    void uavRules();
    void ugvRules_data();
    void ugvRules();
    void staleStampKeptAcrossLinkLoss();
    void numberLines();
    void cardShowsOutcomeAndNumbers();
    void cardCompactView();
};

void TestVehicleHealth::uavRules_data()
{
    QTest::addColumn<UAVState>("state");
    QTest::addColumn<int>("quality");
    QTest::addColumn<bool>("consistent");
    QTest::addColumn<int>("lastSec");
    QTest::addColumn<HealthOutcome>("expected");

    const HealthOutcome ok{true, "正常", ""};
    const HealthOutcome noHeartbeat{false, "通信异常", "心跳包异常"};
    const HealthOutcome px4{false, "通信异常", "PX4连接异常"};
    const HealthOutcome mismatch{false, "定位异常", "定位源和GPS状态不匹配"};
    const HealthOutcome odom{false, "定位异常", "oddm失效"};
    const HealthOutcome differ{false, "定位异常", "无人机定位源存在差异，请检查无人机定位源是否一致"};
    const HealthOutcome stale{false, "数据超时", "无人机状态数据超时"};

    auto with = [](auto change) {
        UAVState s = healthyUav();
        change(s);
        return s;
    };
    QTest::newRow("all well") << healthyUav() << 3 << true << 0 << ok;
    QTest::newRow("no heartbeat") << healthyUav() << 0 << true << 0 << noHeartbeat;
    QTest::newRow("no heartbeat beats stale and sources") << healthyUav() << 0 << false << 5 << noHeartbeat;
    QTest::newRow("px4 down") << with([](UAVState &s) { s.connected = false; }) << 2 << false << 0 << px4;
    QTest::newRow("px4 down and stale") << with([](UAVState &s) { s.connected = false; }) << 2 << true << 5 << stale;
    QTest::newRow("gps 3d fix") << with([](UAVState &s) { s.location_source = 4; s.gps_status = 3; }) << 1 << true << 0 << ok;
    QTest::newRow("gps dgps") << with([](UAVState &s) { s.location_source = 4; s.gps_status = 4; }) << 1 << true << 0 << ok;
    QTest::newRow("gps 2d fix") << with([](UAVState &s) { s.location_source = 4; s.gps_status = 2; }) << 1 << true << 0 << mismatch;
    QTest::newRow("rtk fixed") << with([](UAVState &s) { s.location_source = 5; s.gps_status = 6; }) << 1 << true << 0 << ok;
    QTest::newRow("rtk with dgps") << with([](UAVState &s) { s.location_source = 5; s.gps_status = 4; }) << 1 << true << 0 << mismatch;
    QTest::newRow("rtk, odom lost") << with([](UAVState &s) { s.location_source = 5; s.odom_valid = false; }) << 1 << true << 0 << odom;
    QTest::newRow("mocap odom lost") << with([](UAVState &s) { s.odom_valid = false; }) << 1 << true << 0 << odom;
    QTest::newRow("sources differ") << healthyUav() << 4 << false << 0 << differ;
    QTest::newRow("same stamp") << healthyUav() << 4 << true << 5 << stale;
    QTest::newRow("never sent: zero stamp") << UAVState{} << 4 << true << 0 << stale;
}

void TestVehicleHealth::uavRules()
{
    QFETCH(UAVState, state);
    QFETCH(int, quality);
    QFETCH(bool, consistent);
    QFETCH(int, lastSec);
    QFETCH(HealthOutcome, expected);
    StateStamp last{lastSec, 0};
    const HealthOutcome got = VehicleHealth::uavOutcome(state, quality, consistent, last);
    QCOMPARE(got.word, expected.word);
    QCOMPARE(got.tooltip, expected.tooltip);
    QCOMPARE(got.good, expected.good);
    // The stamp is remembered only when heard and new.
    const bool remembered = quality > 0 && !(state.stamp_sec == lastSec && state.stamp_nsec == 0);
    QCOMPARE(last.sec, remembered ? state.stamp_sec : lastSec);
}

void TestVehicleHealth::ugvRules_data()
{
    QTest::addColumn<int>("quality");
    QTest::addColumn<bool>("consistent");
    QTest::addColumn<int>("lastSec");
    QTest::addColumn<HealthOutcome>("expected");
    QTest::newRow("all well") << 1 << true << 0 << HealthOutcome{true, "正常", ""};
    QTest::newRow("no heartbeat") << 0 << true << 7 << HealthOutcome{false, "通信异常", "心跳包异常"};
    QTest::newRow("sources differ")
        << 1 << false << 0 << HealthOutcome{false, "定位异常", "无人机定位源存在差异，请检查无人机定位源是否一致"};
    QTest::newRow("stale") << 1 << false << 7 << HealthOutcome{false, "通信异常", "数据超时"};
}

void TestVehicleHealth::ugvRules()
{
    QFETCH(int, quality);
    QFETCH(bool, consistent);
    QFETCH(int, lastSec);
    QFETCH(HealthOutcome, expected);
    UGVState s;
    s.stamp_sec = 7;
    StateStamp last{lastSec, 0};
    QCOMPARE(VehicleHealth::ugvOutcome(s, quality, consistent, last), expected);
}

void TestVehicleHealth::staleStampKeptAcrossLinkLoss()
{
    StateStamp last;
    const UAVState s = healthyUav(9);
    QVERIFY(VehicleHealth::uavOutcome(s, 2, true, last).good);
    QCOMPARE(VehicleHealth::uavOutcome(s, 0, true, last).tooltip, QString("心跳包异常"));
    // The link returns with the same record: it is compared with the stamp seen before the loss.
    QCOMPARE(VehicleHealth::uavOutcome(s, 2, true, last).word, QString("数据超时"));
}

void TestVehicleHealth::numberLines()
{
    QCOMPARE(VehicleHealth::tripleText({1.5f, -2.25f, 3.f}), QString("1.50 ,-2.25 ,3.00"));
    QCOMPARE(VehicleHealth::degreesText({0.f, float(-M_PI), float(M_PI / 2)}), QString("0.00 ,-180.00 ,90.00"));
    QCOMPARE(VehicleHealth::uavBatteryText(0.5f), QString("  50% "));
    QCOMPARE(VehicleHealth::uavBatteryText(0.f), QString("  0% "));
    QCOMPARE(VehicleHealth::ugvBatteryText(12.5f), QString("  12.50V "));
}

void TestVehicleHealth::cardShowsOutcomeAndNumbers()
{
    DataShow card;
    auto *light = card.findChild<QPushButton *>("pushButton");
    auto *word = card.findChild<QLabel *>("label");
    QVERIFY(light->styleSheet().contains("#E80E0E"));  // red until the first refresh
    card.setName("UAV2");
    QCOMPARE(card.getName(), QString("UAV2"));
    UAVState s = healthyUav();
    s.position = {1.5f, -2.25f, 3.f};
    s.battery_percetage = 0.5f;
    card.showUAVState(s, 3, true);
    QVERIFY(light->styleSheet().contains("#33E0FF"));
    QCOMPARE(word->text(), QString("正常"));
    QCOMPARE(card.findChild<QLabel *>("position_value")->text(), QString("1.50 ,-2.25 ,3.00"));
    QCOMPARE(card.findChild<QLabel *>("battery_value")->text(), QString("  50% "));
    card.showUAVState(s, 3, true);
    QCOMPARE(word->text(), QString("数据超时"));
    QCOMPARE(word->toolTip(), QString("无人机状态数据超时"));
    QCOMPARE(card.property("Frame").toString(), QString("datashow"));
}

void TestVehicleHealth::cardCompactView()
{
    DataShow card;
    card.show();
    card.setCompact(true);
    const QStringList visible{"uav_num", "label", "label_2", "battery_name", "battery_value"};
    for (QLabel *l : card.findChildren<QLabel *>())
        QCOMPARE(l->isVisible(), visible.contains(l->objectName()));
    QVERIFY(card.findChild<QPushButton *>("pushButton")->isVisible());
    QCOMPARE(card.maximumHeight(), 40);
    card.setCompact(false);
    for (QLabel *l : card.findChildren<QLabel *>()) QVERIFY(l->isVisible());
    QCOMPARE(card.maximumHeight(), 105);
    QCOMPARE(card.maximumWidth(), 200);
}

QTEST_MAIN(TestVehicleHealth)
#include "tst_vehiclehealth.moc"
