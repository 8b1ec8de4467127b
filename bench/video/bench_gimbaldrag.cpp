// The operator drags on the video in manual gimbal mode for a few seconds,
// through the real main window, on both video routes. Printed: the GUI
// thread's longest stall and its 99th percentile (a watcher thread asks the
// GUI thread every 2 ms to answer) and its processor share, first for as long
// with no drag; and what the test vehicle on 127.0.0.1 received: gimbal
// commands per second, the most in any one second, and the shortest gap
// between two of them. On a busy machine the stalls include the time the GUI
// thread waits for a processor; its share shows the work it does itself.
//
// It binds the station's fixed ports and needs a display for the window's web
// view: run it as
//   tests/netns-run.sh tests/display-run.sh build/bench/video/bench_gimbaldrag [seconds, default 5]

#include "ffmpegwidget.h"
#include "frmmain.h"
#include "imageoperationwidget.h"
#include "imagewidget.h"
#include "vehiclepeer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <time.h>
#include <vector>

namespace {

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

template <class T> T *widget(const QObject &window, const char *name)
{
    T *found = window.findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no widget %s", name);
    return found;
}

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// How long the GUI thread takes to run a call posted from another thread, and
// how busy it is meanwhile; started and stopped on the GUI thread.
class StallWatch
{
public:
    void start()
    {
        cpu0 = threadSeconds();
        wall.start();
        running = true;
        watcher = std::thread([this] {
            while (running) {
                const auto posted = std::chrono::steady_clock::now();
                QMetaObject::invokeMethod(qApp, [this, posted] {
                    const auto waited = std::chrono::steady_clock::now() - posted;
                    stalls.push_back(std::chrono::duration<double, std::milli>(waited).count());
                }, Qt::QueuedConnection);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    void stop()
    {
        running = false;
        watcher.join();
        wait(50);  // the last answers
        busyPercent = 100.0 * (threadSeconds() - cpu0) / (wall.elapsed() / 1000.0);
    }
    double busyPercent = 0;
    double longest() const { return stalls.empty() ? 0 : *std::max_element(stalls.begin(), stalls.end()); }
    double percentile99() const
    {
        std::vector<double> sorted = stalls;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    }

private:
    std::atomic<bool> running{false};
    std::thread watcher;
    double cpu0 = 0;
    QElapsedTimer wall;
    std::vector<double> stalls;  // GUI thread only
};

struct Figures {
    double longestStall = 0;
    double stall99 = 0;
    double guiPercent = 0;
    int commands = 0;
    double perSecond = 0;
    int busiestSecond = 0;
    double shortestGapMs = 0;
};

// Presses in manual mode, moves the pointer at 100 Hz along a circle for the
// given time, releases; `send` delivers each mouse event where the route wants it.
Figures drag(VehiclePeer &peer, int seconds, QPoint centre, const std::function<void(QMouseEvent &)> &send)
{
    std::vector<qint64> arrivals;
    QElapsedTimer clock;
    clock.start();
    const int before = peer.received.size();
    auto connection = QObject::connect(&peer, &VehiclePeer::frameReceived, [&] {
        for (int i = before + int(arrivals.size()); i < peer.received.size(); ++i) {
            GimbalControl control;
            arrivals.push_back(peer.received.at(i).as(control) ? clock.elapsed() : -1);
        }
    });

    StallWatch watch;
    watch.start();
    QMouseEvent press(QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    send(press);
    QTimer mover;
    int step = 0;
    QObject::connect(&mover, &QTimer::timeout, [&] {
        ++step;
        const QPoint at = centre + QPoint(int(120 * std::cos(step * 0.05)), int(80 * std::sin(step * 0.05)));
        QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        send(move);
    });
    mover.start(10);
    wait(seconds * 1000);
    mover.stop();
    QMouseEvent release(QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    send(release);
    wait(600);  // the last commands reach the vehicle
    watch.stop();
    QObject::disconnect(connection);

    Figures f;
    f.longestStall = watch.longest();
    f.stall99 = watch.percentile99();
    f.guiPercent = watch.busyPercent;
    std::vector<qint64> times;
    for (qint64 t : arrivals)
        if (t >= 0)
            times.push_back(t);
    f.commands = int(times.size());
    if (times.size() > 1)
        f.perSecond = (times.size() - 1) / ((times.back() - times.front()) / 1000.0);
    f.shortestGapMs = 1e9;
    for (size_t i = 0; i < times.size(); ++i) {
        if (i > 0)
            f.shortestGapMs = std::min(f.shortestGapMs, double(times[i] - times[i - 1]));
        const auto inSecond = std::upper_bound(times.begin(), times.end(), times[i] + 999) - (times.begin() + long(i));
        f.busiestSecond = std::max(f.busiestSecond, int(inSecond));
    }
    if (times.size() < 2)
        f.shortestGapMs = 0;
    return f;
}

// The same watch with the window left alone, for comparison.
Figures idle(int seconds)
{
    StallWatch watch;
    watch.start();
    wait(seconds * 1000);
    watch.stop();
    Figures f;
    f.longestStall = watch.longest();
    f.stall99 = watch.percentile99();
    f.guiPercent = watch.busyPercent;
    return f;
}

void print(const char *route, const Figures &f)
{
    std::printf("%-20s %12.1f %12.1f %10.1f %10d %10.1f %10d %12.0f\n", route, f.longestStall, f.stall99,
                f.guiPercent, f.commands, f.perSecond, f.busiestSecond, f.shortestGapMs);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_LOGGING_RULES", "default.debug=false");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    VehiclePeer peer;
    if (!peer.listen()) {
        std::fprintf(stderr, "the test vehicle cannot listen on 127.0.0.1:8889\n");
        return 1;
    }
    frmMain window;
    window.resize(1600, 900);
    window.show();
    static char name[] = "bench_gimbaldrag";
    static char *args[] = {name, nullptr};
    window.setupCommunication(1, args);
    widget<QLineEdit>(window, "lineEdit_ip")->setText(QStringLiteral("127.0.0.1"));
    widget<QLineEdit>(window, "lineEdit_name")->setText(QStringLiteral("UAV1"));
    emit widget<QAbstractButton>(window, "btnAddRobot")->clicked();
    widget<QAbstractButton>(window, "select_all_id_checkbox")->click();
    widget<QAbstractButton>(window, "btnReconnect")->click();
    wait(1000);

    auto *page = window.findChild<ImageWidget *>();
    page->pushButtonManual()->click();
    wait(300);

    std::printf("%-20s %12s %12s %10s %10s %10s %10s %12s\n", "route", "stall max ms", "stall p99 ms", "GUI % core",
                "commands", "per s", "max in 1 s", "min gap ms");
    QWidget *overlay = page->imageOperationWidget();
    print("FFmpeg, no drag", idle(seconds));
    print("FFmpeg overlay", drag(peer, seconds, QPoint(overlay->width() / 2, overlay->height() / 2),
                                 [overlay](QMouseEvent &e) { QApplication::sendEvent(overlay, &e); }));

    // The GStreamer route: the window forwards its own mouse events to the label.
    widget<QAbstractButton>(window, "radioButton_gsteramer")->click();
    wait(500);
    QWidget *player = page->playWidget();
    const QPoint centre = player->mapTo(&window, QPoint(player->width() / 2, player->height() / 2));
    print("GStreamer, no drag", idle(seconds));
    print("GStreamer label", drag(peer, seconds, centre, [&window](QMouseEvent &e) {
              QMouseEvent copy(e.type(), e.pos(), window.mapToGlobal(e.pos()), e.button(), e.buttons(), e.modifiers());
              QApplication::sendEvent(&window, &copy);
          }));
    return 0;
}
