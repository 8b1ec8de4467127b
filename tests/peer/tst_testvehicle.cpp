// The runnable test vehicle, run as a person runs it: a program beside the
// station. Runs in a private network namespace (the station's fixed ports).
#include "arrivaldeadline.h"
#include "groundstation.h"
#include "fleettestenv.h"
#include "heartbeattext.h"
#include "rcommunicationbridge.h"
#include "recordfiller.h"
#include "recordtext.h"
#include "showimage.h"
#include "uavparamui.h"
#include "vehiclepeer.h"

#include <QNetworkDatagram>
#include <QProcess>
#include <QSet>
#include <QPushButton>
#include <QTableWidget>
#include <QUdpSocket>
#include <QtTest>

#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace {

// Runs the test vehicle and keeps what it prints.
class TestVehicleProcess
{
public:
    // stderr is forwarded to the test's own stderr, so only stdout is captured. The start is not
    // waited for; later waits on output or on finishing cover it.
    explicit TestVehicleProcess(const QStringList &arguments)
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(TEST_VEHICLE_EXECUTABLE), arguments);
    }
    // Kills a vehicle process that is still running, so a failed test does not leave its loopback
    // addresses and ports held for the next test.
    ~TestVehicleProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    // readAllStandardOutput drains what has arrived, so earlier text is kept in printed and every
    // contains() searches the whole history. New text only arrives while events are processed, for
    // example inside the QTRY macros.
    const QString &output()
    {
        printed += QString::fromUtf8(process.readAllStandardOutput());
        return printed;
    }
    // True only if the process exits within the deadline, normally and with code 0, as it does
    // when its --seconds timer quits it.
    bool finishedCleanly()
    {
        return process.waitForFinished(kArrivalDeadlineMs) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    QProcess process;
    QString printed;
};

// The station's side of the datagram channel: every frame with its sender.
class DatagramReceiver
{
public:
    // Frames are only read while the event loop runs (qWait, QTRY). A datagram that fails
    // checkFrame is counted in malformed and dropped. Every other frame keeps its bytes, its
    // sender and the type and robot key from its header.
    DatagramReceiver()
    {
        socket.bind(QHostAddress::AnyIPv4, VehiclePeer::kStationMulticastPort);
        QObject::connect(&socket, &QUdpSocket::readyRead, [this] {
            while (socket.hasPendingDatagrams()) {
                const QNetworkDatagram d = socket.receiveDatagram();
                ReceivedFrame f;
                f.bytes = d.data();
                f.from = d.senderAddress();
                wire::FrameHeader header;
                const uint8_t *payload = nullptr;
                if (!wire::checkFrame(reinterpret_cast<const uint8_t *>(f.bytes.constData()),
                                      static_cast<size_t>(f.bytes.size()), header, payload)) {
                    ++malformed;
                    continue;
                }
                f.type = header.type;
                f.key = header.robotKey;
                frames.append(f);
            }
        });
    }
    QUdpSocket socket;
    QList<ReceivedFrame> frames;
    int malformed = 0;
};

// Distance from the circle's centre in the x-y plane; height is ignored.
double planarRadius(const f32x3 &p)
{
    return std::hypot(p[0], p[1]);
}

// The heading of a vehicle on its circle is the direction it moves in, as an
// angle within ±π.
void checkHeading(const f32x3 &attitude, const f32x3 &velocity)
{
    // Yaw may exceed π only by a small tolerance. std::remainder maps the difference into [−π, π],
    // so a yaw of π and a direction of −π count as equal.
    const double yaw = attitude[2];
    QVERIFY2(std::abs(yaw) <= M_PI + 1e-6, qPrintable(QString::number(yaw)));
    const double along = std::atan2(velocity[1], velocity[0]);
    QVERIFY2(std::abs(std::remainder(yaw - along, 2 * M_PI)) < 1e-3,
             qPrintable(QStringLiteral("%1 %2").arg(yaw).arg(along)));
}

