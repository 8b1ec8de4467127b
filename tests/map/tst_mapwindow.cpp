// The map page in the real main window: vehicles reach it through the main
// window's own glue (the vehicle list on "更新位置", every vehicle's last state
// on the status timer), a vehicle without a fix never moves the view, the
// vehicles stay on a new page also when its tiles never come, every picture
// of the page loads, the message badge covers no tab title and no swarm card
// name, in both looks, and the box with a tile download's result blocks no
// command.
#include "modalwatch.h"
#include "stationfixture.h"

#include "frmmapbaidu.h"
#include "mapcoordinates.h"
#include "pagescript.h"
#include "swarmcontroldata.h"
#include "tileserver.h"
#include "transparentwidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QMutex>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

namespace {

// Every picture the map page asks for.
class PictureRequests : public QWebEngineUrlRequestInterceptor
{
public:
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        if (info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeImage)
            return;
        QMutexLocker lock(&mutex);
        urls << info.requestUrl();
    }
    QList<QUrl> taken()
    {
        QMutexLocker lock(&mutex);
        return std::exchange(urls, {});
    }

private:
    QMutex mutex;
    QList<QUrl> urls;
};

const QString kMarkers = QStringLiteral(
    "map.getOverlays().filter(function(o){return o.toString() == '[object Marker]' && o.getLabel();})"
    ".map(function(o){var p = o.getPosition(); return o.getLabel().content + '@' + p.lng.toFixed(5) + ','"
    " + p.lat.toFixed(5);}).sort().join(' ')");
const QString kCentre = QStringLiteral("map.getCenter().lng.toFixed(7) + ',' + map.getCenter().lat.toFixed(7)");

// Calls the page could not carry out for want of a function, as its console
// reports them.
QAtomicInt undefinedNames;
QtMessageHandler previousHandler = nullptr;

void countUndefinedNames(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("is not defined")))
        ++undefinedNames;
    previousHandler(type, context, message);
}

} // namespace

class TstMapWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void fixlessVehiclesLeaveTheViewAlone();
    void vehiclesFromTheHubMoveOnTheMap();
    void vehiclesStayOnANewPage();
    void vehiclesStayWhileTilesStall();
    void everyPictureOfThePageLoads_data();
    void everyPictureOfThePageLoads();
    void badgeCoversNoTitle_data();
    void badgeCoversNoTitle();
    void mapCornersTakeThePanelColour_data();
    void mapCornersTakeThePanelColour();
    void tileResultBlocksNoCommand();

private:
    QVariant eval(const QString &script) { return runScript(engine->page(), script); }
    void showLook(const QString &look);
    void shot(const QString &name);
    // Why the no-tile notice is not where it belongs, or empty: shown, inside
    // the map, clear of the markers, their labels, every control of the map
    // and the map tabs laid over it.
    QString noticeMisplaced();

    TileServer server;
    PictureRequests pictures;
    std::unique_ptr<Station> station;
    QWebEngineView *engine = nullptr;
};

void TstMapWindow::initTestCase()
{
    previousHandler = qInstallMessageHandler(countUndefinedNames);
    QVERIFY(server.start());
    QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(&pictures);

    station = std::make_unique<Station>();
    // Online tiles come from a server on this machine, never from the
    // providers (set once the station has started from a fresh settings file).
    setTileServerOverride(server.baseUrl());
    station->window.resize(1216, 948);
    station->window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&station->window));
    for (const char *name : {"UAV1", "UAV2", "UGV3"}) {
        station->add(QLatin1String(name), QStringLiteral("127.0.0.1"));
        station->tick(QLatin1String(name));
    }
    station->button("btnReconnect")->click();
    QCOMPARE(station->comboItems().size(), 3);
    station->button("btnMain")->click();
    station->button("tbtnMain2")->click();
    engine = station->window.findChild<QWebEngineView *>();
    QVERIFY(engine);
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("typeof moveMarker === 'function' && !!window.objName")).toBool(),
                             20000);
}

void TstMapWindow::cleanupTestCase()
{
    station.reset();
    QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(nullptr);
}

void TstMapWindow::showLook(const QString &look)
{
    station->button(look.toLatin1().constData())->click();
    QCoreApplication::processEvents();
}

void TstMapWindow::shot(const QString &name)
{
    QTest::qWait(300);
    const QString folder = QString::fromLocal8Bit(qgetenv("STATION_BINARY_DIR")) + QStringLiteral("/tests/map/");
    station->window.screen()->grabWindow(station->window.winId()).toImage().save(folder + name + QStringLiteral(".png"));
}

