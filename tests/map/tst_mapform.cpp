/*
 * Drives a real frmMapBaiDu form and its web engine page, covering vehicles, drawn shapes and the
 * tile download panel. All slots run in declaration order against one form created in
 * initTestCase, so each test starts from the state the earlier ones left: page loaded, panel open,
 * shapes drawn and a map choice made. Tiles come from a local TileServer set as the override, and
 * three of its columns, picked from the tile spans of a fixed rectangle, fail, fail twice per tile
 * or answer slowly. Stored zoom-19 tiles around the start centre give the page something to draw.
 * A BoxRecorder captures message boxes and a message handler captures log lines, so tests compare
 * the operator's texts and count the failure and recovery lines of each tile.
 */
#include "frmmapbaidu.h"
#include "mapcoordinates.h"
#include "mapdownload.h"
#include "mappagemessage.h"
#include "mapserviceconfig.h"
#include "boxrecorder.h"
#include "pagescript.h"
#include "tileimage.h"
#include "tileserver.h"
#include "tilespan.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTcpServer>
#include <QWebEngineView>
#include <QtTest>

// The map page form in a real web engine: vehicles, drawing, the tile panel.
class TstMapForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void pageLoadsOnceOnFirstShow();
    void panelToggleFolderAndLanguage();
    void vehiclesAppearAndMove();
    void screenshotOfTheMapTab();
    void drawnMarkerFillsCommandPoint();
    void drawnRectangleReachesTilePanel();
    void tilePanelDownloadsWithRetries();
    void downloadOutcomes_data();
    void downloadOutcomes();
    void stopDuringRun();
    void regionArea_data();
    void regionArea();
    void quittingDuringDownloadLeavesNoPartialTile();

private:
    QVariant eval(const QString &script);
    void mouse(const char *type, int x, int y);
    // Looks up a child of the form by object name and type; it returns null when there is none.
    template <typename T> T *child(const char *name) { return form->findChild<T *>(QLatin1String(name)); }
    void tick(const QList<int> &zooms);
    void setRectangleArea();
    int markerCount();

    // The data folder's config directory. Stored tiles and city outlines are written under it.
    QString configDir;
    TileServer server;
    // Created in initTestCase and deleted in cleanupTestCase, after the recorder has been reset.
    frmMapBaiDu *form = nullptr;
    // The form's first QWebEngineView child. eval and mouse act on its page.
    QWebEngineView *engine = nullptr;
    std::unique_ptr<BoxRecorder> recorder;
    QStringList boxes() const { return recorder->all(); }
    // Every point the form emitted through mapLonAndLat. Tests clear it before they start.
    QList<QPointF> picked;
    // Tile spans of the rectangle from 116.404,39.915 to 116.5,40.0, one per zoom starting at 4,
    // so index 8 is zoom 12.
    QVector<TileSpan> spans;
    // The page's start centre in bd09 coordinates. It is converted to WGS84 wherever vehicle
    // positions are fed in.
    QPointF centre;
};

// Every logged message since the last clear, in order. Tests clear it just before a run and filter
// it for log phrases.
static QStringList logLines;
static QtMessageHandler previousHandler = nullptr;

static void recordMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    logLines << message;
    // The message is passed on to the earlier handler, so output still appears as usual.
    previousHandler(type, context, message);
}

QVariant TstMapForm::eval(const QString &script)
{
    return runScript(engine->page(), script);
}

void TstMapForm::mouse(const char *type, int x, int y)
{
    dispatchMouse(engine->page(), type, x, y);
}

int TstMapForm::markerCount()
{
    // Only markers with a label are counted, which is how the vehicle markers are told apart.
    return eval(QStringLiteral("map.getOverlays().filter(function(o){return o.toString() == '[object Marker]'"
                               " && o.getLabel();}).length"))
        .toInt();
}

static QImage tileImage(int x, int y)
{
    // A 256 by 256 placeholder tile with a grid and its zoom-19 tile numbers written on it, so the
    // screenshot shows which stored tile is drawn where.
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(QColor(236, 232, 220));
    QPainter painter(&image);
    painter.setPen(QColor(180, 170, 150));
    painter.drawRect(0, 0, 255, 255);
    painter.drawLine(0, 128, 255, 128);
    painter.drawLine(128, 0, 128, 255);
    painter.setPen(Qt::darkGray);
    painter.drawText(QRect(0, 0, 256, 120), Qt::AlignCenter, QStringLiteral("19/%1/%2").arg(x).arg(y));
    return image;
}

