// The real station against noisy peers: a text flood from an unregistered key,
// a flood of mutated frames, and a TCP state flood, while a well-behaved UAV1
// sends numbered text messages throughout. Prints, per attack, the window's
// longest stall (answer time of _NET_WM_PING, which Qt answers on the GUI
// thread), the station's resident memory before, at its peak and after, what
// the station thinned or folded, and the numbered messages missing from UAV1's
// text log.
//
// Needs the station's fixed ports and multicast and an X server of its own:
//   tests/netns-run.sh build/bench/mainwindow/bench_station_flood [station] [seconds per attack]
#include "privatenetwork.h"
#include "records.h"
#include "testdisplay.h"
#include "wirecodec.h"
#include "xwindowprobe.h"


#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// kGoodKey matches Robot0Id=1 in the config that main writes, so UAV1's frames come from a
// registered vehicle, while the config registers no vehicle under kFloodKey.
constexpr int kGoodKey = 1;
constexpr int kFloodKey = 99;

// Forks and returns the child's pid to the parent. The child adds each env entry with putenv,
// sends stderr and stdout to errFile when one is given, then runs argv[0] with execvp, which
// searches PATH.
pid_t spawn(const std::vector<std::string> &argv, const std::vector<std::string> &env, const std::string &errFile)
{
    const pid_t pid = ::fork();
    // fork gives the parent a nonzero value, so only the child carries on past this line.
    if (pid != 0) return pid;
    for (const std::string &e : env) ::putenv(const_cast<char *>(e.c_str()));
    if (!errFile.empty()) {
        // Both streams go into one file, which stationCounts later reads back for the station's
        // own messages.
        std::FILE *f = std::fopen(errFile.c_str(), "w");
        ::dup2(::fileno(f), 2);
        ::dup2(::fileno(f), 1);
    }
    std::vector<char *> args;
    for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    // Reached only when execvp fails. _Exit ends the child at once, without the atexit handlers or
    // stream flushes it copied from the parent.
    std::_Exit(127);
}

// Reads the VmRSS line of /proc/<pid>/status. atol skips the spaces after the tag and stops at "
// kB", so the result is in KiB. The result is 0 when the file or the line is absent.
long rssKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// Makes a UDP socket bound to address `from` on an ephemeral port, with multicast sent out through
// the loopback interface so group traffic stays on lo.
int multicastSocket(const char *from)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &local.sin_addr);
    ::bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local);
    in_addr loopback{};
    ::inet_pton(AF_INET, "127.0.0.1", &loopback);
    ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &loopback, sizeof loopback);
    return fd;
}

// The multicast group and port are the same ones the receive bench sends to.
sockaddr_in group()
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(55555);
    ::inet_pton(AF_INET, "224.0.0.88", &to.sin_addr);
    return to;
}

// Encodes one record into a new string, with the key narrowed to one byte.
template <class R> std::string frame(const R &record, int key)
{
    std::string out;
    wire::encodeFrame(record, static_cast<uint8_t>(key), out);
    return out;
}

// ---- the well-behaved vehicle ----

