#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

class QNetworkAccessManager;

// Fetches map tiles one at a time into the offline tile store
// (base/zoom/column/row.jpg), waiting for each reply in a nested event loop so
// the caller's window stays live. Every handled tile is reported by `finsh`.
class MapDownload : public QObject
{
    Q_OBJECT
public:
    explicit MapDownload(QObject *parent = nullptr);

    // Every server of a provider's layer as a tile address with "{x}", "{y}"
    // and "{z}" in place of the tile's numbers, through the tile server of the
    // settings when one is set: what the online map page loads.
    QStringList tileUrlTemplates(int mapType, int downType);
    // Why the last tile reported with error true failed ("连接被拒绝",
    // "HTTP 404", ...); read it in the receiver of `finsh`.
    QString lastFailure() const;
    // True once the application ended the event loops during a download: it
    // is leaving, and nothing more is fetched or reported to the operator.
    bool isAbandoned() const { return abandoned; }

signals:
    void finsh(const QString &url, const QString &dirName, const QString &fileName, int zoom,
               int useTime, bool error);

private slots:
    void initUrl();

public slots:
    void start();
    void stop();
    void download();
    QString getUrl(int mapType, int downType, int x, int y, int zoom);
    void download(const QString &path, int mapType, int downType, int xmin, int xmax, int ymin,
                  int ymax, int zoom);
    void downloadBaiDu(const QString &path, int downType, int xmin, int xmax, int ymin, int ymax,
                       int zoom);
    void downloadTian(const QString &path, int downType, int xmin, int xmax, int ymin, int ymax,
                      int zoom);
    void downloadGoogle(const QString &path, int downType, int xmin, int xmax, int ymin, int ymax,
                        int zoom);
    void downloadImage(const QString &url, const QString &dirName, const QString &fileName, int zoom);

private:
    QString serverFrom(const QStringList &servers) const;
    QString redirectToOverride(const QString &url) const;
    void reloadServerOverride();
    // The servers and the address pattern of a provider's layer; null for a
    // layer the provider does not have.
    const QStringList *layerServers(int mapType, int downType, QString *pattern) const;
    // Fetches and stores one tile; empty on success, else why it failed.
    QString fetchTile(const QString &url, const QString &filePath);

    int transferTimeout;
    bool stopped;
    // Set when the application ended the event loops while a tile was in
    // flight: it is leaving, so no request is made any more.
    bool abandoned = false;
    QNetworkAccessManager *manager;
    QStringList baiduMapServers;
    QStringList baiduImageServers;
    QStringList tianVectorServers;
    QStringList tianImageServers;
    QStringList googleMapServers;
    QStringList googleSatelliteServers;
    QUrl serverOverride;
    QString failure;
};
