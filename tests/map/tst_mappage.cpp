/*
 * Loads a map page built by MapBaiDu into a WebView, with tiles written to the local config
 * folder, and checks what the page script does when it is called through runJs or driven by
 * synthetic mouse events. Messages the page sends back arrive on receiveDataFromJs and are queued
 * in messages; takeMessage removes the first one of a given type, polling for up to 10 s. A
 * message handler installed in initTestCase counts engine set-up lines and undefined-name console
 * errors for the last two tests. All tests share one page and run in declared order, so state left
 * by one test is seen by the next.
 */
#include "jsliteral.h"
#include "mapbaidu.h"
#include "mapcoordinates.h"
#include "mapserviceconfig.h"
#include "pageimages.h"
#include "pagescript.h"
#include "tileserver.h"
#include "webview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QImage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWidget>
#include <QtTest>

// The generated map page in a real web engine, on the offline map API layer.
class TstMapPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void channelCarriesTypedMessages();
    void storedTilesAreShown();
    void vehicleMarkerMovesAndKeepsNameAsText();
    void initialMarkerNameIsText();
    void polylinesAndRectangles();
    void drawingToolReportsShapes();
    void serverServicesAnswerNothing();
    void everyMarkerPictureShips();
    void callsBeforeThePageIsReadyAreHeld();
    void secondWebViewKeepsSettings();

private:
    QVariant eval(const QString &script);
    QVariant takeMessage(const QString &type);
    void clickMap(const char *type, int x, int y);

    QString configDir;
    QWidget *window = nullptr;
    WebView *webView = nullptr;
    QWebEngineView *engine = nullptr;
    // Every (type, data) pair from receiveDataFromJs, kept in arrival order. takeMessage consumes
    // from it, so several messages of one type are taken oldest first.
    QList<QPair<QString, QVariant>> messages;
    // A name holding quotes, a closing script tag and markup. It is given to the initial marker to
    // check that the generated page treats it as text.
    const QString evilName = QStringLiteral("UAV\"1'</script><b>x</b>");
    // The same kind of name plus a trailing backslash, passed through jsString for calls made at
    // run time.
    const QString vehicleName = QStringLiteral("UGV\"2'</script><b>y</b>\\");
};

QVariant TstMapPage::eval(const QString &script)
{
    return runScript(engine->page(), script);
}

// Polls every 20 ms until 10000 ms of waiting have passed, returning and removing the earliest
// queued message of that type; an invalid QVariant means none came. The qWait lets the event loop
// deliver channel messages between polls.
QVariant TstMapPage::takeMessage(const QString &type)
{
    for (int waited = 0; waited < 10000; waited += 20) {
        for (int i = 0; i < messages.size(); ++i) {
            if (messages.at(i).first == type)
                return messages.takeAt(i).second;
        }
        QTest::qWait(20);
    }
    return QVariant();
}

void TstMapPage::clickMap(const char *type, int x, int y)
{
    dispatchMouse(engine->page(), type, x, y);
}

// Counts log lines announcing web engine set-up; secondWebViewKeepsSettings expects exactly one
// across the whole run.
static int engineSetUpLines = 0;
// Script errors the page wrote to its console.
static int undefinedNames = 0;
// The handler replaced in initTestCase; every message is still passed on to it.
static QtMessageHandler previousHandler = nullptr;

// Matches on substrings only, so a single line can raise both counters.
static void countSetUpLines(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("init webview ok, core: webengine")))
        ++engineSetUpLines;
    if (message.contains(QLatin1String("is not defined")))
        ++undefinedNames;
    previousHandler(type, context, message);
}

