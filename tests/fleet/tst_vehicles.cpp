// The vehicle classes: numbering, heartbeat reading, record keeping, data
// recording, ownership of their vision object, logs and send bridge, and the
// send bridge's target. Runs in a private network namespace: test vehicles
// listen on 127.0.0.1:8889 and 127.0.0.2:8889.

#include "commandnumbering.h"
#include "fleettestenv.h"
#include "fileerrornotifier.h"
#include "logmanagement.h"
#include "matlabdataformat.h"
#include "showimage.h"
#include "uav.h"
#include "ugv.h"
#include "vehiclepeer.h"
#include "wcommunicationbridge.h"

#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

// Matches the timestamp in log and data file names: a four-digit group followed by five two-digit
// groups, joined by hyphens.
const QString kStamp = QStringLiteral(R"(\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d)");

// The fixed stamp_sec makes logged and recorded lines predictable: data lines show it in
// milliseconds, so 1714557600 becomes 1714557600000. Only x varies between states.
UAVState stateAt(uint8_t id, float x, const char *mode = "POSCTL")
{
    UAVState s;
    s.stamp_sec = 1714557600;
    s.uav_id = id;
    s.mode = mode;
    s.position = {x, 0.0f, 0.0f};
    return s;
}

// When this record is passed to setUAVCommand, the vehicle reads Command_ID as the echo of its
// last command number.
UAVCommand commandAt(float x, uint32_t number)
{
    UAVCommand c;
    c.stamp_sec = 1714557600;
    c.position_ref = {x, 0.0f, 0.0f};
    c.Command_ID = number;
    return c;
}

// A direct invocation runs saveData at once on the calling thread, so a test can read the state
// log straight afterwards instead of waiting for its once-a-second write.
void saveStateLog(Robot &robot)
{
    QMetaObject::invokeMethod(robot.stateLog, "saveData", Qt::DirectConnection);
}

// Encodes a mode selection addressed to this vehicle and emits it through the bridge's sendMsg
// signal, so the peer that receives it shows where the bridge is currently sending.
void sendMode(Robot &robot, uint8_t mode)
{
    ModeSelection m;
    m.mode = mode;
    m.robot_ids = {static_cast<uint8_t>(robot.getId())};
    emit robot.bridge->sendMsg(robot.bridge->encodeMsg(1, m, static_cast<uint8_t>(robot.bridge->id)));
}

}  // namespace

class TestVehicles : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function, and the exact file counts below depend on this reset.
    void init() { env.renew(); }
    void numbering_data();
    void numbering();
    void commandNumbersOfAVehicle();
    void vehicleKeys_data();
    void vehicleKeys();
    void heartbeat_data();
    void heartbeat();
    void newVehiclesAndTheirLogs();
    void recordKeeping();
    void parameterGroups();
    void dataRecording();
    void visionObjectAndDeletion();
    void setIpRetargetsCommands();
    void unopenableFilesLeaveTheVehicleWorking();

private:
    FleetTestEnv env;
};

// The rows encode one rule: without an echo the id is the counter; with an echo it is the larger
// of the counter and echo + 1. The next counter is always id + 1; for example, counter 21 with
// echo 20 gives max(21, 21) = 21.
void TestVehicles::numbering_data()
{
    QTest::addColumn<uint>("counter");
    QTest::addColumn<uint>("echo");
    QTest::addColumn<bool>("hasEcho");
    QTest::addColumn<uint>("id");
    QTest::addColumn<uint>("next");
    QTest::newRow("fresh vehicle") << 0u << 0u << false << 0u << 1u;
    QTest::newRow("no echo yet, counter runs") << 2u << 0u << false << 2u << 3u;
    QTest::newRow("echo ahead after a restart: one past it") << 0u << 500u << true << 501u << 502u;
    QTest::newRow("echo equal to the counter") << 20u << 20u << true << 21u << 22u;
    QTest::newRow("echo of the last command sent") << 21u << 20u << true << 21u << 22u;
    QTest::newRow("stale echo changes nothing") << 20u << 7u << true << 20u << 21u;
    QTest::newRow("echo 0 of a first command") << 0u << 0u << true << 1u << 2u;
    // As a signed 32-bit value 0x80000000 is negative, so a signed comparison would keep 5; the
    // unsigned comparison takes echo + 1 instead.
    QTest::newRow("compared as unsigned") << 5u << 0x80000000u << true << 0x80000001u << 0x80000002u;
}

