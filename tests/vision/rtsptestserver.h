#pragma once
// Runs the RTSP test peer (rtsptestserver.py) as a child process on a free
// port of 127.0.0.1 and stops it by its process id.

#include <QProcess>
#include <QString>

class RtspTestServer
{
public:
    ~RtspTestServer();
    // Starts the peer and waits for its port; false when it does not come up.
    bool start();
    void stop();
    // "rtsp://127.0.0.1:<port>" followed by mount ("/a" 320x240, "/b" 160x120).
    QString url(const QString &mount) const;
    // A port on 127.0.0.1 that nothing listens on.
    static quint16 closedPort();

private:
    QProcess process;
    quint16 port = 0;
};
