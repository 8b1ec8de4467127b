/*
 * Downloads map tiles from several tile services into a folder tree of zoom/column/row.jpg files.
 * A range call walks an inclusive column and row range. It builds each URL from a layer's server
 * list and pattern (layerServers, getUrl), optionally redirected to a configured host.
 * downloadImage skips tiles already stored whole, and otherwise fetchTile fetches the tile and
 * writes it, blocking in a local event loop. Each tile that gets a URL ends in one finsh signal
 * carrying its elapsed time and a failure flag; lastFailure keeps the latest failure text, and
 * stop() ends a range before its next tile.
 */
#include "mapdownload.h"

#include "mapserviceconfig.h"
#include "tileimage.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

#include <cstdlib>

namespace {

const QString kTrafficServer =
    QStringLiteral("http://its.map.baidu.com:8002/traffic/TrafficTileService");

// Tile file names are numbers (a row, or the sample tile's time stamp) with ".jpg".
bool isTileFileName(const QString &fileName)
{
    // Only digits and '-' may come before ".jpg", so negative rows and the time-stamped sample
    // name pass, while any name holding a path separator is refused.
    static const QRegularExpression pattern(QStringLiteral("^[0-9-]+\\.jpg$"));
    return pattern.match(fileName).hasMatch();
}

bool isUsableFolder(const QString &dirName)
{
    // Blank text and a file-system root are refused, so no tile is written at the root or relative
    // to an empty path.
    return !dirName.trimmed().isEmpty() && !QDir(dirName).isRoot();
}

// Why a reply brought no tile, in the operator's words; empty for a reply
// that holds one. An HTTP status outside 2xx names itself.
QString replyFailureText(QNetworkReply::NetworkError error, int status)
{
    // The HTTP status is checked first, so a 404 reply reads "HTTP 404" whatever network error Qt
    // set with it; status 0 means the reply carried no status.
    if (status != 0 && (status < 200 || status >= 300))
        return QStringLiteral("HTTP %1").arg(status);
    switch (error) {
    case QNetworkReply::NoError:
        return QString();
    case QNetworkReply::ConnectionRefusedError:
        return MapDownload::tr("连接被拒绝");
    case QNetworkReply::RemoteHostClosedError:
        return MapDownload::tr("连接被服务器关闭");
    case QNetworkReply::HostNotFoundError:
        return MapDownload::tr("找不到服务器");
    case QNetworkReply::TimeoutError:
    // When the transfer timeout set on the manager expires, the reply ends as cancelled, so both
    // cases read as a timeout.
    case QNetworkReply::OperationCanceledError:
        return MapDownload::tr("连接超时");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return MapDownload::tr("网络不可用");
    case QNetworkReply::SslHandshakeFailedError:
        return MapDownload::tr("安全连接失败");
    default:
        return MapDownload::tr("网络错误 %1").arg(int(error));
    }
}

} // namespace

MapDownload::MapDownload(QObject *parent)
    : QObject(parent)
    , transferTimeout(3000)
    , stopped(false)
    , manager(new QNetworkAccessManager(this))
    , serverOverride(MapServiceConfig::tileServerOverride())
{
    // Tile hosts answer with redirects to mirrors; follow them but never from https to http.
    manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    initUrl();
}

