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
    bool fetchTile(const QString &url, const QString &filePath);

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
};
