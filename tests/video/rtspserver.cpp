/*
 * Runs a Python RTSP server as a child process with a GStreamer launch line and reads the port it
 * reports on stdout. SIGSTOP and SIGCONT on its pid make it hang and recover. kill(), also called
 * by the destructor, stops it.
 */
#include "rtspserver.h"

#include <QCoreApplication>
#include <QDir>

#include <csignal>

QString RtspServer::launchLine(int width, int height, int fps, bool bFrames, bool audioFirst)
{
    // The %1 in the encoder becomes fps as key-int-max, so there is one keyframe per second of
    // video.
    const QString encoder = bFrames
        ? QStringLiteral("x264enc speed-preset=superfast bframes=2 b-adapt=false key-int-max=%1 "
                         "! video/x-h264,profile=main")
        : QStringLiteral("x264enc tune=zerolatency speed-preset=ultrafast key-int-max=%1");
    // When audio goes first, it takes pay0 and the video becomes pay1. For example, 320, 240, 25
    // without B-frames gives a single video branch ending in "rtph264pay name=pay0 pt=96".
    const QString video = QStringLiteral("videotestsrc is-live=true pattern=ball ! video/x-raw,width=%1,height=%2,"
                                         "framerate=%3/1 ! %4 ! rtph264pay name=pay%5 pt=96")
                              .arg(width)
                              .arg(height)
                              .arg(fps)
                              .arg(encoder.arg(fps))
                              .arg(audioFirst ? 1 : 0);
    const QString audio = audioFirst
        ? QStringLiteral("audiotestsrc is-live=true ! alawenc ! rtppcmapay name=pay0 pt=8 ")
        : QString();
    return QStringLiteral("( %1%2 )").arg(audio, video);
}

RtspServer::RtspServer(const QString &launch)
{
    const QString script = qEnvironmentVariable("STATION_SOURCE_DIR") + QStringLiteral("/tests/video/rtspserver.py");
    // Only stdout is read; the server's stderr passes straight to the test's stderr.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("/usr/bin/python3"), {script, launch});
    if (!process.waitForStarted(5000))
        return;
    // If no "PORT n" line arrives within 10 s of the last output, or the process ends, port stays
    // 0 and isReady() is false.
    while (process.waitForReadyRead(10000)) {
        const QByteArray line = process.readLine().trimmed();
        if (line.startsWith("PORT ")) {
            port = line.mid(5).toInt();
            return;
        }
    }
}

RtspServer::~RtspServer()
{
    kill();
}

QString RtspServer::url() const
{
    return QStringLiteral("rtsp://127.0.0.1:%1/test").arg(port);
}

void RtspServer::freeze()
{
    ::kill(pid_t(process.processId()), SIGSTOP);
}

void RtspServer::thaw()
{
    ::kill(pid_t(process.processId()), SIGCONT);
}

void RtspServer::kill()
{
    if (process.state() == QProcess::NotRunning)
        return;
    // A stopped process does not act on SIGTERM until it is continued, so it is thawed first.
    thaw();
    process.terminate();
    // After 3 s without exiting, the server is killed with SIGKILL.
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}