// No vehicle has a fix yet (all report 0, 0): "更新位置" puts their markers
// up but the view stays where it is.
void TstMapWindow::fixlessVehiclesLeaveTheViewAlone()
{
    QTest::qWait(2200);
    const QString before = eval(kCentre).toString();
    station->widget<QPushButton>("refreshAllRobotsPositonBtn")->click();
    QTRY_COMPARE_WITH_TIMEOUT(eval(kMarkers).toString(),
                              QStringLiteral("UAV1@0.00000,0.00000 UAV2@0.00000,0.00000 UGV3@0.00000,0.00000"), 5000);
    QTest::qWait(1500);
    QCOMPARE(eval(kCentre).toString(), before);
}

void TstMapWindow::vehiclesFromTheHubMoveOnTheMap()
{
    const QList<QPointF> route1 = {{103.8610, 30.7845}, {103.8615, 30.7848}, {103.8620, 30.7851}};
    const QList<QPointF> route2 = {{103.8600, 30.7840}, {103.8600, 30.7836}, {103.8600, 30.7832}};
    for (int step = 0; step < route1.size(); ++step) {
        for (int id : {1, 2}) {
            UAVState state{};
            state.uav_id = uint8_t(id);
            state.stamp_sec = uint32_t(step + 1);
            const QPointF p = (id == 1 ? route1 : route2).at(step);
            state.longitude = float(p.x());
            state.latitude = float(p.y());
            state.attitude[2] = float(0.5 * id);
            station->hub()->slotUavState(state);
        }
        // The status timer hands every vehicle's last state to the map.
        QTest::qWait(700);
    }
    const auto bdText = [](const QPointF &wgs) {
        const QPointF bd = wgs84ToBd09(QPointF(double(float(wgs.x())), double(float(wgs.y()))));
        return QStringLiteral("%1,%2").arg(bd.x(), 0, 'f', 5).arg(bd.y(), 0, 'f', 5);
    };
    QTRY_COMPARE_WITH_TIMEOUT(eval(kMarkers).toString(),
                              QStringLiteral("UAV1@%1 UAV2@%2 UGV3@0.00000,0.00000")
                                  .arg(bdText(route1.last()), bdText(route2.last())),
                              5000);
    // Two segments per flying vehicle after its first fix.
    QCOMPARE(eval(QStringLiteral("map.getOverlays().filter(function(o){return o.toString() == '[object Polyline]';})"
                                 ".length")).toInt(), 4);
    QCOMPARE(eval(QStringLiteral("map.getOverlays().filter(function(o){return o.getLabel && o.getLabel() &&"
                                 " o.getLabel().content == 'UAV2';})[0].getRotation()")).toInt(),
             int(float(1.0) * 57.29577951308232));

    // A refresh centres on the first vehicle by name that has a fix.
    eval(QStringLiteral("map.setCenter(new BMap.Point(103.80, 30.70));"));
    station->widget<QPushButton>("refreshAllRobotsPositonBtn")->click();
    const QPointF uav1 = wgs84ToBd09(QPointF(double(float(route1.last().x())), double(float(route1.last().y()))));
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("map.getCenter().lng.toFixed(4) + ',' + map.getCenter().lat.toFixed(4)"))
                                  .toString(),
                              QStringLiteral("%1,%2").arg(uav1.x(), 0, 'f', 4).arg(uav1.y(), 0, 'f', 4), 5000);
}