void TestVehicles::numbering()
{
    QFETCH(uint, counter);
    QFETCH(uint, echo);
    QFETCH(bool, hasEcho);
    QFETCH(uint, id);
    QFETCH(uint, next);
    const CommandNumber n = numberCommand(counter, echo, hasEcho);
    QCOMPARE(n.id, uint32_t(id));
    QCOMPARE(n.nextCounter, uint32_t(next));
}

void TestVehicles::commandNumbersOfAVehicle()
{
    UAV uav(1, "127.0.0.1");
    QCOMPARE(uav.takeUAVCommandId(), 0u);
    QCOMPARE(uav.takeUAVCommandId(), 1u);
    // One counter for both kinds.
    QCOMPARE(uav.takeUGVCommandId(), 2u);
    // Trace: the takes so far returned 0, 1 and 2, leaving the counter at 3, so echo 41 lifts the
    // next UAV id to max(3, 42) = 42, and ten takes run up to 51.
    UAVCommand echo{};
    echo.Agent_CMD = 4;
    echo.Command_ID = 41;
    uav.setUAVCommand(echo);
    QList<uint32_t> ids;
    for (int i = 0; i < 10; ++i) ids << uav.takeUAVCommandId();
    QList<uint32_t> expected;
    for (uint32_t id = 42; id <= 51; ++id) expected << id;
    QCOMPARE(ids, expected);
    // A UGV command reads no echo: it takes the counter as it stands.
    QCOMPARE(uav.takeUGVCommandId(), 52u);
    // An older echo changes nothing.
    echo.Command_ID = 7;
    uav.setUAVCommand(echo);
    // The echo 7 gives 8, which is below the counter of 53, so the counter's value is used.
    QCOMPARE(uav.takeUAVCommandId(), 53u);
}

// For keyOf, type 1 keeps numbers 1 to 127 as positive keys and type 2 maps 1 to 128 to their
// negatives. Everything else, including 0 and other types, yields 0.
void TestVehicles::vehicleKeys_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<int>("key");
    QTest::newRow("UAV 1") << 1 << qint64(1) << 1;
    QTest::newRow("UAV 127") << 1 << qint64(127) << 127;
    QTest::newRow("UAV 128 does not fit") << 1 << qint64(128) << 0;
    QTest::newRow("UAV 0") << 1 << qint64(0) << 0;
    QTest::newRow("UAV -1") << 1 << qint64(-1) << 0;
    QTest::newRow("UGV 1") << 2 << qint64(1) << -1;
    QTest::newRow("UGV 128") << 2 << qint64(128) << -128;
    QTest::newRow("UGV 129") << 2 << qint64(129) << 0;
    QTest::newRow("UGV 0") << 2 << qint64(0) << 0;
    // 4294967297 is 2^32 + 1; cut to 32 bits it would be 1, a valid key, so the range check must
    // use the full width.
    QTest::newRow("UAV 2^32+1 does not wrap") << 1 << qint64(4294967297LL) << 0;
    QTest::newRow("unknown type") << 3 << qint64(1) << 0;
}

void TestVehicles::vehicleKeys()
{
    QFETCH(int, type);
    QFETCH(qint64, number);
    QFETCH(int, key);
    QCOMPARE(Robot::keyOf(type, number), key);
}

