/*
 * Runs the map tab. A web view shows a page built by MapBaiDu. VehicleLayer turns vehicle updates
 * into scripts run in that page, and the page reports back through receiveDataFromJs. The first
 * show queues mapDevice, which builds the page with the online tile sources, or with none when
 * offline. For offline tiles, an area (the visible bounds, a named region's outline or a drawn
 * rectangle) goes through getCount, which fills the per-zoom rows. downBtnClicked then hands each
 * ticked row to MapDownload, and finsh advances that row's bar as tiles finish or fail for good.
 */
#include "frmmapbaidu.h"

#include "frmmapbaiduform.h"
#include "jsliteral.h"
#include "mapbaidu.h"
#include "mapcoordinates.h"
#include "mapdownload.h"
#include "mappagemessage.h"
#include "pageimages.h"
#include "mapserviceconfig.h"
#include "tilespan.h"
#include "webview.h"

#include "apphelpers.h"
#include "messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTime>
#include <QTimer>

#include <climits>

namespace {

// The page is requested once per process, on the first show of the form.
bool pageRequested = false;

// Wall-clock time with milliseconds, for example 14:03:07 250, put in front of the download log
// lines.
QString timeStamp()
{
    return QTime::currentTime().toString(QStringLiteral("hh:mm:ss zzz"));
}

} // namespace

// The index into tileDirs matches cboxDownType's index and the layer number given to MapDownload.
// Both rectangle corners start at "0,0", which onLoadBtnClicked reads as no rectangle drawn.
frmMapBaiDu::frmMapBaiDu(QWidget *parent)
    : QWidget(parent)
    , ui(new frmMapBaiDuForm)
    , rectLeftBottom(QStringLiteral("0,0"))
    , rectRightTop(QStringLiteral("0,0"))
    , tileDirs{QStringLiteral("/config/tiles"), QStringLiteral("/config/tiles_hybrid"),
               QStringLiteral("/config/tiles_self")}
{
    // setupUi must come first, because initForm and initTable use the form's widgets and its map
    // grid.
    ui->setupUi(this);
    initForm();
    initTable();
    initConnect();
    // The download panel starts hidden, and mapDownloadsBtn toggles it.
    ui->widgetRight->setVisible(false);
    setStyleSheet(QStringLiteral("QLabel{font:12px;}"));
    ui->widgetRight->setProperty("widget", QStringLiteral("map_widget_right"));
    ui->widget->setProperty("widget", QStringLiteral("map_widget"));
    setProperty("widget", QStringLiteral("map"));
    // The mode row stays hidden, so cboxType keeps index 0 unless code changes it.
    ui->labType->setVisible(false);
    ui->cboxType->setVisible(false);
}

frmMapBaiDu::~frmMapBaiDu()
{
    delete ui;
}

void frmMapBaiDu::initForm()
{
    mapBaiDu = new MapBaiDu(this);
    mapDownload = new MapDownload(this);
    // Every finished or failed tile reaches finsh through this string-based connection. The
    // signatures must match MapDownload's signal exactly, or the connection fails at run time.
    connect(mapDownload, SIGNAL(finsh(QString, QString, QString, int, int, bool)), this,
            SLOT(finsh(QString, QString, QString, int, int, bool)));
    webView = new WebView(this);
    webView->setBgColor(QColor(48, 48, 48));
    // The view is given the form's map grid, whose margins setupUi sets to zero.
    webView->setLayout(ui->gridLayout);
    connect(webView, SIGNAL(receiveDataFromJs(QString, QVariant)), this, SLOT(receiveDataFromJs(QString, QVariant)));
    // A new page (the first, or another after the online/offline choice)
    // starts without markers: the vehicles come back where they were as soon
    // as its script can take them, whether or not its tiles ever arrive.
    connect(webView, &WebView::pageReady, this, [this]() {
        // VehicleLayer keeps the vehicle state, so a fresh page is rebuilt from its redraw scripts
        // alone.
        for (const QString &script : vehicles.redraw())
            runJs(script);
    });
    // A tile folder is longer than the field: the whole path shows on hover.
    connect(ui->txtPath, &QLineEdit::textChanged, ui->txtPath, &QWidget::setToolTip);
    // The folder field starts on the first tile folder, which matches the first entry of the
    // download type combo.
    ui->txtPath->setText(MapServiceConfig::dataFolder() + tileDirs[0]);
    // Switching between online and offline (or changing the hidden mode combo) rebuilds the whole
    // page through mapDevice.
    connect(ui->cboxMap, SIGNAL(currentIndexChanged(int)), this, SLOT(mapDevice()));
    connect(ui->cboxType, SIGNAL(currentIndexChanged(int)), this, SLOT(mapDevice()));
}