// As the station sends: one TCP connection to a vehicle's command port.
class CommandLine
{
public:
    // Connects asynchronously; connected() then waits up to 3 s for the connection.
    explicit CommandLine(const QString &vehicleAddress)
    {
        socket.connectToHost(QHostAddress(vehicleAddress), VehiclePeer::kVehicleCommandPort);
    }
    bool connected() { return socket.waitForConnected(3000); }
    template <class R> void send(const R &record, int key)
    {
        socket.write(VehiclePeer::frame(record, key));
        socket.waitForBytesWritten(3000);
    }

private:
    QTcpSocket socket;
};

// The parameter groups a vehicle has sent the station so far.
QList<ParamSettings> parameterGroups(const QList<ReceivedFrame> &frames, int key)
{
    // Keeps, in arrival order, each frame with the given key that decodes as ParamSettings. The
    // count grows by one with every answer the vehicle sends.
    QList<ParamSettings> groups;
    for (const ReceivedFrame &f : frames) {
        ParamSettings group;
        if (f.key == key && f.as(group)) groups.append(group);
    }
    return groups;
}

}  // namespace

class TestTestVehicle : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function, and before each data row of a data-driven one.
    void init() { env.renew(); }
    void recordsPrintFromTheirFieldList_data();
    void recordsPrintFromTheirFieldList();
    void eachVehicleSendsFromItsOwnAddress_data();
    void eachVehicleSendsFromItsOwnAddress();
    void commandsArePrintedAndEchoed();
    void parameterLoadFillsEveryPage_data();
    void parameterLoadFillsEveryPage();
    void parameterEditsAreKeptAndEchoed();
    void batteryChargeIsTheOperatorsChoice();
    void theHubAcceptsEveryVehicle();
    void refusesWhatItCannotDo_data();
    void refusesWhatItCannotDo();

private:
    FleetTestEnv env;
};

// Each row compares recordText against a fixed string. Fields left unset print their default
// values, byte fields print as numbers and a newline in text prints as \x0a.
void TestTestVehicle::recordsPrintFromTheirFieldList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    ModeSelection m;
    m.mode = 8;
    m.robot_ids = {1, 200};
    m.swarm_num = -3;
    m.shell_command = "echo \"a\\b\"\n";
    QTest::newRow("bytes as numbers, list, escaped text")
        << QString::fromStdString(recordText(m))
        << R"(ModeSelection{mode=8 robot_ids=[1, 200] flag=0 is_simulation=0 swarm_num=-3 shell_command="echo \"a\\b\"\x0a"})";

    ParamSettings p;
    p.module = 3;
    p.params = {{3, "/x_max", "1.5"}, {1, "名字", ""}};
    QTest::newRow("list of records, UTF-8 text")
        << QString::fromStdString(recordText(p))
        << QStringLiteral(R"(ParamSettings{module=3 params=[{type=3 name="/x_max" value="1.5"}, {type=1 name="名字" value=""}]})");

    GimbalControl g;
    g.Id = 255;
    g.mode = 1;
    g.rates = {0.5f, -1.25f, 1e-7f};
    QTest::newRow("fixed array of floats")
        << QString::fromStdString(recordText(g))
        << R"(GimbalControl{Id=255 mode=1 roll_mode=0 pitch_mode=0 yaw_mode=0 rates=[0.5, -1.25, 1e-07] reserved=0 zoom=0 extra_text=""})";

    // UAVCommand's text is long, so only its tail from "latitude" is compared, after checking that
    // the bool prints as "true" in the middle.
    UAVCommand c;
    c.Command_ID = 4294967295u;
    c.Yaw_Rate_Mode = true;
    c.latitude = 22.5431;
    const QString commandText = QString::fromStdString(recordText(c));
    QVERIFY2(commandText.contains(QStringLiteral(" Yaw_Rate_Mode=true ")), qPrintable(commandText));
    QTest::newRow("unsigned 32-bit, bool, double")
        << commandText.mid(commandText.indexOf(QStringLiteral("latitude")))
        << R"(latitude=22.5431 longitude=0 altitude=0 Command_ID=4294967295 extra_text=""})";
}

