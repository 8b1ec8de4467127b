/*
 * Test servers for tile downloads. TileServer encodes two one-colour tiles in memory, writes them
 * to a temporary directory and starts a Python script that serves them and prints its port as its
 * first line. The test later reads the server's request count over plain HTTP, and stop or the
 * destructor kills the process. SilentServer is a bare loopback socket on a kernel-chosen port
 * that listens but never answers. setTileServerOverride points downloads at either server through
 * the settings file.
 */
#include "tileserver.h"

#include "mapserviceconfig.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QImage>
#include <QSettings>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

QByteArray encodedTile(const char *format, const QColor &color)
{
    // The image is encoded into memory through a QBuffer, and no file is used.
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // The write counts as done only when every byte has been written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

TileServer::TileServer(const QColor &jpegColor)
    : jpegBytes(encodedTile("JPG", jpegColor))
    , pngBytes(encodedTile("PNG", Qt::blue))
{
}

TileServer::~TileServer()
{
    stop();
}

void TileServer::stop()
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(3000);
    }
}

bool TileServer::start(const QStringList &extraArguments)
{
    const QString jpegPath = dir.filePath(QStringLiteral("tile.jpg"));
    const QString pngPath = dir.filePath(QStringLiteral("tile.png"));
    if (!writeFile(jpegPath, jpegBytes) || !writeFile(pngPath, pngBytes))
        return false;
    // The script takes the two tile paths, and any extra arguments follow them.
    process.start(QStringLiteral("/usr/bin/python3"),
                  QStringList({QStringLiteral(TILESERVER_SCRIPT), jpegPath, pngPath}) + extraArguments);
    // Python starts in seconds on a busy machine.
    if (!process.waitForStarted(30000))
        return false;
    // The first full line the script prints is its port. A line that is not a number gives 0, and
    // then start fails.
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(30000))
            return false;
    }
    port = process.readLine().trimmed().toInt();
    return port > 0;
}

QString TileServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// Blocking socket calls: they work also where no event loop can run.
int TileServer::requestCount() const
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    if (!socket.waitForConnected(3000))
        return -1;
    // HTTP/1.0 makes the server close the connection after answering, so reading until no more
    // data arrives collects the whole reply.
    socket.write("GET /count HTTP/1.0\r\n\r\n");
    QByteArray answer;
    while (socket.waitForReadyRead(3000))
        answer += socket.readAll();
    answer += socket.readAll();
    // The body after the blank line is the count; -1 means no connection could be made.
    return answer.mid(answer.indexOf("\r\n\r\n") + 4).toInt();
}

void setTileServerOverride(const QString &url)
{
    // The data folder is created first so that QSettings can write its ini file there.
    QDir().mkpath(MapServiceConfig::dataFolder());
    QSettings settings(MapServiceConfig::configFile(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("MapService/TileServer"), url);
}

SilentServer::SilentServer()
{
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Value-initialising the address leaves port 0, so bind lets the kernel pick a free port,
    // which getsockname then reads back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // On any failure port stays 0, and isListening reports false.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 1) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return;
    port = ntohs(address.sin_port);
}

SilentServer::~SilentServer()
{
    if (fd >= 0)
        ::close(fd);
}

QString SilentServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}