void MapDownload::initUrl()
{
    baiduMapServers << QStringLiteral("http://maponline.bdimg.com/tile/");
    // The map list ends with 21 servers and the image list with 16; each Tianditu list has 8 and
    // each Google list 4, so serverFrom never sees an empty list from these.
    for (int n = 0; n < 4; ++n)
        baiduMapServers << QStringLiteral("http://maponline%1.bdimg.com/tile/").arg(n);
    for (int n = 0; n < 8; ++n) {
        baiduMapServers << QStringLiteral("http://online%1.map.bdimg.com/tile/").arg(n)
                        << QStringLiteral("http://online%1.map.bdimg.com/onlinelabel/").arg(n);
        baiduImageServers << QStringLiteral("http://shangetu%1.map.bdimg.com/it/").arg(n + 1)
                          << QStringLiteral("http://maprd%1.bdimg.com/it/").arg(n);
    }
    // The token is built into every Tianditu server string, and each string ends in '&' so the
    // pattern's "x=" follows directly.
    const QString token = MapServiceConfig::tileToken();
    for (int n = 0; n < 8; ++n) {
        tianVectorServers << QStringLiteral("http://t%1.tianditu.gov.cn/DataServer?T=vec_w&tk=%2&")
                                 .arg(n)
                                 .arg(token);
        tianImageServers << QStringLiteral("http://t%1.tianditu.gov.cn/DataServer?T=img_w&tk=%2&")
                                .arg(n)
                                .arg(token);
    }
    for (int n = 0; n < 4; ++n) {
        googleMapServers << QStringLiteral("http://mt%1.google.cn/vt/lyrs=m@167000000&hl=zh-CN&gl=cn&").arg(n);
        googleSatelliteServers
            << QStringLiteral("http://mt%1.google.cn/vt/lyrs=s@167000000&hl=zh-CN&gl=cn&").arg(n);
    }
}

void MapDownload::start()
{
    stopped = false;
}

void MapDownload::stop()
{
    stopped = true;
}

void MapDownload::download()
{
    // Fetches one fixed vector tile (column 3429, row 1676, level 12) into the application folder,
    // named by a time stamp of digits and dashes that isTileFileName accepts; finsh reports zoom
    // 1.
    reloadServerOverride();
    const QString url = redirectToOverride(
        QStringLiteral("%1x=%2&y=%3&l=%4").arg(tianVectorServers.at(1)).arg(3429).arg(1676).arg(12));
    const QString dirName = QStringLiteral("%1/").arg(QCoreApplication::applicationDirPath());
    const QString fileName =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss-zzz")) + QStringLiteral(".jpg");
    downloadImage(url, dirName, fileName, 1);
}

QString MapDownload::serverFrom(const QStringList &servers) const
{
    // A random server per tile spreads requests over the list; the list must be non-empty, since a
    // modulo by zero is undefined.
    return servers.at(std::rand() % servers.size());
}

QString MapDownload::redirectToOverride(const QString &url) const
{
    // Only scheme, host and port are replaced; the path and query, token included, stay. An
    // override without a port gives -1, which clears the port.
    if (serverOverride.isEmpty())
        return url;
    QUrl target(url, QUrl::TolerantMode);
    target.setScheme(serverOverride.scheme());
    target.setHost(serverOverride.host());
    target.setPort(serverOverride.port());
    // Braces stay readable: tile templates carry "{x}" placeholders.
    return target.toString(QUrl::FullyEncoded)
        .replace(QLatin1String("%7B"), QLatin1String("{"))
        .replace(QLatin1String("%7D"), QLatin1String("}"));
}

// Writes the URL pattern through `pattern`, whose four arguments are server, x, y and zoom, and
// returns null, leaving `pattern` untouched, for a pair with no layer. Map types other than 3 and
// 4 all reach the switch, where downType 0 and 2 share one list with different styles, as 1 and 3
// do.
const QStringList *MapDownload::layerServers(int mapType, int downType, QString *pattern) const
{
    if (mapType == 3) {
        if (downType != 0 && downType != 1)
            return nullptr;
        *pattern = QStringLiteral("%1x=%2&y=%3&l=%4");
        return downType == 0 ? &tianVectorServers : &tianImageServers;
    }
    if (mapType == 4) {
        if (downType != 0 && downType != 1)
            return nullptr;
        *pattern = QStringLiteral("%1x=%2&y=%3&z=%4&s=Galil");
        return downType == 0 ? &googleMapServers : &googleSatelliteServers;
    }
    switch (downType) {
    case 0:
        *pattern = QStringLiteral("%1?qt=tile&x=%2&y=%3&z=%4&styles=pl");
        return &baiduMapServers;
    case 1:
        *pattern = QStringLiteral("%1u=x=%2;y=%3;z=%4;v=009;type=sate&fm=46");
        return &baiduImageServers;
    case 2:
        *pattern = QStringLiteral("%1?qt=tile&x=%2&y=%3&z=%4&styles=sl");
        return &baiduMapServers;
    case 3:
        *pattern = QStringLiteral("%1u=x=%2;y=%3;z=%4;v=009;type=web&fm=44");
        return &baiduImageServers;
    default:
        return nullptr;
    }
}

