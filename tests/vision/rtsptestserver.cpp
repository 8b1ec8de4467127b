#include "rtsptestserver.h"

#include <QTcpServer>

#include <csignal>

RtspTestServer::~RtspTestServer()
{
    stop();
}

bool RtspTestServer::start()
{
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(RTSP_TEST_SERVER_SCRIPT)});
    if (!process.waitForStarted(5000))
        return false;
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(10000))
            return false;
    }
    bool ok = false;
    port = QString::fromLatin1(process.readLine()).trimmed().toUShort(&ok);
    return ok && port != 0;
}

void RtspTestServer::stop()
{
    if (process.state() == QProcess::NotRunning)
        return;
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(2000);
    }
}

QString RtspTestServer::url(const QString &mount) const
{
    return QStringLiteral("rtsp://127.0.0.1:%1%2").arg(port).arg(mount);
}

quint16 RtspTestServer::closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 free = probe.serverPort();
    probe.close();
    return free;
}