void frmMapBaiDu::initConnect()
{
    connect(ui->refreshAllRobotsPositonBtn, SIGNAL(clicked()), this, SLOT(refreshAllRobotsPositonBtnClicked()));
    connect(ui->btnLoad, SIGNAL(clicked()), this, SLOT(onLoadBtnClicked()));
    connect(ui->btnSelectAll, SIGNAL(clicked()), this, SLOT(selectAllBtnClicked()));
    connect(ui->btnSelectNone, SIGNAL(clicked()), this, SLOT(selectNoneBtnClicked()));
    connect(ui->btnDown, SIGNAL(clicked()), this, SLOT(downBtnClicked()));
    connect(ui->btnStop, SIGNAL(clicked()), this, SLOT(stopBtnClicked()));
    connect(ui->btnPath, SIGNAL(clicked()), this, SLOT(pathBtnClicked()));
    connect(ui->btnClear, SIGNAL(clicked()), this, SLOT(clearBtnClicked()));
    connect(ui->mapDownloadsBtn, &QAbstractButton::clicked, this,
            [this]() { ui->widgetRight->setVisible(!ui->widgetRight->isVisible()); });
    // Picking a download type moves the folder field to that layer's folder.
    connect(ui->cboxDownType, SIGNAL(currentIndexChanged(int)), this, SLOT(pathCurrentIndex(int)));
}

void frmMapBaiDu::initTable()
{
    QTableWidget *table = ui->tableWidget;
    // The columns are the zoom checkbox, the tile count and the progress bar.
    table->setColumnCount(3);
    table->setHorizontalHeaderLabels({tr("级别"), tr("瓦片数"), tr("进度")});
    table->setColumnWidth(0, 60);
    table->setColumnWidth(1, 60);
    table->setColumnWidth(2, 30);
    setupTableView(table, 25, false, false, true);
    table->setStyleSheet(QStringLiteral("QCheckBox{padding:0px 0px 0px 6px;}"));
    followSelectionInCellWidgets(table);
    // There is one row per zoom from kFirstTileZoom to kLastTileZoom, and row i is zoom i +
    // kFirstTileZoom. The seven lists filled below are all indexed by that same row.
    const int rows = kLastTileZoom - kFirstTileZoom + 1;
    table->setRowCount(rows);
    for (int i = 0; i < rows; ++i) {
        // The zoom is shown two digits wide with a leading zero, so 5 shows as 05.
        auto *check = new QCheckBox(tr("%1级").arg(i + kFirstTileZoom, 2, 10, QLatin1Char('0')));
        zoomCheckBoxes << check;
        table->setCellWidget(i, 0, check);
        auto *count = new QLabel(QStringLiteral("0"));
        count->setAlignment(Qt::AlignCenter);
        tileCountLabels << count;
        table->setCellWidget(i, 1, count);
        auto *bar = new QProgressBar;
        bar->setAlignment(Qt::AlignCenter);
        progressBars << bar;
        table->setCellWidget(i, 2, bar);
        // The spans stay zero until an area is counted. Until then areaCounted keeps
        // downBtnClicked from starting with ticked rows.
        minTiles << QPoint(0, 0);
        maxTiles << QPoint(0, 0);
        tileCounts << 0;
        rowFailures << 0;
    }
}

