/*
 * These tests drive a GroundStation hub. It registers vehicles under keys, positive n for UAVn and
 * negative n for UGVn, and gives each a Robot with icon, address, link, logs and image view. A
 * VehiclePeer stands in for vehicles: it sends records by multicast, unicast or TCP, which the hub
 * routes to the Robot of the record's key, and it listens for the records the hub sends. Receive
 * threads start inside the event loop, so tests first repeat a heartbeat with QTRY until one is
 * heard, and a later heartbeat serves as a marker that earlier datagrams were handled. Other tests
 * cover link quality per tick, helper processes, shared memory, window geometry for a viewer, and
 * purging old data files when the hub is destroyed.
 */
#include "boxrecorder.h"
#include "fleettestenv.h"
#include "groundstation.h"
#include "openfilelimit.h"
#include "vehiclepeer.h"

#include <QList>
#include <QPair>
#include <QtTest>

#include "logmanagement.h"
#include "matlabdataformat.h"
#include "uav.h"
#include "recordfiller.h"
#include "showimage.h"
#include "udpwthread.h"

#include <QDir>
#include <QNetworkDatagram>
#include <QSharedMemory>
#include <QUdpSocket>

namespace {

bool processRunning(qint64 pid)
{
    // The state letter follows ") " after the command name. The name may itself contain spaces or
    // parentheses, hence lastIndexOf. A zombie 'Z' counts as ended.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    return close > 0 && line.size() > close + 2 && line[close + 2] != 'Z';
}

// The result is a ModeSelection addressed to one robot id.
ModeSelection selection(int mode, uint8_t id, uint8_t flag)
{
    ModeSelection m{};
    m.mode = static_cast<uint8_t>(mode);
    m.robot_ids = {id};
    m.flag = flag;
    return m;
}

// UAV1 and UGV2 registered at 127.0.0.1 and received, and a test vehicle to
// send as them.
struct ReceivingHub {
    GroundStation hub{0, nullptr};
    // Members are initialised in declaration order, so the hub exists before registered calls
    // addRobot. The receiver starts in the constructor body, after both vehicles are registered.
    const bool registered = hub.addRobot("UAV1", "127.0.0.1", 0) && hub.addRobot("UGV2", "127.0.0.1", 0);
    VehiclePeer peer;
    ReceivingHub() { hub.startReceiver("224.0.0.88"); }
};

}  // namespace

class TestGroundStation : public QObject
{
    Q_OBJECT
private slots:
    void init() { env.renew(); }
    void registration_data();
    void registration();
    void iconPoolRunsOutAndRefills();
    void lookupByName();
    void routesEveryRecordToItsVehicle();
    void unknownKeysAreReported();
    void recordsOnlyFromTheRegisteredAddress();
    void burstsWhileTheWindowIsBusy_data();
    void burstsWhileTheWindowIsBusy();
    void unknownKeyLinesAreRateLimited();
    void sendsToOneVehicle();
    void vehiclesBeyondTheOpenFileLimit();
    void linkQualityEverySecond_data();
    void linkQualityEverySecond();
    void windowGeometryToTheViewer();
    void sharedMemoryAttach();
    void helperProcessesEndedByTheHub();
    void purgeAtDestruction();

private:
    FleetTestEnv env;
};

void TestGroundStation::registration_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("added");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("icon");

    // Two refusal texts are used. The first comes for a clash with a registered name or key,
    // including UAV01 against UAV1, and also for the short name UA once a vehicle exists. The
    // second comes for the same kinds of bad name when the map is empty.
    const QString taken = QStringLiteral("名字已经存在或者名字不符合规范，请重新输入!!!");
    const QString bad = QStringLiteral("名字不符合要求，请重新输入!!!");
    QTest::newRow("first UAV") << QStringList{} << "UAV1" << true << "" << 1 << ":/images/uav0.png";
    QTest::newRow("lower-case UGV") << QStringList{} << "ugv2" << true << "" << -2 << ":/images/ugv0.png";
    QTest::newRow("same name other case") << QStringList{"UAV1"} << "uav1" << false << taken << 0 << "";
    QTest::newRow("no number, empty map") << QStringList{} << "UAV" << false << bad << 0 << "";
    QTest::newRow("short name beside a vehicle") << QStringList{"UAV1"} << "UA" << false << taken << 0 << "";
    QTest::newRow("unknown kind") << QStringList{} << "ABC1" << false << bad << 0 << "";
    QTest::newRow("same key as UAV1") << QStringList{"UAV1"} << "UAV01" << false << taken << 0 << "";
    // UGV128 is accepted as key -128 while UAV128 is refused, so keys stay within -128 to 127.
    QTest::newRow("UAV 128 does not fit the key") << QStringList{} << "UAV128" << false << bad << 0 << "";
    QTest::newRow("UGV 128 fits") << QStringList{} << "UGV128" << true << "" << -128 << ":/images/ugv0.png";
    QTest::newRow("UAV and UGV of one number") << QStringList{"UGV1"} << "UAV1" << true << "" << 1 << ":/images/uav0.png";
}

