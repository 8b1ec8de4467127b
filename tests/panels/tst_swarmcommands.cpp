/*
 * Drives the swarm panel's builders through table-driven Qt tests: switching the swarm on from a
 * typed count, a simulation flag and ticked member boxes, switching it off, and turning the
 * command combo text, location, shape and typed fields into a SwarmCommand. Each data row carries
 * the inputs, the refusal text expected (empty when the build must succeed) and the record
 * expected on success. The test slot fetches a row, calls the builder once and stops after the
 * refusal check when a refusal was due. The helpers at the top build the member list and the
 * expected ModeSelection so each row fits on one line.
 */
#include "panelfixtures.h"
#include "recordmetatypes.h"
#include "swarmcommands.h"

#include <QtTest>

// Registers ModeSelection with Qt's metatype system so it can be a QTest data column and pass
// through QFETCH.
Q_DECLARE_METATYPE(ModeSelection)

namespace {
// Members by key as the check boxes name them; key 9 names no registered vehicle.
QList<SwarmMember> members(const QList<int> &keys)
{
    QList<SwarmMember> list;
    for (int key : keys) {
        const VehicleRef v = *vehicleOf(key);
        // Only the id is cleared for key 9; name and type still come from vehicleOf, so the
        // refusal text can name the vehicle.
        list << SwarmMember{v.name, key == 9 ? 0 : v.id, v.type};
    }
    return list;
}

// Builds the ModeSelection the swarm builders are expected to emit: mode is always 3, flag is 0 in
// the switch-on rows and 1 in the switch-off checks, and ids are the robot ids in tick order.
ModeSelection swarmSelection(uint8_t flag, uint8_t simulation, int32_t count, std::vector<uint8_t> ids)
{
    ModeSelection s;
    s.mode = 3;
    s.flag = flag;
    s.is_simulation = simulation;
    s.swarm_num = count;
    s.robot_ids = std::move(ids);
    return s;
}

// The switch-on step returns one of these command lists; the command builder later goes by the
// command text, so "follow" sits at index 6 here and at index 9 in the UGV list, yet both give
// swarm_cmd 11.
const QStringList kItemsUAV{"Ready", "init", "start", "hold", "stop", "formation", "follow"};
const QStringList kItemsUGV{"Ready", "init", "start", "hold", "stop", "formation",
                            "Col_Around_Circle", "Col_Follow_UAV", "Col_Follow_UGV", "follow"};
}  // namespace

class TestSwarmCommands : public QObject
{
    Q_OBJECT
private slots:
    void switchOn_data();
    void switchOn();
    void switchOff();
    void command_data();
    void command();
};

void TestSwarmCommands::switchOn_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("simulation");
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QString>("error");
    QTest::addColumn<ModeSelection>("selection");
    QTest::addColumn<QStringList>("items");
    // For example "two UAVs": count "2" matches two ticked keys, giving swarm_num 2, robot_ids {1,
    // 2} and is_simulation 0.
    QTest::newRow("two UAVs") << "2" << false << QList<int>{1, 2} << "" << swarmSelection(0, 0, 2, {1, 2})
                              << kItemsUAV;
    QTest::newRow("simulation") << "2" << true << QList<int>{1, 2} << "" << swarmSelection(0, 1, 2, {1, 2})
                                << kItemsUAV;
    // Key -1 is a UGV: its id travels as 255 in robot_ids, and its presence switches the command
    // list to kItemsUGV.
    QTest::newRow("a UGV among them") << "2" << false << QList<int>{1, -1} << ""
                                      << swarmSelection(0, 0, 2, {1, 255}) << kItemsUGV;
    // Refused rows carry a default record and an empty list; the slot returns before comparing
    // them.
    const ModeSelection none;
    // A typed count must equal the number of ticked boxes: 3 against two ticked is refused, and so
    // is 2 with none ticked, while 0 with none ticked gets a refusal of its own.
    QTest::newRow("count mismatch") << "3" << false << QList<int>{1, 2} << "集群数量与选择的飞机数量不匹配"
                                    << none << QStringList{};
    QTest::newRow("nobody ticked, count typed") << "2" << false << QList<int>{}
                                                << "集群数量与选择的飞机数量不匹配" << none << QStringList{};
    QTest::newRow("nobody ticked, count 0") << "0" << false << QList<int>{} << "请最少选择一架无人机！" << none
                                            << QStringList{};
    // An empty count is refused before any parsing; "2x" and "-1" both fail as counts and the
    // refusal names the count field.
    QTest::newRow("empty count") << "" << false << QList<int>{1} << "请填写“集群数量”" << none << QStringList{};
    QTest::newRow("garbled count") << "2x" << false << QList<int>{1, 2} << "集群数量" << none << QStringList{};
    QTest::newRow("negative count") << "-1" << false << QList<int>{1} << "集群数量" << none << QStringList{};
    QTest::newRow("name of no vehicle") << "1" << false << QList<int>{9} << "UAV9未注册" << none
                                        << QStringList{};
}