void frmMapBaiDu::retranslate()
{
    ui->retranslateUi(this);
}

void frmMapBaiDu::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    matchBackdrop();
    // pageRequested lives at file scope, so only the first show in the process builds the page.
    // The call is queued, so the show completes before the page build starts.
    if (!pageRequested) {
        pageRequested = true;
        QMetaObject::invokeMethod(this, "mapDevice", Qt::QueuedConnection);
    }
    // Every show asks for a marker refresh two seconds later.
    QTimer::singleShot(2000, this, SLOT(refreshAllRobotsPositonBtnClicked()));
}

void frmMapBaiDu::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
}

void frmMapBaiDu::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A new look re-polishes every widget; the enclosing ones may come after
    // this form, so the colour is read once they all have theirs.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        QTimer::singleShot(0, this, [this]() { matchBackdrop(); });
}

// Where the page paints nothing (the rounded corners of the map, the moment
// before it loads) the web view shows its own background colour: that of the
// panel the map stands on in the current look, not a dark patch. A
// transparent background is no way out: the engine then stacks the view
// above every widget, the tab bar and the message badge among them.
void frmMapBaiDu::matchBackdrop()
{
    // webView is null only until initForm has created the view.
    if (!webView)
        return;
    // Walks up from the map's container to the first ancestor that paints its own background,
    // either styled or auto-filled, and takes that ancestor's background-role colour. If none
    // does, the form's window colour is used.
    for (const QWidget *w = ui->widget; w; w = w->parentWidget()) {
        if (w->testAttribute(Qt::WA_StyledBackground) || w->autoFillBackground()) {
            webView->setBgColor(w->palette().color(w->backgroundRole()));
            return;
        }
    }
    webView->setBgColor(palette().color(QPalette::Window));
}

void frmMapBaiDu::runJs(const QString &js)
{
    webView->runJs(js);
}

void frmMapBaiDu::mapDevice()
{
    // Resets the builder, then builds a new page. The 1 passed to loadMap is not used.
    mapBaiDu->reset();
    loadMap(1);
}

void frmMapBaiDu::loadMap(int type)
{
    Q_UNUSED(type)
    const QString pageFolder = MapServiceConfig::dataFolder() + QStringLiteral("/config");
    const QString path = QStringLiteral("%1/map_web.html").arg(pageFolder);
    // The vehicle marker the page names beside itself ships with the station.
    for (const QString &file : installPageImages(pageFolder))
        qWarning() << "frmMapBaiDu: cannot install the map picture" << file;
    qDebug() << "url:" << QStringLiteral("file:///") + path;
    mapBaiDu->setShowTrafficControl(false);
    mapBaiDu->setShowMapTypeControl(true);
    mapBaiDu->setShowNavigationControl(false);
    mapBaiDu->setShowOverlayTool(true);
    mapBaiDu->setShowScaleControl(true);
    // Every new page opens at zoom 19 on this fixed centre, whatever the map showed before.
    mapBaiDu->setMapZoom(19);
    mapBaiDu->setMapCenterPoint(QStringLiteral("103.86750856196782,30.787346433721805"));
    // Index 1 of cboxMap is the offline entry. The same test chooses the boundary script in
    // onLoadBtnClicked.
    const bool offline = ui->cboxMap->currentIndex() == 1;
    mapBaiDu->setMapLocal(offline);
    const int mapType = ui->cboxType->currentIndex();
    mapBaiDu->setMapType(uchar(mapType));
    if (mapType == 3)
        mapBaiDu->setMapCenterCity(QStringLiteral("上海"));
    mapBaiDu->setSaveFile(false);
    mapBaiDu->setFileName(path);
    // The HTML is produced in memory (setSaveFile false) and loaded below with path passed as its
    // base.
    const QString html = mapBaiDu->newMap();

    // Online, each tile layer loads from the map service's tile servers (or
    // the tile server of the settings, read anew for every page) and falls
    // back to the stored tile; offline it shows the store alone and the page
    // reaches no server at all.
    QJsonObject sources;
    QStringList servers;
    if (!offline) {
        // Each layer is keyed by the last part of its folder name, so /config/tiles_hybrid gives
        // tiles_hybrid, and maps to its server templates as a JSON array.
        for (int layer = 0; layer < 3; ++layer) {
            const QStringList templates = mapDownload->tileUrlTemplates(0, layer);
            sources.insert(tileDirs[layer].section(QLatin1Char('/'), -1), QJsonArray::fromStringList(templates));
            servers += templates;
        }
    }
    // Offline, both stay empty: the view gets no reachable servers and the page gets {} as its
    // tile sources.
    webView->setReachableServers(servers);
    webView->setStartupScript(QStringLiteral("window.STATION_TILE_SOURCES = %1;")
                                  .arg(QString::fromUtf8(QJsonDocument(sources).toJson(QJsonDocument::Compact))));
    qDebug() << "baseUrl:" << path;
    webView->load(QString(), html, path);
}