void TestTestVehicle::recordsPrintFromTheirFieldList()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

void TestTestVehicle::eachVehicleSendsFromItsOwnAddress_data()
{
    QTest::addColumn<bool>("tcp");
    QTest::newRow("datagrams") << false;
    QTest::newRow("tcp") << true;
}

// Both the datagram port and the TCP port listen at once: the transport that was chosen must carry
// every frame, and the other must carry none.
void TestTestVehicle::eachVehicleSendsFromItsOwnAddress()
{
    QFETCH(bool, tcp);
    DatagramReceiver datagrams;
    VehiclePeer tcpStation;  // the station's TCP port, read as the vehicle reads its own
    QVERIFY(tcpStation.listen(QHostAddress::LocalHost, VehiclePeer::kStationTcpPort));

    // 1.2 s at 20 states a second gives about 24 states per vehicle; at least 5 are required
    // below.
    QStringList arguments{"--uavs", "2", "--ugvs", "1", "--rate", "20", "--seconds", "1.2"};
    if (tcp) arguments << "--tcp";
    TestVehicleProcess vehicles(arguments);
    QVERIFY(vehicles.finishedCleanly());
    // Lets datagrams still queued after the process has ended be read.
    QTest::qWait(100);  // the last datagrams in flight

    const QList<ReceivedFrame> &frames = tcp ? tcpStation.received : datagrams.frames;
    QCOMPARE(tcp ? datagrams.frames.size() : tcpStation.received.size(), 0);
    QCOMPARE(datagrams.malformed + tcpStation.malformed, 0);

    // UAV n carries key n and UGV n carries key −n. Each key must come only from the address of
    // its own vehicle.
    const std::map<int, QString> addressOfKey{{1, "127.0.0.2"}, {2, "127.0.0.3"}, {-1, "127.0.1.2"}};
    // The exact set of record types each key must send: the UGV sends no gimbal or control state.
    const std::map<int, std::set<int>> kindsOfKey{
        {1, {MSG_UAV_STATE, MSG_HEARTBEAT, MSG_UAV_CONTROL_STATE, MSG_GIMBAL_STATE, MSG_TEXT_INFO}},
        {2, {MSG_UAV_STATE, MSG_HEARTBEAT, MSG_UAV_CONTROL_STATE, MSG_GIMBAL_STATE, MSG_TEXT_INFO}},
        {-1, {MSG_UGV_STATE, MSG_HEARTBEAT, MSG_TEXT_INFO}}};
    std::map<int, std::set<int>> seen;
    std::map<int, std::vector<qint64>> stateStamps;  // milliseconds
    for (const ReceivedFrame &f : frames) {
        QVERIFY2(addressOfKey.count(f.key), qPrintable(QString::number(f.key)));
        QCOMPARE(f.from.toString(), addressOfKey.at(f.key));
        seen[f.key].insert(f.type);
        // The vehicle number inside the record agrees with the sender, and
        // the states lie on the vehicle's circle.
        UAVState uav;
        UGVState ugv;
        GimbalState gimbal;
        UAVControlState control;
        Heartbeat heartbeat;
        if (f.as(uav)) {
            QCOMPARE(int(uav.uav_id), f.key);
            QVERIFY(std::abs(planarRadius(uav.position) - 10) < 1e-3);
            QCOMPARE(uav.position[2], 5.0f);
            checkHeading(uav.attitude, uav.velocity);
            // Stamp in milliseconds: 3 s and 250000000 ns give 3250.
            stateStamps[f.key].push_back(qint64(uav.stamp_sec) * 1000 + uav.stamp_nsec / 1000000);
        } else if (f.as(ugv)) {
            QCOMPARE(-int(ugv.ugv_id), f.key);
            QVERIFY(std::abs(planarRadius(ugv.position) - 20) < 1e-3);
            checkHeading(ugv.attitude, ugv.velocity);
            stateStamps[f.key].push_back(qint64(ugv.stamp_sec) * 1000 + ugv.stamp_nsec / 1000000);
        } else if (f.as(gimbal)) {
            QCOMPARE(int(gimbal.Id), f.key);
        } else if (f.as(control)) {
            QCOMPARE(int(control.uav_id), f.key);
        } else if (f.as(heartbeat)) {
            const double cpu = HeartbeatText::cpuUsage(heartbeat.message);
            QVERIFY2(cpu > 0 && cpu < 100, heartbeat.message.c_str());
            QVERIFY2(HeartbeatText::rosNodes(heartbeat.message).contains(QStringLiteral("/communication_bridge")),
                     heartbeat.message.c_str());
        }
    }
    // The comparison is exact, so a missing type fails the test, and so does an extra one.
    for (const auto &[key, kinds] : kindsOfKey) {
        QVERIFY2(seen[key] == kinds, qPrintable(QString::number(key)));
        // 20 states a second: the typical spacing of their time stamps is 50 ms.
        std::vector<qint64> &stamps = stateStamps[key];
        // The median of the gaps is used so that a few late or bunched timer ticks do not fail the
        // test. At 20 a second the gap should be 50 ms, and 40 to 70 is accepted. With 24 stamps
        // there are 23 gaps, and nth_element puts the middle one at index 11.
        QVERIFY(stamps.size() >= 5);
        std::sort(stamps.begin(), stamps.end());
        std::vector<qint64> gaps;
        for (size_t i = 1; i < stamps.size(); ++i) gaps.push_back(stamps[i] - stamps[i - 1]);
        std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
        const qint64 median = gaps[gaps.size() / 2];
        QVERIFY2(median >= 40 && median <= 70, qPrintable(QString::number(median)));
    }
    // Two vehicles of the same kind are at different places on their circle.
    UAVState first, second;
    // Both UAVs share one circle and one angular speed, with phases 0 and π, so their positions
    // stay about 20 m apart; more than 5 m is required.
    for (const ReceivedFrame &f : frames) {
        if (f.key == 1) f.as(first);
        if (f.key == 2) f.as(second);
    }
    QVERIFY(std::hypot(first.position[0] - second.position[0], first.position[1] - second.position[1]) > 5);
}