void TestSwarmCommands::switchOn()
{
    QFETCH(QString, count);
    QFETCH(bool, simulation);
    QFETCH(QList<int>, ticked);
    QFETCH(QString, error);
    QFETCH(ModeSelection, selection);
    QFETCH(QStringList, items);
    // memberIds must come back as the ticked keys unchanged, -1 included, while the selection
    // carries vehicle ids.
    const auto built = swarmSwitchOn(count, simulation, members(ticked));
    CHECK_REFUSAL(built, error);
    if (!error.isEmpty()) return;
    COMPARE_RECORDS(built.value.selection, selection);
    QCOMPARE(built.value.memberIds, ticked);
    QCOMPARE(built.value.commandItems, items);
}

void TestSwarmCommands::switchOff()
{
    // "自定义": every member box listed, ticked or not; "全部选择": none.
    COMPARE_RECORDS(swarmSwitchOff("3", false, {1, 2, -1}), swarmSelection(1, 0, 3, {1, 2, 255}));
    // With no boxes listed robot_ids stays empty while the count still travels, and the simulation
    // flag gives is_simulation 1.
    COMPARE_RECORDS(swarmSwitchOff("2", true, {}), swarmSelection(1, 1, 2, {}));
    // Switching off is never refused: a garbled count travels as 0.
    COMPARE_RECORDS(swarmSwitchOff("zz", false, {1}), swarmSelection(1, 0, 0, {1}));
}

