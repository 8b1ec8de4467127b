#include "boxrecorder.h"
#include "fleettestenv.h"
#include "groundstation.h"
#include "vehiclepeer.h"

#include <QList>
#include <QPair>
#include <QtTest>

#include <QSignalSpy>

namespace {

using Points = std::vector<FormationPoint>;
using Frames = QList<QPair<int, SwarmCommand>>;

SwarmCommand swarmCommand(int cmdNumber, int shape, float size = 1, uint8_t source = 0)
{
    // leader_vel and extra_text get non-default values, and extra_text is non-ASCII, so comparing
    // received frames with the sent command also checks that these fields survive the link.
    SwarmCommand c{};
    c.source = "station";
    c.swarm_num = 4;
    c.swarm_cmd = static_cast<uint8_t>(cmdNumber);
    c.location_source = source;
    c.formation_shape = static_cast<uint8_t>(shape);
    c.formation_size = size;
    c.leader_vel = {0.5f, -0.5f};
    c.extra_text = "编队";
    return c;
}

ModeSelection swarmSelection(bool simulation)
{
    // Compared by equality with received frames, so every field set here must arrive unchanged.
    ModeSelection m{};
    m.mode = 3;
    m.robot_ids = {1, 2, 3, 4};
    m.is_simulation = simulation;
    m.swarm_num = 4;
    return m;
}

UAVState stateAt(int key, float x, float y)
{
    // The key becomes uav_id. Only x and y vary between tests; z is held at 1.5.
    UAVState s{};
    s.uav_id = static_cast<uint8_t>(key);
    s.mode = "OFFBOARD";
    s.position = {x, y, 1.5f};
    return s;
}

// A hub with the given vehicles on 127.0.0.1 and a peer that takes their commands.
struct Fleet {
    explicit Fleet(const QStringList &names)
    {
        // The peer listens before any robot is added. Stopping signalTimer keeps the hub's timer
        // from firing during a test.
        peer.listen();
        hub.signalTimer->stop();
        for (const QString &n : names) hub.addRobot(n, "127.0.0.1", 0);
    }
    void place(int key, float x, float y) { hub.slotUavState(stateAt(key, x, y)); }
    // Sends a marker selection to every swarm member and waits for all of them:
    // anything sent to a member before its marker has arrived by then.
    bool settle()
    {
        ModeSelection marker{};
        // Mode 99 differs from the selections the tests send, so markers are never confused with
        // real selections in receivedOf.
        marker.mode = 99;
        const auto markers = [&] {
            int n = 0;
            for (const auto &s : receivedOf<ModeSelection>(peer)) n += s.second == marker;
            return n;
        };
        // Markers left over from earlier calls are counted first. With three members and one
        // earlier settle, markers() is 3, so this waits for 6.
        const int expected = markers() + hub.swarmRobots.size();
        hub.sendModeSelectionToSwarm(marker, false);
        // Returns false on timeout, and callers wrap it in QVERIFY.
        return QTest::qWaitFor([&] { return markers() == expected; });
    }
    // Waits for everything sent so far, then forgets it.
    bool drain()
    {
        const bool settled = settle();
        // Clears after settling, so the markers are gone too and later size checks start from
        // zero.
        peer.received.clear();
        return settled;
    }
    VehiclePeer peer;
    GroundStation hub{0, nullptr};
};

Frames byKey(Frames frames)
{
    // Orders frames by vehicle key so comparisons do not depend on the order in which the vehicle
    // connections delivered them.
    std::sort(frames.begin(), frames.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return frames;
}

Frames toEach(const QList<int> &keys, const SwarmCommand &c)
{
    Frames out;
    // Expected traffic: the same command once for each key.
    for (int k : keys) out.append({k, c});
    return byKey(out);
}

}  // namespace

class TestHubSwarm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { env.renew(); }
    void endToEndFormationOverTheLink();
    void declinedQuestionSendsNothingAndKeepsTheOrder();
    void refusedSwarms_data();
    void refusedSwarms();
    void repeatedPointsGiveUpAfterThreeAllocations();
    void aroundCircleIsSentAsItCame();
    void simulationAddressesTheFirstMemberOnly();
    void originFromUav1();
    void removedVehicleLeavesTheSwarm();
    void staticOrderWithGroundRobotsFirst();

private:
    FleetTestEnv env;
};

