#pragma once

#include "vehiclelayer.h"

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <QWidget>

class QCheckBox;
class QHideEvent;
class QLabel;
class QProgressBar;
class QShowEvent;
class MapBaiDu;
class MapDownload;
class WebView;
class frmMapBaiDuForm;

// The map page on the main window's map tab: the web map with its vehicle
// markers and tracks, a control row, and the panel for offline tile downloads.
class frmMapBaiDu : public QWidget
{
    Q_OBJECT
public:
    explicit frmMapBaiDu(QWidget *parent = nullptr);
    ~frmMapBaiDu() override;

    void retranslate();
    void addRobotMarker(const QVector<int> &ids, const QVector<QString> &names);
    void updateRobotPosition(const QString &name, double longitude, double latitude, int yaw);

signals:
    void updateRobots();
    void mapLonAndLat(QPointF);

private slots:
    void initForm();
    void loadMap(int type);
    void getBounds();
    void getCount(const QString &txtPointLeftBottom, const QString &txtPointRightTop);
    void onLoadBtnClicked();
    void selectAllBtnClicked();
    void selectNoneBtnClicked();
    void pathBtnClicked();
    void downBtnClicked();
    void stopBtnClicked();
    void clearBtnClicked();
    void pathCurrentIndex(int index);
    void receiveDataFromJs(const QString &type, const QVariant &data);
    void runJs(const QString &js);
    void finsh(const QString &url, const QString &dirName, const QString &fileName, int zoom, int useTime,
               bool error);
    void mapDevice();
    void refreshAllRobotsPositonBtnClicked();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void initConnect();
    void initTable();
    void regionBoundsTimedOut(const QString &region);
    // A row's tiles that failed for good in this run, shown on its bar.
    void showRowFailures(int row, int failures);
    void matchBackdrop();

    frmMapBaiDuForm *ui;
    WebView *webView = nullptr;
    MapBaiDu *mapBaiDu = nullptr;
    MapDownload *mapDownload = nullptr;
    int retryCount = 0;
    QStringList failedUrls;
    QList<QCheckBox *> zoomCheckBoxes;
    QList<QLabel *> tileCountLabels;
    QList<QProgressBar *> progressBars;
    QList<QPoint> minTiles;
    QList<QPoint> maxTiles;
    QList<qint64> tileCounts;
    QList<int> rowFailures;
    // Why the run's first tile failed for good.
    QString firstFailure;
    bool areaCounted = false;
    QString rectLeftBottom;
    QString rectRightTop;
    VehicleLayer vehicles;
    QString tileDirs[3];
    // Region whose boundary the page was asked for, and its outline's box once answered.
    QString pendingRegion;
    QString regionLeftBottom;
    QString regionRightTop;
};