QString MapDownload::getUrl(int mapType, int downType, int x, int y, int zoom)
{
    // Traffic tiles come from one server, not a list; the current time in milliseconds makes each
    // URL different.
    if (mapType != 3 && mapType != 4 && downType == 4)
        return redirectToOverride(QStringLiteral("%1?x=%2&y=%3&level=%4&time=%5&label=web&v=017")
                                      .arg(kTrafficServer).arg(x).arg(y).arg(zoom)
                                      .arg(QDateTime::currentMSecsSinceEpoch()));
    QString pattern;
    const QStringList *servers = layerServers(mapType, downType, &pattern);
    // An empty URL makes downloadImage return without emitting finsh, so a range on an unsupported
    // layer produces no signals.
    if (!servers)
        return QString();
    return redirectToOverride(pattern.arg(serverFrom(*servers)).arg(x).arg(y).arg(zoom));
}

QStringList MapDownload::tileUrlTemplates(int mapType, int downType)
{
    reloadServerOverride();
    QString pattern;
    const QStringList *servers = layerServers(mapType, downType, &pattern);
    QStringList templates;
    if (!servers)
        return templates;
    for (const QString &server : *servers) {
        // The multi-argument arg fills all four places in one pass, so inserted text is not
        // scanned again for %-markers. With an override, all Tianditu servers collapse to one URL,
        // and the check keeps a single copy.
        const QString url = redirectToOverride(pattern.arg(server, QStringLiteral("{x}"), QStringLiteral("{y}"),
                                                           QStringLiteral("{z}")));
        if (!templates.contains(url))
            templates << url;
    }
    return templates;
}

void MapDownload::reloadServerOverride()
{
    serverOverride = MapServiceConfig::tileServerOverride();
}

QString MapDownload::lastFailure() const
{
    return failure;
}

void MapDownload::download(const QString &path, int mapType, int downType, int xmin, int xmax,
                           int ymin, int ymax, int zoom)
{
    if (!isUsableFolder(path)) {
        qWarning() << "MapDownload: no tile folder given, nothing downloaded";
        return;
    }
    // A tile server set in the settings applies from the next range on.
    reloadServerOverride();
    // 64-bit loop counters: xmax or ymax at INT_MAX must still end the loop.
    for (qint64 x = xmin; x <= xmax; ++x) {
        // Column is the outer loop and row the inner; stop is read before each tile, so a tile
        // already in flight still finishes and is reported.
        for (qint64 y = ymin; y <= ymax; ++y) {
            if (stopped)
                return;
            const QString url = getUrl(mapType, downType, int(x), int(y), zoom);
            // For example, column 3429, row 1676 at zoom 12 is stored as path/12/3429/1676.jpg.
            const QString dirName = QStringLiteral("%1/%2/%3/").arg(path).arg(zoom).arg(x);
            const QString fileName = QStringLiteral("%1.jpg").arg(y);
            downloadImage(url, dirName, fileName, zoom);
        }
    }
}

void MapDownload::downloadBaiDu(const QString &path, int downType, int xmin, int xmax, int ymin,
                                int ymax, int zoom)
{
    download(path, 0, downType, xmin, xmax, ymin, ymax, zoom);
}

