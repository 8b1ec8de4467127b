// Memory of one vehicle's stream while the recording branch is linked (nothing
// pulls from it), then across repeated rebuilds. Prints the resident set size;
// run under an X server: xvfb-run -a bench_showimage_memory [seconds] [rebuilds]
// Each rebuild starts new streaming threads, and glibc gives threads arenas of
// their own: compare with MALLOC_ARENA_MAX=2 before reading growth as a leak.

#include "rtsptestserver.h"
#include "showimage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

long residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

// Runs the event loop (bus draining) until done() or the time is up.
bool runUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? atoi(argv[1]) : 30;
    const int rebuilds = argc > 2 ? atoi(argv[2]) : 40;

    RtspTestServer server;
    if (!server.start()) {
        std::fprintf(stderr, "the RTSP test server did not start\n");
        return 1;
    }
    QWidget window;
    window.setAttribute(Qt::WA_NativeWindow);
    window.resize(320, 240);
    window.show();

    ShowImage player;
    player.setParams(argc, argv, server.url(QStringLiteral("/a")), window.winId());
    player.setRecordVideo(true);
    player.start();
    if (!runUntil([&] { return player.getVideoWidth() == 320; }, 15000)) {
        std::fprintf(stderr, "no frames arrived\n");
        return 1;
    }

    std::printf("recording branch linked, nothing pulling from it\n");
    const long startKb = residentKb();
    for (int s = 0; s <= seconds; s += 5) {
        std::printf("  t=%3ds  rss=%ld kB  (%+ld kB)\n", s, residentKb(), residentKb() - startKb);
        std::fflush(stdout);
        runUntil([] { return false; }, 5000);
    }

    std::printf("rebuilds (start while streaming)\n");
    const long rebuildKb = residentKb();
    for (int i = 1; i <= rebuilds; ++i) {
        player.start();
        runUntil([&] { return player.getState() == 4; }, 10000);
        runUntil([] { return false; }, 250);
        if (i % 10 == 0) {
            std::printf("  rebuild %3d  rss=%ld kB  (%+ld kB)\n", i, residentKb(), residentKb() - rebuildKb);
            std::fflush(stdout);
        }
    }
    player.stop();
    return 0;
}
