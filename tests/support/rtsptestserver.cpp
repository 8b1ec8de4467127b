/*
 * Builds GStreamer launch lines for test streams and runs the Python RTSP peer as a child process.
 * start() passes the mounts as arguments and reads the port from the peer's first output line.
 * stop() sends SIGTERM and then kills the peer if it is still running. freeze() and thaw() pause
 * and resume the peer with SIGSTOP and SIGCONT, so its sockets stay open while it is paused.
 */
#include "rtsptestserver.h"

#include <QTcpServer>

#include <csignal>

QString RtspTestServer::launchLine(const RtspTestStream &s)
{
    // key-int-max is later filled in with the frame rate, so a 25 fps stream asks for a key frame
    // at least every 25 frames. The other encoder form adds two B-frames and a main-profile caps
    // filter.
    const QString encoder = s.bFrames
        ? QStringLiteral("x264enc speed-preset=superfast bframes=2 b-adapt=false key-int-max=%1 "
                         "! video/x-h264,profile=main")
        : QStringLiteral("x264enc tune=zerolatency speed-preset=ultrafast key-int-max=%1");
    // The defaults give "( videotestsrc is-live=true pattern=smpte !
    // video/x-raw,width=320,height=240,framerate=25/1 ! x264enc ... ! rtph264pay name=pay0 pt=96
    // )". With audioFirst, the audio payloader takes pay0 and the video moves to pay1.
    const QString video = QStringLiteral("videotestsrc is-live=true pattern=%1 ! video/x-raw,width=%2,height=%3,"
                                         "framerate=%4/1 ! %5 ! rtph264pay name=pay%6 pt=96")
                              .arg(s.pattern)
                              .arg(s.width)
                              .arg(s.height)
                              .arg(s.fps)
                              .arg(encoder.arg(s.fps))
                              .arg(s.audioFirst ? 1 : 0);
    const QString audio = s.audioFirst
        ? QStringLiteral("audiotestsrc is-live=true ! alawenc ! rtppcmapay name=pay0 pt=8 ")
        : QString();
    return QStringLiteral("( %1%2 )").arg(audio, video);
}

RtspTestServer::~RtspTestServer()
{
    stop();
}

void RtspTestServer::addMount(const QString &mount, const QString &launch)
{
    mounts << mount << launch;
}

bool RtspTestServer::start()
{
    if (mounts.isEmpty()) {
        // An empty mount list gets two default streams; mounts added before start() replace both.
        addMount(QStringLiteral("/a"), launchLine({}));
        RtspTestStream small;
        small.width = 160;
        small.height = 120;
        addMount(QStringLiteral("/b"), launchLine(small));
    }
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A server started again comes back on the port its clients know.
    if (port != 0) {
        // The port is passed on only after a first start has learned it; the very first start lets
        // the peer choose.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("RTSP_TEST_PORT"), QString::number(port));
        process.setProcessEnvironment(env);
    }
    process.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral(RTSP_TEST_SERVER_SCRIPT)} + mounts);
    // Python, GObject and GStreamer start in seconds on a busy machine.
    if (!process.waitForStarted(30000))
        return false;
    // canReadLine waits for a complete line, because one readyRead can bring only part of the port
    // number.
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(30000))
            return false;
    }
    bool ok = false;
    // A first line that is not a number leaves ok false and the port 0. A later restart then asks
    // for a free port again.
    port = QString::fromLatin1(process.readLine()).trimmed().toUShort(&ok);
    return ok && port != 0;
}

void RtspTestServer::stop()
{
    if (process.state() == QProcess::NotRunning)
        return;
    // A stopped process does not act on SIGTERM until it is continued, so a frozen peer is thawed
    // first.
    thaw();
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    if (!process.waitForFinished(5000)) {
        // The peer gets 5 seconds to end on SIGTERM and 2 more after a kill.
        process.kill();
        process.waitForFinished(2000);
    }
}

void RtspTestServer::freeze()
{
    ::kill(static_cast<pid_t>(process.processId()), SIGSTOP);
}

void RtspTestServer::thaw()
{
    ::kill(static_cast<pid_t>(process.processId()), SIGCONT);
}

QString RtspTestServer::url(const QString &mount) const
{
    return QStringLiteral("rtsp://127.0.0.1:%1%2").arg(port).arg(mount);
}

quint16 RtspTestServer::closedPort()
{
    QTcpServer probe;
    // Port 0 asks the system for a free port. Closing the probe leaves that port with no listener,
    // until something else takes it.
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 free = probe.serverPort();
    probe.close();
    return free;
}