class GoodVehicle
{
public:
    // The thread sends a text "seq N" every 50 ms and a state on every even tick, which is 20
    // texts and 10 states a second, until stop_ is set.
    void start()
    {
        thread_ = std::thread([this] {
            const int fd = multicastSocket("127.0.0.1");
            const sockaddr_in to = group();
            UAVState state{};
            state.uav_id = kGoodKey;
            state.mode = "OFFBOARD";
            // Advancing a fixed schedule by 50 ms keeps the time spent sending from adding drift.
            // After a late tick, sleep_until returns at once and the loop catches up.
            auto next = Clock::now();
            for (int tick = 0; !stop_; ++tick) {
                next += 50ms;
                std::this_thread::sleep_until(next);
                // N is sent_ + 1, so the first text is "seq 1" and after n sends sent() is n,
                // which is the range lostMessages checks.
                TextInfo text{static_cast<int32_t>(std::time(nullptr)), 0, "seq " + std::to_string(sent_ + 1), ""};
                const std::string f = frame(text, kGoodKey);
                ::sendto(fd, f.data(), f.size(), 0, reinterpret_cast<const sockaddr *>(&to), sizeof to);
                ++sent_;
                if (tick % 2 == 0) {
                    // stamp_sec carries the tick count, not a time.
                    state.stamp_sec = tick;
                    const std::string s = frame(state, kGoodKey);
                    ::sendto(fd, s.data(), s.size(), 0, reinterpret_cast<const sockaddr *>(&to), sizeof to);
                }
            }
            ::close(fd);
        });
    }
    // The loop sees stop_ only after its next sleep, so stop can wait up to one 50 ms period
    // before the join returns.
    void stop()
    {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    int sent() const { return sent_; }

private:
    std::thread thread_;
    // Both members are atomic because main calls stop() and sent() from its own thread while the
    // sender thread reads and writes them.
    std::atomic<bool> stop_{false};
    std::atomic<int> sent_{0};
};

// ---- the attacks ----

long textFlood(std::chrono::seconds length)
{
    // Sends as fast as the loop runs, and counts only datagrams that sendto accepted.
    const int fd = multicastSocket("127.0.0.1");
    const sockaddr_in to = group();
    long sent = 0;
    const auto end = Clock::now() + length;
    while (Clock::now() < end) {
        // Each text differs by its running number and carries kFloodKey.
        const std::string f = frame(TextInfo{0, 2, "flood " + std::to_string(sent), ""}, kFloodKey);
        if (::sendto(fd, f.data(), f.size(), 0, reinterpret_cast<const sockaddr *>(&to), sizeof to) > 0) ++sent;
    }
    ::close(fd);
    return sent;
}

// Five valid frames of different record types serve as seeds. Each datagram copies a random seed
// and overwrites one to four random positions with random bytes.
long mutatedFlood(std::chrono::seconds length)
{
    const int fd = multicastSocket("127.0.0.1");
    const sockaddr_in to = group();
    std::vector<std::string> seeds;
    UAVState state{};
    state.uav_id = 7;
    state.mode = "OFFBOARD";
    seeds.push_back(frame(state, 7));
    seeds.push_back(frame(TextInfo{0, 1, "mutated text message", ""}, 7));
    seeds.push_back(frame(ParamSettings{1, {{3, "/a/b", "1.0"}, {3, "/c/d", "2.0"}}}, 7));
    seeds.push_back(frame(MultiDetectionInfo{7, 1, {{1, 2, 3, 4, 5}}}, 7));
    seeds.push_back(frame(Heartbeat{1, "CPUUsage:1,rosnode:/x"}, 7));
    // The fixed seed makes every run send the same sequence of mutations.
    std::mt19937 random(12345);
    long sent = 0;
    const auto end = Clock::now() + length;
    while (Clock::now() < end) {
        std::string f = seeds[random() % seeds.size()];
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < edits; ++i) f[random() % f.size()] = static_cast<char>(random());
        // Half keep a valid checksum, so they reach the payload decoder.
        if (random() % 2 && f.size() > 16) {
            // The CRC covers all but the last four bytes and is written into them low byte first,
            // so 0x11223344 becomes 44 33 22 11.
            const uint32_t crc = wire::crc32(reinterpret_cast<const uint8_t *>(f.data()), f.size() - 4);
            for (int i = 0; i < 4; ++i) f[f.size() - 4 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
        }
        if (::sendto(fd, f.data(), f.size(), 0, reinterpret_cast<const sockaddr *>(&to), sizeof to) > 0) ++sent;
    }
    ::close(fd);
    return sent;
}

// Connects to TCP port 55556 on loopback and resends one batch of 64 UAV1 state frames until the
// time is up. Returns 0 at once when connect fails.
long tcpStateFlood(std::chrono::seconds length)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(55556);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0) return 0;
    // A one-second send timeout makes a send to a station that stops reading fail with EAGAIN, so
    // the loop can check the clock again.
    timeval tv{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    UAVState state{};
    state.uav_id = kGoodKey;
    state.mode = "OFFBOARD";
    std::string batch;
    // Stamps 0 to 63 make the frames differ. All of them use kGoodKey, so they pose as the
    // registered UAV1.
    for (int i = 0; i < 64; ++i) {
        state.stamp_sec = i;
        batch += frame(state, kGoodKey);
    }
    long sent = 0;
    const auto end = Clock::now() + length;
    while (Clock::now() < end) {
        const ssize_t n = ::send(fd, batch.data(), batch.size(), MSG_NOSIGNAL);
        // EAGAIN and EINTR keep the loop going. Any other error, such as a reset connection, ends
        // the attack.
        if (n < 0 && errno != EAGAIN && errno != EINTR) break;
        // A partial send adds nothing, so sent counts frames in whole batches only.
        if (n == static_cast<ssize_t>(batch.size())) sent += 64;
    }
    ::close(fd);
    return sent;
}

struct Figures {
    // The stall is the longest answerTime count seen, and the three memory figures are in KiB as
    // rssKiB reads them.
    long longestStallMs = 0;
    long rssBefore = 0, rssPeak = 0, rssAfter = 0;
};

