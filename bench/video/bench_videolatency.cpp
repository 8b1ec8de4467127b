// Added latency and processor cost of the station's two video routes (the
// FFmpeg player and the vehicle's GStreamer pipeline), next to a plain
// GStreamer pipeline on the same local RTSP stream. Each picture carries the
// wall clock of its entry into the encoder (stampserver.py); its age is taken
// when the FFmpeg widget paints it, when the GStreamer route's picture shows in
// its window (read back from the X server every 4 ms), and when the plain
// pipeline hands it over. Processor time is given for the whole process and,
// for the FFmpeg player, for the GUI thread alone. Last, the player's cost
// while it keeps asking for a stream whose server has gone.
//
//   xvfb-run -a bench_videolatency [measure seconds, default 6]
// Without an X display the GStreamer route is left out.

#include "ffmpegthread.h"
#include "ffmpegwidget.h"
#include "gstbaseline.h"
#include "showimage.h"
#include "stampcode.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kWarmupMs = 2500;

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

double guiThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

struct Figures {
    size_t frames = 0;
    int p50 = 0;
    int p99 = 0;
    double cpuPercent = 0;
    double guiPercent = -1;  // not measured
};

Figures summarise(std::vector<int32_t> ages, double cpu, double wall)
{
    Figures f;
    f.frames = ages.size();
    if (!ages.empty()) {
        std::sort(ages.begin(), ages.end());
        f.p50 = ages[ages.size() / 2];
        f.p99 = ages[std::min(ages.size() - 1, ages.size() * 99 / 100)];
    }
    f.cpuPercent = wall > 0 ? 100.0 * cpu / wall : 0;
    return f;
}

// Processor and wall time between start() and stop(), both called on the GUI thread.
struct Window {
    double cpu0 = 0, cpu = 0, gui0 = 0, gui = 0, wall = 0;
    QElapsedTimer timer;
    void start()
    {
        cpu0 = cpuSeconds();
        gui0 = guiThreadSeconds();
        timer.start();
    }
    void stop()
    {
        cpu = cpuSeconds() - cpu0;
        gui = guiThreadSeconds() - gui0;
        wall = timer.elapsed() / 1000.0;
    }
};

// Reads the time stamp of every picture the widget paints.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(FFmpegWidget *widget) : widget(widget) { widget->installEventFilter(this); }
    std::vector<int32_t> *sink = nullptr;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        const QImage &image = widget->shownImage();
        if (event->type() == QEvent::Paint && sink && image.cacheKey() != lastKey) {
            lastKey = image.cacheKey();
            uint32_t stamp = 0;
            if (stampcode::read(image.constBits(), int(image.bytesPerLine()), image.width(), stamp))
                sink->push_back(stampcode::ageMs(stamp));
        }
        return false;
    }

private:
    FFmpegWidget *widget;
    qint64 lastKey = 0;
};

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A freshly started server sometimes misses its first client: ask again.
void playUntilShown(FFmpegWidget &widget, const QString &url)
{
    widget.setUrl(url);
    QElapsedTimer sinceStart;
    sinceStart.start();
    while (!widget.hasImage() && sinceStart.elapsed() < 20000) {
        if (!widget.thread()->isRunning())
            widget.open();
        wait(100);
    }
}

Figures runStationPlayer(const QString &url, int measureMs)
{
    FFmpegWidget widget;
    widget.resize(1280, 720);
    widget.show();
    PaintWatch watch(&widget);
    playUntilShown(widget, url);
    wait(kWarmupMs);
    std::vector<int32_t> ages;
    Window window;
    window.start();
    watch.sink = &ages;
    wait(measureMs);
    watch.sink = nullptr;
    window.stop();
    widget.close();
    Figures figures = summarise(ages, window.cpu, window.wall);
    figures.guiPercent = 100.0 * window.gui / window.wall;
    return figures;
}

