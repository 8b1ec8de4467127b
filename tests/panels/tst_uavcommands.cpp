/*
 * Tests the single-UAV panel builders: the layout each move mode gives the four value fields and
 * the yaw field, the record a move send builds from typed text, and the agent and hold buttons. A
 * move send returns a variant, a UAVCommand for most modes and a ParamSettings for the trajectory
 * mode, so the move test checks which alternative came back before comparing it. Vehicle keys go
 * through vehicleOf; going by the refusal texts the rows expect, positive keys are UAVs, negative
 * keys are UGVs that these builders refuse, and 0 means none chosen.
 */
#include "panelfixtures.h"
#include "recordmetatypes.h"
#include "uavcommands.h"

#include <QtTest>

class TestUAVCommands : public QObject
{
    Q_OBJECT
private slots:
    void modeLayouts_data();
    void modeLayouts();
    void moveSend_data();
    void moveSend();
    void agentAndHold_data();
    void agentAndHold();
};

void TestUAVCommands::modeLayouts_data()
{
    // mode is the combo index; placeholders are the hints for the four value fields, where an
    // empty hint goes with a field the mode does not read.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("placeholders");
    QTest::addColumn<bool>("trajectoryChoice");
    QTest::addColumn<bool>("usesYaw");
    const QStringList pos{"x [m]", "y [m]", "z [m]", ""};
    const QStringList velZPos{"vx [m/s]", "vy [m/s]", "z [m]", ""};
    const QStringList vel{"vx [m/s]", "vy [m/s]", "vz [m/s]", ""};
    QTest::newRow("XYZ_POS") << 0 << pos << false << true;
    QTest::newRow("XY_VEL_Z_POS") << 1 << velZPos << false << true;
    QTest::newRow("XYZ_VEL") << 2 << vel << false << true;
    QTest::newRow("XYZ_POS_BODY") << 3 << pos << false << true;
    QTest::newRow("XYZ_VEL_BODY") << 4 << vel << false << true;
    QTest::newRow("XY_VEL_Z_POS_BODY") << 5 << velZPos << false << true;
    // The trajectory mode shows only a time field plus the trajectory choice and does not use yaw;
    // XYZ_ATT is the only mode with a hint for the fourth field.
    QTest::newRow("TRAJECTORY") << 6 << QStringList{"time [s]", "", "", ""} << true << false;
    QTest::newRow("XYZ_ATT shows w") << 7 << QStringList{"x", "y", "z", "w"} << false << true;
    QTest::newRow("LAT_LON_ALT") << 8 << QStringList{"latitude [deg]", "longitude [deg]", "altitude [m]", ""}
                                 << false << true;
    // With no mode chosen every hint is empty and neither the trajectory choice nor yaw is used.
    QTest::newRow("no mode chosen") << -1 << QStringList{"", "", "", ""} << false << false;
}

void TestUAVCommands::modeLayouts()
{
    QFETCH(int, mode);
    QFETCH(QStringList, placeholders);
    QFETCH(bool, trajectoryChoice);
    QFETCH(bool, usesYaw);
    const UAVModeLayout layout = uavModeLayout(mode);
    // The layout's placeholders are copied into a QStringList so QCOMPARE can compare and print
    // them.
    QCOMPARE(QStringList(layout.placeholders.begin(), layout.placeholders.end()), placeholders);
    QCOMPARE(layout.showsTrajectoryChoice, trajectoryChoice);
    QCOMPARE(layout.usesYaw, usesYaw);
}

namespace {
// Every move command expected here carries Agent_CMD 4 and the mode index as Move_mode; yaw is in
// radians and defaults to 0.
UAVCommand move(int mode, float yawRad = 0)
{
    UAVCommand c;
    c.Agent_CMD = 4;
    c.Move_mode = static_cast<uint8_t>(mode);
    c.yaw_ref = yawRad;
    return c;
}
}  // namespace