// Online to offline and back: each new page shows every vehicle where it was,
// no "更新位置" needed, centred on them; offline without stored tiles the
// notice stands at the map's top edge, clear of the markers and the map's controls.
void TstMapWindow::vehiclesStayOnANewPage()
{
    const QString before = eval(kMarkers).toString();
    QVERIFY2(before.startsWith(QLatin1String("UAV1@")) && !before.startsWith(QLatin1String("UAV1@0.00000")),
             qPrintable(before));
    auto *mapChoice = station->widget<QComboBox>("cboxMap");
    for (int choice : {1, 0}) {
        eval(QStringLiteral("window.previousPage = true;"));
        mapChoice->setCurrentIndex(choice);
        QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("!window.previousPage && typeof moveMarker === 'function'")).toBool(),
                                 20000);
        QTRY_COMPARE_WITH_TIMEOUT(eval(kMarkers).toString(), before, 5000);
        const QString uav1 = before.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('@'), 1);
        // The view lands on whole pixels: within a few metres.
        QTRY_VERIFY2_WITH_TIMEOUT(eval(QStringLiteral("Math.abs(map.getCenter().lng - %1) < 5e-5"
                                                      " && Math.abs(map.getCenter().lat - %2) < 5e-5")
                                           .arg(uav1.section(',', 0, 0), uav1.section(',', 1))).toBool(),
                                  qPrintable(eval(kCentre).toString()), 5000);
        if (choice != 1)
            continue;
        QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("getComputedStyle(document.querySelector('.bmap-tiles-notice')).display"
                                                     " == 'block'")).toBool(), 10000);
        shot(QStringLiteral("mapwindow-offline-vehicles"));
        QVERIFY2(noticeMisplaced().isEmpty(), qPrintable(noticeMisplaced()));
        // Above the vehicles in the middle of the map.
        QVERIFY(eval(QStringLiteral("document.querySelector('.bmap-tiles-notice').getBoundingClientRect().bottom"
                                    " < document.getElementById('map').getBoundingClientRect().height / 2")).toBool());
    }
}

QString TstMapWindow::noticeMisplaced()
{
    const QStringList numbers = eval(QStringLiteral(
        "(function(){var notice = document.querySelector('.bmap-tiles-notice');"
        " if (!notice || getComputedStyle(notice).display == 'none') return 'hidden';"
        " var box = notice.getBoundingClientRect();"
        " var map = document.getElementById('map').getBoundingClientRect();"
        " var covered = Array.from(document.querySelectorAll('.bmap-marker, .bmap-label, .leaflet-control')).filter(function(m){"
        "  var r = m.getBoundingClientRect(); return r.right > box.left && r.left < box.right"
        "   && r.bottom > box.top && r.top < box.bottom;}).map(function(m){return m.className;});"
        " if (covered.length) return 'over ' + covered.join(', ');"
        " if (box.left < map.left || box.right > map.right || box.top < map.top || box.bottom > map.bottom)"
        "  return 'outside the map';"
        " return [box.left, box.top, box.width, box.height].join(' ');})()"))
                                    .toString()
                                    .split(QLatin1Char(' '));
    bool number = false;
    numbers.first().toDouble(&number);
    if (!number)
        return numbers.join(QLatin1Char(' '));
    // The map tabs, with the message badge beside them, stand over the page's top left corner.
    const auto pixels = [&numbers](int i) { return qRound(numbers.at(i).toDouble()); };
    const QRect box(engine->mapTo(&station->window, QPoint(pixels(0), pixels(1))), QSize(pixels(2), pixels(3)));
    auto *tabs = station->widget<QTabWidget>("tabWidget_2")->tabBar();
    const QRect tabRow(tabs->mapTo(&station->window, QPoint(0, 0)), tabs->size());
    if (box.intersects(tabRow))
        return QStringLiteral("over the map tabs");
    auto *badge = station->window.findChild<TransparentWidget *>();
    if (badge && badge->isVisible() && box.intersects(QRect(badge->mapTo(&station->window, QPoint(0, 0)), badge->size())))
        return QStringLiteral("over the message badge");
    return QString();
}