void TestGroundStation::registration()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, name);
    QFETCH(bool, added);
    QFETCH(QString, error);
    QFETCH(int, key);
    QFETCH(QString, icon);

    // BoxRecorder captures message boxes so their texts can be compared without showing them.
    BoxRecorder boxes;
    GroundStation hub(0, nullptr);
    for (const QString &e : existing) QVERIFY(hub.addRobot(e, "127.0.0.1", 0));
    // The map is copied so a refused registration can be shown to leave it unchanged.
    const auto before = hub.robots;
    QCOMPARE(hub.addRobot(name, "127.0.0.1", 0), added);
    QCOMPARE(boxes.texts(MessageBoxKind::Error), error.isEmpty() ? QStringList{} : QStringList{error});
    if (!added) {
        QCOMPARE(hub.robots, before);
        return;
    }
    Robot *robot = hub.robots.value(key);
    QVERIFY(robot);
    QCOMPARE(int(robot->getId()), key);
    QCOMPARE(robot->getName(), name);
    QCOMPARE(robot->getIcon(), icon);
    // Type 1 is given to UAVs (positive keys) and type 2 to UGVs.
    QCOMPARE(robot->getType(), key > 0 ? 1 : 2);
    QCOMPARE(robot->getUrl(), QStringLiteral("rtsp://127.0.0.1"));
    QVERIFY(robot->showImage);
}

void TestGroundStation::iconPoolRunsOutAndRefills()
{
    GroundStation hub(0, nullptr);
    for (int n = 1; n <= 11; ++n) QVERIFY(hub.addRobot(QStringLiteral("UAV%1").arg(n), "127.0.0.1", 0));
    // Ten UAV icons exist, uav0 to uav9, taken in turn, so the eleventh UAV gets an empty icon.
    QCOMPARE(hub.robots.value(10)->getIcon(), QStringLiteral(":/images/uav9.png"));
    QCOMPARE(hub.robots.value(11)->getIcon(), QString());
    hub.removeRobot(4);
    QVERIFY(!hub.robots.contains(4));
    // Removing UAV4 returns uav3 to the pool with a count of 0, and the next registration takes
    // that icon.
    QCOMPARE(hub.uavIcons.value(":/images/uav3.png"), 0);
    QVERIFY(hub.addRobot("UAV12", "127.0.0.1", 0));
    QCOMPARE(hub.robots.value(12)->getIcon(), QStringLiteral(":/images/uav3.png"));
    hub.removeRobot(99);  // not registered: nothing
    QCOMPARE(hub.robots.size(), 11);
}

void TestGroundStation::lookupByName()
{
    GroundStation hub(0, nullptr);
    QVERIFY(hub.addRobot("UAV1", "127.0.0.1", 0));
    QVERIFY(hub.addRobot("ugv2", "127.0.0.1", 0));
    QCOMPARE(hub.getRobotByName("UAV1"), hub.robots.value(1));
    // Lookup by name is exact and case-sensitive, unlike the duplicate check at registration. An
    // unknown name gives key 0.
    QCOMPARE(hub.getRobotByName("uav1"), nullptr);  // exact name
    QCOMPARE(int(hub.getRobotIdByName("ugv2")), -2);
    QCOMPARE(int(hub.getRobotIdByName("UAV9")), 0);
}