// The route a vehicle's ShowImage plays into a native window.
Figures runGStreamerRoute(const QString &url, int measureMs)
{
    QWidget video;
    video.setAttribute(Qt::WA_NativeWindow);
    video.resize(1280, 720);
    video.show();
    ShowImage image;
    static char name[] = "bench_videolatency";
    static char *args[] = {name, nullptr};
    image.setParams(1, args, url, video.winId());
    image.play();
    std::vector<int32_t> *sink = nullptr;
    uint32_t shown = 0;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const QImage strip = video.screen()->grabWindow(video.winId(), 0, 0, video.width(), 32).toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        uint32_t stamp = 0;
        if (!stampcode::read(strip.constBits(), int(strip.bytesPerLine()), strip.width(), stamp) || stamp == shown)
            return;
        shown = stamp;
        if (sink)
            sink->push_back(stampcode::ageMs(stamp));
    });
    poll.start(4);
    QElapsedTimer sinceStart;
    sinceStart.start();
    while (shown == 0 && sinceStart.elapsed() < 20000)
        wait(100);
    wait(kWarmupMs);
    std::vector<int32_t> ages;
    Window window;
    window.start();
    sink = &ages;
    wait(measureMs);
    sink = nullptr;
    window.stop();
    poll.stop();
    image.stop();
    return summarise(ages, window.cpu, window.wall);
}

// The player's processor share while its stream's server is gone.
double deadStreamCpuPercent(const QString &url, QProcess &server, int measureMs)
{
    FFmpegWidget widget;
    widget.resize(1280, 720);
    widget.show();
    playUntilShown(widget, url);
    server.kill();
    server.waitForFinished(3000);
    wait(1000);
    Window window;
    window.start();
    wait(measureMs);
    window.stop();
    widget.close();
    return 100.0 * window.cpu / window.wall;
}

Figures runBaseline(const QString &url, int measureMs)
{
    std::vector<int32_t> ages;
    Window window;
    runGstBaseline(url.toStdString(), kWarmupMs, measureMs, ages, [&](bool start) {
        if (start)
            window.start();
        else
            window.stop();
    });
    return summarise(ages, window.cpu, window.wall);
}

void print(const char *stream, const char *player, const Figures &f)
{
    std::printf("%-9s %-34s %7zu %8d %8d %12.1f", stream, player, f.frames, f.p50, f.p99, f.cpuPercent);
    if (f.guiPercent >= 0)
        std::printf(" %12.1f", f.guiPercent);
    std::printf("\n");
}

// Starts stampserver.py for one format; empty when it does not come up.
QString startStampServer(QProcess &process, int width, int height, int fps)
{
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(STAMP_SERVER), QString::number(width),
                                                       QString::number(height), QString::number(fps)});
    int port = 0;
    while (port == 0 && process.waitForReadyRead(20000)) {
        const QByteArray line = process.readLine().trimmed();
        if (line.startsWith("PORT "))
            port = line.mid(5).toInt();
    }
    return port ? QStringLiteral("rtsp://127.0.0.1:%1/bench").arg(port) : QString();
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "default.debug=false");
    QTemporaryDir home;  // the GStreamer route makes its folders there
    qputenv("HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    const int measureMs = (argc > 1 ? std::max(1, std::atoi(argv[1])) : 6) * 1000;
    const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");

    std::printf("%-9s %-34s %7s %8s %8s %12s %12s\n", "stream", "player", "frames", "p50 ms", "p99 ms", "CPU % core",
                "GUI % core");
    struct Format {
        const char *name;
        int width, height, fps;
    };
    for (const Format &format : {Format{"720p25", 1280, 720, 25}, Format{"1080p30", 1920, 1080, 30}}) {
        QProcess process;
        const QString url = startStampServer(process, format.width, format.height, format.fps);
        if (url.isEmpty()) {
            std::fprintf(stderr, "stamp server did not start\n");
            return 1;
        }
        const Figures ours = runStationPlayer(url, measureMs);
        const Figures gstRoute = x11 ? runGStreamerRoute(url, measureMs) : Figures();
        const Figures reference = runBaseline(url, measureMs);
        print(format.name, "FFmpeg route (FFmpegWidget)", ours);
        if (x11)
            print(format.name, "GStreamer route (ShowImage)", gstRoute);
        else
            std::printf("%-9s %-34s needs an X display\n", format.name, "GStreamer route (ShowImage)");
        print(format.name, "gst rtspsrc latency=0 (reference)", reference);
        std::printf("%-9s %-34s %7s %8d %8d %12.1f\n", format.name, "FFmpeg route over the reference", "",
                    ours.p50 - reference.p50, ours.p99 - reference.p99, ours.cpuPercent - reference.cpuPercent);
        std::fflush(stdout);
        process.terminate();
        process.waitForFinished(3000);
    }

    QProcess process;
    const QString url = startStampServer(process, 1280, 720, 25);
    if (!url.isEmpty())
        std::printf("%-9s %-34s %7s %8s %8s %12.1f\n", "gone", "FFmpeg route asking again", "", "", "",
                    deadStreamCpuPercent(url, process, measureMs * 2));
    return 0;
}
