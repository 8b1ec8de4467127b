// The real station under a low open-file limit. Under the usual limit
// (ulimit -n 1024) with more idle vehicle connections than it may hold, it
// stays up, keeps receiving multicast, keeps writing its logs, and takes a new
// vehicle afterwards. Under a hard limit of 1024 on a real X display, a full
// fleet, and a fleet beside 300 idle connections, never leave the window
// waiting for a descriptor: it keeps answering the window manager's ping, and
// a registered vehicle is still heard. A fleet the limit cannot hold starts
// with the window answering and says which vehicles have no link.
#include "../link/rawsockets.h"
#include "recordmetatypes.h"
#include "stationconfig.h"
#include "stationprocess.h"
#include "vehiclepeer.h"
#include "xwindowprobe.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>

namespace {

using namespace std::chrono_literals;

constexpr int kIdleConnections = 1100;
constexpr int kLimit = 1024;
// Bounds a failure only: a sanitized station on a busy machine answers late.
constexpr auto kAnswerDeadline = 30s;

QString logFolder()
{
    return QDir::homePath() + QStringLiteral("/Documents/CorvanthelGroundStation/log");
}

QString textLog()
{
    const QDir log(logFolder());
    const QStringList files = log.entryList({QStringLiteral("Robot1_Text_Info_*.txt")}, QDir::Files);
    if (files.isEmpty()) return {};
    QFile file(log.filePath(files.first()));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The fleet's address of its i-th vehicle (UAV1 is 127.0.1.1).
QString fleetAddress(int i)
{
    return QStringLiteral("127.0.%1.%2").arg(1 + i / 250).arg(1 + i % 250);
}

// count vehicles, UAV1 to UAV127 then UGV1 to UGV128, connected at start.
StationConfig fleetSettings(int count)
{
    StationConfig config;
    for (int i = 0; i < count; ++i) {
        const bool uav = i < 127;
        const int number = uav ? i + 1 : i - 126;
        const QString kind = uav ? QStringLiteral("UAV") : QStringLiteral("UGV");
        config.robots << StationConfig::Robot{uav ? number : -number, fleetAddress(i), kind, kind + QString::number(number),
                                              QString()};
    }
    config.autoConnect = true;
    return config;
}

// The settings file of the next start; earlier logs go, so that start's are the only ones.
void writeSettings(const StationConfig &config)
{
    QDir(logFolder()).removeRecursively();
    QDir().mkpath(QFileInfo(StationConfig::defaultPath()).path());
    QString error;
    QVERIFY2(config.save(StationConfig::defaultPath(), &error), qPrintable(error));
}

// What the process holds, by kind, as /proc shows it.
std::map<QString, int> descriptors(qint64 pid)
{
    std::map<QString, int> kinds;
    const QString folder = QStringLiteral("/proc/%1/fd/").arg(pid);
    for (const QString &fd : QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[256] = {};
        if (::readlink(QFile::encodeName(folder + fd).constData(), target, sizeof target - 1) < 0) continue;
        const QString link = QString::fromLocal8Bit(target);
        QString kind = QStringLiteral("file");
        if (link.startsWith(QLatin1String("socket:")))
            kind = QStringLiteral("socket");
        else if (link.startsWith(QLatin1String("pipe:")))
            kind = QStringLiteral("pipe");
        else if (link.startsWith(QLatin1String("anon_inode:")))
            kind = link.mid(11);
        else if (link.startsWith(QLatin1String("/dev/")))
            kind = QStringLiteral("device");
        ++kinds[kind];
        ++kinds[QStringLiteral("total")];
    }
    return kinds;
}

void printDescriptors(const char *when, qint64 pid)
{
    QStringList parts;
    for (const auto &[kind, count] : descriptors(pid)) parts << QStringLiteral("%1 %2").arg(kind).arg(count);
    qInfo().noquote() << when << "the station holds" << parts.join(QStringLiteral(", "));
}

// This test's own side needs more descriptors than the station gets.
bool raiseOwnLimit(rlim_t needed)
{
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    return limit.rlim_cur > needed;
}

// The station on the test's X display under a hard open-file limit it cannot raise.
class StationUnderLimit : public StationProcess
{
public:
    explicit StationUnderLimit(int limit)
        : StationProcess({QStringLiteral("prlimit"), QStringLiteral("--nofile=%1:%1").arg(limit)})
    {
    }

    // Its main window, once shown (0 if it is not within the deadline).
    uint32_t mainWindow(XWindowProbe &x)
    {
        uint32_t window = 0;
        QDeadlineTimer deadline(120000);
        while (!(window = x.mainWindow(pid())) && !deadline.hasExpired() && running()) QTest::qWait(200);
        return window;
    }
};

// Pings the window again and again for duration, with the test's own events
// (its peers) handled and between() run between pings; the longest answer, or
// kAnswerDeadline when one never came.
template <class F>
std::chrono::milliseconds longestAnswer(XWindowProbe &x, uint32_t window, std::chrono::seconds duration, F between)
{
    std::chrono::milliseconds longest{0};
    const QDeadlineTimer end(duration);
    while (!end.hasExpired()) {
        longest = std::max(longest, x.answerTime(window, kAnswerDeadline));
        if (longest >= kAnswerDeadline) break;
        between();
        QTest::qWait(100);
    }
    return longest;
}

// Idle connections from 75 addresses, 4 each (127.20.0.1 to 127.20.0.75);
// those the station closes are opened again, so it is always pressed.
class IdlePeer
{
public:
    static constexpr uint32_t kAddresses = 75;
    static constexpr int kPerAddress = 4;
    ~IdlePeer()
    {
        for (const Connection &c : held) ::close(c.fd);
    }
    void refill()
    {
        std::map<uint32_t, int> perAddress;
        std::vector<Connection> open;
        for (const Connection &c : held) {
            if (closedByPeer(c.fd)) {
                ::close(c.fd);
                continue;
            }
            open.push_back(c);
            ++perAddress[c.address];
        }
        held = std::move(open);
        for (uint32_t address = 0x7F140001u; address <= 0x7F140000u + kAddresses; ++address)  // 127.20.0.x
            for (int i = perAddress[address]; i < kPerAddress; ++i) {
                const int fd = connectFrom(address, VehiclePeer::kStationTcpPort);
                if (fd >= 0) held.push_back({fd, address});
            }
    }

private:
    struct Connection {
        int fd;
        uint32_t address;
    };
    std::vector<Connection> held;
};

// The vehicles that the fleet's command listener heard the connect selection from.
int connectedVehicles(const VehiclePeer &fleet)
{
    QSet<int> keys;
    for (const auto &[key, selection] : receivedOf<ModeSelection>(fleet))
        if (selection.flag == 0) keys.insert(key);
    return keys.size();
}

}  // namespace

class TestDescriptorLimit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(raiseOwnLimit(kIdleConnections + 600), "the test needs a higher hard open-file limit");
        // One connection for every test, made before any station runs: a
        // connection set up while a client holds the server grabbed can be
        // left unserved for good.
        x = std::make_unique<XWindowProbe>();
        QVERIFY2(x->connected(), "the test needs an X display of its own");
    }

    void manyIdleConnectionsUnderALowLimit()
    {
        StationConfig config;
        config.robots << StationConfig::Robot{1, QStringLiteral("127.0.0.1"), QStringLiteral("UAV"), QStringLiteral("UAV1"), QString()};
        writeSettings(config);

        QProcess station;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        station.setProcessEnvironment(env);
        station.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        station.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("ulimit -n 1024 && exec \"$0\""),
                                              QStringLiteral(STATION_EXECUTABLE)});
        QVERIFY(station.waitForStarted(10000));

        // Wait for the TCP listener (a second after multicast).
        int probe = -1;
        QTRY_VERIFY_WITH_TIMEOUT((probe = connectFrom(0x7F000001, VehiclePeer::kStationTcpPort), QTest::qWait(100), probe >= 0 && [&] {
                                      int err = 0;
                                      socklen_t len = sizeof err;
                                      ::getsockopt(probe, SOL_SOCKET, SO_ERROR, &err, &len);
                                      ::close(probe);
                                      return err == 0;
                                  }()),
                                 30000);

        // 1,100 idle connections from 275 addresses, four each.
        std::vector<int> idle;
        for (int i = 0; i < kIdleConnections; ++i) {
            const uint32_t address = 0x7F0A0000u + 1 + static_cast<uint32_t>(i / 4);  // 127.10.x.y
            const int fd = connectFrom(address, VehiclePeer::kStationTcpPort);
            QVERIFY(fd >= 0);
            idle.push_back(fd);
        }
        QTest::qWait(3000);
        QCOMPARE(station.state(), QProcess::Running);
        // Vehicle connections took only their share: descriptors stay free for
        // files, video and the display.
        const int open = descriptors(station.processId())[QStringLiteral("total")];
        qInfo() << "descriptors open in the station:" << open;
        QVERIFY2(1024 - open >= 300, qPrintable(QString::number(open)));

        // Multicast still arrives and the text log is still written.
        VehiclePeer peer;
        for (int i = 0; i < 5; ++i) {
            peer.sendMulticast(TextInfo{1700000000, 0, "multicast under the limit " + std::to_string(i), ""}, 1);
            QTest::qWait(100);
        }
        QTRY_VERIFY_WITH_TIMEOUT(textLog().contains(QStringLiteral("multicast under the limit 4")), 5000);

        // When the idle ones go, a vehicle connects and is heard.
        for (int fd : idle) ::close(fd);
        QTest::qWait(500);
        QTRY_VERIFY_WITH_TIMEOUT(peer.connectTcp(0, QHostAddress(QStringLiteral("127.0.0.1"))), 5000);
        QVERIFY(peer.sendTcp(TextInfo{1700000000, 0, "over TCP afterwards", ""}, 1, 0));
        QTRY_VERIFY_WITH_TIMEOUT(textLog().contains(QStringLiteral("over TCP afterwards")), 5000);
        QCOMPARE(station.state(), QProcess::Running);

        station.terminate();
        if (!station.waitForFinished(10000)) station.kill();
    }

    void fullFleetAnswers()
    {
        // 127 UAVs and 128 UGVs, every one listening for its commands.
        VehiclePeer fleet;
        QVERIFY(fleet.listen(QHostAddress::AnyIPv4));
        writeSettings(fleetSettings(255));
        StationUnderLimit station(kLimit);
        const uint32_t window = station.mainWindow(*x);
        QVERIFY2(window, station.output.right(2000).constData());

        // Every vehicle gets its link: its connect selection arrives.
        QTRY_COMPARE_WITH_TIMEOUT(connectedVehicles(fleet), 255, 120000);
        const auto longest = longestAnswer(*x, window, 5s, [] {});
        printDescriptors("with 255 vehicles linked,", station.pid());
        qInfo() << "longest answer to a ping:" << longest.count() << "ms";
        QVERIFY2(longest < kAnswerDeadline, "the window stopped answering");
        QVERIFY(station.running());
        QVERIFY(!station.output.contains("X11 connection broke"));
    }

    void idleConnectionsBesideAFleet()
    {
        VehiclePeer fleet;
        QVERIFY(fleet.listen(QHostAddress::AnyIPv4));
        writeSettings(fleetSettings(200));
        StationUnderLimit station(kLimit);
        const uint32_t window = station.mainWindow(*x);
        QVERIFY2(window, station.output.right(2000).constData());
        QTRY_COMPARE_WITH_TIMEOUT(connectedVehicles(fleet), 200, 120000);

        // 300 idle connections, kept up for the rest of the test.
        IdlePeer idle;
        std::chrono::milliseconds longest = longestAnswer(*x, window, 3s, [&] { idle.refill(); });
        printDescriptors("with 200 vehicles beside 300 idle connections,", station.pid());

        // UAV1, at its registered address, sends by TCP and by multicast.
        const QHostAddress uav1(fleetAddress(0));
        VehiclePeer vehicle;
        QVERIFY(vehicle.bindUdp(uav1));
        QTRY_VERIFY_WITH_TIMEOUT(vehicle.connectTcp(0, uav1), 10000);
        int sent = 0;
        longest = std::max(longest, longestAnswer(*x, window, 5s, [&] {
                               idle.refill();
                               ++sent;
                               vehicle.sendTcp(TextInfo{1700000000, 0, "tcp " + std::to_string(sent), ""}, 1, 0);
                               vehicle.sendMulticast(TextInfo{1700000000, 0, "multicast " + std::to_string(sent), ""}, 1);
                           }));
        qInfo() << "longest answer to a ping:" << longest.count() << "ms";
        QVERIFY2(longest < kAnswerDeadline, "the window stopped answering");
        printDescriptors("after UAV1's messages,", station.pid());
        for (const char *channel : {"tcp ", "multicast "})
            for (int i = 1; i <= sent; ++i)
                QTRY_VERIFY2_WITH_TIMEOUT(textLog().contains(QStringLiteral("] %1%2\n").arg(channel).arg(i)),
                                          qPrintable(QStringLiteral("%1%2 missing").arg(channel).arg(i)), 30000);
        QVERIFY(station.running());
    }

    void fleetBeyondTheLimit()
    {
        // 512 holds the window's reserve and 85 vehicle links.
        writeSettings(fleetSettings(255));
        StationUnderLimit station(512);
        const uint32_t window = station.mainWindow(*x);
        QVERIFY2(window, station.output.right(2000).constData());
        const auto longest = longestAnswer(*x, window, 5s, [] {});
        printDescriptors("with 255 vehicles under a limit of 512,", station.pid());
        QVERIFY2(longest < kAnswerDeadline, "the window stopped answering");
        QVERIFY(station.running());
        // It says which vehicles have no link, and what to raise.
        QTRY_VERIFY_WITH_TIMEOUT(QString::fromUtf8(station.output).contains(QStringLiteral("UAV86–UAV127、UGV1–UGV128")) &&
                                     station.output.contains("ulimit -n"),
                                 30000);
    }

private:
    std::unique_ptr<XWindowProbe> x;
};

QTEST_GUILESS_MAIN(TestDescriptorLimit)
#include "tst_descriptorlimit.moc"
