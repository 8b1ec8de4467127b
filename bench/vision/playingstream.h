#pragma once
// What the video benchmarks share: the event loop run until a condition holds,
// and one vehicle's stream playing the RTSP test peer into a native window.

#include "rtsptestserver.h"
#include "showimage.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>

// Runs the event loop, sleeping between events, until done() or the time is up.
inline bool runUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

struct PlayingStream {
    RtspTestServer server;
    QWidget window;
    ShowImage player;

    // Plays the peer's 320x240 mount; false, with the reason printed, when no
    // frame arrives.
    bool start(int argc, char **argv, bool record)
    {
        if (!server.start()) {
            std::fprintf(stderr, "the RTSP test server did not start\n");
            return false;
        }
        window.setAttribute(Qt::WA_NativeWindow);
        window.resize(320, 240);
        window.show();
        player.setParams(argc, argv, server.url(QStringLiteral("/a")), window.winId());
        player.setRecordVideo(record);
        player.start();
        if (!runUntil([this] { return player.getVideoWidth() == 320; }, 15000)) {
            std::fprintf(stderr, "no frames arrived\n");
            return false;
        }
        return true;
    }
};