void TestGroundStation::routesEveryRecordToItsVehicle()
{
    ReceivingHub receiving;
    QVERIFY(receiving.registered);
    GroundStation &hub = receiving.hub;
    VehiclePeer &peer = receiving.peer;
    Robot *uav = hub.robots.value(1);
    Robot *ugv = hub.robots.value(-2);

    // The receive threads start in the event loop: knock until heard.
    Heartbeat beat{7, "CPUUsage:12.5,rosnode:/a"};
    // The comma expression sends and then tests, and QTRY repeats both until the UGV's heartbeat
    // arrives.
    QTRY_VERIFY_WITH_TIMEOUT((peer.sendMulticast(beat, -2), ugv->heartbeat == beat), 5000);
    QVERIFY(ugv->lastHeartbeatTime > 0);
    // The heartbeat went to key -2 only, so UAV1 still holds a default one.
    QCOMPARE(uav->heartbeat, Heartbeat{});

    auto state = filledRecord<UAVState>();
    state.uav_id = 1;
    auto control = filledRecord<UAVControlState>();
    control.uav_id = 1;
    auto gimbal = filledRecord<GimbalState>();
    gimbal.Id = 1;
    auto vision = filledRecord<VisionDiff>();
    vision.id = 1;
    const auto detections = filledRecord<MultiDetectionInfo>(20, 5);
    const auto command = filledRecord<UAVCommand>();
    const auto ugvState = filledRecord<UGVState>();
    TextInfo text{1700000000, 1, "起飞完成", ""};

    peer.sendMulticast(state, 1);
    peer.sendMulticast(control, 1);
    peer.sendMulticast(gimbal, 1);
    peer.sendMulticast(vision, 1);
    peer.sendMulticast(detections, 1);
    peer.sendMulticast(command, 1);
    // The hub stores parameter settings under their first field, 3, which getParamSettings(3)
    // reads back.
    const ParamSettings params{3, {{1, "/communication_bridge/takeoff_height", "2.5"}}};
    peer.sendMulticast(params, 1);
    peer.sendMulticast(ugvState, -2);
    QTRY_VERIFY_WITH_TIMEOUT(peer.connectTcp(), 5000);  // the TCP listener follows a second later
    QVERIFY(peer.sendTcp(text, 1));

    // The UGV state was the last multicast sent. Once it has arrived, the test reads the UAV
    // records sent before it without waiting.
    QTRY_COMPARE(ugv->getUGVState(), ugvState);
    QCOMPARE(uav->getUAVState(), state);
    QCOMPARE(uav->getUAVControlState(), control);
    QCOMPARE(uav->showImage->gimbalState, gimbal);
    QCOMPARE(uav->showImage->visionDiff, vision);
    QCOMPARE(uav->showImage->multiDetectionInfo, detections);
    QCOMPARE(uav->getUAVCommand(), command);
    QCOMPARE(ugv->getUAVState(), UAVState{});  // a UGV keeps no UAV records
    QCOMPARE(uav->getParamSettings(3), params);
    // The TCP text message ends up in UAV1's text log file rather than in a record field.
    QTRY_VERIFY(FleetTestEnv::lines(uav->textLog->fileName()).join('\n').contains(QStringLiteral("起飞完成")));
}

void TestGroundStation::unknownKeysAreReported()
{
    GroundStation hub(0, nullptr);
    QVERIFY(hub.addRobot("UAV1", "127.0.0.1", 0));
    hub.startReceiver("224.0.0.88");
    VehiclePeer peer;
    Robot *uav = hub.robots.value(1);
    QTRY_VERIFY_WITH_TIMEOUT((peer.sendMulticast(Heartbeat{1, ""}, 1), uav->lastHeartbeatTime > 0), 5000);

    // Unknown keys give a debug line for state, text, gimbal and control records. Vision, UGV
    // state and heartbeat records for unknown keys give none, so no line is ignored for them.
    QTest::ignoreMessage(QtDebugMsg, "UavState:该id无人机不存在");
    QTest::ignoreMessage(QtDebugMsg, "TextInfo:该id无人机不存在");
    QTest::ignoreMessage(QtDebugMsg, "GimbalState:请先添加机器 id: 7");
    QTest::ignoreMessage(QtDebugMsg, "UAVControlState:该id无人机不存在");
    UAVState state{};
    state.uav_id = 7;
    peer.sendMulticast(state, 7);
    peer.sendMulticast(TextInfo{0, 0, "x", ""}, 9);
    GimbalState gimbal{};
    gimbal.Id = 7;
    peer.sendMulticast(gimbal, 7);
    UAVControlState control{};
    control.uav_id = 7;
    peer.sendMulticast(control, 7);
    VisionDiff vision{};
    vision.id = 7;
    peer.sendMulticast(vision, 7);           // silently dropped
    peer.sendMulticast(UGVState{}, -9);      // silently dropped
    peer.sendMulticast(Heartbeat{99, ""}, 9);  // silently dropped
    // This heartbeat is the marker: once count 2 arrives, the datagrams sent before it have been
    // handled.
    peer.sendMulticast(Heartbeat{2, "end"}, 1);
    QTRY_COMPARE(uav->heartbeat.count, 2);
    QCOMPARE(hub.robots.size(), 1);
    // The state for key 7 did not reach UAV1 and did not register a vehicle.
    QCOMPARE(uav->getUAVState().uav_id, uint8_t(1));
}