void TestSwarmCommands::command_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("commandIndex");
    // count, spacing, x, y, z
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<int>("location");
    QTest::addColumn<int>("shape");
    QTest::addColumn<QString>("error");
    QTest::addColumn<SwarmCommand>("expected");

    // c starts as the accepted formation command: index 5 "formation" gives swarm_cmd 5, the typed
    // count 2 gives swarm_num 2, spacing 5 gives formation_size 5, the reference (1, 2, 3) becomes
    // leader_pos, location index 2 gives location_source 5 and shape index 3 gives formation_shape
    // 3.
    SwarmCommand c;
    c.source = "CorvanthelGroundStation";
    c.swarm_num = 2;
    c.location_source = 5;
    c.swarm_cmd = 5;
    c.leader_pos = {1, 2, 3};
    c.formation_size = 5;
    c.formation_shape = 3;
    // formation is kept so later rows can reset c to it before changing one field.
    const SwarmCommand formation = c;
    QTest::newRow("formation, rtk, Circular") << "发送" << kItemsUAV << 5 << QStringList{"2", "5", "1", "2", "3"}
                                              << 2 << 3 << "" << c;
    // The rows after this edit c cumulatively, so each expected record differs from the previous
    // row's only in the field reassigned.
    c.swarm_cmd = 11;
    QTest::newRow("follow is 11 without a UGV") << "发送" << kItemsUAV << 6
                                                << QStringList{"2", "5", "1", "2", "3"} << 2 << 3 << "" << c;
    QTest::newRow("follow is 11 with a UGV") << "发送" << kItemsUGV << 9 << QStringList{"2", "5", "1", "2", "3"}
                                             << 2 << 3 << "" << c;
    c.swarm_cmd = 7;
    QTest::newRow("Col_Follow_UAV") << "发送" << kItemsUGV << 7 << QStringList{"2", "5", "1", "2", "3"} << 2 << 3
                                    << "" << c;
    c = formation;
    // The rows show that a spacing of 0.5 and an empty spacing both give formation_size 1, while
    // 12.25 is kept as typed.
    c.formation_size = 1;
    QTest::newRow("spacing 0.5 gives 1") << "发送" << kItemsUAV << 5 << QStringList{"2", "0.5", "1", "2", "3"}
                                         << 2 << 3 << "" << c;
    QTest::newRow("empty spacing gives 1") << "发送" << kItemsUAV << 5 << QStringList{"2", "", "1", "2", "3"}
                                           << 2 << 3 << "" << c;
    c.formation_size = 12.25f;
    QTest::newRow("spacing 12.25") << "发送" << kItemsUAV << 5 << QStringList{"2", "12.25", "1", "2", "3"} << 2
                                   << 3 << "" << c;
    c = formation;
    // The location combo index is mapped, not copied: index 2 gives 5, 3 gives 6, 0 gives 0 and 1
    // gives 4.
    c.location_source = 6;
    QTest::newRow("uwb") << "发送" << kItemsUAV << 5 << QStringList{"2", "5", "1", "2", "3"} << 3 << 3 << "" << c;
    c.location_source = 0;
    QTest::newRow("mocap") << "发送" << kItemsUAV << 5 << QStringList{"2", "5", "1", "2", "3"} << 0 << 3 << ""
                           << c;
    c.location_source = 4;
    QTest::newRow("gps") << "发送" << kItemsUAV << 5 << QStringList{"2", "5", "1", "2", "3"} << 1 << 3 << "" << c;

    // The land record has no leader_pos and formation_size 1; with the landing button it gets
    // swarm_cmd 4 regardless of the combo and despite the comma spacing and garbled y, and the
    // hold row (index 3, swarm_cmd 3) shows that empty fields are not refused for hold either.
    SwarmCommand land;
    land.source = "CorvanthelGroundStation";
    land.swarm_num = 2;
    land.location_source = 5;
    land.swarm_cmd = 4;
    land.formation_size = 1;
    land.formation_shape = 3;
    QTest::newRow("全部降落 whatever the combo shows, never refused")
        << "全部降落" << kItemsUAV << 5 << QStringList{"2", "3,5", "", "x", ""} << 2 << 3 << "" << land;
    land.swarm_cmd = 3;
    QTest::newRow("hold not refused over empty fields") << "发送" << kItemsUAV << 3
                                                        << QStringList{"2", "", "", "", ""} << 2 << 3 << "" << land;

    // The refusal names the first field at fault: an empty or garbled reference coordinate, a
    // spacing with a decimal comma, a count of 256 that does not fit in 8 bits, an empty command
    // text, or location index -1.
    const SwarmCommand no;
    QTest::newRow("empty reference x") << "发送" << kItemsUAV << 5 << QStringList{"2", "5", "", "2", "3"} << 2
                                       << 3 << "参考位置 x [m]" << no;
    QTest::newRow("garbled reference z") << "发送" << kItemsUAV << 1 << QStringList{"2", "5", "1", "2", "z"} << 2
                                         << 3 << "参考位置 z [m]" << no;
    QTest::newRow("spacing with a comma") << "发送" << kItemsUAV << 5 << QStringList{"2", "3,5", "1", "2", "3"}
                                          << 2 << 3 << "队形距离" << no;
    QTest::newRow("count beyond 8 bits") << "发送" << kItemsUAV << 5 << QStringList{"256", "5", "1", "2", "3"}
                                         << 2 << 3 << "集群数量" << no;
    QTest::newRow("never switched on") << "发送" << QStringList{} << -1 << QStringList{"2", "5", "1", "2", "3"}
                                       << 2 << 3 << "集群控制" << no;
    QTest::newRow("no location chosen") << "发送" << kItemsUAV << 5 << QStringList{"2", "5", "1", "2", "3"} << -1
                                        << 3 << "定位来源" << no;
}

void TestSwarmCommands::command()
{
    QFETCH(QString, button);
    QFETCH(QStringList, items);
    QFETCH(int, commandIndex);
    QFETCH(QStringList, typed);
    QFETCH(int, location);
    QFETCH(int, shape);
    QFETCH(QString, error);
    QFETCH(SwarmCommand, expected);
    SwarmCommandFields fields;
    fields.countText = typed[0];
    fields.sizeText = typed[1];
    fields.x = typed[2];
    fields.y = typed[3];
    fields.z = typed[4];
    fields.locationIndex = location;
    // QList::value returns an empty string for an out-of-range index, so index -1 on an empty list
    // becomes an empty command text instead of an out-of-bounds read.
    fields.commandText = items.value(commandIndex);
    fields.shapeIndex = shape;
    // Only the landing button's text sets the second argument; every other row passes false.
    const Built<SwarmCommand> built = swarmCommand(fields, button == "全部降落");
    CHECK_REFUSAL(built, error);
    if (error.isEmpty()) COMPARE_RECORDS(built.value, expected);
}

QTEST_GUILESS_MAIN(TestSwarmCommands)
#include "tst_swarmcommands.moc"