void TestTestVehicle::commandsArePrintedAndEchoed()
{
    DatagramReceiver station;
    TestVehicleProcess vehicles({"--uavs", "1", "--seconds", "20"});
    // The address line is printed only after the vehicle has started, so its command port is
    // listening from then on.
    QTRY_VERIFY_WITH_TIMEOUT(vehicles.output().contains(QStringLiteral("UAV1 at 127.0.0.2")), kArrivalDeadlineMs);

    struct Case {
        QByteArray frame;
        std::string text;
        bool echoed;
    };
    // Frames each record with key 1 and keeps the text the vehicle is expected to print for it.
    const auto command = [](const auto &record, bool echoed) {
        return Case{VehiclePeer::frame(record, 1), recordText(record), echoed};
    };
    // What a vehicle echoes is what the station receives back: commands and
    // swarm commands; the rest is only printed (parameter groups of names the
    // vehicle does not have change nothing and get no answer).
    const std::vector<Case> cases{
        command(filledRecord<UAVCommand>(), true),
        command(filledRecord<SwarmCommand>(20, 4), true),
        command(filledRecord<ParamSettings>(20, 3), false),
        command(filledRecord<ModeSelection>(20, 3), false),
        command(filledRecord<GimbalControl>(20, 3), false),
        command(filledRecord<WindowPosition>(20, 3), false),
    };

    // As the station sends: one TCP connection to the vehicle's command port.
    QTcpSocket toVehicle;
    toVehicle.connectToHost(QHostAddress(QStringLiteral("127.0.0.2")), VehiclePeer::kVehicleCommandPort);
    QVERIFY(toVehicle.waitForConnected(3000));
    // All frames go back to back on one connection, so the vehicle must split the stream into
    // frames itself.
    for (const Case &c : cases) toVehicle.write(c.frame);
    QVERIFY(toVehicle.waitForBytesWritten(3000));

    // An echoed record's line ends in "  (echoed)", and the trailing newline makes the whole line
    // match rather than a prefix of it.
    for (const Case &c : cases) {
        const QString line = QStringLiteral("UAV1 <- ") + QString::fromStdString(c.text) +
                             (c.echoed ? QStringLiteral("  (echoed)") : QString()) + '\n';
        QTRY_VERIFY2_WITH_TIMEOUT(vehicles.output().contains(line), qPrintable(line.left(60)), kArrivalDeadlineMs);
    }
    // Lets echoes still in flight arrive before the frames are counted.
    QTest::qWait(200);
    // Each echo is the very frame the station sent, from the vehicle's address.
    QList<QByteArray> echoes;
    // The vehicle's own periodic types are skipped. Everything left must be echoes, byte for byte
    // the frames sent, in the order sent.
    for (const ReceivedFrame &f : station.frames) {
        if (f.type == MSG_UAV_STATE || f.type == MSG_HEARTBEAT || f.type == MSG_UAV_CONTROL_STATE ||
            f.type == MSG_GIMBAL_STATE || f.type == MSG_TEXT_INFO)
            continue;
        QCOMPARE(f.from.toString(), QStringLiteral("127.0.0.2"));
        echoes.append(f.bytes);
    }
    QList<QByteArray> expected;
    for (const Case &c : cases)
        if (c.echoed) expected.append(c.frame);
    QCOMPARE(echoes, expected);
}