void TestGroundStation::recordsOnlyFromTheRegisteredAddress()
{
    GroundStation hub(0, nullptr);
    QVERIFY(hub.addRobot("UAV1", "127.0.0.1", 0));
    hub.startReceiver("224.0.0.88");
    QVERIFY(hub.addRobot("UAV3", "127.0.0.3", 0));  // registered after the receiver exists
    VehiclePeer peer;
    Robot *marker = hub.robots.value(1);
    Robot *uav3 = hub.robots.value(3);
    QTRY_VERIFY_WITH_TIMEOUT((peer.sendMulticast(Heartbeat{1, ""}, 1), marker->lastHeartbeatTime > 0), 5000);

    UAVState state{};
    state.uav_id = 3;
    state.stamp_sec = 111;
    const auto fromWrongAddress = VehiclePeer::frame(state, 3);
    peer.sendUnicastBytes(fromWrongAddress, QHostAddress("127.0.0.1"));
    peer.sendUnicastBytes(VehiclePeer::frame(Heartbeat{5, ""}, 3), QHostAddress("127.0.0.9"));
    peer.sendMulticast(Heartbeat{2, ""}, 1);
    QTRY_COMPARE(marker->heartbeat.count, 2);
    // UAV3 got neither record, even though it was registered after the receiver started.
    QCOMPARE(uav3->getUAVState().stamp_sec, 0);
    QCOMPARE(uav3->heartbeat.count, 0);

    state.stamp_sec = 222;
    peer.sendUnicastBytes(VehiclePeer::frame(state, 3), QHostAddress("127.0.0.3"));
    QTRY_COMPARE(uav3->getUAVState().stamp_sec, 222);

    // A new address moves both the commands and the accepted source.
    hub.setRobotIp(3, "127.0.0.1");
    QCOMPARE(uav3->getIp(), QStringLiteral("127.0.0.1"));
    QCOMPARE(uav3->bridge->getIp(), QStringLiteral("127.0.0.1"));
    state.stamp_sec = 333;
    peer.sendUnicastBytes(VehiclePeer::frame(state, 3), QHostAddress("127.0.0.1"));
    QTRY_COMPARE(uav3->getUAVState().stamp_sec, 333);

    // After removal the key is open again, as for any vehicle not registered.
    hub.removeRobot(3);
    // Once UAV3 is removed, a state for key 3 gives the same unknown-key line as for any
    // unregistered key.
    QTest::ignoreMessage(QtDebugMsg, "UavState:该id无人机不存在");
    peer.sendUnicastBytes(VehiclePeer::frame(state, 3), QHostAddress("127.0.0.7"));
    peer.sendMulticast(Heartbeat{3, ""}, 1);
    QTRY_COMPARE(marker->heartbeat.count, 3);
}

void TestGroundStation::sendsToOneVehicle()
{
    VehiclePeer peer;
    QVERIFY(peer.listen());
    GroundStation hub(0, nullptr);
    // With autoConnect on, registration sends the vehicle a ModeSelection of mode 1 with flag 0.
    hub.autoConnect = true;
    QVERIFY(hub.addRobot("UAV3", "127.0.0.1", 0));
    QTRY_COMPARE(receivedOf<ModeSelection>(peer).size(), 1);
    QCOMPARE(receivedOf<ModeSelection>(peer)[0], qMakePair(3, selection(1, 3, 0)));

    hub.autoConnect = false;
    QVERIFY(hub.addRobot("UGV2", "127.0.0.1", 0));
    // A UGV's connect goes out as mode 2 with robot id 254. A first argument of 5, neither kind,
    // sends nothing.
    hub.connectRobot(2, -2);
    hub.connectRobot(5, -2);  // neither kind: nothing
    ParamSettings params{1, {{2, "KP", "0.5"}}};
    hub.sendParamSettings(params, 42);  // not registered: nothing
    hub.sendParamSettings(params, 3);
    GimbalControl gimbal = filledRecord<GimbalControl>();
    hub.sendGimbalControl(gimbal, -2);
    hub.disconnectRobot(3);
    // The five records are UAV3's connect, UGV2's connect, UAV3's parameters, UGV2's gimbal
    // control and UAV3's disconnect, which has flag 1.
    QTRY_COMPARE(peer.received.size(), 5);
    // Each vehicle's records arrive in order on its own connection.
    const auto selections = receivedOf<ModeSelection>(peer);
    QList<QPair<int, ModeSelection>> toUav3, toUgv2;
    for (const auto &s : selections) (s.first == 3 ? toUav3 : toUgv2).append(s);
    QCOMPARE(toUav3, (QList<QPair<int, ModeSelection>>{{3, selection(1, 3, 0)}, {3, selection(1, 3, 1)}}));
    QCOMPARE(toUgv2, (QList<QPair<int, ModeSelection>>{{-2, selection(2, 254, 0)}}));
    QCOMPARE(receivedOf<ParamSettings>(peer), (QList<QPair<int, ParamSettings>>{{3, params}}));
    QCOMPARE(receivedOf<GimbalControl>(peer), (QList<QPair<int, GimbalControl>>{{-2, gimbal}}));

    // Removing a vehicle tells it first.
    hub.removeRobot(-2);
    // Removing UGV2 sends its disconnect, mode 2 with flag 1, before it goes.
    QTRY_COMPARE(receivedOf<ModeSelection>(peer).size(), 4);
    QCOMPARE(receivedOf<ModeSelection>(peer).last(), qMakePair(-2, selection(2, 254, 1)));
}

