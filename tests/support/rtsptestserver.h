#pragma once
// Runs the RTSP test peer (rtsptestserver.py, Debian's gst-rtsp-server) as a
// child process on a free port of 127.0.0.1 and stops it by its process id.

#include <QProcess>
#include <QString>
#include <QStringList>

// One live H.264 test stream.
struct RtspTestStream {
    int width = 320;
    int height = 240;
    int fps = 25;
    bool bFrames = false;     // the encoder reorders frames
    bool audioFirst = false;  // an A-law audio stream comes before the video
    QString pattern = QStringLiteral("smpte");
};

class RtspTestServer
{
public:
    static QString launchLine(const RtspTestStream &stream);

    ~RtspTestServer();
    // Serves launch on mount ("/test"); without any, start() serves "/a"
    // (320x240) and "/b" (160x120).
    void addMount(const QString &mount, const QString &launch);
    // Starts the peer and waits for its port; false when it does not come up.
    // Started again after stop(), it serves on the same port.
    bool start();
    void stop();
    void freeze();  // the server stops answering, connections stay open
    void thaw();
    // "rtsp://127.0.0.1:<port>" followed by mount.
    QString url(const QString &mount) const;
    // A port on 127.0.0.1 that nothing listens on.
    static quint16 closedPort();

private:
    QStringList mounts;  // mount, launch line, mount, launch line, ...
    QProcess process;
    quint16 port = 0;
};
