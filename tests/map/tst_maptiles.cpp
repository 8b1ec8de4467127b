#include "frmmapbaidu.h"
#include "mapcoordinates.h"
#include "mapserviceconfig.h"
#include "pagescript.h"
#include "tileserver.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QScreen>
#include <QWebEngineView>
#include <QtTest>

// Where the map page's tiles come from, in a real web engine: online from the
// tile server of the settings with the stored tile as fallback, offline from
// the store alone, and a notice in the map when neither has a tile.
class TstMapTiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void onlineShowsTheServersTiles();
    void otherServersStayBlocked();
    void serverSettingAppliesAtTheNextPageLoad();
    void storedTilesStandInWhenTheServerGoes();
    void offlineWithoutTilesSaysSo();
    void silentServerGivesWay();

private:
    QVariant eval(const QString &script) { return runScript(engine->page(), script); }
    // The colour the map shows in its lower left quarter, away from the
    // drawing tool, the notice and the vehicle markers.
    QColor mapColour();
    static bool near(const QColor &a, const QColor &b) { return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40; }
    void reloadPage(int mapChoice);
    QString tileSources();
    bool noticeShown();

    QString configDir;
    TileServer red{Qt::red};
    TileServer blue{Qt::blue};
    TileServer stray{Qt::yellow};
    frmMapBaiDu *form = nullptr;
    QWebEngineView *engine = nullptr;
    const QPointF centre{103.86750856196782, 30.787346433721805};
};

QColor TstMapTiles::mapColour()
{
    const QPoint spot = engine->mapTo(form, QPoint(engine->width() / 4, engine->height() * 3 / 4));
    return form->screen()->grabWindow(form->winId()).toImage().pixelColor(spot);
}

void TstMapTiles::reloadPage(int mapChoice)
{
    eval(QStringLiteral("window.previousPage = true;"));
    form->findChild<QComboBox *>(QStringLiteral("cboxMap"))->setCurrentIndex(mapChoice);
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("!window.previousPage && typeof map === 'object'"
                                                 " && !!window.objName")).toBool(), 20000);
}

QString TstMapTiles::tileSources()
{
    return eval(QStringLiteral("Array.from(document.querySelectorAll('img.leaflet-tile-loaded'))"
                               ".map(function(i){return i.src;}).join(' ')")).toString();
}

bool TstMapTiles::noticeShown()
{
    return eval(QStringLiteral("(function(){var n = document.querySelector('.bmap-tiles-notice');"
                               " return !!n && getComputedStyle(n).display != 'none'"
                               " && n.textContent == '无可用地图瓦片：请检查网络或下载离线瓦片';})()")).toBool();
}

void TstMapTiles::initTestCase()
{
    configDir = MapServiceConfig::dataFolder() + QStringLiteral("/config");
    QVERIFY(red.start());
    QVERIFY(blue.start());
    QVERIFY(stray.start());
    setTileServerOverride(red.baseUrl());

    // Stored tiles at zoom 17 only, around the page's start centre.
    const QByteArray green = encodedTile("JPG", Qt::green);
    const QPoint c = mercatorToTile(centre.x(), centre.y(), 17);
    for (int x = c.x() - 3; x <= c.x() + 3; ++x) {
        QVERIFY(QDir().mkpath(QStringLiteral("%1/tiles/17/%2").arg(configDir).arg(x)));
        for (int y = c.y() - 3; y <= c.y() + 3; ++y) {
            QFile file(QStringLiteral("%1/tiles/17/%2/%3.jpg").arg(configDir).arg(x).arg(y));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(green);
        }
    }

    form = new frmMapBaiDu;
    form->resize(900, 650);
    engine = form->findChild<QWebEngineView *>();
    QVERIFY(engine);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("typeof map === 'object' && !!window.objName")).toBool(), 20000);
}

void TstMapTiles::cleanupTestCase()
{
    delete form;
}