void frmMapBaiDu::addRobotMarker(const QVector<int> &ids, const QVector<QString> &names)
{
    // Each call returns the scripts that bring the page's markers in line with the layer's state.
    for (const QString &script : vehicles.addRobotMarker(ids, names))
        runJs(script);
}

void frmMapBaiDu::updateRobotPosition(const QString &name, double longitude, double latitude, int yaw)
{
    for (const QString &script : vehicles.updateRobotPosition(name, longitude, latitude, yaw))
        runJs(script);
}

void frmMapBaiDu::refreshAllRobotsPositonBtnClicked()
{
    // Redraws the markers, asks the owner for fresh positions through updateRobots, and runs the
    // layer's centring script one second later.
    runJs(vehicles.refresh());
    emit updateRobots();
    QTimer::singleShot(1000, this, [this]() { runJs(vehicles.centreScript()); });
}

void frmMapBaiDu::clearBtnClicked()
{
    // Along with the overlays, the stored rectangle goes back to the "0,0" marker, so a later load
    // of a drawn area reports that none is drawn.
    runJs(QStringLiteral("clearAll();"));
    runJs(QStringLiteral("removePolyline();"));
    rectLeftBottom = QStringLiteral("0,0");
    rectRightTop = QStringLiteral("0,0");
}

void frmMapBaiDu::getBounds()
{
    // The answer arrives later, as a "bounds" message.
    runJs(QStringLiteral("getBounds()"));
}

void frmMapBaiDu::receiveDataFromJs(const QString &type, const QVariant &data)
{
    // Messages that carry null data are dropped before they are logged.
    if (data.isNull())
        return;
    qDebug() << "frmMapBaiDu" << type << data;
    const QString text = data.toString();
    MapPageMessage::Area area;
    // Visible bounds are counted at once. A drawn rectangle is only stored and is counted on load.
    if (type == QLatin1String("bounds")) {
        if (!MapPageMessage::readBounds(text, &area)) {
            qDebug() << "frmMapBaiDu: malformed bounds dropped";
            return;
        }
        getCount(area.leftBottom, area.rightTop);
        ui->tableWidget->scrollToBottom();
    } else if (type == QLatin1String("marker")) {
        QPointF point;
        if (!MapPageMessage::readPoint(text, &point)) {
            qDebug() << "frmMapBaiDu: marker message without a point dropped";
            return;
        }
        // The clicked point is converted by bd09ToWgs84 before it leaves the map.
        emit mapLonAndLat(bd09ToWgs84(point));
    } else if (type == QLatin1String("rectangle")) {
        if (!MapPageMessage::readRectangle(text, &area)) {
            qDebug() << "frmMapBaiDu: malformed rectangle dropped";
            return;
        }
        rectLeftBottom = area.leftBottom;
        rectRightTop = area.rightTop;
    } else if (type == QLatin1String("boundary") && !pendingRegion.isEmpty()) {
        if (!MapPageMessage::readBoundaryBox(text, &area)) {
            qDebug() << "frmMapBaiDu: malformed boundary dropped";
            return;
        }
        regionLeftBottom = area.leftBottom;
        regionRightTop = area.rightTop;
    }
}