void TstMapForm::initTestCase()
{
    configDir = MapServiceConfig::dataFolder() + QStringLiteral("/config");
    // The handler is installed before the form exists, so no message from its creation is missed.
    previousHandler = qInstallMessageHandler(recordMessages);

    // A stored tile set around the page's start centre; the vehicle icon is
    // the station's own.
    centre = QPointF(103.86750856196782, 30.787346433721805);
    const QPoint c = mercatorToTile(centre.x(), centre.y(), 19);
    // 9 columns by 7 rows of zoom-19 tiles around the centre's tile: 63 files.
    for (int x = c.x() - 4; x <= c.x() + 4; ++x) {
        QVERIFY(QDir().mkpath(QStringLiteral("%1/tiles/19/%2").arg(configDir).arg(x)));
        for (int y = c.y() - 3; y <= c.y() + 3; ++y)
            QVERIFY(tileImage(x, y).save(QStringLiteral("%1/tiles/19/%2/%3.jpg").arg(configDir).arg(x).arg(y), "JPG"));
    }

    // The download area: its zoom-12 row has a failing column, its zoom-13 row
    // a column that fails twice per tile, its zoom-14 row a slow column.
    spans = tileSpans(QPointF(116.404, 39.915), QPointF(116.5, 40.0));
    // Table row r is zoom r + 4, so spans index 8 is zoom 12 and index 9 is zoom 13. start gets
    // zoom 12's last column, then zoom 13's first column, then zoom 14's first column, in the
    // order of the comment above.
    QVERIFY(server.start({QString::number(spans.at(8).max.x()), QString::number(spans.at(9).min.x()),
                          QString::number(spans.at(10).min.x())}));
    setTileServerOverride(server.baseUrl());
    // The recorder is in place before the form can show any box.
    recorder = std::make_unique<BoxRecorder>();

    form = new frmMapBaiDu;
    form->resize(1000, 720);
    // Every updateRobots request is answered with two vehicles, numbers 1 and 2, named UAV1 and
    // UAV2.
    connect(form, &frmMapBaiDu::updateRobots, form,
            [this]() { form->addRobotMarker({1, 2}, {QStringLiteral("UAV1"), QStringLiteral("UAV2")}); });
    connect(form, &frmMapBaiDu::mapLonAndLat, this, [this](QPointF p) { picked << p; });
    engine = form->findChild<QWebEngineView *>();
    QVERIFY(engine);
}

void TstMapForm::cleanupTestCase()
{
    recorder.reset();
    delete form;
}

void TstMapForm::pageLoadsOnceOnFirstShow()
{
    QCoreApplication::processEvents();
    // Before the first show the view has no URL, so the page is not loaded when the form is built.
    QVERIFY(engine->url().isEmpty());
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // The page is ready once both map and objName exist. Up to 20 s are allowed for the engine to
    // start.
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("typeof map === 'object' && !!window.objName")).toBool(), 20000);
    // A value set in the page survives a hide and a show, which shows that the second show does
    // not reload the page.
    eval(QStringLiteral("window.probe = 1;"));
    form->hide();
    form->show();
    QTest::qWait(500);
    QCOMPARE(eval(QStringLiteral("window.probe")).toInt(), 1);
}