void TestGroundStation::vehiclesBeyondTheOpenFileLimit()
{
    VehiclePeer peer;
    QVERIFY(peer.listen());
    GroundStation hub(0, nullptr);
    QSignalSpy notOpened(&hub, &GroundStation::signalLinksNotOpened);
    QSignalSpy reports(&hub, &GroundStation::signalSendReport);
    {
        // The limit is lowered only inside this scope. UAV1 and UAV2 get links, while UAV3 and
        // UGV1, registered after them, do not.
        const LowOpenFileLimit limit(2);
        QVERIFY(limit.lowered);
        for (const char *name : {"UAV1", "UAV2", "UAV3", "UGV1"}) QVERIFY(hub.addRobot(name, "127.0.0.1", 0));
    }
    // Every vehicle is registered; those without a link are named once, together.
    QCOMPARE(hub.robots.size(), 4);
    QTRY_COMPARE(notOpened.size(), 1);
    QCOMPARE(notOpened[0][0].toStringList(), (QStringList{"UAV3", "UGV1"}));
    QVERIFY(hub.robots.value(2)->bridge->isLinkOpen());
    QVERIFY(!hub.robots.value(3)->bridge->isLinkOpen());

    // A send to one of them is told as not sent for want of descriptors; the others go out.
    const quint64 toUav3 = hub.sendRecord(selection(1, 3, 0), 3);
    hub.sendRecord(selection(1, 1, 0), 1);
    QTRY_COMPARE(reports.size(), 2);
    for (const QList<QVariant> &r : reports) {
        const SendReport report = r[0].value<SendReport>();
        QCOMPARE(report.outcome, report.ticket == toUav3 ? SendOutcome::NoDescriptors : SendOutcome::Sent);
    }
    QTRY_COMPARE(receivedOf<ModeSelection>(peer), (QList<QPair<int, ModeSelection>>{{1, selection(1, 1, 0)}}));

    // A vehicle with a link gives its place back when it goes; one without has none to give.
    const int links = DescriptorBudget::links();
    hub.removeRobot(3);
    QCOMPARE(DescriptorBudget::links(), links);
    hub.removeRobot(1);
    QCOMPARE(DescriptorBudget::links(), links - 1);
    QCOMPARE(notOpened.size(), 1);
}

// Vehicles by name and address, in the order they are registered.
using Fleet = QVector<QPair<QString, QString>>;
// Per second: the keys whose heartbeat arrived in it.
using Beats = QVector<QList<int>>;
// Per second: the quality each vehicle of the fleet shows after the tick.
using Shown = QVector<QVector<int>>;

