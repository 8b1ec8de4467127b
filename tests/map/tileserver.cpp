#include "tileserver.h"

#include "mapserviceconfig.h"

#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>

namespace {

QByteArray encodedTile(const char *format, Qt::GlobalColor color)
{
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

TileServer::TileServer()
    : jpegBytes(encodedTile("JPG", Qt::red))
    , pngBytes(encodedTile("PNG", Qt::blue))
{
}

TileServer::~TileServer()
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(3000);
    }
}

bool TileServer::start()
{
    const QString jpegPath = dir.filePath(QStringLiteral("tile.jpg"));
    const QString pngPath = dir.filePath(QStringLiteral("tile.png"));
    if (!writeFile(jpegPath, jpegBytes) || !writeFile(pngPath, pngBytes))
        return false;
    process.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral(TILESERVER_SCRIPT), jpegPath, pngPath});
    if (!process.waitForStarted(5000))
        return false;
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(5000))
            return false;
    }
    port = process.readLine().trimmed().toInt();
    return port > 0;
}

QString TileServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

int TileServer::requestCount() const
{
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(baseUrl() + QStringLiteral("/count"))));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const int count = reply->readAll().toInt();
    delete reply;
    return count;
}

void setTileServerOverride(const QString &url)
{
    QDir().mkpath(MapServiceConfig::dataFolder());
    QSettings settings(MapServiceConfig::configFile(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("MapService/TileServer"), url);
}