void TestTestVehicle::parameterLoadFillsEveryPage_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("someName");
    // Columns: the group's module number, the name prefix the page strips off, and a name the page
    // must show.
    QTest::newRow("control") << 1 << "/communication_bridge/" << "geo_fence/x_max";
    QTest::newRow("communication") << 2 << "/communication_bridge/" << "ROBOT_ID";
    QTest::newRow("swarm") << 3 << "/communication_bridge/" << "warning_distance";
    QTest::newRow("trajectory") << 4 << "/communication_bridge/Controller_Test/" << "Circle/linear_vel";
}

// "加载" on a parameter page asks the vehicle for the page's group: the UAV
// answers with a short list whose every name the page knows and describes;
// a UGV answers nothing.
void TestTestVehicle::parameterLoadFillsEveryPage()
{
    // UAV2 and UGV1 are used so that the answer's key and its communication group's ROBOT_ID can
    // be told apart from those of vehicle 1.
    QFETCH(int, module);
    QFETCH(QString, prefix);
    QFETCH(QString, someName);
    DatagramReceiver station;
    TestVehicleProcess vehicles({"--uavs", "2", "--ugvs", "1", "--seconds", "20"});
    QTRY_VERIFY_WITH_TIMEOUT(vehicles.output().contains(QStringLiteral("UGV1 at 127.0.1.2")), kArrivalDeadlineMs);

    UAVParamUI page;
    // Each module is built by a different init method of the page.
    const std::map<int, void (UAVParamUI::*)()> init{{1, &UAVParamUI::initUavControlParam},
                                                     {2, &UAVParamUI::initUavCommunicationParam},
                                                     {3, &UAVParamUI::initSwarmControlParam},
                                                     {4, &UAVParamUI::initUavCommandParam}};
    (page.*init.at(module))();
    ParamSettings load;
    connect(&page, &UAVParamUI::sendParamSettings, this, [&load](ParamSettings group) { load = group; });
    // The click must emit a group for the page's module with no entries, which is the load request
    // sent on to the vehicles.
    page.findChild<QPushButton *>()->click();
    QCOMPARE(int(load.module), module);
    QVERIFY(load.params.empty());

    CommandLine toUav2(QStringLiteral("127.0.0.3"));
    CommandLine toUgv1(QStringLiteral("127.0.1.2"));
    QVERIFY(toUav2.connected() && toUgv1.connected());
    // The same load goes to UGV1 under key −1 and to UAV2 under key 2; only UAV2 is expected to
    // answer.
    toUgv1.send(load, -1);
    toUav2.send(load, 2);
    QTRY_COMPARE_WITH_TIMEOUT(parameterGroups(station.frames, 2).size(), 1, kArrivalDeadlineMs);
    // The two vehicles read their loads on their own: UGV1 may print its line
    // after UAV2's answer is in. It would answer before printing, so from then
    // on any answer of its own is on its way.
    const QString ugvLine = QStringLiteral("UGV1 <- ") + QString::fromStdString(recordText(load)) + '\n';
    // Waiting for UGV1's printed line, and then 200 ms, gives any answer it sent time to arrive
    // before none is required.
    QTRY_VERIFY2_WITH_TIMEOUT(vehicles.output().contains(ugvLine), qPrintable(ugvLine), kArrivalDeadlineMs);
    QTest::qWait(200);
    QVERIFY(parameterGroups(station.frames, -1).isEmpty());

    const ParamSettings group = parameterGroups(station.frames, 2).first();
    QCOMPARE(int(group.module), module);
    // The answer must hold between 4 and 20 entries, with one table row per entry in the same
    // order.
    QVERIFY(group.params.size() >= 4 && group.params.size() <= 20);
    page.updateParamSettings(group);
    auto *table = page.findChild<QTableWidget *>();
    // Column 0 shows the name without the prefix, column 1 the value and column 2 a non-empty
    // description.
    QCOMPARE(table->rowCount(), int(group.params.size()));
    QStringList shown;
    for (int row = 0; row < table->rowCount(); ++row) {
        const ParamEntry &entry = group.params.at(size_t(row));
        const QString name = QString::fromStdString(entry.name);
        QVERIFY2(name.startsWith(prefix), qPrintable(name));
        shown << table->item(row, 0)->text();
        QCOMPARE(shown.last(), name.mid(prefix.size()));
        QVERIFY2(!table->item(row, 2)->text().isEmpty(), qPrintable(name));
        // Each value reads as its type says: a wrong one would be refused by
        // the page the first time the operator edits it.
        const QString value = QString::fromStdString(entry.value);
        bool ok = true;
        // Type 1 must parse as an int, type 3 as a double and type 6 as "true" or "false". Any
        // other type must be 5, whose value is not checked.
        if (entry.type == 1) value.toInt(&ok);
        else if (entry.type == 3) value.toDouble(&ok);
        else if (entry.type == 6) ok = value == QLatin1String("true") || value == QLatin1String("false");
        else QCOMPARE(int(entry.type), 5);
        QVERIFY2(ok, qPrintable(name + ' ' + value));
    }
    QVERIFY2(shown.contains(someName), qPrintable(shown.join(' ')));
    // In the communication group UAV2's ROBOT_ID must read 2.
    if (module == 2)
        QCOMPARE(table->item(shown.indexOf(someName), 1)->text(), QStringLiteral("2"));
    // The vehicle's line names the group it answered with and how many entries it held.
    const QString printed = QStringLiteral("UAV2 <- %1  (answered with group %2, %3 parameters)\n")
                                .arg(QString::fromStdString(recordText(load)))
                                .arg(module)
                                .arg(group.params.size());
    QTRY_VERIFY2_WITH_TIMEOUT(vehicles.output().contains(printed), qPrintable(printed), kArrivalDeadlineMs);
}