// After each tick, a vehicle that beat shows 4, then one less for each second since its last beat.
// A last beat at second 2 shows 3 at second 3 and 2 at second 4. A vehicle never heard shows 2, 1
// and then 0 on the first three ticks.
void TestGroundStation::linkQualityEverySecond_data()
{
    QTest::addColumn<Fleet>("fleet");
    QTest::addColumn<Beats>("beats");
    QTest::addColumn<Shown>("shown");
    // A computer that beats for its first vehicle only keeps the others on
    // its address online with it.
    QTest::newRow("only key 1 beats: key 2 at its address shows key 1's quality")
        << Fleet{{"UAV1", "127.0.0.1"}, {"UAV2", "127.0.0.1"}, {"UAV3", "127.0.0.2"}}
        << Beats{{1}, {1}, {1}, {}, {}} << Shown{{4, 4, 2}, {4, 4, 1}, {4, 4, 0}, {3, 3, 0}, {2, 2, 0}};
    // UGV2 comes first in key order and never beats; UAV1 beats throughout;
    // UAV2 stops after three seconds.
    QTest::newRow("each vehicle that beats is judged by its own heartbeats")
        << Fleet{{"UGV2", "127.0.0.1"}, {"UAV1", "127.0.0.1"}, {"UAV2", "127.0.0.1"}}
        << Beats{{1, 2}, {1, 2}, {1, 2}, {1}, {1}, {1}, {1}}
        << Shown{{2, 4, 4}, {1, 4, 4}, {0, 4, 4}, {0, 4, 3}, {0, 4, 2}, {0, 4, 1}, {0, 4, 0}};
}

void TestGroundStation::linkQualityEverySecond()
{
    QFETCH(Fleet, fleet);
    QFETCH(Beats, beats);
    QFETCH(Shown, shown);
    GroundStation hub(0, nullptr);
    QVERIFY(hub.signalTimer->isActive());
    QCOMPARE(hub.signalTimer->interval(), 1000);
    // With the timer stopped, each loop step calls updateSignalQuality once as one second.
    hub.signalTimer->stop();  // stepped by hand below
    for (const auto &[name, ip] : fleet)
        QVERIFY(hub.addRobot(name, ip, 0));
    const int start = static_cast<int>(QDateTime::currentSecsSinceEpoch());
    for (int second = 0; second < beats.size(); ++second) {
        for (int key : beats[second]) {
            // The heartbeat is handed to the slot directly, with no network involved.
            hub.slotHeartbeat(key, Heartbeat{second, ""});
            // The ticks come faster than real seconds: the arrival is dated
            // to the second it stands for.
            hub.robots.value(key)->lastHeartbeatTime = start + second;
        }
        hub.updateSignalQuality();
        QVector<int> qualities;
        for (const auto &entry : fleet)
            qualities << hub.getRobotByName(entry.first)->signalQuality;
        QVERIFY2(qualities == shown[second], qPrintable(QStringLiteral("second %1").arg(second)));
    }
}

void TestGroundStation::windowGeometryToTheViewer()
{
    QUdpSocket viewer;
    // The socket must be bound before the hub sends, or the datagrams are lost.
    QVERIFY(viewer.bind(QHostAddress::LocalHost, UDPWThread::kViewerPort));
    GroundStation hub(0, nullptr);
    const QRect rect(-5, 40, 800, 600);
    hub.sendWindowGeometry(rect);
    int count = 0;
    // sendWindowGeometry sends the same geometry datagram 100 times. The loop ends at 100 or after
    // 2 s without data, so it never counts a 101st.
    while (count < 100 && (viewer.hasPendingDatagrams() || viewer.waitForReadyRead(2000))) {
        QCOMPARE(viewer.receiveDatagram().data(), UDPWThread::buildWindowGeometry(rect));
        ++count;
    }
    QCOMPARE(count, 100);
}

void TestGroundStation::sharedMemoryAttach()
{
    // The process id in the key keeps parallel runs from sharing a segment.
    const QString key = QStringLiteral("hubtest-%1").arg(QCoreApplication::applicationPid());
    QSharedMemory segment(key);
    QVERIFY(segment.create(64));
    GroundStation hub(0, nullptr);
    hub.attachSharedMemory(key);
    // A key with no segment still adds an entry, but the entry is not attached.
    hub.attachSharedMemory(key + "-missing");
    QCOMPARE(hub.sharedMemories.size(), 2);
    QVERIFY(hub.sharedMemories[0]->isAttached());
    QVERIFY(!hub.sharedMemories[1]->isAttached());
}

void TestGroundStation::helperProcessesEndedByTheHub()
{
    GroundStation hub(0, nullptr);
    QTest::ignoreMessage(QtDebugMsg, "no local helper process was started by the station; nothing to end");
    // With no helper started, killRosProcesses only prints the ignored debug line.
    hub.killRosProcesses();
    const qint64 pid = hub.startHelperProcess("sleep", {"300"});
    QVERIFY(pid > 0 && processRunning(pid));
    // The helper would otherwise sleep for 300 s, so its end can only come from the hub.
    hub.killRosProcesses();
    QVERIFY(!processRunning(pid));
}

