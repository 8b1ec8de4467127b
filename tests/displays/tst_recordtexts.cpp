// Value texts of the state tables: number forms, name tables and their bounds.
#include "recordtexts.h"

#include <QtTest>

#include <cmath>

class TestRecordTexts : public QObject
{
    Q_OBJECT
private slots:
    void fieldForms_data();
    void fieldForms();
    void rowCountsMatchLabels();
    void freshUavState();
};

void TestRecordTexts::fieldForms_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");

    // Each helper builds a default record, lets the row's lambda change one field, and returns the
    // whole text list. The row then picks one entry by index, so each index must follow the order
    // of the table's row labels.
    auto uav = [](auto change) {
        UAVState s;
        change(s);
        return RecordTexts::uavStateTexts(s);
    };
    auto cmd = [](auto change) {
        UAVCommand c;
        change(c);
        return RecordTexts::uavCommandTexts(c);
    };
    auto vision = [](auto change) {
        VisionDiff d;
        change(d);
        return RecordTexts::visionDiffTexts(d);
    };
    auto control = [](auto change) {
        UAVControlState c;
        change(c);
        return RecordTexts::uavControlStateTexts(c);
    };

    QTest::newRow("source 9") << uav([](UAVState &s) { s.location_source = 9; })[1] << "UNKNOW";
    QTest::newRow("source 7") << uav([](UAVState &s) { s.location_source = 7; })[1] << "OPTICAL_FLOW";
    // UNKNOW is the name of value 9; values past the table show their number.
    QTest::newRow("source 10") << uav([](UAVState &s) { s.location_source = 10; })[1] << "10";
    // Even 255 falls back to its number rather than failing or wrapping to a name.
    QTest::newRow("source 255") << uav([](UAVState &s) { s.location_source = 255; })[1] << "255";
    // GPS names end at 6. Both 9 and 200 show as plain numbers, the same fallback the location
    // source uses.
    QTest::newRow("gps 6") << uav([](UAVState &s) { s.gps_status = 6; })[6] << "GPS_FIX_TYPE_RTK_FIXEDR";
    QTest::newRow("gps 9 unknown") << uav([](UAVState &s) { s.gps_status = 9; })[6] << "9";
    QTest::newRow("gps 200 unknown") << uav([](UAVState &s) { s.gps_status = 200; })[6] << "200";
    // The std::string is built with an explicit length, so it keeps the embedded NUL and the bytes
    // after it. The expected text shows the value stops at the first NUL and is read as UTF-8.
    QTest::newRow("mode utf8 up to NUL")
        << uav([](UAVState &s) { s.mode = std::string("悬停\0tail", 10); })[2] << "悬停";
    // Latitude is shown with six decimals. 30.5 is exact in a float, so no rounding digits appear.
    QTest::newRow("latitude fixed-6") << uav([](UAVState &s) { s.latitude = 30.5f; })[8] << "30.500000";
    // State vectors join two-decimal parts with " , ". Command references instead use bare commas.
    QTest::newRow("position spaced")
        << uav([](UAVState &s) { s.position = {1.f, -2.5f, 0.25f}; })[11] << "1.00 , -2.50 , 0.25";
    // 0.456 rounds up to 0.46 at two decimals.
    QTest::newRow("battery fixed-2") << uav([](UAVState &s) { s.battery_percetage = 0.456f; })[17] << "0.46";
    QTest::newRow("armed") << uav([](UAVState &s) { s.armed = true; })[4] << "true";

    // Control state names end at 3, so 4 shows as its number.
    QTest::newRow("control state 3") << control([](UAVControlState &c) { c.control_state = 3; })[1] << "LAND_CONTROL";
    QTest::newRow("control state 4") << control([](UAVControlState &c) { c.control_state = 4; })[1] << "4";
    QTest::newRow("pos controller 250") << control([](UAVControlState &c) { c.pos_controller = 250; })[2] << "250";

    // Agent_CMD names end at 5. Move_mode names end at 8.
    QTest::newRow("agent 5") << cmd([](UAVCommand &c) { c.Agent_CMD = 5; })[0] << "User_Mode1";
    QTest::newRow("agent 6") << cmd([](UAVCommand &c) { c.Agent_CMD = 6; })[0] << "6";
    QTest::newRow("move 8") << cmd([](UAVCommand &c) { c.Move_mode = 8; })[1] << "LAT_LON_ALT";
    QTest::newRow("move 9") << cmd([](UAVCommand &c) { c.Move_mode = 9; })[1] << "9";
    QTest::newRow("position_ref commas")
        << cmd([](UAVCommand &c) { c.position_ref = {1.f, -2.5f, 0.25f}; })[2] << "1.00,-2.50,0.25";
    // The double 30.1234567 rounds up at the sixth decimal, giving 30.123457.
    QTest::newRow("command latitude") << cmd([](UAVCommand &c) { c.latitude = 30.1234567; })[9] << "30.123457";
    // 4294967295 is the largest 32-bit unsigned value. It must print without a sign.
    QTest::newRow("largest command id") << cmd([](UAVCommand &c) { c.Command_ID = 4294967295u; })[12] << "4294967295";
    // A default command still yields four zero parts for att_ref.
    QTest::newRow("att_ref four") << cmd([](UAVCommand &) {})[8] << "0.00,0.00,0.00,0.00";

    // The expected 65535 shows that objectX keeps -1 as a 16-bit unsigned value.
    QTest::newRow("objectX unsigned") << vision([](VisionDiff &d) { d.objectX = -1; })[2] << "65535";
    QTest::newRow("ctlMode 2") << vision([](VisionDiff &d) { d.ctlMode = 2; })[11] << "mix";
    QTest::newRow("ctlMode 3") << vision([](VisionDiff &d) { d.ctlMode = 3; })[11] << "3";
    // uint8_t(-1) stores the byte 255, yet the text reads "-1", so ctlMode is shown as a signed
    // value.
    QTest::newRow("ctlMode negative") << vision([](VisionDiff &d) { d.ctlMode = uint8_t(-1); })[11] << "-1";

    GimbalState g;
    // -0.004 rounds to "-0.00" and keeps its sign. 1.005f is stored just below 1.005, so it rounds
    // to 1.00.
    g.imuAngle = {-0.004f, 1.005f, 90.f};
    QTest::newRow("gimbal vector") << RecordTexts::gimbalStateTexts(g)[6] << "-0.00 , 1.00 , 90.00";
    UGVState u;
    u.battery = 12.5f;
    u.attitude_q = {1, 0, 0, 0};
    QTest::newRow("ugv battery") << RecordTexts::ugvStateTexts(u)[4] << "12.50";
    QTest::newRow("ugv quaternion") << RecordTexts::ugvStateTexts(u)[5] << "1.00 , 0.00 , 0.00 , 0.00";
}