void TstMapForm::panelToggleFolderAndLanguage()
{
    auto *panel = child<QWidget>("widgetRight");
    QVERIFY(!panel->isVisible());
    child<QPushButton>("mapDownloadsBtn")->click();
    QVERIFY(panel->isVisible());
    // As wide as its rows of buttons need, and never narrower than it was drawn.
    QVERIFY(panel->width() >= 180);
    for (QPushButton *button : panel->findChildren<QPushButton *>())
        QVERIFY2(panel->rect().contains(button->geometry()), qPrintable(button->objectName()));
    child<QPushButton>("mapDownloadsBtn")->click();
    QVERIFY(!panel->isVisible());
    child<QPushButton>("mapDownloadsBtn")->click();

    auto *path = child<QLineEdit>("txtPath");
    QCOMPARE(path->text(), MapServiceConfig::dataFolder() + QStringLiteral("/config/tiles"));
    // Choosing type 1 replaces even a hand-edited path with that type's default folder,
    // tiles_hybrid.
    path->setText(QStringLiteral("/somewhere/else"));
    child<QComboBox>("cboxDownType")->setCurrentIndex(1);
    QCOMPARE(path->text(), MapServiceConfig::dataFolder() + QStringLiteral("/config/tiles_hybrid"));
    QCOMPARE(path->toolTip(), path->text());  // the whole path, which the field cannot hold
    child<QComboBox>("cboxDownType")->setCurrentIndex(0);

    // retranslate resets the tip to its waiting text but keeps the area choice (index 2) and
    // re-reads that choice's text.
    child<QLineEdit>("txtTip")->setText(QStringLiteral("下载: 1/4 - 12"));
    child<QComboBox>("cboxMapArea")->setCurrentIndex(2);
    form->retranslate();
    QCOMPARE(child<QLineEdit>("txtTip")->text(), QStringLiteral("等待下载..."));
    QCOMPARE(child<QComboBox>("cboxMapArea")->currentIndex(), 2);
    QCOMPARE(child<QComboBox>("cboxMapArea")->currentText(), QStringLiteral("框选区域"));
    QVERIFY(!child<QComboBox>("cboxType")->isVisible());
}

void TstMapForm::vehiclesAppearAndMove()
{
    // Past the refreshes that the shows scheduled; then the operator's refresh
    // adds both vehicles, and a second later the map centres on the first.
    QTest::qWait(2600);
    child<QPushButton>("refreshAllRobotsPositonBtn")->click();
    QTRY_COMPARE_WITH_TIMEOUT(markerCount(), 2, 10000);
    // Their icon is the one the station installed beside the page.
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("Array.from(document.querySelectorAll('.bmap-icon img')).filter("
                                                  "function(i){return /images\\/uav1.png$/.test(i.src) && i.naturalWidth == 32;})"
                                                  ".length")).toInt(), 2, 5000);
    QTest::qWait(1200);
    // Vehicle positions are fed in WGS84, so the bd09 centre is converted first, and the page
    // shows them converted back.
    const QPointF base = bd09ToWgs84(centre);
    for (int step = 0; step < 5; ++step) {
        form->updateRobotPosition(QStringLiteral("UAV1"), base.x() + 0.0001 * step, base.y() + 0.00005 * step, 30);
        form->updateRobotPosition(QStringLiteral("UAV2"), base.x() - 0.0002, base.y() - 0.00004 * step, 200);
        // UGV9 was never added by a refresh. Its updates must add no segment, which the count of
        // eight below confirms.
        form->updateRobotPosition(QStringLiteral("UGV9"), base.x(), base.y(), 0);
        QTest::qWait(50);
    }
    // UAV1's last update was step 4, at base + 0.0004 and + 0.0002. In bd09 at 5 decimals, with
    // heading 30, this is where its marker must end up.
    const QPointF last = wgs84ToBd09(QPointF(base.x() + 0.0004, base.y() + 0.0002));
    const QString where = QStringLiteral(
        "(function(){var m = map.getOverlays().filter(function(o){return o.toString() == '[object Marker]' &&"
        " o.getLabel() && o.getLabel().content == 'UAV1';})[0]; var p = m.getPosition();"
        " return p.lng.toFixed(5) + ',' + p.lat.toFixed(5) + ',' + m.getRotation();})()");
    QTRY_COMPARE_WITH_TIMEOUT(eval(where).toString(),
                              QStringLiteral("%1,%2,30").arg(last.x(), 0, 'f', 5).arg(last.y(), 0, 'f', 5), 5000);
    // UAV1 moved four times after its first fix, UAV2 four times: eight segments.
    QTRY_COMPARE_WITH_TIMEOUT(
        eval(QStringLiteral("map.getOverlays().filter(function(o){return o.toString() == '[object Polyline]';}).length"))
            .toInt(),
        8, 5000);
}