void TstMapPage::initTestCase()
{
    // Installed before any WebView exists, so the first set-up line is counted.
    previousHandler = qInstallMessageHandler(countSetUpLines);
    configDir = MapServiceConfig::dataFolder() + QStringLiteral("/config");

    // A small tile store around the page centre at zoom 12.
    const QByteArray tile = encodedTile("JPG", Qt::red);
    // A 7 by 7 block of identical red tiles around the tile holding the page centre at zoom 12,
    // named tiles/12/x/y.jpg.
    const QPoint centre = mercatorToTile(116.404, 39.915, 12);
    for (int x = centre.x() - 3; x <= centre.x() + 3; ++x) {
        QVERIFY(QDir().mkpath(QStringLiteral("%1/tiles/12/%2").arg(configDir).arg(x)));
        for (int y = centre.y() - 3; y <= centre.y() + 3; ++y) {
            QFile file(QStringLiteral("%1/tiles/12/%2/%3.jpg").arg(configDir).arg(x).arg(y));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(tile);
        }
    }

    window = new QWidget;
    window->resize(800, 600);
    auto *layout = new QGridLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    webView = new WebView(window);
    webView->setBgColor(QColor(48, 48, 48));
    webView->setLayout(layout);
    engine = window->findChild<QWebEngineView *>();
    QVERIFY(engine);
    // The engine must come with its context menu turned off.
    QCOMPARE(engine->contextMenuPolicy(), Qt::NoContextMenu);
    connect(webView, &WebView::receiveDataFromJs, this,
            [this](const QString &type, const QVariant &data) { messages.append({type, data}); });
    window->show();

    MapBaiDu generator;
    generator.setSaveFile(false);
    generator.setMapCenterPoint(QStringLiteral("116.404,39.915"));
    generator.setShowOverlayTool(true);
    // The initial marker carries evilName; initialMarkerNameIsText later clicks it and reads the
    // reply.
    generator.setMarkerInfo({evilName}, {QStringLiteral("addr")}, {QStringLiteral("116.41,39.92")});
    QSignalSpy loaded(webView, &WebView::loadFinished);
    // The third argument names map_web.html in configDir, the folder that holds the tiles and
    // images the page refers to.
    webView->load(QString(), generator.newMap(), configDir + QStringLiteral("/map_web.html"));
    QVERIFY(loaded.wait(30000));
    QVERIFY(loaded.first().first().toBool());
    // loadFinished alone is not enough: the script must also have set window.objName and created
    // map.
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("!!window.objName && typeof map === 'object'")).toBool(), 10000);
}

void TstMapPage::cleanupTestCase()
{
    delete window;
}

void TstMapPage::channelCarriesTypedMessages()
{
    messages.clear();
    // An empty script must be accepted and must send no message, as the empty queue below shows.
    webView->runJs(QString());
    webView->runJs(QStringLiteral("receiveData('zoom', 12);"));
    const QVariant zoom = takeMessage(QStringLiteral("zoom"));
    QVERIFY(zoom.isValid());
    QCOMPARE(zoom.toInt(), 12);
    // The value keeps its number type across the channel instead of arriving as text.
    QVERIFY(zoom.userType() != QMetaType::QString);
    QTest::qWait(100);
    QVERIFY(messages.isEmpty());

    // Fields 0 and 2 must bracket the centre longitude and 1 and 3 its latitude, and field 6 is
    // the zoom of 12; fields 4 and 5 are not checked.
    webView->runJs(QStringLiteral("getBounds();"));
    const QStringList bounds = takeMessage(QStringLiteral("bounds")).toString().split(QLatin1Char(','));
    QCOMPARE(bounds.size(), 7);
    QCOMPARE(bounds.at(6), QStringLiteral("12"));
    QVERIFY(bounds.at(0).toDouble() < 116.404 && bounds.at(2).toDouble() > 116.404);
    QVERIFY(bounds.at(1).toDouble() < 39.915 && bounds.at(3).toDouble() > 39.915);
}