void MapDownload::downloadTian(const QString &path, int downType, int xmin, int xmax, int ymin,
                               int ymax, int zoom)
{
    download(path, 3, downType, xmin, xmax, ymin, ymax, zoom);
}

void MapDownload::downloadGoogle(const QString &path, int downType, int xmin, int xmax, int ymin,
                                 int ymax, int zoom)
{
    download(path, 4, downType, xmin, xmax, ymin, ymax, zoom);
}

void MapDownload::downloadImage(const QString &url, const QString &dirName, const QString &fileName,
                                int zoom)
{
    if (url.isEmpty())
        return;
    QElapsedTimer timer;
    timer.start();
    const QString filePath = dirName + fileName;
    // Every exit reports through here. An empty reason means success, and failure keeps only
    // non-empty reasons, so lastFailure still returns the latest failure after later tiles
    // succeed.
    const auto report = [&](const QString &reason) {
        if (!reason.isEmpty())
            failure = reason;
        emit finsh(url, dirName, fileName, zoom, int(timer.elapsed()), !reason.isEmpty());
    };

    // Checked before the disk is touched, so a refused path never creates a folder.
    if (!isUsableFolder(dirName) || !isTileFileName(fileName)) {
        qWarning() << "MapDownload: refused tile path" << filePath;
        report(tr("瓦片路径无效"));
        return;
    }

    QFile existing(filePath);
    if (existing.exists()) {
        // A stored tile counts only if it reads back as a complete image; an empty or cut file is
        // fetched again, and fetchTile replaces it.
        if (existing.open(QIODevice::ReadOnly) && isCompleteTileImage(existing.readAll())) {
            qDebug() << filePath + QStringLiteral("文件存在!!!");
            report(QString());
            return;
        }
        qDebug() << "MapDownload: stored tile is empty or broken, fetching it again:" << filePath;
    }

    // Checked after the stored-tile test, so after quitting, tiles already on disk are still
    // reported as present.
    if (abandoned) {
        report(tr("程序正在退出"));
        return;
    }
    if (!QDir().mkpath(dirName)) {
        qWarning() << "MapDownload: cannot create tile folder" << dirName;
        report(tr("无法创建目录 %1").arg(dirName));
        return;
    }
    report(fetchTile(url, filePath));
}

QString MapDownload::fetchTile(const QString &url, const QString &filePath)
{
    manager->setTransferTimeout(transferTimeout);
    QNetworkReply *reply = manager->get(QNetworkRequest(QUrl(url, QUrl::TolerantMode)));
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished will not emit finished again, so the loop is entered only
    // while the reply is still running.
    if (!reply->isFinished())
        loop.exec();
    if (!reply->isFinished()) {
        // The application is leaving and ended every event loop: the tile in
        // flight is dropped, never stored half received.
        reply->abort();
        abandoned = true;
        stopped = true;
    }

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QString replyFailure = replyFailureText(reply->error(), status.isValid() ? status.toInt() : 0);
    const QByteArray body = replyFailure.isEmpty() ? reply->readAll() : QByteArray();
    reply->deleteLater();

    if (!replyFailure.isEmpty())
        return replyFailure;
    if (!isCompleteTileImage(body))
        return body.isEmpty() ? tr("服务器返回空内容") : tr("服务器返回的不是完整图片");
    // Written beside and renamed into place, so a tile is never seen half
    // written; no sync to disk, which would cost more than the download.
    const QString partPath = filePath + QStringLiteral(".part");
    QFile file(partPath);
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(body) == body.size()
                         && file.flush();
    file.close();
    // QFile::rename does not overwrite an existing file, so the broken copy left from
    // downloadImage is removed first; if any step fails, the .part file is dropped.
    if (written && (!QFile::exists(filePath) || QFile::remove(filePath)) && QFile::rename(partPath, filePath))
        return QString();
    qWarning() << "MapDownload: cannot write tile" << filePath << file.errorString();
    QFile::remove(partPath);
    return tr("无法写入 %1").arg(filePath);
}