void TestRecordTexts::fieldForms()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestRecordTexts::rowCountsMatchLabels()
{
    // Each text list must be as long as its label list, and the fixed sizes pin those lists. The
    // control state has no label list to compare, so only its four texts are counted.
    QCOMPARE(RecordTexts::uavStateTexts({}).size(), RecordTexts::uavStateRows().size());
    QCOMPARE(RecordTexts::uavStateRows().size(), 18);
    QCOMPARE(RecordTexts::uavControlStateTexts({}).size(), 4);
    QCOMPARE(RecordTexts::uavCommandTexts({}).size(), RecordTexts::uavCommandRows().size());
    QCOMPARE(RecordTexts::uavCommandRows().size(), 13);
    QCOMPARE(RecordTexts::gimbalStateTexts({}).size(), RecordTexts::gimbalStateRows().size());
    QCOMPARE(RecordTexts::visionDiffTexts({}).size(), RecordTexts::visionDiffRows().size());
    QCOMPARE(RecordTexts::visionDiffRows().size(), 17);
    QCOMPARE(RecordTexts::ugvStateTexts({}).size(), RecordTexts::ugvStateRows().size());
}

void TestRecordTexts::freshUavState()
{
    // Apart from the id and mode, every field keeps its default. Those defaults show as MOCAP,
    // GPS_FIX_TYPE_NO_GPS, false and zero texts.
    UAVState s;
    s.uav_id = 3;
    s.mode = "NULL";
    const QStringList t = RecordTexts::uavStateTexts(s);
    QCOMPARE(t, QStringList({"3", "MOCAP", "NULL", "false", "false", "false", "GPS_FIX_TYPE_NO_GPS", "0",
                             "0.000000", "0.000000", "0.000000", "0.00 , 0.00 , 0.00",
                             "0.00 , 0.00 , 0.00", "0.00 , 0.00 , 0.00", "0.00 , 0.00 , 0.00 , 0.00",
                             "0.00 , 0.00 , 0.00", "0.00", "0.00"}));
}

// Only strings are built, so the tests run without an application object.
QTEST_APPLESS_MAIN(TestRecordTexts)
#include "tst_recordtexts.moc"
