// Added latency and processor cost of the station's FFmpeg player, next to a
// plain GStreamer pipeline on the same local RTSP stream. Each picture carries
// the wall clock of its entry into the encoder (stampserver.py); the age of a
// picture is taken when the widget paints it. Processor time is given for the
// whole process and for the GUI thread alone.
//
//   bench_videolatency [measure seconds, default 6]

#include "ffmpegthread.h"
#include "ffmpegwidget.h"
#include "gstbaseline.h"
#include "stampcode.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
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

Figures runStationPlayer(const QString &url, int measureMs)
{
    FFmpegWidget widget;
    widget.resize(1280, 720);
    widget.show();
    PaintWatch watch(&widget);
    widget.setUrl(url);
    // A freshly started server sometimes misses its first client: ask again.
    QElapsedTimer sinceStart;
    sinceStart.start();
    while (!widget.hasImage() && sinceStart.elapsed() < 20000) {
        if (!widget.thread()->isRunning())
            widget.open();
        wait(100);
    }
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

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "default.debug=false");
    QApplication app(argc, argv);
    const int measureMs = (argc > 1 ? std::max(1, std::atoi(argv[1])) : 6) * 1000;
    const QString server = QStringLiteral(STAMP_SERVER);

    std::printf("%-9s %-34s %7s %8s %8s %12s %12s\n", "stream", "player", "frames", "p50 ms", "p99 ms", "CPU % core",
                "GUI % core");
    struct Format {
        const char *name;
        int width, height, fps;
    };
    for (const Format &format : {Format{"720p25", 1280, 720, 25}, Format{"1080p30", 1920, 1080, 30}}) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral("/usr/bin/python3"),
                      {server, QString::number(format.width), QString::number(format.height), QString::number(format.fps)});
        int port = 0;
        while (port == 0 && process.waitForReadyRead(20000)) {
            const QByteArray line = process.readLine().trimmed();
            if (line.startsWith("PORT "))
                port = line.mid(5).toInt();
        }
        if (port == 0) {
            std::fprintf(stderr, "stamp server did not start\n");
            return 1;
        }
        const QString url = QStringLiteral("rtsp://127.0.0.1:%1/bench").arg(port);
        const Figures ours = runStationPlayer(url, measureMs);
        const Figures reference = runBaseline(url, measureMs);
        print(format.name, "FFmpegWidget (station)", ours);
        print(format.name, "gst rtspsrc latency=0 (reference)", reference);
        std::printf("%-9s %-34s %7s %8d %8d %12.1f\n", format.name, "added by the station", "",
                    ours.p50 - reference.p50, ours.p99 - reference.p99, ours.cpuPercent - reference.cpuPercent);
        std::fflush(stdout);
        process.terminate();
        process.waitForFinished(3000);
    }
    return 0;
}
