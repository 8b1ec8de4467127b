// Closing the main window with a full fleet: 127 UAVs and 128 UGVs, a few of
// them with their GStreamer stream built from the RTSP test peer (the last one
// playing, the others paused as switching vehicles leaves them), timed
// from the start of the window's destruction to its end, which deletes every
// vehicle. Run it inside a private network namespace under an X server:
//   tests/netns-run.sh tests/display-run.sh build/bench/mainwindow/bench_mainwindow_closing [streams]
#include "frmmain.h"
#include "groundstation.h"
#include "playingstream.h"
#include "privatenetwork.h"
#include "robot.h"
#include "stationconfig.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <unistd.h>

namespace {

// One closing: returns its milliseconds, or -1 when the window or the streams never came up.
double closeFleet(int argc, char **argv, const QString &url, int streams)
{
    // Each round starts with no vehicles: the last one saved its fleet.
    QFile::remove(StationConfig::defaultPath());
    auto *window = new frmMain;
    window->show();
    window->setupCommunication(argc, argv);
    if (!QTest::qWaitForWindowExposed(window, 10000))
        return -1;
    GroundStation *hub = window->fleetHub();
    const WId video = window->findChild<QWidget *>(QStringLiteral("playWidget"))->winId();
    for (int i = 1; i <= 127; ++i)
        hub->addRobot(QStringLiteral("UAV%1").arg(i), QStringLiteral("127.0.1.%1").arg(i), video);
    for (int i = 1; i <= 128; ++i)
        hub->addRobot(QStringLiteral("UGV%1").arg(i), QStringLiteral("127.0.2.%1").arg(i), video);
    const QList<Robot *> fleet = hub->robots.values();
    for (int i = 0; i < streams; ++i) {
        fleet[i]->setUrl(url);
        fleet[i]->showImage->start();
    }
    const bool playing = runUntil([&] {
        for (int i = 0; i < streams; ++i)
            if (fleet[i]->showImage->getVideoWidth() == 640)
                return false;
        return true;
    }, 20000);
    for (int i = 0; i + 1 < streams; ++i)
        fleet[i]->showImage->pause();
    QElapsedTimer clock;
    clock.start();
    delete window;
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    return playing ? ms : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    requirePrivateNetwork(argv[0]);
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    const int streams = argc > 1 ? std::atoi(argv[1]) : 3;

    RtspTestServer server;
    if (!server.start()) {
        std::fprintf(stderr, "the RTSP test server did not start\n");
        return 1;
    }
    const QString url = server.url(QStringLiteral("/a"));
    for (int built : {0, streams}) {
        const double ms = closeFleet(argc, argv, url, built);
        if (ms < 0) {
            std::fprintf(stderr, "the window or the streams never came up\n");
            return 1;
        }
        std::printf("closing the window with 255 vehicles, %d streams built: %.0f ms\n", built, ms);
        std::fflush(stdout);
    }
    return 0;
}
