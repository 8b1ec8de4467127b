// The whole receive road into the hub: a sender thread plays a fleet sending
// state at a fixed rate and a heartbeat every second by multicast; the
// GroundStation keeps every record and writes the state logs. Prints messages
// handled per second, messages lost, GUI-thread CPU time per second and
// resident memory per registered vehicle. Run inside tests/netns-run.sh.
#include "groundstation.h"
#include "privatenetwork.h"
#include "rcommunicationbridge.h"
#include "wirecodec.h"

#include <QApplication>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The protocol's signed one-byte key allows UAV 1-127 and UGV 1-128.
constexpr int kUavs = 127;
constexpr int kUgvs = 128;

long residentKiB()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Times the GUI thread went to sleep and was woken (each wake-up costs a
// context switch, whatever work it brings).
long guiThreadWakeUps()
{
    QFile status(QStringLiteral("/proc/self/task/%1/status").arg(::getpid()));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("voluntary_ctxt_switches:")) return line.mid(24).trimmed().toLong();
    return 0;
}

std::atomic<long> replacedStates{0};

struct Vehicle {
    int key;
    std::string state;      // encoded state frame
    std::string heartbeat;  // encoded heartbeat frame
};

std::vector<Vehicle> fleetFrames()
{
    std::vector<Vehicle> fleet;
    for (int n = 1; n <= kUavs; ++n) {
        UAVState s{};
        s.uav_id = static_cast<uint8_t>(n);
        s.mode = "OFFBOARD";
        s.connected = s.armed = s.odom_valid = true;
        s.position = {float(n), 2.f, 3.f};
        Vehicle v{n, {}, {}};
        wire::encodeFrame(s, static_cast<uint8_t>(n), v.state);
        fleet.push_back(v);
    }
    for (int n = 1; n <= kUgvs; ++n) {
        UGVState s{};
        s.ugv_id = static_cast<uint8_t>(n);
        s.position = {float(n), -2.f, 0.f};
        Vehicle v{-n, {}, {}};
        wire::encodeFrame(s, static_cast<uint8_t>(-n), v.state);
        fleet.push_back(v);
    }
    for (Vehicle &v : fleet)
        wire::encodeFrame(Heartbeat{1, "CPUUsage:23.5,rosnode:/uav_control"}, static_cast<uint8_t>(v.key), v.heartbeat);
    return fleet;
}

// Every vehicle sends its state at hz and its heartbeat once a second, the
// sends spread evenly over time as independent vehicles would.
void sendFleet(const std::vector<Vehicle> &fleet, double hz, double seconds, std::atomic<long> &sent,
               std::atomic<long> &heartbeats)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(55555);
    ::inet_pton(AF_INET, RCommunicationBridge::kMulticastGroup, &to.sin_addr);
    in_addr loopback{};
    ::inet_pton(AF_INET, "127.0.0.1", &loopback);
    ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &loopback, sizeof loopback);
    const auto send = [&](const std::string &frame) {
        ::sendto(fd, frame.data(), frame.size(), 0, reinterpret_cast<sockaddr *>(&to), sizeof to);
    };

    const long perTick = static_cast<long>(fleet.size());
    const long ticks = static_cast<long>(hz * seconds);
    const double slot = 1e9 / (hz * double(perTick));
    const long ticksPerSecond = static_cast<long>(hz);
    const auto start = Clock::now();
    for (long t = 0; t < ticks; ++t) {
        for (long i = 0; i < perTick; ++i) {
            const auto due = start + std::chrono::nanoseconds(static_cast<int64_t>(double(t * perTick + i) * slot));
            if (Clock::now() < due) std::this_thread::sleep_until(due);
            const Vehicle &v = fleet[static_cast<size_t>(i)];
            send(v.state);
            ++sent;
            if (t % ticksPerSecond == i % ticksPerSecond) {
                send(v.heartbeat);
                ++sent;
                ++heartbeats;
            }
        }
    }
    ::close(fd);
}

}  // namespace