void TestHubSwarm::endToEndFormationOverTheLink()
{
    BoxRecorder boxes;
    Fleet f({"UGV1", "UAV1", "UAV2", "UAV3", "UAV4"});
    // Only this test takes states and heartbeats over the network; the others place states
    // directly.
    f.hub.startReceiver("224.0.0.88");

    // The vehicles report by multicast (states) and TCP (heartbeats).
    QTRY_VERIFY_WITH_TIMEOUT(f.peer.connectTcp(), 5000);
    for (int k = 1; k <= 4; ++k) {
        f.peer.sendMulticast(stateAt(k, 0, float(k - 1)), k);
        QVERIFY(f.peer.sendTcp(Heartbeat{k, "CPUUsage:5"}, k));
    }
    // Waits on UAV4, whose state and heartbeat are sent last.
    QTRY_VERIFY(f.hub.robots.value(4)->heartbeat.count == 4 && f.hub.robots.value(4)->getUAVState().position[1] == 3.f);
    QTRY_COMPARE(f.hub.robots.value(1)->getUAVState().position[1], 0.f);

    const QList<int> members{-1, 1, 2, 3, 4};
    f.hub.setSwarmRobots(members);
    // allocationOrder holds positions among the UAVs only, so four UAVs give 0..3 and UGV1 adds
    // nothing.
    QCOMPARE(f.hub.allocationOrder, (QVector<int>{0, 1, 2, 3}));

    const ModeSelection selection = swarmSelection(false);
    f.hub.sendModeSelectionToSwarm(selection, false);
    // All five members get the selection, the ground robot included.
    QTRY_COMPARE(receivedOf<ModeSelection>(f.peer).size(), 5);
    Frames none;
    QList<QPair<int, ModeSelection>> selections = receivedOf<ModeSelection>(f.peer);
    std::sort(selections.begin(), selections.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (int i = 0; i < members.size(); ++i) QCOMPARE(selections[i], qMakePair(members[i], selection));

    // Four UAVs at y = 0..3 in one column: the lowest takes the lowest point.
    QSignalSpy shown(&f.hub, &GroundStation::signalSwarmCommandFormationPoint);
    const SwarmCommand command = swarmCommand(5, 0);
    f.hub.sendSwarmCommand(command, false);
    SwarmCommand expected = command;
    // With spacing 1 and four UAVs, the points run from -2 to 1 along y around the leader. Every
    // member receives the full list, and UAV1 at y 0 takes -2.
    expected.formation_points = {{0, -2, 0}, {0, -1, 0}, {0, 0, 0}, {0, 1, 0}};
    QTRY_COMPARE(receivedOf<SwarmCommand>(f.peer).size(), 5);
    QCOMPARE(byKey(receivedOf<SwarmCommand>(f.peer)), toEach(members, expected));

    // Before sending, the hub asks once, listing each point to two decimals on its own line.
    QCOMPARE(boxes.texts(MessageBoxKind::Question),
             QStringList{QStringLiteral("自主分配点依次为：\n(0.00,-2.00,0.00), \n(0.00,-1.00,0.00), \n"
                                        "(0.00,0.00,0.00), \n(0.00,1.00,0.00), \n是否继续执行？")});
    // The first emission carries the points for display; the second is empty.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0][0].value<QVector<QPointF>>(), (QVector<QPointF>{{0, -2}, {0, -1}, {0, 0}, {0, 1}}));
    QVERIFY(shown[1][0].value<QVector<QPointF>>().isEmpty());
    // Once the question is accepted, dynamicAllocation is off, and later formations reuse the
    // order.
    QVERIFY(!f.hub.dynamicAllocation);

    // Accepted once: the next formation keeps the assignment without asking,
    // though UAV1 has moved to the top.
    f.peer.sendMulticast(stateAt(1, 0, 10), 1);
    QTRY_COMPARE(f.hub.robots.value(1)->getUAVState().position[1], 10.f);
    // Drains the earlier five frames so the size check below counts only the new command.
    QVERIFY(f.drain());
    SwarmCommand wider = swarmCommand(5, 0, 2);
    f.hub.sendSwarmCommand(wider, false);
    // Spacing 2 doubles each offset. UAV1 keeps -4 even though it now sits at y 10.
    wider.formation_points = {{0, -4, 0}, {0, -2, 0}, {0, 0, 0}, {0, 2, 0}};
    QTRY_COMPARE(receivedOf<SwarmCommand>(f.peer).size(), 5);
    QCOMPARE(byKey(receivedOf<SwarmCommand>(f.peer)), toEach(members, wider));
    // Still the one question box from before, so nothing was asked this time.
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(shown.size(), 2);
}

void TestHubSwarm::declinedQuestionSendsNothingAndKeepsTheOrder()
{
    BoxRecorder boxes;
    boxes.answer = QMessageBox::No;
    Fleet f({"UAV1", "UAV2", "UAV3"});
    // Puts UAV1..UAV3 at y 2, 1, 0, the reverse of key order, so allocation proposes a new
    // assignment and asks.
    for (int k = 1; k <= 3; ++k) f.place(k, 0, float(3 - k));  // reversed: a new assignment
    f.hub.setSwarmRobots({1, 2, 3});
    QSignalSpy shown(&f.hub, &GroundStation::signalSwarmCommandFormationPoint);
    f.hub.sendSwarmCommand(swarmCommand(5, 0), false);
    QCOMPARE(boxes.texts(MessageBoxKind::Question).size(), 1);
    QCOMPARE(shown.size(), 2);
    // Declining keeps the old order and leaves dynamicAllocation on, so the next formation asks
    // again.
    QCOMPARE(f.hub.allocationOrder, (QVector<int>{0, 1, 2}));
    QVERIFY(f.hub.dynamicAllocation);
    // Markers have arrived, so any command sent before them would have arrived too; none did.
    QVERIFY(f.settle());
    QVERIFY(receivedOf<SwarmCommand>(f.peer).isEmpty());
}

void TestHubSwarm::refusedSwarms_data()
{
    QTest::addColumn<QStringList>("vehicles");
    QTest::addColumn<QList<int>>("swarm");
    QTest::addColumn<SwarmCommand>("command");
    QTest::addColumn<QString>("error");
    // Each row gives the registered vehicles, the swarm keys, the command and the exact error text
    // expected.
    QTest::newRow("gap in the UAV numbers")
        << QStringList{"UAV1", "UAV3"} << QList<int>{1, 3} << swarmCommand(5, 0)
        << QStringLiteral("集群中的无人机须为UAV1至UAV2,无法自主分配编队点!!!");
    QTest::newRow("UAV1 missing") << QStringList{"UAV2", "UAV3"} << QList<int>{2, 3} << swarmCommand(5, 1)
                                  << QStringLiteral("集群中的无人机须为UAV1至UAV2,无法自主分配编队点!!!");
    QTest::newRow("static order, gap") << QStringList{"UGV1", "UAV2"} << QList<int>{-1, 2} << swarmCommand(5, 3)
                                       << QStringLiteral("集群中的无人机须为UAV1至UAV1,无法自主分配编队点!!!");
    QTest::newRow("shape without a layout") << QStringList{"UAV1"} << QList<int>{1} << swarmCommand(5, 7)
                                            << QStringLiteral("不支持的编队形状,请重新选择!!!");
    QTest::newRow("triangle of two") << QStringList{"UAV1", "UAV2"} << QList<int>{1, 2} << swarmCommand(5, 1)
                                     << QStringLiteral("三角形编队需要至少3架无人机：2架无人机的两个编队点重合，请选择其他队形");
    QTest::newRow("UWB origin without UAV1") << QStringList{"UAV2"} << QList<int>{2} << swarmCommand(1, 0, 1, 6)
                                             << QStringLiteral("未找到UAV1,无法以其位置作为集群原点!!!");
}

void TestHubSwarm::refusedSwarms()
{
    QFETCH(QStringList, vehicles);
    QFETCH(QList<int>, swarm);
    QFETCH(SwarmCommand, command);
    QFETCH(QString, error);
    BoxRecorder boxes;
    Fleet f(vehicles);
    f.hub.setSwarmRobots(swarm);
    // Only this row switches to the static order, to check that the UAV numbering is also enforced
    // on that path.
    if (QTest::currentDataTag() == QByteArray("static order, gap")) f.hub.dynamicAllocation = false;
    // Copied so the test can show that a refusal leaves the order unchanged.
    const auto order = f.hub.allocationOrder;
    f.hub.sendSwarmCommand(command, false);
    QCOMPARE(boxes.texts(MessageBoxKind::Error), QStringList{error});
    QVERIFY(boxes.texts(MessageBoxKind::Question).isEmpty());
    QCOMPARE(f.hub.allocationOrder, order);
    QVERIFY(f.settle());
    QVERIFY(receivedOf<SwarmCommand>(f.peer).isEmpty());
}

void TestHubSwarm::repeatedPointsGiveUpAfterThreeAllocations()
{
    BoxRecorder boxes;
    Fleet f({"UAV1", "UAV2"});
    f.hub.setSwarmRobots({1, 2});
    // Spacing 0 puts both points on the leader. Each of the three allocation attempts logs once,
    // and the error box follows the third.
    for (int i = 0; i < 3; ++i) QTest::ignoreMessage(QtDebugMsg, "自主分配点重复");
    f.hub.sendSwarmCommand(swarmCommand(5, 0, 0), false);  // spacing 0: both points on the leader
    QCOMPARE(boxes.texts(MessageBoxKind::Error),
             QStringList{QStringLiteral("自主分配失败：UAV1与UAV2的编队点重合(0.00,0.00,0.00)，请检查编队间距和参考位置")});
    QVERIFY(boxes.texts(MessageBoxKind::Question).isEmpty());
    QCOMPARE(f.hub.allocationAttempts, 3);
    QVERIFY(f.settle());
    QVERIFY(receivedOf<SwarmCommand>(f.peer).isEmpty());
}

void TestHubSwarm::aroundCircleIsSentAsItCame()
{
    BoxRecorder boxes;
    Fleet f({"UAV1", "UAV2"});
    // With shape 4 the command goes to both members exactly as built, without formation points,
    // question box or display signal.
    f.hub.setSwarmRobots({2, 1});
    QSignalSpy shown(&f.hub, &GroundStation::signalSwarmCommandFormationPoint);
    const SwarmCommand command = swarmCommand(5, 4);
    f.hub.sendSwarmCommand(command, false);
    QTRY_COMPARE(receivedOf<SwarmCommand>(f.peer).size(), 2);
    QCOMPARE(byKey(receivedOf<SwarmCommand>(f.peer)), toEach({1, 2}, command));
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(shown.size(), 0);
}

void TestHubSwarm::simulationAddressesTheFirstMemberOnly()
{
    Fleet f({"UAV1", "UAV2"});
    f.hub.setSwarmRobots({2, 1});
    const SwarmCommand takeoff = swarmCommand(3, 0);
    // With the simulation flag, only the first listed member, key 2, receives the selection and
    // the command.
    f.hub.sendModeSelectionToSwarm(swarmSelection(true), true);
    f.hub.sendSwarmCommand(takeoff, true);
    QVERIFY(f.settle());
    QCOMPARE(receivedOf<SwarmCommand>(f.peer), (Frames{{2, takeoff}}));
    QList<int> selected;
    for (const auto &s : receivedOf<ModeSelection>(f.peer))
        if (s.second == swarmSelection(true)) selected << s.first;
    QCOMPARE(selected, QList<int>{2});
}

void TestHubSwarm::originFromUav1()
{
    BoxRecorder boxes;
    Fleet f({"UAV1", "UAV2"});
    f.place(1, 3.5f, -2.f);
    f.place(2, 4.f, 5.f);
    f.hub.setSwarmRobots({1, 2});
    // Location source 6 on this command takes UAV1's x and y as the swarm origin. Source 4 below
    // resets it to (0, 0).
    f.hub.sendSwarmCommand(swarmCommand(1, 0, 1, 6), false);
    QCOMPARE(f.hub.swarmOrigin, QPointF(3.5, -2));

    // Points are laid out around the leader and moved by the origin; UWB also
    // shifts them by (n/2 - UAVs below UAV1) spacings: (1 - 0) * 1 here.
    f.hub.dynamicAllocation = false;
    QVERIFY(f.drain());
    SwarmCommand formation = swarmCommand(5, 0, 1, 6);
    f.hub.sendSwarmCommand(formation, false);
    // n is 2 and no UAV lies below UAV1, because UAV2 is at y 5. The shift is therefore (2/2 - 0)
    // * 1 = 1. The leader offsets -1 and 0, moved by the origin y -2 and the shift, give -2 and
    // -1, at origin x 3.5.
    formation.formation_points = {{3.5, -2 - 1 + 1, 0}, {3.5, -2 + 0 + 1, 0}};
    QTRY_COMPARE(receivedOf<SwarmCommand>(f.peer).size(), 2);
    QCOMPARE(byKey(receivedOf<SwarmCommand>(f.peer)), toEach({1, 2}, formation));

    f.hub.sendSwarmCommand(swarmCommand(1, 0, 1, 4), false);
    QCOMPARE(f.hub.swarmOrigin, QPointF(0, 0));
    QVERIFY(boxes.boxes.isEmpty());
}

void TestHubSwarm::removedVehicleLeavesTheSwarm()
{
    Fleet f({"UAV1", "UAV2", "UAV3"});
    // Unregistered key 9 is dropped, and the rest keep their listed order.
    f.hub.setSwarmRobots({1, 2, 9, 3});  // 9 is not registered
    QCOMPARE(f.hub.swarmRobots, (QList<int>{1, 2, 3}));
    // Removal also takes the key out of the swarm and rebuilds the allocation order for the two
    // UAVs left.
    f.hub.removeRobot(2);
    QCOMPARE(f.hub.swarmRobots, (QList<int>{1, 3}));
    QCOMPARE(f.hub.allocationOrder, (QVector<int>{0, 1}));
    QVERIFY(f.drain());
    const ModeSelection selection = swarmSelection(false);
    f.hub.sendModeSelectionToSwarm(selection, false);
    QVERIFY(f.settle());
    QList<int> keys;
    for (const auto &s : receivedOf<ModeSelection>(f.peer))
        if (s.second == selection) keys << s.first;
    std::sort(keys.begin(), keys.end());
    QCOMPARE(keys, (QList<int>{1, 3}));
}

void TestHubSwarm::staticOrderWithGroundRobotsFirst()
{
    // Ground robots ahead of the UAVs in the list do not shift the UAVs' points.
    BoxRecorder boxes;
    Fleet f({"UGV1", "UGV2", "UAV1", "UAV2"});
    f.place(1, 0, 50);
    f.place(2, 0, -50);
    f.hub.setSwarmRobots({-1, -2, 1, 2});
    // The ground robots take no positions, so the two UAVs still get 0 and 1.
    QCOMPARE(f.hub.allocationOrder, (QVector<int>{0, 1}));
    f.hub.dynamicAllocation = false;
    SwarmCommand command = swarmCommand(5, 0, 3);
    f.hub.sendSwarmCommand(command, false);
    // In static order UAV1 gets the first point although it sits at y 50. Spacing 3 gives -3 and
    // 0.
    command.formation_points = {{0, -3, 0}, {0, 0, 0}};
    QTRY_COMPARE(receivedOf<SwarmCommand>(f.peer).size(), 4);
    // The ground robots receive the same command as the UAVs.
    QCOMPARE(byKey(receivedOf<SwarmCommand>(f.peer)), toEach({-2, -1, 1, 2}, command));
    QVERIFY(boxes.boxes.isEmpty());
}

QTEST_MAIN(TestHubSwarm)
#include "tst_hubswarm.moc"
