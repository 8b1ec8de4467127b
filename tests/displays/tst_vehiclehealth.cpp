// Health rules of the status cards and of the main window's status strip,
// the card widget itself, and the watch that tells of lost links.
#include "datashow.h"
#include "legibility.h"
#include "linklosswatch.h"
#include "recordmetatypes.h"
#include "vehiclehealth.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>

// Lets HealthOutcome serve as a data column and as a QCOMPARE operand.
Q_DECLARE_METATYPE(HealthOutcome)

static UAVState healthyUav(int stampSec = 5)
{
    // Builds a healthy UAV: a nonzero stamp, a live flight controller and valid odometry; the
    // other fields keep their defaults.
    UAVState s;
    s.stamp_sec = stampSec;
    s.connected = true;
    s.odom_valid = true;
    return s;
}

// Covers the card's health rules, the strip's texts, colours and faults, the link-loss watch and
// the battery warning levels.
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
    void stripTexts_data();
    void stripTexts();
    void stripStyleSheets_data();
    void stripStyleSheets();
    void stripAlertsReadOnTheBackground_data();
    void stripAlertsReadOnTheBackground();
    void stripFaults_data();
    void stripFaults();
    void stripStaleAfterElevenRepeats();
    void linkLossToldOncePerLoss();
    void batteryWarnings_data();
    void batteryWarnings();
    void batteryWarningTexts();
};

using VehicleHealth::StripColour;
Q_DECLARE_METATYPE(StripColour)
Q_DECLARE_METATYPE(VehicleHealth::StripText)

void TestVehicleHealth::uavRules_data()
{
    // A quality of 0 means no heartbeat, consistent false gives the sources-differ outcome, and
    // lastSec is the stamp seconds seen on the previous check.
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

    // Starts from the healthy UAV and applies one change.
    auto with = [](auto change) {
        UAVState s = healthyUav();
        change(s);
        return s;
    };
    // The rows fix the order of the checks. No heartbeat beats everything, a stale stamp beats a
    // lost flight controller, and a lost flight controller beats sources that differ.
    QTest::newRow("all well") << healthyUav() << 3 << true << 0 << ok;
    QTest::newRow("no heartbeat") << healthyUav() << 0 << true << 0 << noHeartbeat;
    QTest::newRow("no heartbeat beats stale and sources") << healthyUav() << 0 << false << 5 << noHeartbeat;
    QTest::newRow("px4 down") << with([](UAVState &s) { s.connected = false; }) << 2 << false << 0 << px4;
    QTest::newRow("px4 down and stale") << with([](UAVState &s) { s.connected = false; }) << 2 << true << 5 << stale;
    // With source 4, a gps_status of 3 or 4 is accepted and 2 is not; with source 5 only 6 is
    // accepted.
    QTest::newRow("gps 3d fix") << with([](UAVState &s) { s.location_source = 4; s.gps_status = 3; }) << 1 << true << 0 << ok;
    QTest::newRow("gps dgps") << with([](UAVState &s) { s.location_source = 4; s.gps_status = 4; }) << 1 << true << 0 << ok;
    QTest::newRow("gps 2d fix") << with([](UAVState &s) { s.location_source = 4; s.gps_status = 2; }) << 1 << true << 0 << mismatch;
    QTest::newRow("rtk fixed") << with([](UAVState &s) { s.location_source = 5; s.gps_status = 6; }) << 1 << true << 0 << ok;
    QTest::newRow("rtk with dgps") << with([](UAVState &s) { s.location_source = 5; s.gps_status = 4; }) << 1 << true << 0 << mismatch;
    // Invalid odometry is its own location fault, whatever the source.
    QTest::newRow("rtk, odom lost") << with([](UAVState &s) { s.location_source = 5; s.odom_valid = false; }) << 1 << true << 0 << odom;
    QTest::newRow("mocap odom lost") << with([](UAVState &s) { s.odom_valid = false; }) << 1 << true << 0 << odom;
    QTest::newRow("sources differ") << healthyUav() << 4 << false << 0 << differ;
    // A stamp equal to the last one seen is stale. A UAV that never sent has stamp 0, which equals
    // a last of 0.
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
    // uavOutcome both reads and updates last, so each check compares with the stamp remembered
    // from earlier calls.
    StateStamp last{lastSec, 0};
    const HealthOutcome got = VehicleHealth::uavOutcome(state, quality, consistent, last);
    QCOMPARE(got.word, expected.word);
    QCOMPARE(got.tooltip, expected.tooltip);
    QCOMPARE(got.good, expected.good);
    // The stamp is remembered only when heard and new.
    const bool remembered = quality > 0 && !(state.stamp_sec == lastSec && state.stamp_nsec == 0);
    QCOMPARE(last.sec, remembered ? state.stamp_sec : lastSec);
}

