// The one vocabulary of record values: each table's names, the status strip's
// own location list beside the canonical one, and the bounded lookup.
#include "recordvalues.h"

#include <QtTest>

using namespace RecordValues;

class TestRecordValues : public QObject
{
    Q_OBJECT
private slots:
    void names_data();
    void names();
    void levelColours();
    void valuesOfNames_data();
    void valuesOfNames();
    void tablesMatchTheirValues();
};

// Each row pairs a string produced by a lookup helper with the text it must equal; names() only
// compares the two, so every helper call under test runs here while the table is built.
void TestRecordValues::names_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    // Both tables are held by reference, and the strip list is one entry longer than the canonical
    // list, as tablesMatchTheirValues checks.
    const QStringList &sources = LocationSource::names();
    const QStringList &strip = LocationSource::statusStripNames();
    QTest::newRow("source 0") << valueName(sources, LocationSource::Mocap) << "MOCAP";
    QTest::newRow("source 6") << valueName(sources, LocationSource::Uwb) << "UWB";
    QTest::newRow("source 7") << valueName(sources, 7) << "OPTICAL_FLOW";
    QTest::newRow("source 9") << valueName(sources, 9) << "UNKNOW";
    // From 10 on, the value is past the end of the table, and with no fallback argument valueName
    // returns the value as decimal text.
    QTest::newRow("source 10") << valueName(sources, 10) << "10";
    QTest::newRow("source 255") << valueName(sources, 255) << "255";
    // The strip counts on past UWB with VINS: the same values name other sources there.
    QTest::newRow("strip source 6") << valueName(strip, 6) << "UWB";
    QTest::newRow("strip source 7") << valueName(strip, 7) << "VINS";
    QTest::newRow("strip source 9") << valueName(strip, 9) << "VIOBOT";
    // Because the strip list has one more entry, its own unknown name sits at 10, so only 11 falls
    // back to digits.
    QTest::newRow("strip source 10") << valueName(strip, 10) << "UNKNOW";
    QTest::newRow("strip source 11") << valueName(strip, 11) << "11";
    QTest::newRow("gps 0") << valueName(GpsFix::names(), GpsFix::NoGps) << "GPS_FIX_TYPE_NO_GPS";
    QTest::newRow("gps 8") << valueName(GpsFix::names(), GpsFix::Ppp) << "GPS_FIX_TYPE_PPP";
    QTest::newRow("gps 9") << valueName(GpsFix::names(), 9) << "9";
    QTest::newRow("control 3") << valueName(ControlState::names(), ControlState::LandControl) << "LAND_CONTROL";
    QTest::newRow("control 4") << valueName(ControlState::names(), 4) << "4";
    QTest::newRow("controller 3") << valueName(PosController::names(), PosController::Ne) << "NE";
    QTest::newRow("level 1") << valueName(TextLevel::names(), TextLevel::Warn) << "WARN";
    QTest::newRow("level 3") << valueName(TextLevel::names(), TextLevel::Fatal) << "FATAL";
    QTest::newRow("tracking 2") << valueName(TrackingMode::names(), TrackingMode::Mix) << "mix";
    // The lookup is bounded below as well: a negative value is never used as an index and comes
    // back as its own digits.
    QTest::newRow("tracking -1") << valueName(TrackingMode::names(), -1) << "-1";
    QTest::newRow("agent 5") << valueName(AgentCommand::names(), AgentCommand::UserMode1) << "User_Mode1";
    QTest::newRow("move 8") << valueName(MoveMode::names(), MoveMode::LatLonAlt) << "LAT_LON_ALT";
    QTest::newRow("move 9") << valueName(MoveMode::names(), 9) << "9";
    QTest::newRow("ugv 0") << valueName(UgvMode::names(), UgvMode::Hold) << "Hold";
    QTest::newRow("ugv 3") << valueName(UgvMode::names(), UgvMode::PointControl) << "Point_Control";
    QTest::newRow("ugv 5") << valueName(UgvMode::names(), UgvMode::Test) << "Test";
    QTest::newRow("ugv 6") << valueName(UgvMode::names(), 6) << "6";
    QTest::newRow("swarm 1") << valueName(SwarmCmd::names(), SwarmCmd::Init) << "init";
    QTest::newRow("swarm 8") << valueName(SwarmCmd::names(), SwarmCmd::ColFollowUgv) << "Col_Follow_UGV";
    // Index 9 lies inside the table but names nothing, and an empty entry falls back to the number
    // just as an out-of-range value does.
    QTest::newRow("swarm 9 unused") << valueName(SwarmCmd::names(), 9) << "9";
    QTest::newRow("swarm 11") << valueName(SwarmCmd::names(), SwarmCmd::Follow) << "follow";
    // 12 is one past Follow, the last entry, and the explicit null fallback makes the result empty
    // instead of "12".
    QTest::newRow("swarm 12") << valueName(SwarmCmd::names(), 12, QString()) << "";
    QTest::newRow("shape 0") << valueName(FormationShape::names(), FormationShape::OneColumn) << "One_column";
    QTest::newRow("shape 4") << valueName(FormationShape::names(), FormationShape::AroundCircle) << "Around_Circle";
    // echoNames is a second table over the same shape values, spelled differently at index 4, and
    // it must be the same length as names.
    QTest::newRow("echo shape 3") << valueName(FormationShape::echoNames(), FormationShape::Circular) << "Circular";
    QTest::newRow("echo shape 4") << valueName(FormationShape::echoNames(), FormationShape::AroundCircle)
                                  << "around_circle";
    QTest::newRow("swarm source 0") << LocationSource::swarmName(LocationSource::Mocap) << "mocap";
    QTest::newRow("swarm source 6") << LocationSource::swarmName(LocationSource::Uwb) << "uwb";
    // swarmName offers a lower-case name only for some sources and returns an empty string for the
    // rest.
    QTest::newRow("swarm source 3 not offered") << LocationSource::swarmName(LocationSource::FakeOdom) << "";
    QTest::newRow("gimbal first") << GimbalParam::names().first() << "gimbal_kp";
    QTest::newRow("gimbal last") << GimbalParam::names().last() << "GetConfig";
    // numberedNames joins "i for NAME" pairs with commas for the first count values.
    QTest::newRow("numbered") << numberedNames(PosController::names(), 4) << "0 for PX4_ORIGIN, 1 for PID, 2 for UDE, 3 for NE";
    // Asking for 9 from a four-entry table stops at the end of the table instead of padding with
    // numbers.
    QTest::newRow("numbered past the table") << numberedNames(ControlState::names(), 9)
                                             << "0 for INIT, 1 for RC_POS_CONTROL, 2 for COMMAND_CONTROL, 3 for LAND_CONTROL";
    // valueNames maps each value in the order given, and 7 lies past UgvMode's table, so it
    // becomes digits.
    QTest::newRow("names of values") << valueNames(UgvMode::names(), {4, 1, 7}).join(',') << "Path_Control,Direct_Control_BODY,7";
    QTest::newRow("own fallback") << valueName(GpsFix::names(), 200, QStringLiteral("GPS_FIX_TYPE_UNKNOWN"))
                                  << "GPS_FIX_TYPE_UNKNOWN";
    // A fallback is used only for values outside the table; 3 is inside, so the stored name wins.
    QTest::newRow("own fallback unused") << valueName(GpsFix::names(), 3, QStringLiteral("x")) << "GPS_FIX_TYPE_3D_FIX";
}

