// The receive path on loopback: a sender thread plays a fleet of UAVs sending
// state at a fixed rate into the receive bridge; a GUI-thread slot counts what
// arrives and how long it took. Run inside tests/netns-run.sh (fixed ports).
#include "privatenetwork.h"
#include "rcommunicationbridge.h"
#include "wirecodec.h"

#include <QCoreApplication>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// States the bridge replaced by a newer one of the same vehicle (it says so once a second).
std::atomic<long> replacedStates{0};

struct Result {
    double askedRate = 0;
    double reachedRate = 0;  // what the sender managed: sent / the time it sent for
    long sent = 0;
    long delivered = 0;
    long replaced = 0;
    double p50Ms = 0;
    double p99Ms = 0;
    double deliveredPerSecond = 0;
};

// Sends `vehicles` UAVs at `hz` each for `seconds`, each message at its due
// time. A sender that falls behind sends back to back, and still stops when
// the time is up, so sent / (the seconds returned) is the rate it reached.
double sendFleet(int vehicles, double hz, double seconds, std::atomic<long> &sent)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(55555);
    ::inet_pton(AF_INET, "224.0.0.88", &to.sin_addr);
    in_addr loopback{};
    ::inet_pton(AF_INET, "127.0.0.1", &loopback);
    ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &loopback, sizeof loopback);
    const double rate = vehicles * hz;
    const auto start = Clock::now();
    const auto end = start + std::chrono::nanoseconds(static_cast<int64_t>(seconds * 1e9));
    UAVState state;
    state.mode = "OFFBOARD";
    std::string frame;
    for (long i = 0;; ++i) {
        const auto due = start + std::chrono::nanoseconds(static_cast<int64_t>(i * 1e9 / rate));
        if (due >= end || Clock::now() >= end) break;
        if (Clock::now() < due) std::this_thread::sleep_until(due);
        const int64_t t = nowNs();
        state.uav_id = static_cast<uint8_t>(1 + i % vehicles);
        state.stamp_sec = static_cast<int32_t>(t / 1000000000);
        state.stamp_nsec = static_cast<int32_t>(t % 1000000000);
        frame.clear();
        wire::encodeFrame(state, state.uav_id, frame);
        ::sendto(fd, frame.data(), frame.size(), 0, reinterpret_cast<sockaddr *>(&to), sizeof to);
        ++sent;
    }
    ::close(fd);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

Result run(RCommunicationBridge &bridge, int vehicles, double hz, double seconds)
{
    std::vector<double> latencies;
    latencies.reserve(static_cast<size_t>(vehicles * hz * seconds) + 16);
    auto connection = QObject::connect(&bridge, &RCommunicationBridge::signalUavState, [&](const UAVState &s) {
        const int64_t sentAt = int64_t(s.stamp_sec) * 1000000000 + s.stamp_nsec;
        latencies.push_back((nowNs() - sentAt) / 1e6);
    });
    std::atomic<long> sent{0};
    std::atomic<bool> sending{true};
    double sendingSeconds = 0;
    const long replacedBefore = replacedStates;
    const auto start = Clock::now();
    std::thread sender([&] {
        sendingSeconds = sendFleet(vehicles, hz, seconds, sent);
        sending = false;
    });
    while (sending) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    sender.join();
    // Let the tail drain, and the bridge's once-a-second count come.
    const auto drainUntil = Clock::now() + std::chrono::milliseconds(1100);
    while (Clock::now() < drainUntil) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QObject::disconnect(connection);
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

    Result r;
    r.askedRate = vehicles * hz;
    r.sent = sent;
    r.reachedRate = r.sent / sendingSeconds;
    r.delivered = static_cast<long>(latencies.size());
    r.replaced = replacedStates - replacedBefore;
    r.deliveredPerSecond = r.delivered / elapsed;
    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty()) {
        r.p50Ms = latencies[latencies.size() / 2];
        r.p99Ms = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
    }
    return r;
}

void print(const char *label, const Result &r)
{
    std::printf("%-22s asked %8.0f msg/s  reached %8.0f msg/s  sent %7ld  delivered %7ld  replaced %6ld  lost %6ld  "
                "%8.0f msg/s to slot  p50 %.3f ms  p99 %.3f ms\n",
                label, r.askedRate, r.reachedRate, r.sent, r.delivered, r.replaced, r.sent - r.delivered - r.replaced,
                r.deliveredPerSecond, r.p50Ms, r.p99Ms);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv)
{
    requirePrivateNetwork(argv[0]);
    QCoreApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
        const QString overload = QStringLiteral("receive overload: ");
        if (text.startsWith(overload)) replacedStates += text.mid(overload.size()).section(' ', 0, 0).toLong();
    });
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    RCommunicationBridge bridge;
    while (!bridge.multicastReceiving()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    print("fleet 255 UAV @ 50 Hz", run(bridge, 255, 50, seconds));

    // Double the rate until messages are lost or the sender cannot reach the
    // rate asked; only rates the sender reached count as measured.
    double clean = 0;
    const char *end = "the ramp's top rate";
    for (double hz = 100; hz <= 6400; hz *= 2) {
        const Result r = run(bridge, 255, hz, std::min(seconds, 2.0));
        print("ramp", r);
        if (r.delivered + r.replaced < r.sent) {
            end = "loss";
            break;
        }
        clean = std::max(clean, r.reachedRate);
        if (r.reachedRate < 0.9 * r.askedRate) {
            end = "the sender's own limit, below the rate asked";
            break;
        }
    }
    std::printf("highest reached rate with no loss (states replaced by a newer one of the same vehicle not counted as "
                "lost): %.0f msg/s; the ramp ended at %s\n",
                clean, end);
    return 0;
}
