/*
 * Data-driven Qt tests for the builders of ModeSelection records: landing and tracking toggles,
 * demo launch lines, and the reboot or shutdown plan for onboard computers. Each test turns the
 * row's vehicle key into a vehicle through vehicleOf, builds a record and checks the refusal text.
 * It then compares the result with a record made by selection(). The expected records fix the mode
 * numbers: 4 for landing, 5 for tracking, 8 for demos, 9 for reboot and 10 for shutdown. Landing
 * and tracking use flag 0 to open and 1 to close.
 */
#include "modeselections.h"
#include "onboardpower.h"
#include "panelfixtures.h"

#include <QtTest>

// Registered so that ModeSelection can be a QTest data column.
Q_DECLARE_METATYPE(ModeSelection)

namespace {
// Builds an expected record field by field. shell_command defaults to empty, which is what the
// landing, tracking and power rows expect.
ModeSelection selection(uint8_t mode, std::vector<uint8_t> ids, uint8_t flag, std::string shell = {})
{
    ModeSelection s;
    s.mode = mode;
    s.robot_ids = std::move(ids);
    s.flag = flag;
    s.shell_command = std::move(shell);
    return s;
}

// The expected stop-all line for UAV1 kills every rosnode except those filtered out by grep -v,
// among them the vehicle's own control node and its mavros namespace. demos_data derives the UAV12
// line from this one by renaming both.
const QString kStopAllUAV1 =
    "gnome-terminal -- rosnode kill `rosnode list | grep -v /communication_bridge | grep -v /rosout"
    " | grep -v /uav_control_main_1 | grep -v /joy_node | grep -v /uav1/mavros | grep -v /gazebo"
    " |  grep -v /gazebo_gui`";
}  // namespace

class TestModeSelections : public QObject
{
    Q_OBJECT
private slots:
    void landingAndTracking_data();
    void landingAndTracking();
    void demos_data();
    void demos();
    void stopAllLineLength();
    void power_data();
    void power();
    void powerWithoutVehicles();
};

void TestModeSelections::landingAndTracking_data()
{
    QTest::addColumn<int>("vehicle");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("error");
    QTest::addColumn<ModeSelection>("expected");
    QTest::newRow("打开自主降落") << 3 << "打开自主降落" << "" << selection(4, {3}, 0);
    QTest::newRow("关闭自主降落") << 3 << "关闭自主降落" << "" << selection(4, {3}, 1);
    QTest::newRow("打开目标识别与追踪") << 1 << "打开目标识别与追踪" << "" << selection(5, {1}, 0);
    QTest::newRow("关闭目标识别与追踪") << 2 << "关闭目标识别与追踪" << "" << selection(5, {2}, 1);
    QTest::newRow("landing refused for a UGV") << -1 << "打开自主降落" << "UGV1" << ModeSelection{};
    QTest::newRow("tracking without a vehicle") << 0 << "打开目标识别与追踪" << "请先选择车辆"
                                                << ModeSelection{};
}

void TestModeSelections::landingAndTracking()
{
    QFETCH(int, vehicle);
    QFETCH(QString, button);
    QFETCH(QString, error);
    QFETCH(ModeSelection, expected);
    // The caption picks the call: a caption starting with 打开 starts and any other stops; one
    // containing 降落 goes to landingSelection, and the rest go to trackingSelection.
    const bool start = button.startsWith("打开");
    const Built<ModeSelection> built = button.contains("降落") ? landingSelection(vehicleOf(vehicle), start)
                                                               : trackingSelection(vehicleOf(vehicle), start);
    CHECK_REFUSAL(built, error);
    if (error.isEmpty()) COMPARE_RECORDS(built.value, expected);
}

void TestModeSelections::demos_data()
{
    QTest::addColumn<int>("vehicle");
    QTest::addColumn<int>("demo");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("line");
    auto launch = [](const char *file) {
        return QStringLiteral("gnome-terminal -- roslaunch corvanthel_demo %1.launch").arg(file);
    };
    QTest::newRow("起飞降落") << 1 << int(DemoCommand::TakeoffLand) << "" << launch("takeoff_land");
    QTest::newRow("惯性系控制") << 1 << int(DemoCommand::EnuXyzPosControl) << "" << launch("enu_xyz_pos_control");
    QTest::newRow("机体系控制") << 2 << int(DemoCommand::BodyXyzPosControl) << ""
                                << launch("body_xyz_pos_control");
    QTest::newRow("经纬高控制") << 1 << int(DemoCommand::GlobalPosControl) << "" << launch("global_pos_control");
    QTest::newRow("轨迹控制") << 1 << int(DemoCommand::CircularTrajectoryControl) << ""
                              << launch("circular_trajectory_control");
    QTest::newRow("关闭 on UAV1") << 1 << int(DemoCommand::StopAll) << "" << kStopAllUAV1;
    QString uav12 = kStopAllUAV1;
    // Both replacements are needed: the control node gains the 12 suffix and the mavros namespace
    // changes from /uav1/ to /uav12/, so the line differs only where it names the vehicle.
    uav12.replace("uav_control_main_1", "uav_control_main_12").replace("/uav1/", "/uav12/");
    QTest::newRow("关闭 spares UAV12's own nodes") << 12 << int(DemoCommand::StopAll) << "" << uav12;
    QTest::newRow("demo refused for a UGV") << -1 << int(DemoCommand::TakeoffLand) << "UGV1" << "";
    QTest::newRow("no vehicle") << 0 << int(DemoCommand::StopAll) << "请先选择车辆" << "";
}