// UGV outcomes reuse the heartbeat and sources texts, but staleness has its own pair, and it beats
// sources that differ.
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
    // The UGV's stamp is 7, so lastSec 7 makes it stale.
    StateStamp last{lastSec, 0};
    QCOMPARE(VehicleHealth::ugvOutcome(s, quality, consistent, last), expected);
}

void TestVehicleHealth::staleStampKeptAcrossLinkLoss()
{
    StateStamp last;
    const UAVState s = healthyUav(9);
    // The first check remembers stamp 9.
    QVERIFY(VehicleHealth::uavOutcome(s, 2, true, last).good);
    // Without a heartbeat the stamp is not updated, so the 9 stays.
    QCOMPARE(VehicleHealth::uavOutcome(s, 0, true, last).tooltip, QString("心跳包异常"));
    // The link returns with the same record: it is compared with the stamp seen before the loss.
    QCOMPARE(VehicleHealth::uavOutcome(s, 2, true, last).word, QString("数据超时"));
}

void TestVehicleHealth::numberLines()
{
    QCOMPARE(VehicleHealth::tripleText({1.5f, -2.25f, 3.f}), QString("1.50 ,-2.25 ,3.00"));
    // Angles arrive in radians and are shown in degrees, so -π gives -180.00.
    QCOMPARE(VehicleHealth::degreesText({0.f, float(-M_PI), float(M_PI / 2)}), QString("0.00 ,-180.00 ,90.00"));
    // The percent comes from a fraction, padded with two spaces in front and one after.
    QCOMPARE(VehicleHealth::uavBatteryText(0.5f), QString("  50% "));
    QCOMPARE(VehicleHealth::uavBatteryText(0.f), QString("  0% "));
    // The UGV battery is a voltage shown with two decimals.
    QCOMPARE(VehicleHealth::ugvBatteryText(12.5f), QString("  12.50V "));
}

void TestVehicleHealth::cardShowsOutcomeAndNumbers()
{
    DataShow card;
    // pushButton is the status light, and label is the status word.
    auto *light = card.findChild<QPushButton *>("pushButton");
    auto *word = card.findChild<QLabel *>("label");
    QVERIFY(light->styleSheet().contains("#E80E0E"));  // red until the first refresh
    card.setName("UAV2");
    QCOMPARE(card.getName(), QString("UAV2"));
    UAVState s = healthyUav();
    s.position = {1.5f, -2.25f, 3.f};
    s.battery_percetage = 0.5f;
    card.showUAVState(s, 3, true);
    // A healthy state gives the light its other colour.
    QVERIFY(light->styleSheet().contains("#33E0FF"));
    QCOMPARE(word->text(), QString("正常"));
    QCOMPARE(card.findChild<QLabel *>("position_value")->text(), QString("1.50 ,-2.25 ,3.00"));
    QCOMPARE(card.findChild<QLabel *>("battery_value")->text(), QString("  50% "));
    // Showing the same record twice is stale, since the stamp did not change.
    card.showUAVState(s, 3, true);
    QCOMPARE(word->text(), QString("数据超时"));
    QCOMPARE(word->toolTip(), QString("无人机状态数据超时"));
    QCOMPARE(card.property("Frame").toString(), QString("datashow"));
}