// An edit comes back inside the vehicle's whole group, and a later load shows
// it; names the vehicle does not have change nothing and get no answer.
void TestTestVehicle::parameterEditsAreKeptAndEchoed()
{
    DatagramReceiver station;
    TestVehicleProcess vehicles({"--uavs", "1", "--seconds", "20"});
    QTRY_VERIFY_WITH_TIMEOUT(vehicles.output().contains(QStringLiteral("UAV1 at 127.0.0.2")), kArrivalDeadlineMs);
    CommandLine toUav1(QStringLiteral("127.0.0.2"));
    QVERIFY(toUav1.connected());

    // An empty group 1 is a load; its answer is the baseline the edit is compared against.
    toUav1.send(ParamSettings{1, {}}, 1);
    QTRY_COMPARE_WITH_TIMEOUT(parameterGroups(station.frames, 1).size(), 1, kArrivalDeadlineMs);
    ParamSettings control = parameterGroups(station.frames, 1).first();

    const std::string fence = "/communication_bridge/geo_fence/x_max";
    // The answer to an edit is the whole group. Comparing it with the baseline, changed only in
    // x_max, shows that no other entry moved.
    toUav1.send(ParamSettings{1, {ParamEntry{3, fence, "45.5"}}}, 1);
    QTRY_COMPARE_WITH_TIMEOUT(parameterGroups(station.frames, 1).size(), 2, kArrivalDeadlineMs);
    for (ParamEntry &entry : control.params)
        if (entry.name == fence) entry.value = "45.5";
    QCOMPARE(parameterGroups(station.frames, 1).last(), control);

    // The trajectory choice of the command panel: parameters of the trajectory
    // node, none of them in a group.
    toUav1.send(ParamSettings{1, {ParamEntry{1, "/communication_bridge/trajectory_mode", "1"}}}, 1);
    toUav1.send(ParamSettings{3, {ParamEntry{3, "/communication_bridge/no_such_parameter", "1.0"}}}, 1);
    toUav1.send(ParamSettings{9, {}}, 1);
    toUav1.send(ParamSettings{1, {}}, 1);
    // Exactly 3 groups, still 3 after a further wait, shows that only the last request was
    // answered. Its equality with the edited baseline shows that the edit was kept.
    QTRY_COMPARE_WITH_TIMEOUT(parameterGroups(station.frames, 1).size(), 3, kArrivalDeadlineMs);
    QTest::qWait(200);
    QCOMPARE(parameterGroups(station.frames, 1).size(), 3);
    QCOMPARE(parameterGroups(station.frames, 1).last(), control);
}