void frmMapBaiDu::getCount(const QString &txtPointLeftBottom, const QString &txtPointRightTop)
{
    QPointF a;
    QPointF b;
    if (!MapPageMessage::readPoint(txtPointLeftBottom, &a) || !MapPageMessage::readPoint(txtPointRightTop, &b)) {
        qDebug() << "frmMapBaiDu: area corners are not positions:" << txtPointLeftBottom << txtPointRightTop;
        return;
    }
    // tileSpans gives, for each zoom row, the minimum and maximum tile corners and their count.
    const QVector<TileSpan> spans = tileSpans(a, b);
    for (int row = 0; row < spans.size(); ++row) {
        const TileSpan &span = spans.at(row);
        // A progress bar counts in int; a row beyond that cannot be downloaded (see downBtnClicked).
        progressBars.at(row)->setRange(0, int(qMin<qint64>(span.count, INT_MAX)));
        progressBars.at(row)->setValue(0);
        showRowFailures(row, 0);
        tileCountLabels.at(row)->setText(QString::number(span.count));
        minTiles[row] = span.min;
        maxTiles[row] = span.max;
        // The count is kept as qint64 and not capped, so downBtnClicked can still refuse rows
        // beyond INT_MAX.
        tileCounts[row] = span.count;
    }
    areaCounted = true;
}

void frmMapBaiDu::onLoadBtnClicked()
{
    // These tr calls use the same "frmMapBaiDu" context as the combo's items in retranslateUi, so
    // the text comparison holds in any language.
    const QString kind = ui->cboxMapArea->currentText();
    if (kind == tr("可视区域")) {
        runJs(QStringLiteral("getBounds()"));
    } else if (kind == tr("行政区域")) {
        const QString region = ui->cboxCityName->currentText().trimmed();
        if (region.isEmpty()) {
            showInfoBox(tr("请输入行政区域名称"));
            return;
        }
        // Old corners are cleared so that a boundary left from an earlier request cannot be
        // counted for this one.
        pendingRegion = region;
        regionLeftBottom.clear();
        regionRightTop.clear();
        // Online the page's boundary service answers with the region's own
        // outline and reports it. Offline the page draws whatever outline it
        // holds and reports nothing: the region's outline is loaded first,
        // and the drawn outline reported here.
        if (ui->cboxMap->currentIndex() == 1)
            runJs(QStringLiteral("BMap._internal.loadOutline(%1, function(outline){if (!outline) return;"
                                 "addBoundary(%1, true, false);"
                                 "var paths = map.getOverlays().filter(function(o){return o instanceof BMap.Polygon;})"
                                 ".map(function(o){return getPathPoints(o.getPath()).join(';');});"
                                 "if (paths.length) receiveData('boundary', paths.join('|'));});")
                      .arg(jsString(region)));
        else
            runJs(QStringLiteral("addBoundary(%1, true, false);").arg(jsString(region)));
        // One second later the answer, if it came, is counted. Capturing region lets a timer left
        // over from an earlier request see that it is stale.
        QTimer::singleShot(1000, this, [this, region]() { regionBoundsTimedOut(region); });
    } else if (rectLeftBottom != QLatin1String("0,0") || rectRightTop != QLatin1String("0,0")) {
        getCount(rectLeftBottom, rectRightTop);
        ui->tableWidget->scrollToBottom();
    } else {
        showInfoBox(tr("请先框选一个矩形"));
    }
}