void TestVehicleHealth::cardCompactView()
{
    DataShow card;
    // show is needed because isVisible is false for the children of a widget that was never shown.
    card.show();
    card.setCompact(true);
    // Only these labels stay visible in the compact view.
    const QStringList visible{"uav_num", "label", "label_2", "battery_name", "battery_value"};
    for (QLabel *l : card.findChildren<QLabel *>())
        QCOMPARE(l->isVisible(), visible.contains(l->objectName()));
    QVERIFY(card.findChild<QPushButton *>("pushButton")->isVisible());
    // The compact view caps the height at 40; the full card goes back to 105, with a width cap of
    // 200.
    QCOMPARE(card.maximumHeight(), 40);
    card.setCompact(false);
    for (QLabel *l : card.findChildren<QLabel *>()) QVERIFY(l->isVisible());
    QCOMPARE(card.maximumHeight(), 105);
    QCOMPARE(card.maximumWidth(), 200);
}

void TestVehicleHealth::stripTexts_data()
{
    // Each row takes one field of a strip and gives its expected text and colour.
    QTest::addColumn<VehicleHealth::StripText>("actual");
    QTest::addColumn<QString>("text");
    QTest::addColumn<StripColour>("colour");

    // A healthy RTK UAV, changed by each row.
    auto uav = [](auto change, bool lost = false) {
        UAVState s = healthyUav();
        s.location_source = 5;
        s.gps_status = 6;
        s.gps_num = 12;
        s.armed = true;
        s.battery_state = 24.2f;
        s.battery_percetage = 0.85f;
        s.position = {1.5f, -2.25f, 3.f};
        UAVControlState c;
        change(s, c);
        return VehicleHealth::uavStrip(s, c, lost);
    };
    const auto same = [](UAVState &, UAVControlState &) {};
    // Changes only the location source, gps_status and satellite count.
    auto source = [&](int source, int fix, int satellites) {
        return uav([=](UAVState &s, UAVControlState &) {
            s.location_source = uint8_t(source);
            s.gps_status = uint8_t(fix);
            s.gps_num = uint8_t(satellites);
        });
    };
    // Returns only the battery field for a given charge fraction.
    auto charge = [&](float p) { return uav([=](UAVState &s, UAVControlState &) { s.battery_percetage = p; }).battery; };
    const StripColour normal = StripColour::Normal, red = StripColour::Red, keep = StripColour::Keep, grey = StripColour::Grey;

    // The gpsFix text names gps_status, and its colour depends on the source. With GPS, 1 is red,
    // 2 amber and 3 normal; with RTK, 2 is red, 4 and 5 are amber and 6 is normal; other sources
    // stay normal.
    QTest::newRow("gps no fix") << source(4, 1, 12).gpsFix << "GPS_FIX_TYPE_NO_FIX" << red;
    QTest::newRow("gps 2d fix") << source(4, 2, 12).gpsFix << "GPS_FIX_TYPE_2D_FIX" << StripColour::FixAmber;
    QTest::newRow("gps 3d fix") << source(4, 3, 12).gpsFix << "GPS_FIX_TYPE_3D_FIX" << normal;
    QTest::newRow("rtk 2d fix") << source(5, 2, 12).gpsFix << "GPS_FIX_TYPE_2D_FIX" << red;
    QTest::newRow("rtk dgps") << source(5, 4, 12).gpsFix << "GPS_FIX_TYPE_DGPS" << StripColour::FixAmber;
    QTest::newRow("rtk float") << source(5, 5, 12).gpsFix << "GPS_FIX_TYPE_RTK_FLOATR" << StripColour::FixAmber;
    QTest::newRow("rtk fixed") << source(5, 6, 12).gpsFix << "GPS_FIX_TYPE_RTK_FIXEDR" << normal;
    QTest::newRow("mocap without fix") << source(0, 0, 0).gpsFix << "GPS_FIX_TYPE_NO_GPS" << normal;
    // A value past the name table is shown as its number.
    QTest::newRow("rtk fix past the table") << source(5, 9, 12).gpsFix << "9" << normal;
    // Nine satellites are red with GPS while ten are normal with RTK; with source 2 the colour is
    // left as it is.
    QTest::newRow("gps 9 satellites") << source(4, 3, 9).gpsNum << "9" << red;
    QTest::newRow("rtk 10 satellites") << source(5, 6, 10).gpsNum << "10" << normal;
    QTest::newRow("gazebo satellites untouched") << source(2, 0, 3).gpsNum << "3" << keep;
    // The location field shows the source name and whether odometry is valid, and turns red when
    // it is not.
    QTest::newRow("strip's own VINS") << source(7, 0, 0).location << "VINS [ Valid ]" << normal;
    QTest::newRow("strip's UNKNOW") << source(10, 0, 0).location << "UNKNOW [ Valid ]" << normal;
    QTest::newRow("source past the table") << source(11, 0, 0).location << "11 [ Valid ]" << normal;
    QTest::newRow("odometry invalid")
        << uav([](UAVState &s, UAVControlState &) { s.odom_valid = false; }).location << "RTK [ Invalid ]" << red;
    QTest::newRow("disarmed") << uav([](UAVState &s, UAVControlState &) { s.armed = false; }).armed << "未解锁" << red;
    QTest::newRow("px4 lost") << uav([](UAVState &s, UAVControlState &) { s.connected = false; }).px4Connected << "未连接" << red;
    QTest::newRow("px4 connected") << uav(same).px4Connected << "已连接" << normal;
    // The battery field shows voltage and percent: 25 % and above is normal, 22 % amber, and 19 %
    // or a zero reading red.
    QTest::newRow("battery 85%") << charge(0.85f) << "24.20 | 85%" << normal;
    QTest::newRow("battery 25%") << charge(0.25f) << "24.20 | 25%" << normal;
    QTest::newRow("battery 22%") << charge(0.22f) << "24.20 | 22%" << StripColour::BatteryAmber;
    QTest::newRow("battery 19%") << charge(0.19f) << "24.20 | 19%" << red;
    QTest::newRow("no battery reading") << charge(0.f) << "24.20 | 0%" << red;
    // Control state and controller are shown by name, or by number past the table, and keep their
    // colour.
    QTest::newRow("control state 2") << uav([](UAVState &, UAVControlState &c) { c.control_state = 2; }).controlState
                                     << "COMMAND_CONTROL" << keep;
    QTest::newRow("control state past the table")
        << uav([](UAVState &, UAVControlState &c) { c.control_state = 9; }).controlState << "9" << keep;
    QTest::newRow("controller 3") << uav([](UAVState &, UAVControlState &c) { c.pos_controller = 3; }).controller << "NE" << keep;
    QTest::newRow("controller past the table")
        << uav([](UAVState &, UAVControlState &c) { c.pos_controller = 200; }).controller << "200" << keep;
    QTest::newRow("position") << uav(same).motion.position[0] << "1.50" << keep;

    // With the link lost the last values stay, all grey; the flight-controller
    // label no longer claims a live connection.
    QTest::newRow("lost: px4") << uav(same, true).px4Connected << "通信中断" << grey;
    QTest::newRow("lost: px4 down") << uav([](UAVState &s, UAVControlState &) { s.connected = false; }, true).px4Connected
                                    << "通信中断" << grey;
    QTest::newRow("lost: armed") << uav(same, true).armed << "解锁" << grey;
    // Once the link is lost, even a low battery turns grey instead of red.
    QTest::newRow("lost: low battery") << uav([](UAVState &s, UAVControlState &) { s.battery_percetage = 0.1f; }, true).battery
                                       << "24.20 | 10%" << grey;
    QTest::newRow("lost: position") << uav(same, true).motion.position[0] << "1.50" << grey;
    QTest::newRow("lost: control state") << uav(same, true).controlState << "INIT" << grey;

    // Builds a UGV strip with id 2, 12.6 V and a yaw of π/2.
    UGVState ugv;
    ugv.ugv_id = 2;
    ugv.battery = 12.6f;
    ugv.attitude = {0.f, 0.f, float(M_PI / 2)};
    QTest::newRow("ugv battery") << VehicleHealth::ugvStrip(ugv, false).battery << "12.60" << keep;
    // The yaw is shown in degrees.
    QTest::newRow("ugv yaw in degrees") << VehicleHealth::ugvStrip(ugv, false).motion.attitude[2] << "90.00" << keep;
    // With the link lost every UGV field is grey, the id included.
    QTest::newRow("ugv lost: id") << VehicleHealth::ugvStrip(ugv, true).id << "2" << grey;
    QTest::newRow("ugv lost: battery") << VehicleHealth::ugvStrip(ugv, true).battery << "12.60" << grey;
    QTest::newRow("ugv lost: yaw") << VehicleHealth::ugvStrip(ugv, true).motion.attitude[2] << "90.00" << grey;
}