void TstMapForm::screenshotOfTheMapTab()
{
    eval(QStringLiteral("map.setZoom(19); map.setCenter(new BMap.Point(%1, %2));").arg(centre.x(), 0, 'f', 7).arg(centre.y(), 0, 'f', 7));
    QTest::qWait(1500);  // the view settles at the new place, for the look of the shot
    // The tiles are drawn, which a busy machine takes a while to do: the shot
    // is not one flat colour.
    QImage shot;
    const auto tilesDrawn = [&] {
        shot = form->screen()->grabWindow(form->winId()).toImage();
        // Two pairs of pixels are compared. A difference in either pair means the window is not
        // one flat colour.
        return shot.pixel(shot.width() / 2, shot.height() / 3) != shot.pixel(5, shot.height() - 5)
               || shot.pixel(100, 100) != shot.pixel(300, 300);
    };
    QTRY_VERIFY_WITH_TIMEOUT(tilesDrawn(), 30000);
    const QString file = QString::fromLocal8Bit(qgetenv("STATION_BINARY_DIR")) + QStringLiteral("/tests/map/mapform.png");
    QVERIFY(shot.save(file));
}

void TstMapForm::drawnMarkerFillsCommandPoint()
{
    picked.clear();
    // Marker mode plus a click at view pixel 300,200 places a marker, and the form emits its
    // point.
    eval(QStringLiteral("drawingManager.setDrawingMode(BMAP_DRAWING_MARKER);"));
    mouse("click", 300, 200);
    QTRY_COMPARE_WITH_TIMEOUT(picked.size(), 1, 5000);
    const QVariantList bd = eval(QStringLiteral("(function(){var p = markers[markers.length - 1].getPosition();"
                                                " return [p.lng, p.lat];})()"))
                                .toList();
    QCOMPARE(bd.size(), 2);
    // The form reports the point in WGS84, so the marker's bd09 position converted back is the
    // expected value.
    const QPointF expected = bd09ToWgs84(QPointF(bd.at(0).toDouble(), bd.at(1).toDouble()));
    QCOMPARE(picked.first(), expected);

    // A marker message without a point is dropped: no command target.
    form->findChild<QWebEngineView *>()->page()->runJavaScript(QStringLiteral("receiveData('marker', '名称: x  地址: y');"));
    QTest::qWait(300);
    QCOMPARE(picked.size(), 1);
    eval(QStringLiteral("drawingManager.setDrawingMode(null);"));
}

void TstMapForm::tick(const QList<int> &zooms)
{
    // Only the listed zooms are checked; every other row is unchecked.
    auto *table = child<QTableWidget>("tableWidget");
    for (int row = 0; row < table->rowCount(); ++row)
        qobject_cast<QCheckBox *>(table->cellWidget(row, 0))->setChecked(zooms.contains(row + 4));
}

void TstMapForm::drawnRectangleReachesTilePanel()
{
    auto *table = child<QTableWidget>("tableWidget");
    child<QComboBox>("cboxMapArea")->setCurrentIndex(2);
    recorder->boxes.clear();
    // With area 2 chosen and every shape cleared, Load only shows the box asking for a rectangle.
    child<QPushButton>("btnClear")->click();
    child<QPushButton>("btnLoad")->click();
    QCOMPARE(boxes(), QStringList({QStringLiteral("请先框选一个矩形")}));

    eval(QStringLiteral("drawingManager.setDrawingMode(BMAP_DRAWING_RECTANGLE);"));
    mouse("mousedown", 50, 100);
    mouse("mousemove", 400, 300);
    mouse("mouseup", 700, 500);
    const QString path = eval(QStringLiteral("rectangles[rectangles.length - 1].getPath().map(function(p){"
                                             "return p.lng + ',' + p.lat;}).join(',')"))
                             .toString();
    eval(QStringLiteral("drawingManager.setDrawingMode(null);"));
    MapPageMessage::Area area;
    // The drawn path is parsed the same way the form parses page messages. Its corners must be a
    // true lower-left and upper-right.
    QVERIFY(MapPageMessage::readRectangle(path, &area));
    QPointF lb;
    QPointF rt;
    QVERIFY(MapPageMessage::readPoint(area.leftBottom, &lb) && MapPageMessage::readPoint(area.rightTop, &rt));
    QVERIFY(lb.x() < rt.x() && lb.y() < rt.y());
    const QVector<TileSpan> expected = tileSpans(lb, rt);
    QTest::qWait(300);
    child<QPushButton>("btnLoad")->click();
    // Rows 0 to 15 are zooms 4 to 19, and each count must equal tileSpans for the drawn rectangle.
    for (int row = 0; row < 16; ++row)
        QCOMPARE(qobject_cast<QLabel *>(table->cellWidget(row, 1))->text(), QString::number(expected.at(row).count));
    // The highest zoom holds more than one tile, so the drag covered a real area.
    QVERIFY(expected.last().count > 1);
}