// A tile server that takes connections and never answers: a new page never
// finishes loading, yet the vehicles come back where they were as soon as its
// script is ready, calls made before then reach it in order, none fails, and
// the no-tile notice shows once the tiles are given up, clear of the map tabs
// and the drawing tool with the download panel open, however narrow the map.
void TstMapWindow::vehiclesStayWhileTilesStall()
{
    SilentServer silent;
    QVERIFY(silent.isListening());
    setTileServerOverride(silent.baseUrl());
    // A picture of the page that never comes, given up by nothing: the page
    // cannot finish loading, whatever becomes of its tiles.
    QWebEngineScript hold;
    hold.setName(QStringLiteral("holdTheLoad"));
    hold.setInjectionPoint(QWebEngineScript::DocumentCreation);
    hold.setWorldId(QWebEngineScript::MainWorld);
    hold.setSourceCode(QStringLiteral("document.addEventListener('DOMContentLoaded', function(){var i = new Image();"
                                      " i.src = '%1/never.png'; document.body.appendChild(i);});")
                           .arg(silent.baseUrl()));
    engine->page()->scripts().insert(hold);
    auto *panel = station->widget<QWidget>("widgetRight");
    if (!panel->isVisible())
        station->widget<QPushButton>("mapDownloadsBtn")->click();
    QVERIFY(panel->isVisible());
    auto *mapChoice = station->widget<QComboBox>("cboxMap");
    const QSize size = station->window.size();
    // Whatever the outcome, the next tests find the window as it was, on a
    // page of the answering tile server.
    const auto restore = qScopeGuard([&]() {
        station->window.resize(size);
        panel->hide();
        engine->page()->scripts().remove(hold);
        setTileServerOverride(server.baseUrl());
        eval(QStringLiteral("window.previousPage = true;"));
        mapChoice->setCurrentIndex(1);
        mapChoice->setCurrentIndex(0);
        if (!QTest::qWaitFor([&]() {
                return eval(QStringLiteral("!window.previousPage && typeof moveMarker === 'function'")).toBool();
            }, 20000))
            qWarning() << "the page of the answering tile server did not come";
    });

    // The offline page reaches no server: it finishes loading.
    QSignalSpy finished(engine, &QWebEngineView::loadFinished);
    eval(QStringLiteral("window.previousPage = true;"));
    mapChoice->setCurrentIndex(1);
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty() && finished.last().first().toBool(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("!window.previousPage && typeof moveMarker === 'function'")).toBool(),
                             20000);
    const QString before = eval(kMarkers).toString();
    QVERIFY2(before.startsWith(QLatin1String("UAV1@")) && !before.startsWith(QLatin1String("UAV1@0.00000")),
             qPrintable(before));

    // UAV1 moves on while the online page loads: its track grows by a
    // segment, and its marker goes there, before the page can take a call.
    undefinedNames = 0;
    finished.clear();
    eval(QStringLiteral("window.previousPage = true;"));
    mapChoice->setCurrentIndex(0);
    const QPointF moved(103.8630, 30.7860);
    UAVState state{};
    state.uav_id = 1;
    state.stamp_sec = 100;
    state.longitude = float(moved.x());
    state.latitude = float(moved.y());
    state.attitude[2] = 0.5f;
    station->hub()->slotUavState(state);
    auto *map = station->window.findChild<frmMapBaiDu *>();
    map->updateRobotPosition(QStringLiteral("UAV1"), double(state.longitude), double(state.latitude),
                             int(0.5f * 57.29577951308232));
    const QPointF bd = wgs84ToBd09(QPointF(double(state.longitude), double(state.latitude)));
    const QString expected = QStringLiteral("UAV1@%1,%2 ").arg(bd.x(), 0, 'f', 5).arg(bd.y(), 0, 'f', 5)
                             + before.section(QLatin1Char(' '), 1);
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("window.previousPage || typeof map !== 'object' ? '' : ") + kMarkers)
                                  .toString(),
                              expected, 20000);
    QCOMPARE(eval(QStringLiteral("map.getOverlays().filter(function(o){return o.toString() == '[object Polyline]';})"
                                 ".length")).toInt(), 1);
    QVERIFY(eval(QStringLiteral("JSON.stringify(window.STATION_TILE_SOURCES)")).toString().contains(silent.baseUrl()));
    QCOMPARE(eval(QStringLiteral("document.readyState")).toString(), QStringLiteral("interactive"));
    QCOMPARE(finished.count(), 0);

    // The tiles are given up: nothing is stored here, so the notice says so.
    QTRY_VERIFY2_WITH_TIMEOUT(noticeMisplaced().isEmpty(), qPrintable(noticeMisplaced()), 60000);
    shot(QStringLiteral("mapwindow-stalled-tiles-panel"));
    // On the narrowest screen the station is made for the map is narrower still.
    const int wide = engine->width();
    station->window.resize(1024, size.height());
    QTRY_VERIFY2_WITH_TIMEOUT(engine->width() < wide && noticeMisplaced().isEmpty(), qPrintable(noticeMisplaced()),
                              10000);
    shot(QStringLiteral("mapwindow-stalled-tiles-narrow"));
    QCOMPARE(int(undefinedNames), 0);
}

void TstMapWindow::everyPictureOfThePageLoads_data()
{
    QTest::addColumn<QString>("look");
    QTest::newRow("dark") << "radioButton_dark_style";
    QTest::newRow("light") << "radioButton_light_style";
}