void TestVehicleHealth::stripTexts()
{
    QFETCH(VehicleHealth::StripText, actual);
    QFETCH(QString, text);
    QFETCH(StripColour, colour);
    QCOMPARE(actual.text, text);
    QCOMPARE(actual.colour, colour);
}

// The third argument is the normal style, and Normal replaces any current sheet with it. Red and
// BatteryAmber give fixed sheets ending in a semicolon; FixAmber gives one without.
void TestVehicleHealth::stripStyleSheets_data()
{
    QTest::addColumn<StripColour>("colour");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("expected");
    const QString normal = QStringLiteral("color:#ABCDEF;");
    QTest::newRow("normal") << StripColour::Normal << "color:#FF0000;" << normal;
    QTest::newRow("normal after grey") << StripColour::Normal << "color:#808080;" << normal;
    QTest::newRow("red") << StripColour::Red << "" << "color:#FF0000;";
    QTest::newRow("fix amber") << StripColour::FixAmber << "" << "color:#FFBF00";
    QTest::newRow("battery amber") << StripColour::BatteryAmber << "" << "color:#FFBF00;";
    // Keep leaves the sheet as it is but removes a grey colour. Grey appends the grey once, after
    // a semicolon if the sheet ends without one.
    QTest::newRow("keep") << StripColour::Keep << "color:#123456;" << "color:#123456;";
    QTest::newRow("keep takes the grey off") << StripColour::Keep << "font:14px;color:#808080;" << "font:14px;";
    QTest::newRow("grey keeps the font") << StripColour::Grey << "font:14px;" << "font:14px;color:#808080;";
    QTest::newRow("grey of a plain label") << StripColour::Grey << "" << "color:#808080;";
    QTest::newRow("grey once only") << StripColour::Grey << "font:14px;color:#808080;" << "font:14px;color:#808080;";
    QTest::newRow("grey after an open amber") << StripColour::Grey << "color:#FFBF00" << "color:#FFBF00;color:#808080;";
}