void TestTestVehicle::batteryChargeIsTheOperatorsChoice()
{
    DatagramReceiver station;
    // 0.5 s at 20 a second gives several states, each of which must carry the chosen charge.
    TestVehicleProcess vehicles({"--uavs", "1", "--battery", "0.15", "--rate", "20", "--seconds", "0.5"});
    QVERIFY(vehicles.finishedCleanly());
    QTest::qWait(100);
    int states = 0;
    for (const ReceivedFrame &f : station.frames) {
        UAVState uav;
        if (!f.as(uav)) continue;
        ++states;
        // The charge must equal the option exactly. battery_state must lie between 13.6 and 14.2.
        QCOMPARE(uav.battery_percetage, 0.15f);
        QVERIFY2(uav.battery_state > 13.6f && uav.battery_state < 14.2f, qPrintable(QString::number(uav.battery_state)));
    }
    QVERIFY(states > 0);
}

void TestTestVehicle::theHubAcceptsEveryVehicle()
{
    // The three robots are registered at the vehicles' addresses before the receiver starts, so
    // each source can be matched to a robot.
    GroundStation hub(0, nullptr);
    QVERIFY(hub.addRobot(QStringLiteral("UAV1"), QStringLiteral("127.0.0.2"), 0));
    QVERIFY(hub.addRobot(QStringLiteral("UAV2"), QStringLiteral("127.0.0.3"), 0));
    QVERIFY(hub.addRobot(QStringLiteral("UGV1"), QStringLiteral("127.0.1.2"), 0));
    hub.startReceiver(QStringLiteral("224.0.0.88"));
    int rejected = 0;
    connect(hub.receiver, &RCommunicationBridge::signalSourceRejected, this, [&rejected] { ++rejected; });
    // The vehicles start only once both multicast and TCP are receiving, so that no early frame is
    // lost.
    QTRY_VERIFY_WITH_TIMEOUT(hub.receiver->multicastReceiving() && hub.receiver->tcpListening(), kArrivalDeadlineMs);

    TestVehicleProcess vehicles({"--uavs", "2", "--ugvs", "1", "--seconds", "20"});
    // Robots are looked up by key: 1 and 2 for the UAVs and −1 for UGV1.
    Robot *uav1 = hub.robots.value(1);
    Robot *uav2 = hub.robots.value(2);
    Robot *ugv1 = hub.robots.value(-1);
    // Waits for both UAVs to report OFFBOARD and for the UGV to lie beyond 19 m, near its 20 m
    // circle.
    QTRY_VERIFY_WITH_TIMEOUT(uav1->getUAVState().mode == "OFFBOARD" && uav2->getUAVState().mode == "OFFBOARD" &&
                                 planarRadius(ugv1->getUGVState().position) > 19,
                             kArrivalDeadlineMs);
    for (Robot *robot : {uav1, uav2, ugv1}) {
        QVERIFY(robot->lastHeartbeatTime > 0);
        QVERIFY(robot->getCPUUsage() > 0);
        QVERIFY(robot->getRosNodes().contains(QStringLiteral("/communication_bridge")));
    }
    QCOMPARE(int(uav2->showImage->gimbalState.Id), 2);
    QCOMPARE(int(uav1->getUAVControlState().uav_id), 1);

    // A command from the hub reaches the vehicle at its address, is printed
    // and comes back as the vehicle's echo.
    UAVCommand move;
    move.Agent_CMD = 4;
    move.position_ref = {1, 2, 3};
    move.Command_ID = 42;
    // The robot's stored command equals move only once the vehicle's echo has come back to the
    // hub.
    hub.sendRecord(move, 2);
    QTRY_COMPARE_WITH_TIMEOUT(uav2->getUAVCommand(), move, kArrivalDeadlineMs);
    // The vehicle prints the command after it has echoed it.
    QTRY_VERIFY_WITH_TIMEOUT(vehicles.output().contains(QStringLiteral("UAV2 <- ") + QString::fromStdString(recordText(move))),
                             kArrivalDeadlineMs);
    UGVCommand drive;
    drive.mode = 3;
    drive.position_ref = {4, 5};
    hub.sendRecord(drive, -1);
    // The newline right after the record text requires UGV1's line to end there, with no "
    // (echoed)".
    QTRY_VERIFY_WITH_TIMEOUT(
        vehicles.output().contains(QStringLiteral("UGV1 <- ") + QString::fromStdString(recordText(drive)) + '\n'), kArrivalDeadlineMs);
    // No frame from the three vehicles may have been rejected as coming from an unknown source.
    QCOMPARE(rejected, 0);
}