// Items in heartbeat.message are separated by commas and matched when they contain CPUUsage or
// rosnode, case-sensitively; the value is the text between the first and second colon.
void TestVehicles::heartbeat_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<double>("cpu");
    QTest::addColumn<QStringList>("nodes");
    QTest::newRow("usage and nodes") << "CPUUsage:12.5,rosnode:/a,rosnode:/b" << 12.5 << QStringList{"/a", "/b"};
    // Each CPUUsage item overwrites the previous reading, so the last one counts.
    QTest::newRow("last usage wins") << "CPUUsage:10,CPUUsage:20" << 20.0 << QStringList();
    QTest::newRow("case-sensitive") << "cpuusage:10,RosNode:/x" << 0.0 << QStringList();
    QTest::newRow("containment") << "myCPUUsage:7,my_rosnode:/c" << 7.0 << QStringList{"/c"};
    QTest::newRow("second colon piece") << "CPUUsage:1:2,rosnode:/d:e" << 1.0 << QStringList{"/d"};
    QTest::newRow("not a number") << "CPUUsage:abc" << 0.0 << QStringList();
    QTest::newRow("empty") << "" << 0.0 << QStringList();
    // An item without a colon has no value piece and is skipped rather than read as empty.
    QTest::newRow("item without value is skipped") << "CPUUsage:30,CPUUsage,rosnode" << 30.0 << QStringList();
    // An empty rosnode value still adds an empty node name, while an empty CPUUsage value reads as
    // 0.
    QTest::newRow("empty items and values") << ",,rosnode:,CPUUsage:" << 0.0 << QStringList{""};
    // toStdString encodes as UTF-8, and the node name must decode back unchanged.
    QTest::newRow("UTF-8 node name") << "rosnode:/相机" << 0.0 << QStringList{"/相机"};
}

void TestVehicles::heartbeat()
{
    QFETCH(QString, message);
    QFETCH(double, cpu);
    QFETCH(QStringList, nodes);
    UAV uav(1, "127.0.0.1");
    uav.heartbeat.message = message.toStdString();
    QCOMPARE(uav.getCPUUsage(), cpu);
    QCOMPARE(uav.getRosNodes(), nodes);
}

void TestVehicles::newVehiclesAndTheirLogs()
{
    {
        UAV uav(5, "127.0.0.1");
        UGV ugv(-2, "127.0.0.1");
        UGV last(-128, "127.0.0.1");

        // A fresh UAV reports mode "NULL" and its own id, and every other record is
        // default-constructed.
        QCOMPARE(uav.getUAVState().mode, std::string("NULL"));
        QCOMPARE(int(uav.getUAVState().uav_id), 5);
        QCOMPARE(uav.getUAVControlState(), UAVControlState());
        QCOMPARE(uav.getUAVCommand(), UAVCommand());
        QCOMPARE(uav.getUGVState(), UGVState());
        // A UGV's record holds its key without the sign, reaching 128 for key -128, while its
        // bridge keeps the signed key.
        QCOMPARE(int(ugv.getUGVState().ugv_id), 2);
        QCOMPARE(int(last.getUGVState().ugv_id), 128);
        QCOMPARE(int(last.bridge->id), -128);
        QCOMPARE(ugv.getUAVState(), UAVState());
        QCOMPARE(ugv.getParamSettings(1).params.size(), size_t(0));
        QCOMPARE(uav.signalQuality, 3);
        QCOMPARE(uav.getUrl(), QString());

        // The state log writes once a second by itself; the text log at once.
        QVERIFY(uav.stateLog->isOpen() && uav.textLog->isOpen());
        uav.setUAVState(stateAt(5, 1.0f));
        // value(1) stays empty until the periodic write produces the block header, so QTRY keeps
        // polling until then.
        QTRY_COMPARE(FleetTestEnv::lines(uav.stateLog->fileName()).value(1),
                     QString(">>>>>>>>>>>>>>>>>>>> UAV5 State  <<<<<<<<<<<<<<<<<<<<"));
        ugv.addTextInfo(TextInfo{1714557600, 2, "slow", ""});
        // Level 2 is written as ERROR, and each message ends with a newline, which splits into an
        // empty last element.
        QCOMPARE(FleetTestEnv::lines(ugv.textLog->fileName()),
                 (QStringList{"[ERROR 2024.05.01 10:00:00] slow", ""}));
        ugv.setUGVState(UGVState());
        saveStateLog(ugv);

        // There are six files, a state log and a text log per vehicle, each named Robot plus the
        // signed key. The index-by-index match relies on logFiles listing names in this sorted
        // order.
        const QStringList files = env.logFiles();
        QCOMPARE(files.size(), 6);
        const QStringList patterns = {"Robot-128_State_", "Robot-128_Text_Info_", "Robot-2_State_",
                                      "Robot-2_Text_Info_", "Robot5_State_", "Robot5_Text_Info_"};
        for (int i = 0; i < files.size(); ++i) {
            const QRegularExpression name("^" + patterns.at(i) + kStamp + R"(\.txt$)");
            QVERIFY2(name.match(files.at(i)).hasMatch(), qPrintable(files.at(i)));
        }
    }
    // Logs without anything worth keeping go with their vehicles.
    const QStringList kept = env.logFiles();
    // The UAV's text log and both logs of the vehicle with key -128 had nothing written, so they
    // are deleted on destruction. The key -2 vehicle keeps both of its logs.
    QCOMPARE(kept.size(), 3);
    QVERIFY(kept.at(0).startsWith("Robot-2_State_"));
    QVERIFY(kept.at(1).startsWith("Robot-2_Text_Info_"));
    QVERIFY(kept.at(2).startsWith("Robot5_State_"));
}

