#pragma once
// Runs tests/video/rtspserver.py (Debian's gst-rtsp-server) on 127.0.0.1 for
// one test: started on construction, stopped by its process id.

#include <QProcess>
#include <QString>

class RtspServer
{
public:
    // A live H.264 stream of a moving ball; with bFrames the encoder reorders;
    // with audioFirst an A-law audio stream comes before the video.
    static QString launchLine(int width, int height, int fps, bool bFrames, bool audioFirst = false);

    explicit RtspServer(const QString &launch);
    ~RtspServer();

    bool isReady() const { return port > 0; }
    QString url() const;
    void freeze();   // the server stops answering, connections stay open
    void thaw();
    void kill();

private:
    QProcess process;
    int port = 0;
};
