// What the planar chart page costs the GUI thread in the real station: 255
// vehicles (127 UAVs, 128 UGVs) on loopback send their state at 50 Hz each
// while the station runs its own timers, and the GUI thread's CPU time is read
// over equal spans: before the chart was ever opened, with the chart shown,
// after leaving it, and after leaving it while a recording of every vehicle
// runs. Also prints how often the chart reached the screen.
//
// Needs an X display (the web map) and the station's fixed ports:
//   xvfb-run -a tests/netns-run.sh build/bench/mainwindow/bench_mainwindow_chartcost [seconds]
#include "apphelpers.h"
#include "appinit.h"
#include "frmmain.h"
#include "groundstation.h"
#include "stationconfig.h"
#include "stationmain.h"
#include "wirecodec.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <qcustomplot.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

namespace {

constexpr int kUavs = 127;
constexpr int kUgvs = 128;
constexpr double kRateHz = 50;

using Clock = std::chrono::steady_clock;

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

QByteArray fleetConfig()
{
    QByteArray text;
    QTextStream out(&text);
    out << "[AllRobot]\nRobotCount=" << kUavs + kUgvs << "\n";
    for (int i = 0; i < kUavs + kUgvs; ++i) {
        const bool uav = i < kUavs;
        const int number = uav ? i + 1 : i - kUavs + 1;
        out << "Robot" << i << "Id=" << (uav ? number : -number) << "\nRobot" << i << "Ip=127.0.0.1\nRobot" << i
            << "Type=" << (uav ? "UAV" : "UGV") << "\nRobot" << i << "Name=" << (uav ? "UAV" : "UGV") << number << "\n";
    }
    // Connected vehicles are the ones the chart shows.
    out << "auto_connect=true\n";
    out.flush();
    return text;
}

// The fleet: every vehicle moves on a circle of its own and sends its state
// by multicast from loopback, paced in 1 ms slices.
void sendFleet(const std::atomic<bool> &running)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(55555);
    ::inet_pton(AF_INET, "224.0.0.88", &to.sin_addr);
    in_addr loopback{};
    ::inet_pton(AF_INET, "127.0.0.1", &loopback);
    ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &loopback, sizeof loopback);
    const int vehicles = kUavs + kUgvs;
    const double rate = vehicles * kRateHz;
    const auto start = Clock::now();
    std::string frame;
    UAVState uav;
    uav.mode = "OFFBOARD";
    uav.connected = uav.armed = uav.odom_valid = true;
    uav.battery_percetage = 0.9f;
    UGVState ugv;
    for (long i = 0; running; ++i) {
        const auto due = start + std::chrono::nanoseconds(static_cast<int64_t>(i * 1e9 / rate));
        if (Clock::now() < due)
            std::this_thread::sleep_until(due);
        const int k = int(i % vehicles);
        const double t = std::chrono::duration<double>(Clock::now() - start).count();
        const double a = 0.3 * t + k;
        const float x = float(10 * std::cos(a)) + k % 16 * 3.0f, y = float(10 * std::sin(a)) + k / 16 * 3.0f;
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        const int32_t sec = int32_t(std::chrono::duration_cast<std::chrono::seconds>(now).count());
        const int32_t nsec = int32_t(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() % 1000000000);
        frame.clear();
        if (k < kUavs) {
            uav.uav_id = uint8_t(k + 1);
            uav.stamp_sec = sec;
            uav.stamp_nsec = nsec;
            uav.position = {x, y, 5};
            uav.attitude = {0, 0, float(a)};
            wire::encodeFrame(uav, uav.uav_id, frame);
        } else {
            const int number = k - kUavs + 1;
            ugv.ugv_id = uint8_t(number);
            ugv.stamp_sec = sec;
            ugv.stamp_nsec = nsec;
            ugv.position = {x, y, 0};
            ugv.attitude = {0, 0, float(a)};
            wire::encodeFrame(ugv, uint8_t(256 - number), frame);
        }
        ::sendto(fd, frame.data(), frame.size(), 0, reinterpret_cast<sockaddr *>(&to), sizeof to);
    }
    ::close(fd);
}