void TestVehicleHealth::stripStyleSheets()
{
    QFETCH(StripColour, colour);
    QFETCH(QString, current);
    QFETCH(QString, expected);
    QCOMPARE(VehicleHealth::stripStyleSheet(colour, current, QStringLiteral("color:#ABCDEF;")), expected);
}

void TestVehicleHealth::stripAlertsReadOnTheBackground_data()
{
    // Each row gives an alert colour, a background, its usual hex code and the ending its sheet
    // normally has.
    QTest::addColumn<StripColour>("colour");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("ending");
    const QColor dark("#282828");
    const QColor light("#F3F3F3");
    QTest::newRow("red, dark strip") << StripColour::Red << dark << "#FF0000" << ";";
    QTest::newRow("red, light strip") << StripColour::Red << light << "#FF0000" << ";";
    QTest::newRow("fix amber, dark strip") << StripColour::FixAmber << dark << "#FFBF00" << "";
    QTest::newRow("fix amber, light strip") << StripColour::FixAmber << light << "#FFBF00" << "";
    QTest::newRow("battery amber, light strip") << StripColour::BatteryAmber << light << "#FFBF00" << ";";
}

// The strip's red and amber as given where they read on the strip, else the
// nearest shade of them that does, written the same way.
void TestVehicleHealth::stripAlertsReadOnTheBackground()
{
    QFETCH(StripColour, colour);
    QFETCH(QColor, background);
    QFETCH(QString, own);
    QFETCH(QString, ending);
    // Calls the overload that takes a background, with empty current and normal sheets.
    const QString sheet = VehicleHealth::stripStyleSheet(colour, QString(), QString(), background);
    // The sheet must be exactly one colour of six uppercase hex digits, followed by that colour's
    // usual ending.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^color:(#[0-9A-F]{6})") + QRegularExpression::escape(ending) + '$').match(sheet);
    QVERIFY2(match.hasMatch(), qPrintable(sheet));
    const QColor shade(match.captured(1));
    QVERIFY(Legibility::contrastRatio(shade, background) >= Legibility::kMinimumContrast);
    // A colour that already reads on the background is kept exactly; otherwise the shade must keep
    // its hue within 2 degrees.
    if (Legibility::contrastRatio(QColor(own), background) >= Legibility::kMinimumContrast)
        QCOMPARE(match.captured(1), own);
    else
        QVERIFY(qAbs(shade.toHsl().hslHue() - QColor(own).toHsl().hslHue()) <= 2);  // the hue, but for rounding
}