void TestGroundStation::purgeAtDestruction()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/CorvanthelGroundStation";
    // This confirms that the Documents location resolves under HOME before files are created there
    // and purged.
    QCOMPARE(data, QDir(qEnvironmentVariable("HOME")).filePath("Documents/CorvanthelGroundStation"));
    // The hub's own files carry a date-time in their names and sit directly in the log, video and
    // image folders. Other names, or the same kind of name one folder deeper, must survive the
    // purge.
    const QStringList ours{"log/Robot5_State_2020-01-01-00-00-00.txt", "log/UAV5_state_data_2020-01-01-00-00-00.txt",
                           "video/2020-01-01-00-00-00.mp4", "image/2020-01-01-00-00-00.png"};
    const QStringList others{"log/UAV5.xlsx", "log/swarm_control_2UAV.xlsx", "video/holiday.mp4",
                             "log/sub/Robot5_State_2020-01-01-00-00-00.txt"};
    for (const QString &f : ours + others) {
        QDir().mkpath(QFileInfo(data + "/" + f).path());
        QFile file(data + "/" + f);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    auto *hub = new GroundStation(0, nullptr);
    hub->retentionDays = -1;  // everything of ours counts as old
    // Destruction performs the purge.
    delete hub;
    for (const QString &f : ours) QVERIFY2(!QFile::exists(data + "/" + f), qPrintable(f));
    for (const QString &f : others) QVERIFY2(QFile::exists(data + "/" + f), qPrintable(f));
}

enum class Burst { State, RecordedState, RecordedCommand, Text, Control, Gimbal, Vision, Detections, Heartbeats, UgvState };
Q_DECLARE_METATYPE(Burst)

void TestGroundStation::burstsWhileTheWindowIsBusy_data()
{
    QTest::addColumn<Burst>("kind");
    QTest::newRow("state: the newest is kept") << Burst::State;
    QTest::newRow("state while recording: every one in the data file") << Burst::RecordedState;
    QTest::newRow("command echo while recording: every one in the data file") << Burst::RecordedCommand;
    QTest::newRow("text message: every one in the text log") << Burst::Text;
    QTest::newRow("control state: the newest is kept") << Burst::Control;
    QTest::newRow("gimbal state: the newest is kept") << Burst::Gimbal;
    QTest::newRow("vision difference: the newest is kept") << Burst::Vision;
    QTest::newRow("detection boxes: the newest are kept") << Burst::Detections;
    QTest::newRow("heartbeat: the newest is kept") << Burst::Heartbeats;
    QTest::newRow("UGV state: the newest is kept") << Burst::UgvState;
}