// With vehicles on the map, no picture the page asked for is missing: those
// beside the page exist, those of the program's resources too, and the only
// pictures from the network are the tile server's tiles.
void TstMapWindow::everyPictureOfThePageLoads()
{
    QFETCH(QString, look);
    showLook(look);
    pictures.taken();
    // A new page in this look, with the markers put up again.
    eval(QStringLiteral("window.previousPage = true;"));
    auto *mapChoice = station->widget<QComboBox>("cboxMap");
    mapChoice->setCurrentIndex(1);
    mapChoice->setCurrentIndex(0);
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("!window.previousPage && typeof moveMarker === 'function'"
                                                 " && !!window.objName")).toBool(), 20000);
    station->widget<QPushButton>("refreshAllRobotsPositonBtn")->click();
    const QString icons = QStringLiteral("Array.from(document.querySelectorAll('.bmap-icon img'))");
    QTRY_COMPARE_WITH_TIMEOUT(eval(icons + QStringLiteral(".filter(function(i){return i.complete && i.naturalWidth > 0;})"
                                                          ".length")).toInt(), 3, 10000);
    QCOMPARE(eval(icons + QStringLiteral(".length")).toInt(), 3);
    shot(QStringLiteral("mapwindow-map-") + QTest::currentDataTag());

    const QList<QUrl> asked = pictures.taken();
    QVERIFY(!asked.isEmpty());
    for (const QUrl &url : asked) {
        if (url.scheme() == QLatin1String("file"))
            QVERIFY2(QFileInfo(url.toLocalFile()).size() > 0 || url.path().contains(QLatin1String("/config/tiles")),
                     qPrintable(url.toString()));
        else if (url.scheme() == QLatin1String("qrc"))
            QVERIFY2(QFileInfo::exists(QLatin1Char(':') + url.path()), qPrintable(url.toString()));
        else if (url.scheme() != QLatin1String("data"))
            QVERIFY2(url.toString().startsWith(server.baseUrl()), qPrintable(url.toString()));
    }
}

void TstMapWindow::badgeCoversNoTitle_data()
{
    QTest::addColumn<QString>("look");
    QTest::addColumn<QString>("view");
    for (const char *look : {"radioButton_dark_style", "radioButton_light_style"})
        for (const char *view : {"tbtnMain2", "tbtnMain4"})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QString::fromLatin1(look).section('_', 1, 1),
                                                                 QLatin1String(view))))
                << look << view;
}

// From the video view (where the badge starts) to a view with the map tabs:
// the badge stands beside the tab bar, clear of every tab and swarm card name.
void TstMapWindow::badgeCoversNoTitle()
{
    QFETCH(QString, look);
    QFETCH(QString, view);
    auto *cards = station->widget<SwarmControlData>("frame_2");
    if (cards->findChildren<QLabel *>(QStringLiteral("uav_num")).isEmpty()) {
        cards->addRobot(QStringLiteral("UAV1"));
        cards->addRobot(QStringLiteral("UAV2"));
        station->widget<QWidget>("tbtnMain4")->show();
    }
    showLook(look);
    station->button("tbtnMain1")->click();
    QTest::qWait(200);
    station->button(view.toLatin1().constData())->click();
    QTest::qWait(500);
    shot(QStringLiteral("mapwindow-badge-") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));

    auto *badge = station->window.findChild<TransparentWidget *>();
    QVERIFY(badge && badge->isVisible());
    const auto inWindow = [this](const QWidget *w, const QRect &r) {
        return QRect(w->mapTo(&station->window, r.topLeft()), r.size());
    };
    const QRect badgeRect = inWindow(badge, badge->rect());
    auto *tabs = station->widget<QTabWidget>("tabWidget_2")->tabBar();
    QVERIFY(tabs->isVisible());
    for (int i = 0; i < tabs->count(); ++i)
        QVERIFY2(!badgeRect.intersects(inWindow(tabs, tabs->tabRect(i))), qPrintable(tabs->tabText(i)));
    // Beside the tab bar: on its row, left of its first tab.
    const QRect first = inWindow(tabs, tabs->tabRect(0));
    QVERIFY2(badgeRect.right() < first.left() && qAbs(badgeRect.top() - first.top()) <= 2
                 && qAbs(badgeRect.bottom() - first.bottom()) <= 2,
             qPrintable(QStringLiteral("badge %1,%2 %3x%4, first tab %5,%6")
                            .arg(badgeRect.x()).arg(badgeRect.y()).arg(badgeRect.width()).arg(badgeRect.height())
                            .arg(first.x()).arg(first.y())));
    if (view == QLatin1String("tbtnMain4")) {
        const QList<QLabel *> names = cards->findChildren<QLabel *>(QStringLiteral("uav_num"));
        QCOMPARE(names.size(), 2);
        for (QLabel *name : names)
            QVERIFY2(!badgeRect.intersects(inWindow(name, name->rect())), qPrintable(name->text()));
    }
}