// Takes the station's commands on the vehicles' command port and drops them,
// so that connecting the fleet succeeds as with real vehicles.
void sinkCommands(const std::atomic<bool> &running)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(8889);
    ::inet_pton(AF_INET, "127.0.0.1", &at.sin_addr);
    if (::bind(listener, reinterpret_cast<sockaddr *>(&at), sizeof at) != 0 || ::listen(listener, 512) != 0) {
        ::close(listener);
        return;
    }
    std::vector<pollfd> fds{{listener, POLLIN, 0}};
    char buffer[4096];
    while (running) {
        if (::poll(fds.data(), fds.size(), 50) <= 0)
            continue;
        for (size_t i = fds.size(); i-- > 0;) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            if (fds[i].fd == listener) {
                const int client = ::accept(listener, nullptr, nullptr);
                if (client >= 0)
                    fds.push_back({client, POLLIN, 0});
            } else if (::read(fds[i].fd, buffer, sizeof buffer) <= 0) {
                ::close(fds[i].fd);
                fds.erase(fds.begin() + long(i));
            }
        }
    }
    for (const pollfd &fd : fds)
        ::close(fd.fd);
}

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

template <class W = QAbstractButton> W *child(frmMain &window, const char *name)
{
    W *found = window.findChild<W *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no widget %s", name);
    return found;
}

} // namespace

int main(int argc, char *argv[])
{
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication::setAttribute(Qt::AA_Use96Dpi);
    QApplication app(argc, argv);
    AppInit::Instance()->start();
    setStationFont();
    setUtf8Codec(true);

    QDir().mkpath(QFileInfo(StationConfig::defaultPath()).absolutePath());
    QFile config(StationConfig::defaultPath());
    if (!config.open(QIODevice::WriteOnly) || config.write(fleetConfig()) < 0)
        return 1;
    config.close();

    std::atomic<bool> running{true};
    std::thread sink([&] { sinkCommands(running); });
    frmMain window;
    centerOnScreen(&window);
    window.show();
    window.setupCommunication(argc, argv);
    std::thread fleet([&] { sendFleet(running); });

    // What reaches the screen: the chart widget's paint events.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } painted;
    window.findChild<QCustomPlot *>()->installEventFilter(&painted);
    auto measure = [&](const char *what) {
        painted.paints = 0;
        const double cpu = threadCpuSeconds();
        const auto wall = Clock::now();
        runFor(seconds * 1000);
        const double span = std::chrono::duration<double>(Clock::now() - wall).count();
        std::printf("%-44s GUI thread %5.1f %% of a core   chart redrawn %5.1f times/s\n", what,
                    100 * (threadCpuSeconds() - cpu) / span, painted.paints / span);
        std::fflush(stdout);
    };

    runFor(3000);  // the fleet reaches every vehicle, start-up settles
    std::printf("%d vehicles on the chart, %d states/s\n", int(window.fleetHub()->robots.size()),
                int((kUavs + kUgvs) * kRateHz));
    std::fflush(stdout);
    measure("chart never opened");

    // The chart as the recording buttons bring it up.
    child<QTabWidget>(window, "tabWidget_2")->setCurrentWidget(child<QWidget>(window, "tab_2"));
    child(window, "btnMain")->click();
    child(window, "tbtnMain2")->click();
    runFor(1000);
    measure("chart shown");

    child(window, "tbtnMain1")->click();
    runFor(1000);
    measure("chart left (hidden)");

    child<QComboBox>(window, "comboBox")->setCurrentIndex(1);
    child<QLineEdit>(window, "robot_point_counttime_value")->setText(QString::number(10 * seconds));
    child<QLineEdit>(window, "robot_point_interval_value")->setText(QStringLiteral("10"));
    child(window, "plane_robot_point_start_btn")->click();
    child(window, "tbtnMain1")->click();
    runFor(1000);
    measure("chart hidden, recording every vehicle at 10 Hz");

    running = false;
    fleet.join();
    sink.join();
    return 0;
}