void TestGroundStation::burstsWhileTheWindowIsBusy()
{
    QFETCH(Burst, kind);
    // 400 records are sent per burst; 400 % 256 = 144 is the controller value expected for the
    // control burst.
    constexpr int kCount = 400;
    ReceivingHub receiving;
    QVERIFY(receiving.registered);
    GroundStation &hub = receiving.hub;
    VehiclePeer &peer = receiving.peer;
    Robot *uav = hub.robots.value(1);
    Robot *ugv = hub.robots.value(-2);
    // A count of -1 differs from every count in the heartbeat burst, so it marks only that
    // reception has started.
    QTRY_VERIFY_WITH_TIMEOUT((peer.sendMulticast(Heartbeat{-1, ""}, 1), uav->heartbeat.count == -1), 5000);
    // With recording on, every state or command echo must also be appended to the UAV's data file,
    // not just the newest kept.
    if (kind == Burst::RecordedState || kind == Burst::RecordedCommand) hub.callStartDataRecord(uav);

    // The whole burst arrives while the GUI thread is busy elsewhere.
    for (int n = 1; n <= kCount; ++n) {
        switch (kind) {
        case Burst::State:
        case Burst::RecordedState: {
            UAVState s{};
            s.uav_id = 1;
            s.stamp_sec = n;
            peer.sendMulticast(s, 1);
            break;
        }
        case Burst::RecordedCommand: {
            UAVCommand c{};
            c.stamp_sec = n;
            c.Command_ID = uint32_t(n);
            peer.sendMulticast(c, 1);
            break;
        }
        case Burst::Text: peer.sendMulticast(TextInfo{1700000000, 0, "line " + std::to_string(n), ""}, 1); break;
        case Burst::Control: peer.sendMulticast(UAVControlState{1, 0, uint8_t(n % 256), false, ""}, 1); break;
        case Burst::Gimbal: {
            GimbalState g{};
            g.Id = 1;
            g.zoomVal = float(n);
            peer.sendMulticast(g, 1);
            break;
        }
        case Burst::Vision: {
            VisionDiff v{};
            v.id = 1;
            v.objectX = int16_t(n);
            peer.sendMulticast(v, 1);
            break;
        }
        case Burst::Detections: peer.sendMulticast(MultiDetectionInfo{1, 1, {{0, 0, 1, 1, n}}}, 1); break;
        case Burst::Heartbeats: peer.sendMulticast(Heartbeat{n, ""}, 1); break;
        case Burst::UgvState: {
            UGVState u{};
            u.stamp_sec = n;
            peer.sendMulticast(u, -2);
            break;
        }
        }
        if (n % 16 == 0) QThread::usleep(500);
    }
    // msleep blocks the GUI thread the test runs on. No record reaches the Robots until the QTRY
    // checks below spin the event loop.
    QThread::msleep(300);

    // One line is subtracted for the header.
    const auto dataLines = [](MatlabDataFormat *writer) { return FleetTestEnv::lines(writer->fileName()).size() - 1; };
    auto *drone = static_cast<UAV *>(uav);
    switch (kind) {
    case Burst::State: QTRY_COMPARE(uav->getUAVState().stamp_sec, kCount); break;
    case Burst::RecordedState:
        QTRY_COMPARE(uav->getUAVState().stamp_sec, kCount);
        QCOMPARE(dataLines(drone->stateDataWriter), kCount);
        break;
    case Burst::RecordedCommand:
        QTRY_COMPARE(uav->getUAVCommand().Command_ID, uint32_t(kCount));
        QCOMPARE(dataLines(drone->commandDataWriter), kCount);
        break;
    case Burst::Text: {
        QTRY_VERIFY(FleetTestEnv::lines(uav->textLog->fileName()).join('\n').contains(QStringLiteral("] line %1").arg(kCount)));
        const QStringList lines = FleetTestEnv::lines(uav->textLog->fileName());
        QCOMPARE(lines.filter(QStringLiteral("] line ")).size(), kCount);
        break;
    }
    // pos_controller was sent as n % 256, so the last record carries 144.
    case Burst::Control: QTRY_COMPARE(int(uav->getUAVControlState().pos_controller), kCount % 256); break;
    case Burst::Gimbal: QTRY_COMPARE(uav->showImage->gimbalState.zoomVal, float(kCount)); break;
    case Burst::Vision: QTRY_COMPARE(int(uav->showImage->visionDiff.objectX), kCount); break;
    case Burst::Detections: {
        const auto &boxes = uav->showImage->multiDetectionInfo.boxes;
        QTRY_VERIFY(!boxes.empty() && boxes.front().track_id == kCount);
        break;
    }
    case Burst::Heartbeats: QTRY_COMPARE(uav->heartbeat.count, kCount); break;
    case Burst::UgvState: QTRY_COMPARE(ugv->getUGVState().stamp_sec, kCount); break;
    }
    if (kind == Burst::RecordedState || kind == Burst::RecordedCommand) hub.callStopDataRecord(uav);
}

namespace {
QStringList debugLines;
// While installed, the handler keeps the text of every message, debug or not.
void keepDebugLine(QtMsgType, const QMessageLogContext &, const QString &text)
{
    debugLines << text;
}
}  // namespace

void TestGroundStation::unknownKeyLinesAreRateLimited()
{
    GroundStation hub(0, nullptr);
    UAVState state{};
    state.uav_id = 7;
    debugLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepDebugLine);
    // 1000 states for key 7 and 1000 texts for key 9 give five lines each before the rest are held
    // back. The single state after the 700 ms wait adds the summary line counting the 995 held
    // back.
    for (int i = 0; i < 1000; ++i) hub.slotUavState(state);
    for (int i = 0; i < 1000; ++i) hub.slotTextInfo(9, TextInfo{});
    QTest::qWait(700);
    hub.slotUavState(state);
    qInstallMessageHandler(previous);
    // A few lines per key and kind, then one that says how many were held back.
    QCOMPARE(debugLines.filter(QStringLiteral("UavState:该id无人机不存在")).size(), 6);
    // No text came after the wait, so no summary was printed for texts, and only five text lines
    // exist. The state count of 6 includes the summary, which contains the same words.
    QCOMPARE(debugLines.filter(QStringLiteral("TextInfo:该id无人机不存在")).size(), 5);
    QCOMPARE(debugLines.last(), QStringLiteral("UavState:该id无人机不存在 (995 more not shown)"));
}

// QTEST_MAIN creates the full application object, which the hub's windows and message boxes need.
QTEST_MAIN(TestGroundStation)
#include "tst_groundstation.moc"