void TestUAVCommands::moveSend_data()
{
    QTest::addColumn<int>("vehicle");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("typed");  // lineEdit_value1..4, then the yaw
    QTest::addColumn<int>("trajectory");
    QTest::addColumn<QString>("error");
    QTest::addColumn<UAVCommand>("command");
    QTest::addColumn<ParamSettings>("params");  // expected instead of a command when module is set

    const ParamSettings none;
    UAVCommand c = move(0, 1.5707964f);  // the float32 of 90 / 57.29577951308232
    // A typed 90 degrees becomes yaw_ref 1.5707964 radians, and x, y, z fill position_ref.
    c.position_ref = {1, 2, 3};
    QTest::newRow("XYZ_POS, yaw in radians") << 1 << 0 << QStringList{"1", "2", "3", "", "90"} << 0 << ""
                                             << c << none;
    c = move(1);
    // XY_VEL_Z_POS splits the fields: the first two go to velocity_ref x and y with its z left 0,
    // the third to position_ref z with its x and y left 0.
    c.velocity_ref = {0.5f, -0.5f, 0};
    c.position_ref = {0, 0, 2};
    QTest::newRow("XY_VEL_Z_POS") << 1 << 1 << QStringList{"0.5", "-0.5", "2", "", "0"} << 0 << "" << c << none;
    // -45 degrees becomes -45 / 57.29577951308232, about -0.785 radians, rounded to float.
    c = move(2, static_cast<float>(-45 / 57.29577951308232));
    c.velocity_ref = {1, -2, 0.25f};
    QTest::newRow("XYZ_VEL") << 1 << 2 << QStringList{"1", "-2", "0.25", "", "-45"} << 0 << "" << c << none;
    c = move(3);
    c.position_ref = {-1, 0, 4};
    QTest::newRow("XYZ_POS_BODY") << 1 << 3 << QStringList{"-1", "0", "4", "", "0"} << 0 << "" << c << none;
    c = move(4);
    c.velocity_ref = {0, 0, -1};
    QTest::newRow("XYZ_VEL_BODY") << 1 << 4 << QStringList{"0", "0", "-1", "", "0"} << 0 << "" << c << none;
    c = move(5);
    c.velocity_ref = {3, 4, 0};
    c.position_ref = {0, 0, 5};
    QTest::newRow("XY_VEL_Z_POS_BODY") << 1 << 5 << QStringList{"3", "4", "5", "", "0"} << 0 << "" << c << none;
    // XYZ_ATT fills att_ref from all four fields in the order typed.
    c = move(7);
    c.att_ref = {0.1f, 0.2f, 0.3f, 0.9f};
    QTest::newRow("XYZ_ATT in the order x, y, z, w") << 1 << 7 << QStringList{"0.1", "0.2", "0.3", "0.9", "0"}
                                                     << 0 << "" << c << none;
    c = move(8);
    c.latitude = 30.1234567;  // the typed decimal, not its float32
    c.longitude = 120.7654321;
    c.altitude = 50.25;
    QTest::newRow("LAT_LON_ALT in double precision")
        << 1 << 8 << QStringList{"30.1234567", "120.7654321", "50.25", "", "0"} << 0 << "" << c << none;
    // With mode 0 the fourth field is not read, so "rubbish" there is ignored; the next row shows
    // that spaces around a number, the yaw's included, do not stop it parsing.
    c = move(0);
    c.position_ref = {1, 1, 1};
    QTest::newRow("hidden field not read") << 1 << 0 << QStringList{"1", "1", "1", "rubbish", "0"} << 0 << ""
                                           << c << none;
    QTest::newRow("blank around a number") << 1 << 0 << QStringList{" 1", "1 ", "1", "", " 0 "} << 0 << ""
                                           << c << none;

    // The trajectory mode builds parameter settings instead of a command: trajectory index 1 gives
    // trajectory_mode "1", the typed time 20 gives trajectory_time "20", trajectory_flag is
    // "true", and the yaw field is never read.
    ParamSettings trajectory;
    trajectory.module = 1;
    trajectory.params = {{1, "/communication_bridge/trajectory_mode", "1"},
                         {1, "/communication_bridge/trajectory_time", "20"},
                         {6, "/communication_bridge/trajectory_flag", "true"}};
    QTest::newRow("TRAJECTORY Eight Shape sets parameters, yaw unused")
        << 1 << 6 << QStringList{"20", "", "", "", ""} << 1 << "" << UAVCommand{} << trajectory;

    // The refusal text names the failing field, and fields are checked in order: in the XYZ_VEL
    // row "abc" in vy is reported, not the empty vz after it.
    const UAVCommand no;
    QTest::newRow("empty yaw refused") << 1 << 0 << QStringList{"1", "2", "3", "", ""} << 0 << "yaw [deg]" << no
                                       << none;
    QTest::newRow("empty shown field refused") << 1 << 0 << QStringList{"1", "2", "", "", "0"} << 0 << "z [m]"
                                               << no << none;
    QTest::newRow("first faulty field named") << 1 << 2 << QStringList{"1", "abc", "", "", "0"} << 0
                                              << "vy [m/s]" << no << none;
    // A lone "-", a decimal comma and "inf" are each refused, and 1000 for x is refused as outside
    // that field's range.
    QTest::newRow("lone minus sign") << 1 << 0 << QStringList{"-", "2", "3", "", "0"} << 0 << "x [m]" << no
                                     << none;
    QTest::newRow("decimal comma") << 1 << 0 << QStringList{"1,5", "2", "3", "", "0"} << 0 << "x [m]" << no
                                   << none;
    QTest::newRow("not finite") << 1 << 0 << QStringList{"1", "inf", "3", "", "0"} << 0 << "y [m]" << no << none;
    QTest::newRow("w of XYZ_ATT needed") << 1 << 7 << QStringList{"0", "0", "0", "", "0"} << 0 << "“w”" << no
                                         << none;
    QTest::newRow("beyond the field's range") << 1 << 0 << QStringList{"1000", "2", "3", "", "0"} << 0
                                              << "x [m]" << no << none;
    // Latitude must stay within ±90 degrees and longitude within ±180, so 90.5 and -180.1 are
    // refused.
    QTest::newRow("latitude past the pole") << 1 << 8 << QStringList{"90.5", "120", "10", "", "0"} << 0
                                            << "latitude [deg]" << no << none;
    QTest::newRow("longitude past the antimeridian") << 1 << 8 << QStringList{"30", "-180.1", "10", "", "0"}
                                                     << 0 << "longitude [deg]" << no << none;
    // The trajectory mode needs both a time and a chosen trajectory; index -1 means none is
    // chosen.
    QTest::newRow("trajectory without time") << 1 << 6 << QStringList{"", "", "", "", ""} << 0 << "time [s]"
                                             << no << none;
    QTest::newRow("trajectory without a shape") << 1 << 6 << QStringList{"20", "", "", "", ""} << -1 << "轨迹"
                                                << no << none;
    // Mode 9 lies past the last layout; a UGV key or no vehicle is refused even though all fields
    // are valid.
    QTest::newRow("unknown mode") << 1 << 9 << QStringList{"1", "2", "3", "", "0"} << 0 << "模式" << no << none;
    QTest::newRow("UGV current") << -1 << 0 << QStringList{"1", "2", "3", "", "0"} << 0 << "UGV1" << no << none;
    QTest::newRow("no vehicle") << 0 << 0 << QStringList{"1", "2", "3", "", "0"} << 0 << "请先选择车辆" << no
                                << none;
}