void TstMapWindow::mapCornersTakeThePanelColour_data()
{
    QTest::addColumn<QString>("look");
    QTest::addColumn<QColor>("panel");
    QTest::newRow("dark") << "radioButton_dark_style" << QColor(0x28, 0x28, 0x28);
    QTest::newRow("light") << "radioButton_light_style" << QColor(0xF3, 0xF3, 0xF3);
}

// The map's rounded corners show the panel it stands on, not a dark patch.
void TstMapWindow::mapCornersTakeThePanelColour()
{
    QFETCH(QString, look);
    QFETCH(QColor, panel);
    showLook(look);
    station->button("tbtnMain2")->click();
    // The page repaints in its own time after the look changes: look until it has.
    const auto offCorner = [&]() -> QString {
        const QImage shot = station->window.screen()->grabWindow(station->window.winId()).toImage();
        const QList<QPoint> corners = {QPoint(1, engine->height() - 2), QPoint(engine->width() - 2, engine->height() - 2),
                                       QPoint(engine->width() - 2, 1)};
        for (const QPoint &corner : corners) {
            const QColor seen = shot.pixelColor(engine->mapTo(&station->window, corner));
            if (qAbs(seen.red() - panel.red()) >= 8 || qAbs(seen.green() - panel.green()) >= 8
                || qAbs(seen.blue() - panel.blue()) >= 8)
                return QStringLiteral("%1 at %2,%3").arg(seen.name()).arg(corner.x()).arg(corner.y());
        }
        return QString();
    };
    QTRY_VERIFY2_WITH_TIMEOUT(offCorner().isEmpty(), qPrintable(offCorner()), 10000);
}

// The result of a tile download opens on its own, long after the click that
// started it: the operator lands while it is up, with a real click on "降落",
// and the command goes out; the box stays open above the window.
void TstMapWindow::tileResultBlocksNoCommand()
{
    VehiclePeer peer;
    QVERIFY(peer.listen());
    station->button("tbtnMain2")->click();
    station->vehicles()->setCurrentText(QStringLiteral("UAV1"));
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("typeof receiveData === 'function' && !!window.objName")).toBool(), 20000);

    auto *map = station->window.findChild<frmMapBaiDu *>();
    QVERIFY(map);
    const auto child = [map](const char *name) { return map->findChild<QWidget *>(QLatin1String(name)); };
    eval(QStringLiteral("receiveData('rectangle', '116.404,40.0,116.5,40.0,116.5,39.915,116.404,39.915');"));
    QTest::qWait(300);
    qobject_cast<QComboBox *>(child("cboxMapArea"))->setCurrentIndex(2);
    qobject_cast<QPushButton *>(child("btnLoad"))->click();
    auto *zooms = qobject_cast<QTableWidget *>(child("tableWidget"));
    for (int row = 0; row < zooms->rowCount(); ++row)
        qobject_cast<QCheckBox *>(zooms->cellWidget(row, 0))->setChecked(row + 4 == 13);
    QTemporaryDir tiles;
    qobject_cast<QLineEdit *>(child("txtPath"))->setText(tiles.path());

    ModalWatch modal;
    const QString result = QStringLiteral("恭喜你全部下载完成,下载失败共 0 张!");
    const auto resultBox = [this, &result]() -> QMessageBox * {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(top); box && box->isVisible() && box->text() == result)
                return box;
        return nullptr;
    };
    QTimer::singleShot(0, qobject_cast<QPushButton *>(child("btnDown")), &QPushButton::click);
    QTRY_VERIFY_WITH_TIMEOUT(resultBox() || modal.seen(), 30000);
    QVERIFY(!modal.seen());
    QMessageBox *box = resultBox();
    QVERIFY(!box->isModal());
    QCOMPARE(box->parentWidget(), &station->window);

    QAbstractButton *land = station->button("uav_control_Btn3");
    QVERIFY(land->isVisible());
    const QPoint centre = land->mapTo(&station->window, land->rect().center());
    QTest::mouseClick(station->window.windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
    QTRY_VERIFY_WITH_TIMEOUT(!receivedOf<UAVCommand>(peer).isEmpty(), 5000);
    QCOMPARE(int(receivedOf<UAVCommand>(peer).last().second.Agent_CMD), 3);
    QVERIFY(!modal.seen());
    QVERIFY(box->isVisible());
    box->close();
}

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TstMapWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mapwindow.moc"