void TstMapForm::setRectangleArea()
{
    // The same rectangle as `spans`, sent as four lng,lat corners. It holds 4 tiles at zoom 12
    // (row 8) and 6 at zoom 13 (row 9).
    eval(QStringLiteral("receiveData('rectangle', '116.404,40.0,116.5,40.0,116.5,39.915,116.404,39.915');"));
    QTest::qWait(300);
    child<QComboBox>("cboxMapArea")->setCurrentIndex(2);
    child<QPushButton>("btnLoad")->click();
    auto *table = child<QTableWidget>("tableWidget");
    QCOMPARE(qobject_cast<QLabel *>(table->cellWidget(8, 1))->text(), QStringLiteral("4"));
    QCOMPARE(qobject_cast<QLabel *>(table->cellWidget(9, 1))->text(), QStringLiteral("6"));
}

static QStringList storedTiles(const QString &folder)
{
    // Returns paths relative to folder, in zoom/column/row.jpg form, sorted so they can be
    // compared with a built list.
    QStringList files;
    QDirIterator it(folder, {QStringLiteral("*.jpg")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next().mid(folder.size() + 1);
    files.sort();
    return files;
}

void TstMapForm::tilePanelDownloadsWithRetries()
{
    setRectangleArea();
    const QString folder = QDir::homePath() + QStringLiteral("/download");
    // The path has spaces around it. The tiles are found under the bare folder, so the form trims
    // it.
    child<QLineEdit>("txtPath")->setText(QStringLiteral("  ") + folder + QStringLiteral(" "));
    tick({12, 13});
    recorder->boxes.clear();
    logLines.clear();
    child<QPushButton>("btnDown")->click();

    // The failing zoom-12 column holds two of the four zoom-12 tiles, and those two are the only
    // losses. Both bars are still full, because failed tiles count as done.
    QCOMPARE(boxes(), QStringList({QStringLiteral("瓦片下载结束，2 张下载失败，首个原因：HTTP 404")}));
    auto *table = child<QTableWidget>("tableWidget");
    for (int row : {8, 9}) {
        auto *bar = qobject_cast<QProgressBar *>(table->cellWidget(row, 2));
        QCOMPARE(bar->value(), bar->maximum());
    }
    QVERIFY(child<QLineEdit>("txtTip")->text().startsWith(QStringLiteral("用时: ")));
    QVERIFY(child<QPushButton>("btnDown")->isEnabled());

    // Two tiles of the failing column failed six times each; the flaky
    // column's tiles came with their third request.
    const int failures = logLines.filter(QStringLiteral("图片下载失败")).size();
    const TileSpan z12 = spans.at(8);
    const TileSpan z13 = spans.at(9);
    const int flakyTiles = z13.max.y() - z13.min.y() + 1;
    // Each lost tile logs six failures: its first request and five retries. Each flaky tile, one
    // per row of zoom 13's first column, logs two failures before its third request succeeds.
    QCOMPARE(failures, 2 * 6 + 2 * flakyTiles);
    QCOMPARE(logLines.filter(QStringLiteral("重新下载成功")).size(), flakyTiles);
    QStringList expected;
    for (const TileSpan &span : {z12, z13}) {
        for (int x = span.min.x(); x <= span.max.x(); ++x) {
            for (int y = span.min.y(); y <= span.max.y(); ++y) {
                // Every tile of both zooms is stored except those in zoom 12's last column.
                if (!(span.zoom == 12 && x == z12.max.x()))
                    expected << QStringLiteral("%1/%2/%3.jpg").arg(span.zoom).arg(x).arg(y);
            }
        }
    }
    expected.sort();
    QCOMPARE(storedTiles(folder), expected);
}

void TstMapForm::downloadOutcomes_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QList<int>>("zooms");
    QTest::addColumn<QString>("message");
    // Text of the bars of zooms 4, 12 and 13 at the end of the run.
    QTest::addColumn<QStringList>("bars");
    // How often each lost tile was asked for: six times in all (the first
    // request and five retries), whatever the failure.
    QTest::addColumn<int>("requestsPerLostTile");
    QTest::newRow("404 for a column") << "tiles" << QList<int>{12, 13}
                                      << QStringLiteral("瓦片下载结束，2 张下载失败，首个原因：HTTP 404")
                                      << QStringList{QStringLiteral("0%"), QStringLiteral("失败 2"), QStringLiteral("100%")} << 6;
    // A refusing server fails every tile of the ticked zooms: 4 at zoom 12 plus 6 at zoom 13 gives
    // 10.
    QTest::newRow("server refuses") << "refusing" << QList<int>{12, 13}
                                    << QStringLiteral("瓦片下载结束，10 张下载失败，首个原因：连接被拒绝")
                                    << QStringList{QStringLiteral("0%"), QStringLiteral("失败 4"), QStringLiteral("失败 6")} << 6;
    // Each request waits out the 3 s transfer timeout: a level of one tile.
    QTest::newRow("server never answers") << "silent" << QList<int>{4}
                                          << QStringLiteral("瓦片下载结束，1 张下载失败，首个原因：连接超时")
                                          << QStringList{QStringLiteral("失败 1"), QStringLiteral("0%"), QStringLiteral("0%")} << 6;
    QTest::newRow("every tile came") << "tiles" << QList<int>{13}
                                     << QStringLiteral("恭喜你全部下载完成,下载失败共 0 张!")
                                     << QStringList{QStringLiteral("0%"), QStringLiteral("0%"), QStringLiteral("100%")} << 0;
}

// The number of failed requests of every tile that never came in the run
// logged in `lines`.
static QList<int> requestsOfLostTiles(const QStringList &lines)
{
    // The quoted text after each phrase names the tile. A recovery removes the tile, so only tiles
    // that never came remain, each with its number of failures.
    static const QRegularExpression failed(QStringLiteral("图片下载失败 \"([^\"]+)\""));
    static const QRegularExpression recovered(QStringLiteral("重新下载成功 \"([^\"]+)\""));
    QMap<QString, int> failures;
    for (const QString &line : lines) {
        if (const QRegularExpressionMatch match = failed.match(line); match.hasMatch())
            ++failures[match.captured(1)];
        else if (const QRegularExpressionMatch match = recovered.match(line); match.hasMatch())
            failures.remove(match.captured(1));
    }
    return failures.values();
}

// The end of a run tells the truth: how many tiles failed and why, on the
// bars of the levels that lost tiles, and success only when none failed.
void TstMapForm::downloadOutcomes()
{
    QFETCH(QString, server);
    QFETCH(QList<int>, zooms);
    QFETCH(QString, message);
    QFETCH(QStringList, bars);
    QFETCH(int, requestsPerLostTile);
    QTcpServer closed;
    // Listening and then closing leaves a port that refuses connections.
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 refusingPort = closed.serverPort();
    closed.close();
    SilentServer silent;
    QVERIFY(silent.isListening());
    if (server == QLatin1String("refusing"))
        setTileServerOverride(QStringLiteral("http://127.0.0.1:%1").arg(refusingPort));
    else if (server == QLatin1String("silent"))
        setTileServerOverride(silent.baseUrl());
    else
        setTileServerOverride(this->server.baseUrl());
    setRectangleArea();
    child<QLineEdit>("txtPath")->setText(QDir::homePath() + QStringLiteral("/outcome-") + QString::fromUtf8(QTest::currentDataTag()));
    tick(zooms);
    recorder->boxes.clear();
    logLines.clear();
    child<QPushButton>("btnDown")->click();
    // The override is restored as soon as the run returns, before any check can fail and leave
    // later tests pointed at a dead server.
    setTileServerOverride(this->server.baseUrl());

    QCOMPARE(boxes(), QStringList{message});
    const QList<int> lost = requestsOfLostTiles(logLines);
    // The number of lost tiles is read from the message: the text between the first full-width
    // comma and " 张".
    QCOMPARE(lost.size(), message.section(QStringLiteral("，"), 1).section(QStringLiteral(" 张"), 0, 0).toInt());
    for (int requests : lost)
        QCOMPARE(requests, requestsPerLostTile);
    auto *table = child<QTableWidget>("tableWidget");
    // Rows 0, 8 and 9 are zooms 4, 12 and 13.
    const QList<int> barRows{0, 8, 9};
    QStringList texts;
    for (int row : barRows)
        texts << qobject_cast<QProgressBar *>(table->cellWidget(row, 2))->text();
    QCOMPARE(texts, bars);
    // A failed level says why on its bar.
    for (int row : barRows) {
        auto *bar = qobject_cast<QProgressBar *>(table->cellWidget(row, 2));
        // A bar has a tooltip only when its text marks a failure, and that tooltip ends with the
        // run's first reason.
        QCOMPARE(bar->toolTip().isEmpty(), !bar->text().startsWith(QStringLiteral("失败")));
        if (!bar->toolTip().isEmpty())
            QVERIFY2(bar->toolTip().endsWith(message.section(QStringLiteral("首个原因："), 1)), qPrintable(bar->toolTip()));
    }
}

void TstMapForm::stopDuringRun()
{
    setRectangleArea();
    const QString folder = QDir::homePath() + QStringLiteral("/stopped");
    child<QLineEdit>("txtPath")->setText(folder);
    tick({12, 13});
    auto *downloader = form->findChild<MapDownload *>();
    QVERIFY(downloader);
    bool stopped = false;
    // The first finsh clicks Stop, and the flag stops later tiles from clicking again. Stopping
    // then leaves one request, one stored tile, no summary box and the elapsed time in the tip.
    const QMetaObject::Connection once = connect(downloader, &MapDownload::finsh, this, [&]() {
        if (!stopped) {
            stopped = true;
            child<QPushButton>("btnStop")->click();
        }
    });
    recorder->boxes.clear();
    const int before = server.requestCount();
    child<QPushButton>("btnDown")->click();
    disconnect(once);
    QCOMPARE(server.requestCount(), before + 1);
    QCOMPARE(storedTiles(folder).size(), 1);
    QVERIFY(boxes().isEmpty());
    QVERIFY(child<QLineEdit>("txtTip")->text().startsWith(QStringLiteral("用时: ")));
}

void TstMapForm::regionArea_data()
{
    QTest::addColumn<int>("mapChoice");
    QTest::addColumn<QString>("region");
    // The box naming the region when it is refused; empty when it is counted.
    QTest::addColumn<QString>("refusal");
    QTest::newRow("online, outline held") << 0 << "北京市" << "";
    QTest::newRow("online, no outline") << 0 << "江西省" << "未找到行政区域“江西省”的边界，请改用可视区域或框选区域";
    QTest::newRow("offline, outline held") << 1 << "北京市" << "";
    // The offline page holds its default city's outline: never counted for another region.
    QTest::newRow("offline, no outline") << 1 << "江西省" << "未找到行政区域“江西省”的边界，请改用可视区域或框选区域";
}

// A region's tiles are counted from that region's own outline; a region
// whose outline the station does not have is refused by name.
void TstMapForm::regionArea()
{
    QFETCH(int, mapChoice);
    QFETCH(QString, region);
    QFETCH(QString, refusal);
    auto *table = child<QTableWidget>("tableWidget");
    const auto counts = [table]() {
        QStringList texts;
        for (int row = 0; row < table->rowCount(); ++row)
            texts << qobject_cast<QLabel *>(table->cellWidget(row, 1))->text();
        return texts;
    };
    // Outlines of Beijing and of the page's default city, which lies elsewhere.
    QVERIFY(QDir().mkpath(configDir + QStringLiteral("/citypointjs")));
    // Each outline is a three-point city file. The default city lies far from Beijing, so its
    // counts differ.
    const QList<QPair<QString, QByteArray>> outlines = {
        {QStringLiteral("北京市"), "var boundarys = [{points: [new BMap.Point(116.404, 39.915), new BMap.Point(116.45, 39.94),"
                                  " new BMap.Point(116.43, 39.98)]}];\n"},
        {QStringLiteral("上海市徐汇区"), "var boundarys = [{points: [new BMap.Point(121.40, 31.15), new BMap.Point(121.46, 31.15),"
                                       " new BMap.Point(121.43, 31.2)]}];\n"}};
    for (const auto &outline : outlines) {
        QFile city(configDir + QStringLiteral("/citypointjs/") + outline.first + QStringLiteral(".js"));
        QVERIFY(city.open(QIODevice::WriteOnly));
        city.write(outline.second);
    }
    QStringList beijing;
    // The expected Beijing counts use the bounding box of its outline's three points,
    // 116.404,39.915 to 116.45,39.98.
    for (const TileSpan &span : tileSpans(QPointF(116.404, 39.915), QPointF(116.45, 39.98)))
        beijing << QString::number(span.count);

    auto *mapBox = child<QComboBox>("cboxMap");
    if (mapBox->currentIndex() != mapChoice) {
        // Changing the map reloads the page. The flag set in the old page is gone once the new
        // page is ready.
        eval(QStringLiteral("window.previousPage = true;"));
        mapBox->setCurrentIndex(mapChoice);
        QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("!window.previousPage && typeof addBoundary === 'function'"
                                                     " && !!window.objName")).toBool(), 20000);
    }
    // The counts of an earlier area stand in the table.
    setRectangleArea();
    const QStringList before = counts();
    QVERIFY(before != beijing);
    // Area 1 takes the region named in the city box.
    child<QComboBox>("cboxMapArea")->setCurrentIndex(1);
    child<QComboBox>("cboxCityName")->setCurrentText(region);
    if (refusal.isEmpty()) {
        // The page has a second to answer. On a busy machine it can take
        // longer; the operator then sees the refusal and presses again.
        for (int press = 0; press < 5 && counts() != beijing; ++press) {
            recorder->boxes.clear();
            child<QPushButton>("btnLoad")->click();
            QTRY_VERIFY_WITH_TIMEOUT(counts() == beijing || !boxes().isEmpty(), 30000);
        }
        QVERIFY2(boxes().isEmpty(), qPrintable(boxes().join(QLatin1Char('|'))));
        QCOMPARE(counts(), beijing);
    } else {
        recorder->boxes.clear();
        child<QPushButton>("btnLoad")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!boxes().isEmpty(), 30000);
        QCOMPARE(boxes(), QStringList{refusal});
        // A refused region leaves the earlier counts in place.
        QCOMPARE(counts(), before);
    }
}

void TstMapForm::quittingDuringDownloadLeavesNoPartialTile()
{
    setRectangleArea();
    const QString folder = QDir::homePath() + QStringLiteral("/closed");
    child<QLineEdit>("txtPath")->setText(folder);
    tick({14});
    recorder->boxes.clear();
    const int before = server.requestCount();
    // The zoom-14 row starts with its slow column: the application quits
    // (its last window closed) while the first tile is in flight.
    QTimer::singleShot(500, form, []() { QCoreApplication::quit(); });
    child<QPushButton>("btnDown")->click();
    QVERIFY(storedTiles(folder).isEmpty());
    QVERIFY(boxes().isEmpty());
    QVERIFY(child<QPushButton>("btnDown")->isEnabled());
    // Event loops no longer run once the application quits: wait by sleeping.
    QThread::msleep(2500);
    // Exactly one request reached the server, so no later tile was started after the quit.
    QCOMPARE(server.requestCount(), before + 1);
}

int main(int argc, char **argv)
{
    // This attribute must be set before the QApplication is created for the web engine to work.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // A full QApplication is needed here, because the form is a widget.
    QApplication app(argc, argv);
    TstMapForm test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mapform.moc"