void TestUAVCommands::moveSend()
{
    QFETCH(int, vehicle);
    QFETCH(int, mode);
    QFETCH(QStringList, typed);
    QFETCH(int, trajectory);
    QFETCH(QString, error);
    QFETCH(UAVCommand, command);
    QFETCH(ParamSettings, params);
    // The four value fields, the yaw text and the trajectory index are handed over as typed.
    const UAVMoveFields fields{{typed[0], typed[1], typed[2], typed[3]}, typed[4], trajectory};
    const Built<UAVMoveRecord> built = uavMoveSend(vehicleOf(vehicle), mode, fields);
    CHECK_REFUSAL(built, error);
    if (!error.isEmpty()) return;
    // Only the trajectory row sets module, to 1; every other accepted row expects the UAVCommand
    // alternative, and QVERIFY fails if the variant holds the other one.
    if (params.module != 0) {
        QVERIFY(std::holds_alternative<ParamSettings>(built.value));
        COMPARE_RECORDS(std::get<ParamSettings>(built.value), params);
    } else {
        QVERIFY(std::holds_alternative<UAVCommand>(built.value));
        COMPARE_RECORDS(std::get<UAVCommand>(built.value), command);
    }
}

void TestUAVCommands::agentAndHold_data()
{
    QTest::addColumn<int>("vehicle");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("comboMode");
    QTest::addColumn<int>("agent");
    QTest::addColumn<int>("hold");
    QTest::addColumn<int>("moveMode");
    QTest::addColumn<QString>("error");
    // Columns after the button are the combo index, then the expected Agent_CMD, Hold_Mode and
    // Move_mode; an agent button copies the combo index into Move_mode, so 8 gives 8, and -1 gives
    // 0.
    QTest::newRow("当前点悬停") << 1 << "agent" << 2 << 2 << 0 << 2 << "";
    QTest::newRow("初始点悬停") << 1 << "agent" << 0 << 1 << 0 << 0 << "";
    QTest::newRow("降落 carries the chosen mode") << 3 << "agent" << 8 << 3 << 0 << 8 << "";
    QTest::newRow("agent with no mode chosen") << 1 << "agent" << -1 << 2 << 0 << 0 << "";
    // Entering and leaving hold both expect Agent_CMD 2 with Hold_Mode 1 or 2 and Move_mode 0,
    // whatever the combo shows.
    QTest::newRow("绝对悬停") << 1 << "enter" << 5 << 2 << 1 << 0 << "";
    QTest::newRow("退出悬停") << 1 << "leave" << 5 << 2 << 2 << 0 << "";
    QTest::newRow("hold refused for a UGV") << -1 << "enter" << 0 << 0 << 0 << 0 << "UGV1";
    QTest::newRow("agent refused for a UGV") << -2 << "agent" << 0 << 3 << 0 << 0 << "UGV2";
    QTest::newRow("no vehicle") << 0 << "leave" << 0 << 0 << 0 << 0 << "请先选择车辆";
}

