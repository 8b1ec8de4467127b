// What the planar chart page costs the GUI thread in the real station: 255
// vehicles (127 UAVs, 128 UGVs) on loopback send their state at 50 Hz each
// while the station runs its own timers, and the GUI thread's CPU time is read
// over equal spans: before the chart was ever opened, with the chart shown,
// after leaving it, and after leaving it while a recording of every vehicle
// runs. Also prints how often the chart reached the screen.
//
// Needs an X display (the web map) and the station's fixed ports:
//   tests/netns-run.sh tests/display-run.sh build/bench/mainwindow/bench_mainwindow_chartcost [seconds]
#include "apphelpers.h"
#include "appinit.h"
#include "frmmain.h"
#include "groundstation.h"
#include "privatenetwork.h"
#include "stationconfig.h"
#include "stationmain.h"
#include "vehiclepeer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <qcustomplot.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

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

// The fleet, on a thread of its own: one test vehicle that plays every
// vehicle, each moving on a circle of its own and sending its state at 50 Hz
// (paced every millisecond), and takes the station's commands.
class Fleet : public QThread
{
protected:
    void run() override
    {
        VehiclePeer peer;
        peer.listen();
        const int vehicles = kUavs + kUgvs;
        const double rate = vehicles * kRateHz;
        QElapsedTimer clock;
        clock.start();
        long sent = 0;
        UAVState uav;
        uav.mode = "OFFBOARD";
        uav.connected = uav.armed = uav.odom_valid = true;
        uav.battery_percetage = 0.9f;
        UGVState ugv;
        QTimer pace;
        pace.setTimerType(Qt::PreciseTimer);
        QObject::connect(&pace, &QTimer::timeout, [&] {
            const double t = clock.nsecsElapsed() / 1e9;
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            const int32_t sec = int32_t(std::chrono::duration_cast<std::chrono::seconds>(now).count());
            const int32_t nsec = int32_t(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() % 1000000000);
            for (; sent < long(t * rate); ++sent) {
                const int k = int(sent % vehicles);
                const double a = 0.3 * t + k;
                const float x = float(10 * std::cos(a)) + k % 16 * 3.0f, y = float(10 * std::sin(a)) + k / 16 * 3.0f;
                if (k < kUavs) {
                    uav.uav_id = uint8_t(k + 1);
                    uav.stamp_sec = sec;
                    uav.stamp_nsec = nsec;
                    uav.position = {x, y, 5};
                    uav.attitude = {0, 0, float(a)};
                    peer.sendMulticast(uav, uav.uav_id);
                } else {
                    const int number = k - kUavs + 1;
                    ugv.ugv_id = uint8_t(number);
                    ugv.stamp_sec = sec;
                    ugv.stamp_nsec = nsec;
                    ugv.position = {x, y, 0};
                    ugv.attitude = {0, 0, float(a)};
                    peer.sendMulticast(ugv, -number);
                }
            }
        });
        pace.start(1);
        exec();
    }
};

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
    requirePrivateNetwork(argv[0]);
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

    Fleet fleet;
    fleet.start();
    frmMain window;
    centerOnScreen(&window);
    window.show();
    window.setupCommunication(argc, argv);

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

    fleet.quit();
    fleet.wait();
    // Closing a station of 255 vehicles is not measured here and takes long:
    // leave without it.
    home.remove();
    std::_Exit(0);
}