void TstMapTiles::onlineShowsTheServersTiles()
{
    // Nothing is stored at the start zoom 19: the tiles are the server's.
    QTRY_VERIFY_WITH_TIMEOUT(near(mapColour(), Qt::red), 45000);
    const QStringList sources = tileSources().split(QLatin1Char(' '));
    for (const QString &source : sources)
        QVERIFY2(source.startsWith(red.baseUrl() + QStringLiteral("/")) && source.contains(QLatin1String("z=19")),
                 qPrintable(source));
    // The tile under the map centre is the one the station's numbering names.
    const QPoint tile = mercatorToTile(centre.x(), centre.y(), 19);
    QVERIFY2(tileSources().contains(QStringLiteral("x=%1&y=%2&z=19").arg(tile.x()).arg(tile.y())),
             qPrintable(tileSources()));
    QVERIFY(!noticeShown());
    // Browsing stores nothing.
    QVERIFY(!QDir(configDir + QStringLiteral("/tiles/19")).exists());
}

void TstMapTiles::otherServersStayBlocked()
{
    const int before = stray.requestCount();
    const QString probe = QStringLiteral(
        "(function(){window.probes = {}; ['%1/tile/?qt=tile&x=1&y=2&z=3', 'http://127.0.0.1:1/x.png'].forEach("
        "function(u){var i = new Image(); i.onload = function(){window.probes[u] = 'loaded';};"
        " i.onerror = function(){window.probes[u] = 'failed';}; i.src = u;});})()").arg(stray.baseUrl());
    eval(probe);
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("Object.keys(window.probes).map(function(k){return window.probes[k];})"
                                                  ".join(',')")).toString(),
                              QStringLiteral("failed,failed"), 15000);
    QCOMPARE(stray.requestCount(), before);
}

void TstMapTiles::serverSettingAppliesAtTheNextPageLoad()
{
    setTileServerOverride(blue.baseUrl());
    reloadPage(1);
    reloadPage(0);
    QTRY_VERIFY_WITH_TIMEOUT(near(mapColour(), Qt::blue), 45000);
    QVERIFY(tileSources().startsWith(blue.baseUrl()));
}

void TstMapTiles::storedTilesStandInWhenTheServerGoes()
{
    const int before = blue.requestCount();
    QVERIFY(before > 0);
    blue.stop();
    // Zoom 17 was never fetched, so no cached copy can stand in either.
    eval(QStringLiteral("map.setZoom(17);"));
    QTRY_VERIFY_WITH_TIMEOUT(near(mapColour(), Qt::green), 45000);
    QVERIFY(tileSources().contains(QStringLiteral("/config/tiles/17/")));
    QVERIFY(!noticeShown());
}

void TstMapTiles::offlineWithoutTilesSaysSo()
{
    setTileServerOverride(red.baseUrl());
    const int before = red.requestCount();
    reloadPage(1);
    // Offline at zoom 19, where nothing is stored.
    QTRY_VERIFY_WITH_TIMEOUT(noticeShown(), 30000);
    QVERIFY(tileSources().isEmpty());
    QCOMPARE(red.requestCount(), before);
    // Stored tiles come into view: the notice goes.
    eval(QStringLiteral("map.setZoom(17);"));
    QTRY_VERIFY_WITH_TIMEOUT(near(mapColour(), Qt::green), 45000);
    QTRY_VERIFY_WITH_TIMEOUT(!noticeShown(), 15000);
}

// A tile server that takes connections and never answers: its tiles are
// given up after a while, the stored ones stand in, and where none is stored
// the notice says so.
void TstMapTiles::silentServerGivesWay()
{
    SilentServer silent;
    QVERIFY(silent.isListening());
    setTileServerOverride(silent.baseUrl());
    if (form->findChild<QComboBox *>(QStringLiteral("cboxMap"))->currentIndex() == 0)
        reloadPage(1);
    reloadPage(0);
    QVERIFY(eval(QStringLiteral("JSON.stringify(window.STATION_TILE_SOURCES)")).toString().contains(silent.baseUrl()));
    // Nothing is stored at the start zoom 19.
    QTRY_VERIFY_WITH_TIMEOUT(noticeShown(), 60000);
    QVERIFY(tileSources().isEmpty());
    eval(QStringLiteral("map.setZoom(17);"));
    QTRY_VERIFY_WITH_TIMEOUT(near(mapColour(), Qt::green), 60000);
    QVERIFY(tileSources().contains(QStringLiteral("/config/tiles/17/")));
    QTRY_VERIFY_WITH_TIMEOUT(!noticeShown(), 15000);
    setTileServerOverride(red.baseUrl());
}

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TstMapTiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_maptiles.moc"