void TestRecordValues::names()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

// The four known levels each have their own colour, and values outside them, on either side, get
// Error's colour.
void TestRecordValues::levelColours()
{
    QCOMPARE(TextLevel::color(TextLevel::Info), QColor(Qt::green));
    QCOMPARE(TextLevel::color(TextLevel::Warn), QColor(Qt::yellow));
    QCOMPARE(TextLevel::color(TextLevel::Error), QColor(255, 127, 80));
    QCOMPARE(TextLevel::color(TextLevel::Fatal), QColor(Qt::red));
    // An unknown level must not look harmless.
    QCOMPARE(TextLevel::color(4), QColor(255, 127, 80));
    QCOMPARE(TextLevel::color(-1), QColor(255, 127, 80));
}

void TestRecordValues::valuesOfNames_data()
{
    QTest::addColumn<int>("actual");
    QTest::addColumn<int>("expected");
    // valueOf searches a table for an exact, case-sensitive name and returns its index, or -1 when
    // no entry matches.
    QTest::newRow("follow") << valueOf(SwarmCmd::names(), "follow") << int(SwarmCmd::Follow);
    QTest::newRow("Col_Around_Circle") << valueOf(SwarmCmd::names(), "Col_Around_Circle") << 6;
    // Searching for an empty name returns -1, so the unused slot at 9 can never be looked up back
    // into a value.
    QTest::newRow("an unused value has no name") << valueOf(SwarmCmd::names(), "") << -1;
    QTest::newRow("Direct_Control_ENU") << valueOf(UgvMode::names(), "Direct_Control_ENU") << 2;
    QTest::newRow("case matters") << valueOf(UgvMode::names(), "point_control") << -1;
    QTest::newRow("unknown") << valueOf(MoveMode::names(), "XYZ") << -1;
}

void TestRecordValues::valuesOfNames()
{
    QFETCH(int, actual);
    QFETCH(int, expected);
    QCOMPARE(actual, expected);
}

// Each enumeration has exactly one name per value, so a value added to one
// without the other shows up here.
void TestRecordValues::tablesMatchTheirValues()
{
    // Tables with a kCount are checked against it, SwarmCmd and AgentCommand against their last
    // value plus one, and GimbalParam against a fixed 18.
    QCOMPARE(MoveMode::names().size(), MoveMode::kCount);
    QCOMPARE(UgvMode::names().size(), UgvMode::kCount);
    QCOMPARE(FormationShape::names().size(), FormationShape::kCount);
    QCOMPARE(FormationShape::echoNames().size(), FormationShape::kCount);
    QCOMPARE(SwarmCmd::names().size(), SwarmCmd::Follow + 1);
    QCOMPARE(AgentCommand::names().size(), AgentCommand::UserMode1 + 1);
    QCOMPARE(GimbalParam::names().size(), 18);
    // The strip carries one extra source, so its list must stay exactly one longer than the
    // canonical list.
    QCOMPARE(LocationSource::statusStripNames().size(), LocationSource::names().size() + 1);
}

QTEST_APPLESS_MAIN(TestRecordValues)
#include "tst_recordvalues.moc"