// These are the strip's faults, which differ from the card's. RTK float is fine here, RTK DGPS is
// an RTK fault, and a GPS source with the healthy UAV's unchanged gps_status is no fault.
void TestVehicleHealth::stripFaults_data()
{
    QTest::addColumn<UAVState>("state");
    QTest::addColumn<int>("quality");
    QTest::addColumn<QString>("fault");
    auto with = [](auto change) {
        UAVState s = healthyUav();
        change(s);
        return s;
    };
    QTest::newRow("healthy") << healthyUav() << 4 << "";
    // No heartbeat wins even over the px4 and odometry faults.
    QTest::newRow("no heartbeat wins over everything")
        << with([](UAVState &s) { s.connected = s.odom_valid = false; }) << 0 << "心跳包异常";
    QTest::newRow("odometry") << with([](UAVState &s) { s.odom_valid = false; }) << 4 << "定位异常";
    QTest::newRow("rtk float") << with([](UAVState &s) { s.location_source = 5; s.gps_status = 5; }) << 4 << "";
    QTest::newRow("rtk dgps") << with([](UAVState &s) { s.location_source = 5; s.gps_status = 4; }) << 4 << "RTK异常";
    QTest::newRow("gps without fix is no rtk fault") << with([](UAVState &s) { s.location_source = 4; }) << 4 << "";
    // With both odometry and px4 faults, the px4 text wins as the later of the two checks.
    QTest::newRow("odometry and px4: the later wins")
        << with([](UAVState &s) { s.connected = s.odom_valid = false; }) << 4 << "PX4连接异常";
}

void TestVehicleHealth::stripFaults()
{
    QFETCH(UAVState, state);
    QFETCH(int, quality);
    QFETCH(QString, fault);
    // StripStamp starts at 0 seconds and is updated by each call that has a link.
    VehicleHealth::StripStamp stamp;
    QCOMPARE(VehicleHealth::uavStripFault(state, quality, stamp), fault);
    // Without a link the time is not looked at.
    QCOMPARE(stamp.sec, quality > 0 ? state.stamp_sec : 0);
}