void TestVehicles::recordKeeping()
{
    UAV uav(1, "127.0.0.1");
    UGV ugv(-4, "127.0.0.1");

    // The second state replaces the first, and only the newest becomes both the record and the
    // writer's current line.
    uav.setUAVState(stateAt(1, 2.0f));
    uav.setUAVState(stateAt(1, 3.0f));
    UAVControlState control{1, 2, 1, true, "x"};
    uav.setUAVControlState(control);
    uav.setUAVCommand(commandAt(4.0f, 17));
    UGVState ground;
    ground.ugv_id = 4;
    ground.battery = 24.5f;
    ugv.setUGVState(ground);
    // Records of the other kind are ignored by either.
    ugv.setUAVState(stateAt(1, 9.0f));
    uav.setUGVState(ground);

    QCOMPARE(uav.getUAVState(), stateAt(1, 3.0f));
    QCOMPARE(uav.getUAVControlState(), control);
    QCOMPARE(uav.getUAVCommand(), commandAt(4.0f, 17));
    QCOMPARE(ugv.getUGVState(), ground);
    QCOMPARE(ugv.getUAVState(), UAVState());
    QCOMPARE(uav.getUGVState(), UGVState());
    // currentLine is filled even though nothing is recording. It holds the stamp in milliseconds
    // and then two-decimal columns: nine for a state, ten for a command.
    QCOMPARE(uav.stateDataWriter->currentLine(), QString("1714557600000  3.00  0.00  0.00  0.00  0.00  0.00  0.00  0.00  0.00"));
    QCOMPARE(uav.commandDataWriter->currentLine(),
             QString("1714557600000  4.00  0.00  0.00  0.00  0.00  0.00  0.00  0.00  0.00  0.00"));

    // One state block (the newest) and one controller block; echoed commands
    // are not logged.
    saveStateLog(uav);
    const QStringList lines = FleetTestEnv::lines(uav.stateLog->fileName());
    QCOMPARE(lines.filter("State  <<<").size(), 1);
    QCOMPARE(lines.filter("Position").value(0), QString("Position [X Y Z] : 3.00 [ m ] 0.00 [ m ] 0.00 [ m ]"));
    QCOMPARE(lines.filter("Controller").size(), 2);
    // This is ten state-block lines plus five controller-block lines; any logged command would
    // push the count above 15.
    QCOMPARE(lines.size(), 10 + 5);
    QCOMPARE(FleetTestEnv::lines(uav.textLog->fileName()), QStringList());
}

void TestVehicles::parameterGroups()
{
    UAV uav(1, "127.0.0.1");
    ParamSettings control{1, {{3, "/communication_bridge/a", "1.0"}}};
    ParamSettings swarm{3, {{1, "/communication_bridge/b", "x"}}};
    ParamSettings control2{1, {{4, "/communication_bridge/c", "2.5"}, {3, "/communication_bridge/d", "0"}}};
    // Groups are keyed by module: control2 has module 1, so it replaces control in the first
    // position instead of being appended.
    uav.setParamSettings(control);
    uav.setParamSettings(swarm);
    uav.setParamSettings(control2);

    QCOMPARE(uav.paramGroups.size(), 2);
    QCOMPARE(uav.paramGroups.at(0), control2);
    QCOMPARE(uav.paramGroups.at(1), swarm);
    QCOMPARE(uav.getParamSettings(1), control2);
    QCOMPARE(uav.getParamSettings(3), swarm);
    QCOMPARE(uav.getParamSettings(4), (ParamSettings{4, {}}));
    // 257 reduced to its low 8 bits is 1, which is the module that comes back.
    QCOMPARE(int(uav.getParamSettings(257).module), 1);
}

