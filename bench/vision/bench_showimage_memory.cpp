// Memory of one vehicle's stream while the recording branch is linked (nothing
// pulls from it), then across repeated rebuilds. Prints the resident set size;
// run under an X server: xvfb-run -a bench_showimage_memory [seconds] [rebuilds]
// Each rebuild starts new streaming threads, and glibc gives threads arenas of
// their own: compare with MALLOC_ARENA_MAX=2 before reading growth as a leak.

#include "playingstream.h"

#include <QApplication>
#include <QFile>

#include <cstdio>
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

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? atoi(argv[1]) : 30;
    const int rebuilds = argc > 2 ? atoi(argv[2]) : 40;

    PlayingStream stream;
    if (!stream.start(argc, argv, true))
        return 1;
    ShowImage &player = stream.player;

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