void TstMapPage::storedTilesAreShown()
{
    const QPoint centre = mercatorToTile(116.404, 39.915, 12);
    const QString wanted = QStringLiteral("tiles/12/%1/%2.jpg").arg(centre.x()).arg(centre.y());
    // Only fully loaded 256-pixel tiles count, so a broken image with no natural width does not
    // pass.
    QTRY_VERIFY_WITH_TIMEOUT(
        eval(QStringLiteral("Array.from(document.querySelectorAll('img.leaflet-tile-loaded'))"
                            ".filter(function(i){return i.naturalWidth == 256;})"
                            ".map(function(i){return i.src;}).join(' ')"))
            .toString()
            .contains(wanted),
        15000);
    // The tile under the map centre is the one the numbering names.
    const QString under = eval(QStringLiteral(
        "(function(){var c = map.getContainer().getBoundingClientRect();"
        "var x = c.left + c.width / 2, y = c.top + c.height / 2;"
        "var hits = Array.from(document.querySelectorAll('img.leaflet-tile')).filter(function(i){"
        "var r = i.getBoundingClientRect(); return r.left <= x && x < r.right && r.top <= y && y < r.bottom;});"
        "return hits.length ? hits[0].src : '';})()")).toString();
    // Checks the numbering: the tile covering the container's middle pixel must be the one
    // mercatorToTile names.
    QVERIFY2(under.endsWith(wanted), qPrintable(under));
}

void TstMapPage::vehicleMarkerMovesAndKeepsNameAsText()
{
    // jsString turns the name into a quoted script literal, so its quotes and backslash reach the
    // page unchanged.
    const QString name = jsString(vehicleName);
    // The marker is placed at 0,0 first; the move then sets both its position and a rotation of
    // 90.
    webView->runJs(QStringLiteral("addMarker(%1, '', '', '', 100, '0.00,0.00', 0, 0, 'images/uav1.png', 32, 0);").arg(name));
    webView->runJs(QStringLiteral("moveMarker(%1, '116.40400,39.91500', 90);").arg(name));
    const QString find = QStringLiteral("map.getOverlays().filter(function(o){return o.toString() == '[object Marker]'"
                                        " && o.getLabel() && o.getLabel().content == %1;})")
                             .arg(name);
    QTRY_COMPARE_WITH_TIMEOUT(eval(find + QStringLiteral(".length")).toInt(), 1, 5000);
    QCOMPARE(eval(find + QStringLiteral("[0].getPosition().lng")).toDouble(), 116.404);
    QCOMPARE(eval(find + QStringLiteral("[0].getRotation()")).toInt(), 90);
    // Shown as text: no element made from the name, the label reads the name.
    QCOMPARE(eval(QStringLiteral("document.querySelectorAll('.bmap-label b').length")).toInt(), 0);
    QVERIFY(eval(QStringLiteral("Array.from(document.querySelectorAll('.bmap-label')).map(function(l){return l.textContent;})"))
                .toStringList()
                .contains(vehicleName));

    // The marker is removed by the same quoted name it was added with.
    webView->runJs(QStringLiteral("deleteMarker(%1);").arg(name));
    QTRY_COMPARE_WITH_TIMEOUT(eval(find + QStringLiteral(".length")).toInt(), 0, 5000);
}

void TstMapPage::initialMarkerNameIsText()
{
    // The initial marker carries the same awkward name; the page ran past it.
    QCOMPARE(eval(QStringLiteral("typeof clearAll")).toString(), QStringLiteral("function"));
    messages.clear();
    // Fires a click on the underlying layer of the first labelled marker, the initial one; the
    // page must reply with a marker message holding its name and address.
    eval(QStringLiteral("map.getOverlays().filter(function(o){return o.getLabel && o.getLabel();})[0]._layer.fire('click', {latlng: L.latLng(39.92, 116.41)});"));
    QCOMPARE(takeMessage(QStringLiteral("marker")).toString(),
             QStringLiteral("名称: ") + evilName + QStringLiteral("  地址: addr"));
}