// The region's own outline gives the area; an outline that did not come is
// reported, never replaced by whatever the map shows.
void frmMapBaiDu::regionBoundsTimedOut(const QString &region)
{
    // A timer whose region is no longer pending, because it was already handled or replaced, does
    // nothing.
    if (pendingRegion != region)
        return;
    pendingRegion.clear();
    // regionLeftBottom is set only by a boundary message that arrived within the second.
    if (!regionLeftBottom.isEmpty()) {
        getCount(regionLeftBottom, regionRightTop);
        ui->tableWidget->scrollToBottom();
    } else {
        showInfoBox(tr("未找到行政区域“%1”的边界，请改用可视区域或框选区域").arg(region));
    }
}

void frmMapBaiDu::selectAllBtnClicked()
{
    for (QCheckBox *box : qAsConst(zoomCheckBoxes))
        box->setChecked(true);
}

void frmMapBaiDu::selectNoneBtnClicked()
{
    for (QCheckBox *box : qAsConst(zoomCheckBoxes))
        box->setChecked(false);
}

void frmMapBaiDu::pathBtnClicked()
{
    // The dialog starts at the working directory. Cancelling returns an empty path and leaves the
    // field as it was.
    const QString path = QFileDialog::getExistingDirectory(this, tr("选择文件夹"), QStringLiteral("."),
                                                           QFileDialog::ShowDirsOnly);
    if (!path.isEmpty())
        ui->txtPath->setText(path);
}

void frmMapBaiDu::pathCurrentIndex(int index)
{
    // Indexes outside the three folders are ignored, for example -1 when the combo has no current
    // item.
    if (index < 0 || index > 2)
        return;
    ui->txtPath->setText(MapServiceConfig::dataFolder() + tileDirs[index]);
}

void frmMapBaiDu::downBtnClicked()
{
    const QString path = ui->txtPath->text().trimmed();
    if (path.isEmpty()) {
        showInfoBox(tr("请先选择瓦片保存目录"));
        return;
    }
    bool anyTicked = false;
    // Every ticked row is checked before anything starts. One count over INT_MAX cannot fit a
    // progress bar's range, so the whole download is refused and that row's zoom is named.
    for (int row = 0; row < zoomCheckBoxes.size(); ++row) {
        if (!zoomCheckBoxes.at(row)->isChecked())
            continue;
        anyTicked = true;
        if (tileCounts.at(row) > INT_MAX) {
            showInfoBox(tr("%1级瓦片数过多，请缩小下载区域").arg(row + kFirstTileZoom));
            return;
        }
    }
    // An area that has not been counted blocks the run only when some row is ticked.
    if (anyTicked && !areaCounted) {
        showInfoBox(tr("请先加载下载区域"));
        return;
    }

    QElapsedTimer timer;
    timer.start();
    // The retry counter, the failed URLs and the first reason are reset for each run, and the
    // button stays disabled until the calls below return.
    retryCount = 0;
    failedUrls.clear();
    firstFailure.clear();
    ui->btnDown->setEnabled(false);
    int lastRow = 0;
    // lastRow ends as the highest ticked row. Its bar being full decides the success box.
    for (int row = 0; row < progressBars.size(); ++row) {
        progressBars.at(row)->setValue(0);
        showRowFailures(row, 0);
        if (zoomCheckBoxes.at(row)->isChecked())
            lastRow = row;
    }
    mapDownload->start();
    // The combo index is the layer, in the same order as tileDirs and the layers of loadMap.
    const int layer = ui->cboxDownType->currentIndex();
    for (int row = 0; row < zoomCheckBoxes.size(); ++row) {
        if (zoomCheckBoxes.at(row)->isChecked()) {
            // Passes the row's tile x range, then its y range, at zoom row + kFirstTileZoom, so
            // row 0 downloads at kFirstTileZoom.
            mapDownload->download(path, 0, layer, minTiles.at(row).x(), maxTiles.at(row).x(), minTiles.at(row).y(),
                                  maxTiles.at(row).y(), row + kFirstTileZoom);
        }
        // The current cell moves down after each row, so the selection follows the download.
        if (row + 1 < zoomCheckBoxes.size())
            ui->tableWidget->setCurrentCell(row + 1, 0);
    }
    // The elapsed time is read after every download call has returned.
    ui->txtTip->setText(elapsedText(timer.elapsed()));
    ui->btnDown->setEnabled(true);

    // An abandoned run shows no result box.
    if (mapDownload->isAbandoned())
        return;
    // Success is announced only when every tile came; failures are reported
    // also after a stop, with the first reason, while their rows show them.
    // The result comes long after the click: its box blocks no command and
    // stays above the window; a later run's result takes its place.
    const QString resultKey = QStringLiteral("tile download");
    if (!failedUrls.isEmpty()) {
        qDebug() << timeStamp() << "下载失败图片" << failedUrls;
        showNonModalBox(MessageBoxKind::Error,
                        tr("瓦片下载结束，%1 张下载失败，首个原因：%2").arg(failedUrls.size()).arg(firstFailure), this,
                        resultKey);
        return;
    }
    // Success is judged on the last ticked row only, once no URL is left in failedUrls.
    QProgressBar *last = progressBars.at(lastRow);
    if (last->value() == last->maximum())
        showNonModalBox(MessageBoxKind::Information, tr("恭喜你全部下载完成,下载失败共 %1 张!").arg(0), this, resultKey);
}