void TestModeSelections::demos()
{
    QFETCH(int, vehicle);
    QFETCH(int, demo);
    QFETCH(QString, error);
    QFETCH(QString, line);
    const Built<ModeSelection> built = demoSelection(vehicleOf(vehicle), static_cast<DemoCommand>(demo));
    CHECK_REFUSAL(built, error);
    // A demo record carries mode 8, flag 0, the vehicle key as its only robot id, and the launch
    // line as shell_command.
    if (error.isEmpty())
        COMPARE_RECORDS(built.value, selection(8, {static_cast<uint8_t>(vehicle)}, 0, line.toStdString()));
}

void TestModeSelections::stopAllLineLength()
{
    QCOMPARE(demoCommandLine(DemoCommand::StopAll, 1), kStopAllUAV1);
    // The stop-all line is pinned at 209 characters, so any edit to its text fails here as well as
    // in the comparison above.
    QCOMPARE(kStopAllUAV1.size(), 209);
}

void TestModeSelections::power_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("selected");  // 0: no vehicle row selected
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QList<int>>("targets");
    const int reboot = int(PowerAction::Reboot), shutdown = int(PowerAction::Shutdown);
    // power() registers the fleet as UAV2, UGV1, UAV1, yet this row expects the question and the
    // sends in the order UGV1, UAV1, UAV2.
    QTest::newRow("关机 to all, UGVs first") << shutdown << 0 << ""
                                             << "是否关闭全部车辆（UGV1、UAV1、UAV2）的NX?并且再次启动需要拔插电源。"
                                             << QList<int>{-1, 1, 2};
    QTest::newRow("重启 the selected row") << reboot << 2 << "" << "是否重启UAV2的NX?" << QList<int>{2};
    QTest::newRow("关机 a selected UGV") << shutdown << -1 << ""
                                         << "是否关闭UGV1的NX?并且再次启动需要拔插电源。" << QList<int>{-1};
    // Key 5 is not in the fleet, so the plan is refused with the unregistered error and nothing is
    // sent.
    QTest::newRow("selected vehicle since deleted") << reboot << 5 << "未注册" << "" << QList<int>{};
}

void TestModeSelections::power()
{
    QFETCH(int, action);
    QFETCH(int, selected);
    QFETCH(QString, error);
    QFETCH(QString, question);
    QFETCH(QList<int>, targets);
    const QList<VehicleRef> fleet{*vehicleOf(2), *vehicleOf(-1), *vehicleOf(1)};
    // A selected value of 0 becomes std::nullopt, which means no row is selected and the plan
    // targets the whole fleet.
    const auto built = powerPlan(static_cast<PowerAction>(action),
                                 selected ? std::optional<int>(selected) : std::nullopt, fleet);
    CHECK_REFUSAL(built, error);
    if (!error.isEmpty()) return;
    QCOMPARE(built.value.question, question);
    QCOMPARE(built.value.sends.size(), targets.size());
    // Each send must carry mode 9 for reboot or 10 for shutdown, flag 1, and its own target key as
    // the only robot id.
    const uint8_t mode = action == int(PowerAction::Reboot) ? 9 : 10;
    for (int i = 0; i < targets.size(); ++i) {
        QCOMPARE(built.value.sends[i].targetKey, targets[i]);
        COMPARE_RECORDS(built.value.sends[i].record, selection(mode, {static_cast<uint8_t>(targets[i])}, 1));
    }
}

void TestModeSelections::powerWithoutVehicles()
{
    // With an empty fleet and no selection there is nothing to target, so the plan is refused.
    const auto built = powerPlan(PowerAction::Shutdown, std::nullopt, {});
    CHECK_REFUSAL(built, QStringLiteral("没有已注册的车辆"));
}

QTEST_GUILESS_MAIN(TestModeSelections)
#include "tst_modeselections.moc"