void TstMapPage::polylinesAndRectangles()
{
    const QString count = QStringLiteral("map.getOverlays().filter(function(o){return o.toString() == '[object %1]';}).length");
    // Markers are counted first, so the check below shows that removePolyline leaves them alone.
    const int markers = eval(count.arg(QStringLiteral("Marker"))).toInt();
    webView->runJs(QStringLiteral("addPolyline('116.40,39.91|116.41,39.92', '#00ff00', 6, 0.5);"));
    webView->runJs(QStringLiteral("addPolyline('116.41,39.92|116.42,39.93', '#00ff00', 6, 0.5);"));
    QTRY_COMPARE_WITH_TIMEOUT(eval(count.arg(QStringLiteral("Polyline"))).toInt(), 2, 5000);
    webView->runJs(QStringLiteral("removePolyline();"));
    QTRY_COMPARE_WITH_TIMEOUT(eval(count.arg(QStringLiteral("Polyline"))).toInt(), 0, 5000);
    QCOMPARE(eval(count.arg(QStringLiteral("Marker"))).toInt(), markers);

    messages.clear();
    webView->runJs(QStringLiteral("addRectangle('116.1,39.9|116.5,39.7', 'blue', 2, 0.5);"));
    // A rectangle given only one corner: the info reply below still lists only the two-corner
    // rectangle, and no further message arrives.
    webView->runJs(QStringLiteral("addRectangle('116.1,39.9', 'blue', 2, 0.5);"));
    webView->runJs(QStringLiteral("getOverlayInfo('Polygon');"));
    // Two corners become four, clockwise from the north-west: 116.1,39.9 then 116.5,39.9,
    // 116.5,39.7 and 116.1,39.7.
    QCOMPARE(takeMessage(QStringLiteral("overlayinfo")).toString(),
             QStringLiteral("Polygon|116.1,39.9;116.5,39.9;116.5,39.7;116.1,39.7"));
    QTest::qWait(100);
    QVERIFY(messages.isEmpty());
    webView->runJs(QStringLiteral("deleteOverlay('Polygon');"));
    QTRY_COMPARE_WITH_TIMEOUT(eval(count.arg(QStringLiteral("Polygon"))).toInt(), 0, 5000);
}

void TstMapPage::drawingToolReportsShapes()
{
    messages.clear();
    eval(QStringLiteral("drawingManager.setDrawingMode(BMAP_DRAWING_RECTANGLE);"));
    // Dragged from the south-east to the north-west corner.
    clickMap("mousedown", 500, 400);
    clickMap("mousemove", 400, 300);
    clickMap("mousemove", 300, 200);
    clickMap("mouseup", 300, 200);
    // Four corners as lng,lat pairs give eight fields.
    const QStringList r = takeMessage(QStringLiteral("rectangle")).toString().split(QLatin1Char(','));
    QCOMPARE(r.size(), 8);
    // North-west, north-east, south-east, south-west: fields 3,4 the upper
    // right and 7,8 the lower left corner, as the tile panel reads them.
    QVERIFY(r.at(0).toDouble() < r.at(2).toDouble());
    QCOMPARE(r.at(1), r.at(3));
    QVERIFY(r.at(3).toDouble() > r.at(5).toDouble());
    QCOMPARE(r.at(6), r.at(0));
    QCOMPARE(r.at(7), r.at(5));
    QCOMPARE(r.at(2), r.at(4));

    // Two clicks, the second 50 px right of and below the first: its longitude rises and its
    // latitude falls.
    eval(QStringLiteral("drawingManager.setDrawingMode(BMAP_DRAWING_MARKER);"));
    clickMap("click", 200, 200);
    clickMap("click", 250, 250);
    const QStringList first = takeMessage(QStringLiteral("marker")).toString().split(QLatin1Char(','));
    const QStringList second = takeMessage(QStringLiteral("marker")).toString().split(QLatin1Char(','));
    QCOMPARE(first.size(), 2);
    QCOMPARE(second.size(), 2);
    QVERIFY(second.at(0).toDouble() > first.at(0).toDouble());
    QVERIFY(second.at(1).toDouble() < first.at(1).toDouble());
    // Of the markers drawn by these two clicks, only one is still on the map.
    QCOMPARE(eval(QStringLiteral("markers.filter(function(m){return m.getMap();}).length")).toInt(), 1);

    // Four corner clicks and a double-click to finish; the reply holds four lng,lat pairs, eight
    // fields in all.
    eval(QStringLiteral("drawingManager.setDrawingMode(BMAP_DRAWING_POLYGON);"));
    clickMap("click", 100, 100);
    clickMap("click", 200, 100);
    clickMap("click", 200, 200);
    clickMap("click", 100, 200);
    clickMap("dblclick", 100, 200);
    QCOMPARE(takeMessage(QStringLiteral("polygon")).toString().split(QLatin1Char(',')).size(), 8);

    // clearAll must empty the page's overlays list and also remove the drawn polygon from the map.
    webView->runJs(QStringLiteral("clearAll();"));
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("overlays.length")).toInt(), 0, 5000);
    QCOMPARE(eval(QStringLiteral("map.getOverlays().filter(function(o){return o.toString() == '[object Polygon]';}).length")).toInt(), 0);
    // Drawing mode is switched off for the tests that follow.
    eval(QStringLiteral("drawingManager.setDrawingMode(null);"));
}

