// What a dead stream costs: one vehicle's stream plays the RTSP test peer into
// a native window, the peer is killed, and while the stream stays stalled and
// its source keeps reconnecting the process's CPU time is measured. For
// comparison the same is measured while the stream plays, and once it is stopped. Prints the share of
// one core; run under an X server: xvfb-run -a bench_deadstream [seconds]

#include "playingstream.h"

#include <QApplication>

#include <sys/resource.h>

#include <atomic>
#include <cstdio>

namespace {

std::atomic<int> sourceErrors{0};
QtMessageHandler forwardTo = nullptr;

// Counts the reconnects that failed (each logs the source's error) and keeps
// the console quiet.
void countErrors(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QStringLiteral("stream error from source")))
        ++sourceErrors;
    else if (type >= QtCriticalMsg)
        forwardTo(type, context, message);
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Share of one core used while the event loop runs for the given time.
double coreShare(int seconds)
{
    const double cpu = cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    runUntil([] { return false; }, seconds * 1000);
    return 100.0 * (cpuSeconds() - cpu) / (double(clock.nsecsElapsed()) / 1e9);
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    forwardTo = qInstallMessageHandler(countErrors);

    PlayingStream stream;
    if (!stream.start(argc, argv, false))
        return 1;
    ShowImage &player = stream.player;
    std::printf("playing 320x240 at 25 frames/s: %.2f %% of one core\n", coreShare(seconds));
    std::fflush(stdout);

    stream.server.stop();
    if (!runUntil([&] { return player.isStalled(); }, 10000)) {
        std::fprintf(stderr, "the stream never stalled\n");
        return 1;
    }
    sourceErrors = 0;
    const double dead = coreShare(seconds);
    std::printf("dead stream, stalled and reconnecting: %.2f %% of one core over %d s (%d failed reconnects)\n", dead,
                seconds, sourceErrors.load());
    player.stop();
    std::printf("stopped, for comparison: %.2f %% of one core\n", coreShare(seconds));
    return 0;
}