void TestVehicles::dataRecording()
{
    UAV uav(2, "127.0.0.1");
    UGV ugv(-2, "127.0.0.1");
    uav.stopDataRecord();  // nothing running: no file appears
    // A UGV's start writes no data file, and the UAV state set before the UAV's own start records
    // nothing, so no _data_ file exists yet.
    ugv.startDataRecord();
    uav.setUAVState(stateAt(2, 1.0f));
    QCOMPARE(env.logFiles().filter("_data_").size(), 0);

    uav.startDataRecord();
    QVERIFY(uav.stateDataWriter->isRecording() && uav.commandDataWriter->isRecording());
    uav.setUAVState(stateAt(2, 2.0f));
    uav.setUAVCommand(commandAt(-0.5f, 1));
    uav.setUAVState(stateAt(2, 3.0f));
    uav.stopDataRecord();
    uav.setUAVState(stateAt(2, 4.0f));
    QVERIFY(!uav.stateDataWriter->isRecording());
    // Not written, yet still the line of the newest state.
    QCOMPARE(uav.stateDataWriter->currentLine(),
             QString("1714557600000  4.00  0.00  0.00  0.00  0.00  0.00  0.00  0.00  0.00"));

    const QString statePath = uav.stateDataWriter->fileName();
    const QString commandPath = uav.commandDataWriter->fileName();
    QVERIFY(QRegularExpression("/UAV2_state_data_" + kStamp + R"(\.txt$)").match(statePath).hasMatch());
    QVERIFY(QRegularExpression("/UAV2_command_data_" + kStamp + R"(\.txt$)").match(commandPath).hasMatch());
    // Only records set between start and stop follow the header: the states at 2.0 and 3.0 and the
    // one command.
    QCOMPARE(FleetTestEnv::lines(statePath),
             (QStringList{UAV::kStateHeader,
                          "1714557600000  2.00  0.00  0.00  0.00  0.00  0.00  0.00  0.00  0.00",
                          "1714557600000  3.00  0.00  0.00  0.00  0.00  0.00  0.00  0.00  0.00"}));
    QCOMPARE(FleetTestEnv::lines(commandPath),
             (QStringList{UAV::kCommandHeader,
                          "1714557600000 -0.50  0.00  0.00  0.00  0.00  0.00  0.00  0.00  0.00  0.00"}));

    // A new recording gets new files, never the earlier ones.
    uav.startDataRecord();
    uav.startDataRecord();
    // Three starts in all, two files each, give 6 files; a start made while already recording
    // still opens a fresh pair.
    QCOMPARE(env.logFiles().filter("_data_").size(), 6);
    QCOMPARE(FleetTestEnv::lines(statePath).size(), 3);
    QCOMPARE(env.logFiles().filter("UAV-2").size(), 0);
}