void TstMapPage::serverServicesAnswerNothing()
{
    messages.clear();
    const QString notice = QStringLiteral("(document.querySelector('.bmap-notice') || {}).textContent");
    // Geocoding and search must show a notice containing the text checked below instead of sending
    // a message.
    webView->runJs(QStringLiteral("getPointByAddr('北京市');"));
    webView->runJs(QStringLiteral("search('餐厅');"));
    QTRY_VERIFY_WITH_TIMEOUT(eval(notice).toString().contains(QStringLiteral("不可用")), 5000);
    // Region outlines are the station's own files: none for this region.
    webView->runJs(QStringLiteral("addBoundary('北京市', true, false);"));
    // The boundary call shows its own notice, naming the region it has no outline for.
    QTRY_COMPARE_WITH_TIMEOUT(eval(notice).toString(), QStringLiteral("没有行政区域“北京市”的边界数据"), 5000);
    QTest::qWait(300);
    // Waits another 300 ms to catch late replies; on failure the type of the first stray message
    // is printed.
    QVERIFY2(messages.isEmpty(), qPrintable(messages.value(0).first));
}

// The vehicle marker beside the page, the default marker and the service's
// sprite and demo picture: all drawn at build time, none broken.
void TstMapPage::everyMarkerPictureShips()
{
    // The picture must not exist until installPageImages writes it; afterwards the function
    // returns an empty list and the file is 32 by 32.
    QVERIFY(!QFile::exists(configDir + QStringLiteral("/images/uav1.png")));
    QCOMPARE(installPageImages(configDir), QStringList());
    QVERIFY(QImage(configDir + QStringLiteral("/images/uav1.png")).size() == QSize(32, 32));
    // Clears earlier markers first. pic2 has no picture, pic3 names a sprite with index 3, and
    // pic4 a remote gif.
    webView->runJs(QStringLiteral("deleteMarker('');"
                                  "addMarker('pic1', '', '', '', 100, '116.40,39.91', 0, 0, 'images/uav1.png', 32, 0);"
                                  "addMarker('pic2', '', '', '', 100, '116.41,39.91', 0, 0, '', 0, 0);"
                                  "addMarker('pic3', '', '', '', 100, '116.40,39.92', 0, 0, 'http://api.map.baidu.com/img/markers.png', 3, 0);"
                                  "addMarker('pic4', '', '', '', 100, '116.41,39.92', 0, 0, 'http://lbsyun.baidu.com/jsdemo/img/fox.gif', 0, 0);"));
    const QString pictures = QStringLiteral("Array.from(document.querySelectorAll('.bmap-icon img'))");
    QTRY_COMPARE_WITH_TIMEOUT(eval(pictures + QStringLiteral(".length")).toInt(), 4, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(eval(pictures + QStringLiteral(".filter(function(i){return i.complete && i.naturalWidth > 0;})"
                                                             ".length")).toInt(), 4, 5000);
    // The sources end in these file names, so the empty icon becomes marker.png and fox.gif
    // becomes fox.png.
    QCOMPARE(eval(pictures + QStringLiteral(".map(function(i){return i.src.replace(/^.*\\//, '');}).sort().join(',')")).toString(),
             QStringLiteral("fox.png,marker.png,markers.png,uav1.png"));
    // The sprite shows the cell of its index.
    QCOMPARE(eval(pictures + QStringLiteral(".filter(function(i){return /markers.png$/.test(i.src);})[0].style.top")).toString(),
             QStringLiteral("-75px"));
    // The same empty-name call as at the start, so no picture marker is left for later tests.
    webView->runJs(QStringLiteral("deleteMarker('');"));
}

// Calls made while a new page loads wait until its script reports that it is
// ready, and then run in the order made; none fails for want of a function.
void TstMapPage::callsBeforeThePageIsReadyAreHeld()
{
    MapBaiDu generator;
    generator.setSaveFile(false);
    generator.setMapCenterPoint(QStringLiteral("116.404,39.915"));
    QSignalSpy ready(webView, &WebView::pageReady);
    messages.clear();
    // Reset so that only console errors from this new page are counted.
    undefinedNames = 0;
    webView->load(QString(), generator.newMap(), configDir + QStringLiteral("/map_web.html"));
    // Issued right after load, before pageReady. The checks below show they ran in order once the
    // page was ready, with the move landing after the add.
    webView->runJs(QStringLiteral("addMarker('held', '', '', '', 100, '0.00,0.00', 0, 0, 'images/uav1.png', 32, 0)"));
    webView->runJs(QStringLiteral("moveMarker('held', '116.40400,39.91500', 45)"));
    webView->runJs(QStringLiteral("addPolyline('116.40,39.91|116.41,39.92', '#00ff00', 6, 0.5);"));
    webView->runJs(QStringLiteral("receiveData('zoom', 7);"));
    QVERIFY(ready.wait(30000));
    // The zoom 7 message arrives after readiness, sent by a call made before it.
    QCOMPARE(takeMessage(QStringLiteral("zoom")).toInt(), 7);
    QCOMPARE(eval(QStringLiteral("map.getOverlays().filter(function(o){return o.getLabel && o.getLabel()"
                                 " && o.getLabel().content == 'held';}).map(function(o){var p = o.getPosition();"
                                 " return p.lng.toFixed(5) + ',' + p.lat.toFixed(5) + '@' + o.getRotation();}).join(' ')"))
                 .toString(),
             QStringLiteral("116.40400,39.91500@45"));
    QCOMPARE(eval(QStringLiteral("map.getOverlays().filter(function(o){return o.toString() == '[object Polyline]';})"
                                 ".length")).toInt(), 1);

    // The readiness is the web view's own: it reaches no message reader, and
    // a report that names another load changes nothing.
    webView->runJs(QStringLiteral("receiveData('ready', window.stationPageSerial + 1); receiveData('zoom', 8);"));
    // A ready report whose serial is one past the current load's emits no second pageReady and is
    // not queued as a message.
    QCOMPARE(takeMessage(QStringLiteral("zoom")).toInt(), 8);
    QCOMPARE(ready.count(), 1);
    for (const auto &message : qAsConst(messages))
        QVERIFY(message.first != QLatin1String("ready"));

    // The console is read: a call of an unknown function shows there.
    QCOMPARE(undefinedNames, 0);
    webView->runJs(QStringLiteral("noSuchFunction();"));
    // Console output arrives asynchronously, so the count is polled.
    QTRY_COMPARE_WITH_TIMEOUT(undefinedNames, 1, 10000);
}

void TstMapPage::secondWebViewKeepsSettings()
{
    // The page has been loaded twice, yet only one set-up line was logged, and a second WebView
    // adds none. The default engine settings keep plugins and script-opened windows off and
    // scripts on.
    QCOMPARE(engineSetUpLines, 1);
    QWidget other;
    WebView second(&other);
    QVERIFY(other.findChild<QWebEngineView *>());
    QCOMPARE(engineSetUpLines, 1);
    QVERIFY(!QWebEngineSettings::defaultSettings()->testAttribute(QWebEngineSettings::PluginsEnabled));
    QVERIFY(!QWebEngineSettings::defaultSettings()->testAttribute(QWebEngineSettings::JavascriptCanOpenWindows));
    QVERIFY(QWebEngineSettings::defaultSettings()->testAttribute(QWebEngineSettings::JavascriptEnabled));
}

int main(int argc, char **argv)
{
    // Set before QApplication is created, as QtWebEngine requires for shared OpenGL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TstMapPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mappage.moc"