void TestVehicleHealth::stripStaleAfterElevenRepeats()
{
    VehicleHealth::StripStamp stamp;
    const UAVState s = healthyUav(40);
    // The first call only records the time.
    QCOMPARE(VehicleHealth::uavStripFault(s, 4, stamp), QString());  // the time is seen
    for (int tick = 1; tick <= 10; ++tick)
        QVERIFY2(VehicleHealth::uavStripFault(s, 4, stamp).isEmpty(), qPrintable(QString::number(tick)));
    QCOMPARE(VehicleHealth::uavStripFault(s, 4, stamp), QStringLiteral("数据超时"));  // 11th repeat: 3.3 s
    QCOMPARE(VehicleHealth::uavStripFault(s, 4, stamp), QStringLiteral("数据超时"));  // and it stays
    QCOMPARE(VehicleHealth::uavStripFault(s, 0, stamp), QStringLiteral("心跳包异常"));
    UAVState later = s;
    later.stamp_nsec = 1;  // a new time, even within the same second
    // The new time clears the stale state at once.
    QCOMPARE(VehicleHealth::uavStripFault(later, 4, stamp), QString());

    // A UGV whose time does not change between two ticks is stale at once.
    UGVState ugv;
    ugv.stamp_sec = 7;
    // The same StripStamp serves the UGV; its stamp 7 differs from the stored one, so the first
    // call is fine.
    QCOMPARE(VehicleHealth::ugvStripFault(ugv, 2, stamp), QString());
    QCOMPARE(VehicleHealth::ugvStripFault(ugv, 2, stamp), QStringLiteral("数据超时"));
    // No heartbeat overrides staleness.
    QCOMPARE(VehicleHealth::ugvStripFault(ugv, 0, stamp), QStringLiteral("心跳包异常"));
}

void TestVehicleHealth::linkLossToldOncePerLoss()
{
    using V = LinkLossWatch::Vehicle;
    LinkLossWatch watch;
    // update returns only changes, and this turns each into "name lost" or "name back". A
    // vehicle's third field is its link quality, where 0 means lost.
    auto told = [&](const QVector<V> &vehicles) {
        QStringList lines;
        for (const LinkLossWatch::Change &c : watch.update(vehicles))
            lines << c.name + (c.lost ? " lost" : " back");
        return lines;
    };
    QCOMPARE(told({{1, "UAV1", 3}, {-2, "UGV2", 4}}), QStringList());
    // Lost and back are each told once, on the transition; an unchanged state tells nothing.
    QCOMPARE(told({{1, "UAV1", 0}, {-2, "UGV2", 4}}), QStringList{"UAV1 lost"});
    QCOMPARE(told({{1, "UAV1", 0}, {-2, "UGV2", 0}}), QStringList{"UGV2 lost"});
    QCOMPARE(told({{1, "UAV1", 0}, {-2, "UGV2", 0}}), QStringList());
    QCOMPARE(told({{1, "UAV1", 1}, {-2, "UGV2", 0}}), QStringList{"UAV1 back"});
    QCOMPARE(told({{1, "UAV1", 4}, {-2, "UGV2", 1}}), QStringList{"UGV2 back"});
    // A vehicle lost, then no longer watched (disconnected), then connected
    // again while still silent: its loss is told again.
    QCOMPARE(told({{1, "UAV1", 0}}), QStringList{"UAV1 lost"});
    QCOMPARE(told({}), QStringList());
    QCOMPARE(told({{1, "UAV1", 0}}), QStringList{"UAV1 lost"});
}

Q_DECLARE_METATYPE(VehicleHealth::BatteryWarning)

