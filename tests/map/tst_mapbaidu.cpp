/*
 * Tests MapBaiDu, which builds the text of a map HTML page from its settings, with lines joined by
 * CRLF. newMap returns the page and, when saving is on, also writes it to a file in the current
 * directory. The tests check exact lines, the order of script functions, which parts are left out
 * by default, quoting of outside texts, overlay output and that reset returns to the defaults.
 * Only text is checked, so no GUI is needed.
 */
#include "mapbaidu.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class TstMapBaiDu : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void defaultPage();
    void saveFileSwitch();
    void libraryOrderAndNamespace();
    void initialMarkersNeedMatchingLists();
    void outsideTextsCannotBreakTheScript();
    void routeLayout();
    void staticOverlays();
    void strokeStyle();
    void resetRestoresDefaults();
};

static QStringList linesOf(const QString &page)
{
    // Splitting on CRLF turns the page into its lines. The last line is "</html>", so the page
    // ends without a trailing line break.
    return page.split(QStringLiteral("\r\n"));
}

void TstMapBaiDu::initTestCase()
{
    // The page file is written relative to the working directory, so the test moves to home, where
    // it then reads map_baidu.html back.
    QVERIFY(QDir::setCurrent(QDir::homePath()));
}

void TstMapBaiDu::defaultPage()
{
    MapBaiDu generator;
    const QString page = generator.newMap();
    const QStringList lines = linesOf(page);
    QCOMPARE(lines.first(), QStringLiteral("<html>"));
    QCOMPARE(lines.at(lines.size() - 2), QStringLiteral("</script>"));
    QCOMPARE(lines.last(), QStringLiteral("</html>"));
    QVERIFY(lines.contains(QStringLiteral("<title>百度地图</title>")));
    QVERIFY(lines.contains(QStringLiteral("  #map{height:100%;width:100%;border-radius: 10px;}")));
    QVERIFY(lines.contains(
        QStringLiteral("<script type=\"text/javascript\" src=\"qrc:///qtwebchannel/qwebchannel.js\"></script>")));
    // Scripts come from the resources only.
    QVERIFY(!page.contains(QLatin1String("src=\"http")));
    QVERIFY(lines.contains(QStringLiteral(
        "  var map = new BMap.Map('map', {minZoom:4, maxZoom:19, enableMapClick:false, mapType:BMAP_NORMAL_MAP});")));
    QVERIFY(lines.contains(QStringLiteral("  var point = new BMap.Point(121.424362,31.175942);")));
    QVERIFY(lines.contains(QStringLiteral("  map.centerAndZoom(point, 12);")));
    // The eight lines from enableDragging onward must follow one another exactly, and the first
    // function definition must come right after them.
    const int drag = lines.indexOf(QStringLiteral("  map.enableDragging();"));
    QVERIFY(drag > 0);
    QCOMPARE(lines.mid(drag, 8),
             QStringList({"  map.enableDragging();", "  map.enableScrollWheelZoom();", "  map.enableDoubleClickZoom();",
                          "  map.enableInertialDragging();", "  map.enableContinuousZoom();",
                          "  map.enablePinchToZoom();", "  map.enableAutoResize();", "  function getPoint(point) {"}));
    // By default there is no drawing tool, no controls, no route panel, no markers and no route
    // search.
    QVERIFY(!page.contains(QLatin1String("DrawingManager")));
    QVERIFY(!page.contains(QLatin1String("addControl")));
    QVERIFY(!page.contains(QLatin1String("<div id='result'>")));
    QVERIFY(!page.contains(QLatin1String("var markers")));
    QVERIFY(!page.contains(QLatin1String("route.search")));
    QVERIFY(!page.contains(QLatin1String("Rk3vQm8ZpT2wHn5bLc9YdJ4sXf7GaE1u")));

    QFile file(QStringLiteral("map_baidu.html"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Carriage returns are removed on both sides, so only the content is compared, not the line
    // endings of the saved file.
    QCOMPARE(QString::fromUtf8(file.readAll()).remove(QLatin1Char('\r')), QString(page).remove(QLatin1Char('\r')));
    // A second call gives the same page, so building the page leaves nothing behind between calls.
    QCOMPARE(generator.newMap(), page);
}

void TstMapBaiDu::saveFileSwitch()
{
    MapBaiDu generator;
    generator.setSaveFile(false);
    generator.setFileName(QStringLiteral("not_written.html"));
    QVERIFY(!generator.getSaveFile());
    generator.newMap();
    QVERIFY(!QFile::exists(QStringLiteral("not_written.html")));
    generator.setSaveFile(true);
    // Nothing is checked after this; with saving on and an empty file name, newMap only has to
    // return.
    generator.setFileName(QString());
    generator.newMap();
}

void TstMapBaiDu::libraryOrderAndNamespace()
{
    MapBaiDu generator;
    generator.setSaveFile(false);
    // The "BMapGL" flag switches the page to the BMapGL namespaces, which the later checks look
    // for.
    generator.setMapFlag(QStringLiteral("BMapGL"));
    generator.setShowOverlayTool(true);
    const QString page = generator.newMap();
    const QStringList names = {
        "function getPoint(", "function getPoints(", "function getMarkers(", "function getPathPoints(",
        "function getBounds(", "function getBoundary(", "function getZoom(", "function setCenter(",
        "function setMapStyle(", "function setMapType(", "var convert =", "function convertor(", "var geo =",
        "function getPointByAddr(", "function getAddrByPoint(", "var searchOptions", "var local =",
        "function search(", "function searchInBounds(", "function searchNearby(", "function addClick(",
        "function addMarker(", "function moveMarker(", "function deleteMarker(", "function deleteOverlay(",
        "function getOverlayInfo(", "function moveMapCenter(", "function getProperty(", "function addPolyline(",
        "function removePolyline(", "function addPolygon(", "function addRectangle(", "function addCircle(",
        "function addCurveLine(", "var polygons", "function addBoundary(", "var markerClusterer",
        "function addMarkerClusterer(", "function addPointCollection(", "var overlays = [];",
        "var drawingManager = new BMapGLLib.DrawingManager(map, {", "function polygoncomplete(e, polygon)",
        "function polylinecomplete(e, polyline)", "function markercomplete(e, marker)",
        "function rectanglecomplete(e, rectangle)", "function clearAll()"};
    int at = 0;
    for (const QString &name : names) {
        // The search starts at the previous match, so each name must appear at or after the one
        // before it, in this order.
        const int next = page.indexOf(name, at);
        QVERIFY2(next >= 0, qPrintable(name));
        at = next;
    }
    QVERIFY(page.contains(QLatin1String("var label = new BMapGL.Label(name, {offset: new BMapGL.Size(20, -10)});")));
    QVERIFY(page.contains(QLatin1String("new BMapGLLib.MarkerClusterer(map);")));
    // No unfilled "%1" placeholder may be left in the page.
    QVERIFY(!page.contains(QLatin1String("%1")));
    QVERIFY(page.contains(QLatin1String("qrc:///map/drawingmanager.js")));
}

void TstMapBaiDu::initialMarkersNeedMatchingLists()
{
    MapBaiDu generator;
    generator.setSaveFile(false);
    // The three lists hold 2, 2 and 1 items; lists that do not match produce no markers array.
    generator.setMarkerInfo({"A", "B"}, {"a", "b"}, {"1,2"});
    QVERIFY(!generator.newMap().contains(QLatin1String("var markers")));
    generator.setMarkerInfo({"A", "B", "C"}, {"a", "b", "c"}, {"1,2", "3,4", "5,6"});
    const QStringList lines = linesOf(generator.newMap());
    const int start = lines.indexOf(QStringLiteral("  var markers = ["));
    QVERIFY(start > 0);
    // Each marker becomes one object line, with a comma after every entry except the last.
    QCOMPARE(lines.mid(start + 1, 4),
             QStringList({"    {name: \"A\", addr: \"a\", point: \"1,2\"},", "    {name: \"B\", addr: \"b\", point: \"3,4\"},",
                          "    {name: \"C\", addr: \"c\", point: \"5,6\"}", "  ];"}));
}

void TstMapBaiDu::outsideTextsCannotBreakTheScript()
{
    MapBaiDu generator;
    generator.setSaveFile(false);
    // The text holds a quote, script tags, an apostrophe and a newline, and is fed into every
    // setter that takes outside text.
    const QString evil = QStringLiteral("x\"</script><script>alert(1)</script>'\n");
    generator.setTitle(evil);
    generator.setMapCenterPoint(QStringLiteral("1);alert(1);(2,3"));
    generator.setMapStyleName(evil);
    generator.setStrokeColor(evil);
    generator.setMarkerInfo({evil}, {evil}, {evil});
    generator.setRotueInfo(1, 0, evil, evil);
    QList<OverlayType> kinds = {OverlayType_Boundary, OverlayType_Marker};
    generator.setOverlayInfo(kinds, {{evil}, {QStringLiteral("1);alert(2);(1,2")}});
    const QString page = generator.newMap();
    // The only script ends are those of the script elements themselves.
    const int elements = page.count(QLatin1String("<script type="));
    // Each "</script>" must close a script element the generator wrote itself, so their count
    // equals the count of opening script tags.
    QCOMPARE(page.count(QLatin1String("</script>")), elements);
    // The centre splits at its comma into "1);alert(1);(2" and "3": the part that is not a number
    // is written as a quoted string, and the numeric part is written bare.
    QVERIFY(page.contains(QLatin1String("  var point = new BMap.Point(\"1);alert(1);(2\",3);")));
    QVERIFY(page.contains(QLatin1String("new BMap.Marker(new BMap.Point(\"1);alert(2);(1\",2));")));
    // The quote in the title never appears directly followed by "<".
    QVERIFY(!page.contains(QLatin1String("x\"<")));
}

void TstMapBaiDu::routeLayout()
{
    MapBaiDu generator;
    generator.setSaveFile(false);
    // A route whose end is empty still changes the layout to a 410px map with a result panel, but
    // no route search is written.
    generator.setRotueInfo(1, 2, QStringLiteral("北京"), QString());
    QString page = generator.newMap();
    QVERIFY(page.contains(QLatin1String("  #map{height:410px;width:100%;}")));
    QVERIFY(page.contains(QLatin1String("  <div id='result'></div>")));
    QVERIFY(!page.contains(QLatin1String("var route")));

    generator.setRotueInfo(1, 2, QStringLiteral("116.4,39.9"), QStringLiteral("116.5,39.8"));
    page = generator.newMap();
    QVERIFY(page.contains(QLatin1String("  var p1 = getPoint(\"116.4,39.9\");")));
    QVERIFY(page.contains(
        QLatin1String("  var route = new BMap.DrivingRoute(map, {renderOptions:{map:map, panel:\"result\"}, policy:2});")));
    QVERIFY(page.contains(QLatin1String("  route.search(p1, p2);")));
}

void TstMapBaiDu::staticOverlays()
{
    MapBaiDu generator;
    generator.setSaveFile(false);
    // Each overlay's variables are numbered by its 1-based place in the list. The OverlayType(8)
    // entry at place 3 writes nothing, yet 3 is still used up, so the circle after it is numbered
    // 4.
    QList<OverlayType> kinds = {OverlayType_Marker, OverlayType_Polyline, OverlayType(8), OverlayType_Circle,
                                OverlayType_Rectangle, OverlayType_Circle};
    // The last circle's radius "2.5" is written as 0, while "500" is written as 500.
    generator.setOverlayInfo(kinds, {{"10,20"}, {"10,20", "30,40", "50,60"}, {}, {"1,2", "500"}, {"10,20", "30,40"},
                                     {"1,2", "2.5"}});
    QStringList lines = linesOf(generator.newMap());
    const int start = lines.indexOf(QStringLiteral("  var marker1 = new BMap.Marker(new BMap.Point(10,20));"));
    QVERIFY(start > 0);
    const QString style = generator.getStrokeStyle();
    QCOMPARE(lines.mid(start, 20),
             QStringList({"  var marker1 = new BMap.Marker(new BMap.Point(10,20));", "  map.addOverlay(marker1);",
                          "  marker1.setAnimation(BMAP_ANIMATION_BOUNCE);",
                          "  var polyline2 = new BMap.Polyline([new BMap.Point(10,20),new BMap.Point(30,40),"
                          "new BMap.Point(50,60)], " + style + ");",
                          "  map.addOverlay(polyline2);", "  var point4 = new BMap.Point(1,2);",
                          "  var circle4 = new BMap.Circle(point4, 500, " + style + ");", "  map.addOverlay(circle4);",
                          "  var pStart5 = new BMap.Point(10,20);", "  var pEnd5 = new BMap.Point(30,40);",
                          "  var rectangle5 = new BMap.Polygon([", "    new BMap.Point(pStart5.lng, pStart5.lat),",
                          "    new BMap.Point(pEnd5.lng, pStart5.lat),", "    new BMap.Point(pEnd5.lng, pEnd5.lat),",
                          "    new BMap.Point(pStart5.lng, pEnd5.lat)", "  ], " + style + ");",
                          "  map.addOverlay(rectangle5);", "  var point6 = new BMap.Point(1,2);",
                          "  var circle6 = new BMap.Circle(point6, 0, " + style + ");", "  map.addOverlay(circle6);"}));

    kinds = {OverlayType_Marker, OverlayType_Marker, OverlayType_Marker};
    // Three kinds with only two data lists produce no overlays at all.
    generator.setOverlayInfo(kinds, {{"1,2"}, {"3,4"}});
    QVERIFY(!generator.newMap().contains(QLatin1String("marker1")));
}

void TstMapBaiDu::strokeStyle()
{
    MapBaiDu generator;
    QCOMPARE(generator.getStrokeStyle(), QStringLiteral("{strokeColor:\"#FF0000\", strokeWeight:3, strokeOpacity:0.5}"));
    // The float 0.8f is printed as 0.8, not with its full binary digits.
    generator.setStrokeOpacity(0.8f);
    generator.setStrokeWeight(6);
    generator.setStrokeColor(QStringLiteral("blue"));
    QCOMPARE(generator.getStrokeStyle(), QStringLiteral("{strokeColor:\"blue\", strokeWeight:6, strokeOpacity:0.8}"));
}

void TstMapBaiDu::resetRestoresDefaults()
{
    MapBaiDu fresh;
    fresh.setSaveFile(false);
    const QString defaults = fresh.newMap();

    MapBaiDu generator;
    generator.setSaveFile(false);
    generator.setMapZoom(15);
    QCOMPARE(generator.getMapZoom(), uchar(15));
    generator.setMapLocal(true);
    generator.setMapType(2);
    generator.setTitle(QStringLiteral("x"));
    generator.setShowScaleControl(true);
    generator.setShowOverlayTool(true);
    generator.setEnableClickPoint(true);
    generator.setMarkerInfo({"A"}, {"a"}, {"1,2"});
    generator.reset();
    // reset brings the zoom back to 12 and turns saving on again. The page built afterwards must
    // equal that of a fresh generator, so every setter used above is undone.
    QCOMPARE(generator.getMapZoom(), uchar(12));
    QVERIFY(generator.getSaveFile());
    generator.setSaveFile(false);
    QCOMPARE(generator.newMap(), defaults);
}

QTEST_GUILESS_MAIN(TstMapBaiDu)
#include "tst_mapbaidu.moc"