int main(int argc, char **argv)
{
    requirePrivateNetwork(argv[0]);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const double hz = argc > 2 ? std::atof(argv[2]) : 50.0;
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        // The bridge says once a second how many states a newer one replaced.
        const QString overload = QStringLiteral("receive overload: ");
        if (text.startsWith(overload)) replacedStates += text.mid(overload.size()).section(' ', 0, 0).toLong();
        if (type != QtDebugMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
    });

    const long rssEmpty = residentKiB();
    auto *hub = new GroundStation(argc, argv);
    for (int n = 1; n <= kUavs; ++n) hub->addRobot(QStringLiteral("UAV%1").arg(n), "127.0.0.1", 0);
    for (int n = 1; n <= kUgvs; ++n) hub->addRobot(QStringLiteral("UGV%1").arg(n), "127.0.0.1", 0);
    QCoreApplication::processEvents();
    const long rssFleet = residentKiB();
    hub->startReceiver(RCommunicationBridge::kMulticastGroup);
    while (!hub->receiver->multicastReceiving()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    // Counted on the receive thread as the bridge emits, so the hub's GUI
    // thread carries only its own work.
    std::atomic<long> emitted{0};
    const auto count = [&emitted] { ++emitted; };
    QObject::connect(hub->receiver, &RCommunicationBridge::signalUavState, hub, count, Qt::DirectConnection);
    QObject::connect(hub->receiver, &RCommunicationBridge::signalUGVState, hub, count, Qt::DirectConnection);
    QObject::connect(hub->receiver, &RCommunicationBridge::signalHeartbeat, hub, count, Qt::DirectConnection);

    const std::vector<Vehicle> fleet = fleetFrames();
    std::atomic<long> sent{0};
    std::atomic<long> heartbeats{0};
    long handled = 0;
    QEventLoop loop;
    const double cpuStart = threadCpuSeconds();
    const long wakeUpsStart = guiThreadWakeUps();
    const auto start = Clock::now();
    std::thread sender([&] {
        sendFleet(fleet, hz, seconds, sent, heartbeats);
        // Once the receive thread has emptied its socket, a call queued behind
        // its records runs after the hub has handled every one of them.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const long total = emitted;
        QMetaObject::invokeMethod(&loop, [&loop, &handled, total] {
            handled = total;
            loop.quit();
        }, Qt::QueuedConnection);
    });
    loop.exec();
    sender.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = threadCpuSeconds() - cpuStart;
    const long wakeUps = guiThreadWakeUps() - wakeUpsStart;
    const long rssRun = residentKiB();

    int logs = 0;
    for (const QString &name : QDir(home.path() + "/Documents/CorvanthelGroundStation/log").entryList(QDir::Files))
        logs += name.contains("_State_");

    std::printf("fleet: %d UAV + %d UGV at %.0f Hz state, 1 Hz heartbeat, %.1f s, multicast into GroundStation\n", kUavs,
                kUgvs, hz, seconds);
    std::printf("sent %ld (%ld heartbeats), handled %ld, replaced by a newer one of the same vehicle %ld, lost %ld\n",
                sent.load(), heartbeats.load(), handled, replacedStates.load(), sent.load() - handled - replacedStates.load());
    std::printf("handled %.0f msg/s (offered %.0f msg/s)\n", double(handled) / elapsed,
                double(fleet.size()) * (hz + 1.0));
    std::printf("GUI thread busy %.1f ms per second (%.1f %% of one core), %.2f us per message\n",
                1000.0 * cpu / elapsed, 100.0 * cpu / elapsed, 1e6 * cpu / double(std::max(handled, 1L)));
    std::printf("GUI thread woken %.0f times per second\n", double(wakeUps) / elapsed);
    std::printf("resident memory: %ld KiB empty hub, %.1f KiB per registered vehicle, %.1f KiB per vehicle after the run\n",
                rssEmpty, double(rssFleet - rssEmpty) / double(fleet.size()),
                double(rssRun - rssEmpty) / double(fleet.size()));
    std::printf("state logs written: %d\n", logs);
    std::fflush(stdout);
    // Deleting 255 vehicles waits half a second for each video object: skip it.
    home.remove();
    std::_Exit(0);
}