void TestUAVCommands::agentAndHold()
{
    QFETCH(int, vehicle);
    QFETCH(QString, button);
    QFETCH(int, comboMode);
    QFETCH(int, agent);
    QFETCH(int, hold);
    QFETCH(int, moveMode);
    QFETCH(QString, error);
    const CurrentVehicle v = vehicleOf(vehicle);
    // "agent" sends the row's agent value together with the combo index; any other button goes to
    // holdCommand, where "enter" picks Enter and anything else Leave.
    const Built<UAVCommand> built =
        button == "agent" ? agentCommand(v, static_cast<RecordValues::AgentCommand::Value>(agent), comboMode)
                          : holdCommand(v, button == "enter" ? HoldMode::Enter : HoldMode::Leave);
    CHECK_REFUSAL(built, error);
    if (!error.isEmpty()) return;
    // Refused rows have returned above, so this record is built only for accepted ones, from three
    // columns over a default UAVCommand.
    UAVCommand expected;
    expected.Agent_CMD = static_cast<uint8_t>(agent);
    expected.Hold_Mode = static_cast<uint8_t>(hold);
    expected.Move_mode = static_cast<uint8_t>(moveMode);
    COMPARE_RECORDS(built.value, expected);
}

QTEST_GUILESS_MAIN(TestUAVCommands)
#include "tst_uavcommands.moc"