// Runs attack on its own thread while pinging the window and sampling memory.
template <class Attack> Figures measure(XWindowProbe &probe, uint32_t window, pid_t station, Attack attack, long &sent)
{
    Figures f;
    f.rssBefore = rssKiB(station);
    std::atomic<bool> done{false};
    // The attack runs on its own thread and stores its count in `sent` before raising done. The
    // loop below samples until it sees done, and join comes before sent is read.
    std::thread attacker([&] {
        sent = attack();
        done = true;
    });
    while (!done) {
        // Each sample waits for the window's answer and keeps the longest answer seen along with
        // the highest RSS.
        f.longestStallMs = std::max<long>(f.longestStallMs, probe.answerTime(window, 60000ms).count());
        f.rssPeak = std::max(f.rssPeak, rssKiB(station));
        std::this_thread::sleep_for(20ms);
    }
    attacker.join();
    // The tail: until the window answers at once again, then a few seconds more.
    const auto settle = Clock::now() + 5s;
    while (Clock::now() < settle) {
        f.longestStallMs = std::max<long>(f.longestStallMs, probe.answerTime(window, 60000ms).count());
        f.rssPeak = std::max(f.rssPeak, rssKiB(station));
        std::this_thread::sleep_for(50ms);
    }
    f.rssAfter = rssKiB(station);
    return f;
}

// Sums "receive overload: A states replaced ..., B records dropped" and the
// folded-message counts the station printed since offset.
void stationCounts(const std::string &log, size_t &offset, long &replaced, long &dropped, long &folded)
{
    // Each call opens the log anew and starts at offset, so each report covers only the lines
    // written since the previous call.
    std::ifstream in(log);
    in.seekg(static_cast<std::streamoff>(offset));
    std::string line;
    const std::regex overload("receive overload: (\\d+) states replaced by newer ones, (\\d+) records dropped");
    // Each match is a number with a space before it and the character after it. These numbers are
    // summed only on lines that also contain the marker text below.
    const std::regex count(" (\\d+) 条");
    // The three counts start from zero, so each report prints the span since the previous call,
    // not a running total.
    replaced = dropped = folded = 0;
    while (std::getline(in, line)) {
        std::smatch m;
        if (std::regex_search(line, m, overload)) {
            replaced += std::atol(m[1].str().c_str());
            dropped += std::atol(m[2].str().c_str());
        }
        if (line.find("消息过多") != std::string::npos)
            for (auto it = std::sregex_iterator(line.begin(), line.end(), count); it != std::sregex_iterator(); ++it)
                folded += std::atol((*it)[1].str().c_str());
    }
    // getline stopped at end of file and set the stream's error bits. Without clear, seekg and
    // tellg would fail and tellg would return -1.
    in.clear();
    in.seekg(0, std::ios::end);
    offset = static_cast<size_t>(in.tellg());
}

// Lists UAV1's text logs through the shell, takes the first name ls prints and strips the newline.
// The result is empty when no such file exists.
std::string findTextLog(const std::string &home)
{
    const std::string folder = home + "/Documents/CorvanthelGroundStation/log/";
    std::string found;
    if (std::FILE *p = ::popen(("ls " + folder + "Robot1_Text_Info_*.txt 2>/dev/null").c_str(), "r")) {
        char buffer[512];
        if (std::fgets(buffer, sizeof buffer, p)) found = buffer;
        ::pclose(p);
    }
    while (!found.empty() && (found.back() == '\n')) found.pop_back();
    return found;
}

// Collects N from every line ending in "] seq N" into a set, so a repeated N counts once. It then
// counts the numbers from 1 to sent that are absent. With sent 5 and a log holding 1, 2 and 4, it
// returns 2.
int lostMessages(const std::string &textLog, int sent)
{
    std::ifstream in(textLog);
    std::set<int> seen;
    std::string line;
    const std::regex seq("\\] seq (\\d+)$");
    while (std::getline(in, line)) {
        std::smatch m;
        if (std::regex_search(line, m, seq)) seen.insert(std::atoi(m[1].str().c_str()));
    }
    int lost = 0;
    for (int i = 1; i <= sent; ++i) lost += seen.count(i) == 0;
    return lost;
}

}  // namespace