void TestVehicleHealth::batteryWarnings_data()
{
    // given is the level already announced: 0 none, 1 the 25 % warning, 2 the 20 % warning. The
    // result holds the new given level and the level to announce now, 0 for none.
    QTest::addColumn<float>("charge");
    QTest::addColumn<int>("quality");
    QTest::addColumn<int>("given");
    QTest::addColumn<VehicleHealth::BatteryWarning>("expected");
    using W = VehicleHealth::BatteryWarning;
    // Below 0.25 the level is 1 and below 0.2 it is 2, each announced only if not already given;
    // 0.20 itself is level 1.
    QTest::newRow("below 25 %, first time") << 0.22f << 3 << 0 << W{1, 1};
    QTest::newRow("below 25 %, already told") << 0.22f << 3 << 1 << W{1, 0};
    QTest::newRow("below 20 % after the 25 % one") << 0.15f << 3 << 1 << W{2, 2};
    QTest::newRow("straight below 20 %") << 0.15f << 3 << 0 << W{2, 2};
    QTest::newRow("below 20 %, already told") << 0.15f << 3 << 2 << W{2, 0};
    QTest::newRow("back between 20 and 25 % keeps the 20 % one") << 0.22f << 3 << 2 << W{2, 0};
    QTest::newRow("just at 20 % is the 25 % one") << 0.20f << 3 << 0 << W{1, 1};
    QTest::newRow("just at 25 % warns of nothing") << 0.25f << 3 << 0 << W{0, 0};
    // From 0.25 up to 0.26 the given level stays; only above 0.26 are both warnings armed again.
    QTest::newRow("between 25 and 26 % keeps what was given") << 0.255f << 3 << 2 << W{2, 0};
    QTest::newRow("at 26 % keeps what was given") << 0.26f << 3 << 1 << W{1, 0};
    QTest::newRow("above 26 % arms both again") << 0.30f << 3 << 2 << W{0, 0};
    // A zero charge counts as no reading and a quality of 0 as no link. Both keep the given level
    // and announce nothing.
    QTest::newRow("no reading") << 0.0f << 3 << 1 << W{1, 0};
    QTest::newRow("no reading, never told") << 0.0f << 3 << 0 << W{0, 0};
    QTest::newRow("no link warns of nothing") << 0.15f << 0 << 0 << W{0, 0};
    QTest::newRow("no link keeps what was given") << 0.30f << 0 << 2 << W{2, 0};
}

void TestVehicleHealth::batteryWarnings()
{
    QFETCH(float, charge);
    QFETCH(int, quality);
    QFETCH(int, given);
    QFETCH(VehicleHealth::BatteryWarning, expected);
    const VehicleHealth::BatteryWarning got = VehicleHealth::batteryWarning(charge, quality, given);
    // On a mismatch the message shows the levels actually returned.
    QVERIFY2(got == expected, qPrintable(QStringLiteral("given %1 announce %2").arg(got.given).arg(got.announce)));
    // The strip's battery colour turns at the same marks.
    if (quality > 0 && charge > 0.0f) {
        const auto colour = VehicleHealth::uavStrip([charge] {
            UAVState s;
            s.battery_percetage = charge;
            return s;
        }(), UAVControlState(), false).battery.colour;
        // The strip colour uses the same marks as the warnings. 0.2f is not below 0.2f, so that
        // charge is amber.
        const int due = charge < 0.2f ? 2 : charge < 0.25f ? 1 : 0;
        QCOMPARE(colour, due == 2 ? StripColour::Red : due == 1 ? StripColour::BatteryAmber : StripColour::Normal);
    }
}

void TestVehicleHealth::batteryWarningTexts()
{
    // The text names the percent of the level and the vehicle number.
    QCOMPARE(VehicleHealth::batteryWarningText(1, 3), QStringLiteral("UAV3电量不足25%，请尽快降落!"));
    QCOMPARE(VehicleHealth::batteryWarningText(2, 12), QStringLiteral("UAV12电量不足20%，请尽快降落!"));
}

QTEST_MAIN(TestVehicleHealth)
#include "tst_vehiclehealth.moc"