void TestTestVehicle::refusesWhatItCannotDo_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("said");
    // Each row gives the arguments and the text stderr must contain. The bad options are refused
    // before any vehicle starts; the empty list starts the default single UAV.
    QTest::newRow("no vehicles") << QStringList{"--uavs", "0"} << "no vehicles";
    QTest::newRow("too many UAVs") << QStringList{"--uavs", "128"} << "--uavs takes a whole number from 0 to 127";
    QTest::newRow("part of a vehicle") << QStringList{"--ugvs", "1.5"} << "--ugvs takes a whole number from 0 to 128";
    QTest::newRow("no rate") << QStringList{"--rate", "0"} << "--rate takes a number from 0.1 to 500";
    QTest::newRow("overcharged") << QStringList{"--battery", "1.5"} << "--battery takes a number from 0 to 1";
    QTest::newRow("address taken") << QStringList{} << "UAV1: cannot listen on 127.0.0.2:8889";
}

void TestTestVehicle::refusesWhatItCannotDo()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);
    // Another program already holds UAV1's command port.
    QTcpServer other;
    // The port is held in every row. Only the row without arguments reaches the start of UAV1 and
    // fails there to listen.
    QVERIFY(other.listen(QHostAddress(QStringLiteral("127.0.0.2")), VehiclePeer::kVehicleCommandPort));
    QProcess process;
    process.start(QStringLiteral(TEST_VEHICLE_EXECUTABLE), arguments);
    QVERIFY(process.waitForFinished(kArrivalDeadlineMs));
    // Any failure counts: exit code 2 for bad options, 1 for a vehicle that cannot start.
    QVERIFY(process.exitCode() != 0);
    QVERIFY2(QString::fromUtf8(process.readAllStandardError()).contains(said), qPrintable(said));
}

QTEST_MAIN(TestTestVehicle)
#include "tst_testvehicle.moc"