void frmMapBaiDu::showRowFailures(int row, int failures)
{
    QProgressBar *bar = progressBars.at(row);
    // The count is stored as well as shown, so finsh can add to it one failure at a time. Zero
    // restores the plain percentage look.
    rowFailures[row] = failures;
    if (failures == 0) {
        bar->setFormat(QStringLiteral("%p%"));
        bar->setToolTip(QString());
        bar->setStyleSheet(QString());
        return;
    }
    bar->setFormat(tr("失败 %1").arg(failures));
    // The tooltip reads firstFailure, which finsh sets before it calls here.
    bar->setToolTip(tr("%1 张瓦片下载失败：%2").arg(failures).arg(firstFailure));
    bar->setStyleSheet(QStringLiteral("QProgressBar{border:1px solid #E80E0E;border-radius:2px;text-align:center;}"
                                      "QProgressBar::chunk{background:rgba(232,14,14,150);}"));
}

void frmMapBaiDu::stopBtnClicked()
{
    mapDownload->stop();
}

void frmMapBaiDu::finsh(const QString &url, const QString &dirName, const QString &fileName, int zoom,
                        int useTime, bool error)
{
    // Zooms outside the table are ignored, so zoom - kFirstTileZoom is always a valid row below.
    if (zoom < kFirstTileZoom || zoom > kLastTileZoom)
        return;
    if (error) {
        qDebug() << timeStamp() << "图片下载失败" << url << dirName << fileName << useTime;
        // retryCount is a single counter for the run, and every counted tile resets it. The errors
        // that find it at 0 to 4 are retried, five retries in a row, and the sixth error counts as
        // a failure for good.
        if (retryCount < 5) {
            ++retryCount;
            if (!failedUrls.contains(url))
                failedUrls << url;
            // A retried tile returns early, so its bar does not advance until the retry ends.
            mapDownload->downloadImage(url, dirName, fileName, zoom);
            return;
        }
        if (!failedUrls.contains(url))
            failedUrls << url;
        // Only the first failure for good in a run keeps its reason. Later failures leave it
        // unchanged.
        if (firstFailure.isEmpty())
            firstFailure = mapDownload->lastFailure();
        showRowFailures(zoom - kFirstTileZoom, rowFailures.at(zoom - kFirstTileZoom) + 1);
    } else if (failedUrls.removeAll(url) > 0) {
        qDebug() << timeStamp() << "重新下载成功" << url << dirName << fileName << useTime;
    }
    // From here on the tile counts as done, whether it arrived or failed for good.
    retryCount = 0;
    QProgressBar *bar = progressBars.at(zoom - kFirstTileZoom);
    const int value = bar->value();
    const int maximum = bar->maximum();
    bar->setValue(value + 1);
    ui->txtTip->setText(tr("下载: %1/%2 - %3").arg(value).arg(maximum).arg(zoom));
}