void TestVehicles::visionObjectAndDeletion()
{
    // argv ends with a null pointer after the single argument that argc = 1 announces.
    char arg0[] = "tst_vehicles";
    char *argv[] = {arg0, nullptr};
    auto ugv = std::make_unique<UGV>(-3, "127.0.0.1");
    ugv->createShowImage(1, argv, "rtsp://127.0.0.1", 0);
    QVERIFY(ugv->showImage);
    QCOMPARE(ugv->showImage->getId(), -3);
    QCOMPARE(ugv->getUrl(), QString("rtsp://127.0.0.1"));
    ugv->setUrl("rtsp://127.0.0.1:8554/test");
    QCOMPARE(ugv->showImage->url, QString("rtsp://127.0.0.1:8554/test"));

    auto uav = std::make_unique<UAV>(3, "127.0.0.1");
    uav->createShowImage(1, argv, "rtsp://127.0.0.1", 0);
    uav->setUAVState(stateAt(3, 1.0f));
    saveStateLog(*uav);
    uav->startDataRecord();
    uav->setUAVState(stateAt(3, 2.0f));
    const QStringList paths = {uav->stateLog->fileName(), uav->textLog->fileName(),
                               uav->stateDataWriter->fileName(), uav->commandDataWriter->fileName()};
    // A QPointer turns null when its QThread is deleted, so the check after reset shows that
    // destroying the vehicle deletes the bridge's thread.
    QPointer<QThread> bridgeThread = uav->bridge->thread;
    QVERIFY(bridgeThread->isRunning());

    uav.reset();
    ugv.reset();
    QVERIFY(bridgeThread.isNull());
    QVERIFY(QFileInfo::exists(paths.at(0)));
    QVERIFY(!QFileInfo::exists(paths.at(1)));  // no text message: removed
    // Destruction keeps the data files: the state file holds the header plus the one state set
    // while recording, and the command file holds only its header.
    QCOMPARE(FleetTestEnv::lines(paths.at(2)).size(), 2);
    QCOMPARE(FleetTestEnv::lines(paths.at(3)), QStringList{UAV::kCommandHeader});
}

void TestVehicles::setIpRetargetsCommands()
{
    VehiclePeer first;
    VehiclePeer second;
    QVERIFY(first.listen(QHostAddress("127.0.0.1")));
    QVERIFY(second.listen(QHostAddress("127.0.0.2")));
    UAV uav(3, "127.0.0.1");
    UGV ugv(-3, "127.0.0.1");

    sendMode(uav, 1);
    sendMode(ugv, 2);
    QTRY_COMPARE(first.received.size(), 2);
    uav.setIp("127.0.0.2");
    QCOMPARE(uav.getIp(), QString("127.0.0.2"));
    sendMode(uav, 9);
    QTRY_COMPARE(second.received.size(), 1);

    QList<int> keys;
    for (const ReceivedFrame &f : first.received) keys << f.key;
    // Frames from two bridges can arrive in either order, so the keys are sorted before comparing.
    std::sort(keys.begin(), keys.end());
    QCOMPARE(keys, (QList<int>{-3, 3}));
    ModeSelection got;
    QVERIFY(second.received.at(0).as(got));
    QCOMPARE(int(got.mode), 9);
    QCOMPARE(second.received.at(0).key, 3);
    QCOMPARE(first.received.size(), 2);
}

void TestVehicles::unopenableFilesLeaveTheVehicleWorking()
{
    // The data folder is the log folder's parent; putting a plain file at its path makes the log
    // and data files in this test fail to open.
    const QString dataFolder = QFileInfo(env.logFolder()).path();
    QVERIFY(QDir().mkpath(QFileInfo(dataFolder).path()));
    QFile blocker(dataFolder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    QSignalSpy reported(FileErrorNotifier::instance(), &FileErrorNotifier::fileError);

    // Besides silencing these debug lines, ignoreMessage fails the test if they never appear, so
    // each failed open must log exactly once.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^log management creater fail .*Robot1_State_"));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^log management creater fail .*Robot1_Text_Info_"));
    UAV uav(1, "127.0.0.1");
    QCOMPARE(reported.size(), 2);

    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^creater fail .*UAV1_state_data_"));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^creater fail .*UAV1_command_data_"));
    uav.startDataRecord();
    // Two more reports arrive for the state and command data files, and neither writer counts as
    // recording.
    QCOMPARE(reported.size(), 4);
    QVERIFY(!uav.stateDataWriter->isRecording());
    QVERIFY(!uav.commandDataWriter->isRecording());

    uav.setUAVState(stateAt(1, 5.0f));
    uav.addTextInfo(TextInfo{1714557600, 0, "still here", ""});
    saveStateLog(uav);
    QCOMPARE(uav.getUAVState(), stateAt(1, 5.0f));
}

// Unlike the appless tests, this one creates a QCoreApplication, which the event processing done
// by QTRY_COMPARE while it polls needs.
QTEST_GUILESS_MAIN(TestVehicles)
#include "tst_vehicles.moc"