int main(int argc, char **argv)
{
    const std::string station = argc > 1 ? argv[1] : STATION_EXECUTABLE;
    const std::chrono::seconds attackLength(argc > 2 ? std::atoi(argv[2]) : 10);
    requirePrivateNetwork(argv[0]);

    // An X server of its own, on a display number nobody holds.
    TestDisplay xvfb;
    if (!xvfb.start(false)) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    const std::string display = xvfb.name().toStdString();

    // mkdtemp replaces the XXXXXX in the buffer itself and returns that buffer.
    char homeTemplate[] = "/tmp/flood-home-XXXXXX";
    const std::string home = ::mkdtemp(homeTemplate);
    const std::string dataFolder = home + "/Documents/CorvanthelGroundStation";
    ::system(("mkdir -p " + dataFolder).c_str());
    // The config registers one UAV with Id 1, which is the vehicle GoodVehicle plays.
    std::ofstream(dataFolder + "/config.ini") << "[AllRobot]\nRobotCount=1\nRobot0Id=1\nRobot0Ip=127.0.0.1\n"
                                                 "Robot0Type=UAV\nRobot0Name=UAV1\nRobot0URL=\n";
    const std::string log = home + "/station.log";

    std::unique_ptr<XWindowProbe> probe;
    // Makes a new probe up to 100 times, 100 ms apart, until one connects to the display.
    for (int i = 0; i < 100 && !(probe = std::make_unique<XWindowProbe>(display.c_str()))->connected(); ++i)
        std::this_thread::sleep_for(100ms);
    const pid_t pid = spawn({station}, {"DISPLAY=" + display, "HOME=" + home, "QTWEBENGINE_DISABLE_SANDBOX=1",
                                        "QT_QPA_PLATFORM=xcb"},
                            log);
    uint32_t window = 0;
    // Waits up to 300 × 100 ms, about 30 s, for a main window owned by the station's pid.
    for (int i = 0; i < 300 && !(window = probe->mainWindow(pid)); ++i) std::this_thread::sleep_for(100ms);
    if (!window) {
        std::fprintf(stderr, "no station window on %s\n", display.c_str());
        ::kill(pid, SIGKILL);
        return 1;
    }
    std::this_thread::sleep_for(5s);  // receivers up, start-up work done

    GoodVehicle good;
    good.start();
    std::this_thread::sleep_for(2s);
    // This first call moves the offset past the start-up lines, so the baseline row counts only
    // what follows.
    size_t logOffset = 0;
    long replaced, dropped, folded;
    stationCounts(log, logOffset, replaced, dropped, folded);

    std::printf("%-34s %10s %10s %10s %10s %10s %12s %10s %10s\n", "attack", "sent", "stall ms", "RSS MB",
                "peak MB", "after MB", "replaced", "dropped", "folded");
    const auto report = [&](const char *name, long sent, const Figures &f) {
        stationCounts(log, logOffset, replaced, dropped, folded);
        std::printf("%-34s %10ld %10ld %10.1f %10.1f %10.1f %12ld %10ld %10ld\n", name, sent, f.longestStallMs,
                    f.rssBefore / 1024.0, f.rssPeak / 1024.0, f.rssAfter / 1024.0, replaced, dropped, folded);
        std::fflush(stdout);
    };
    long sent = 0;
    // The baseline attack returns 0 at once, so this row covers just the five-second settle
    // sampling.
    Figures f = measure(*probe, window, pid, [&] { return 0L; }, sent);
    report("none (baseline)", 0, f);
    f = measure(*probe, window, pid, [&] { return textFlood(attackLength); }, sent);
    report("text flood, unregistered key", sent, f);
    f = measure(*probe, window, pid, [&] { return mutatedFlood(attackLength); }, sent);
    report("mutated frames", sent, f);
    f = measure(*probe, window, pid, [&] { return tcpStateFlood(attackLength); }, sent);
    report("TCP state flood", sent, f);

    good.stop();
    // The pause gives the station time to write the last texts to its log.
    std::this_thread::sleep_for(3s);
    const std::string textLog = findTextLog(home);
    // When no log is found, every sent message counts as missing.
    std::printf("well-behaved UAV1: %d numbered text messages sent, %d missing from its text log (%s)\n",
                good.sent(), textLog.empty() ? good.sent() : lostMessages(textLog, good.sent()),
                textLog.empty() ? "no log" : "log found");
    // kill with signal 0 sends nothing and only tests whether the process still exists.
    std::printf("station still running: %s\n", ::kill(pid, 0) == 0 ? "yes" : "no");

    ::kill(pid, SIGTERM);
    // The station gets one second to exit on SIGTERM before the SIGKILL, and waitpid then reaps
    // it.
    std::this_thread::sleep_for(1s);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::system(("rm -rf " + home).c_str());
    return 0;
}
