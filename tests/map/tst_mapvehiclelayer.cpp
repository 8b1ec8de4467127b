/*
 * Checks, without a window or a web engine, the JavaScript call text that VehicleLayer returns as
 * vehicles are registered, moved, redrawn and refreshed, along with the message parsers of
 * MapPageMessage, tileSpans, elapsedText and PageRequestPolicy. Each slot builds its own layer or
 * policy, so no state passes between slots except the constant kName. Each data-driven slot reads
 * the table of its _data partner through QFETCH. Expected scripts are compared as exact text, so
 * any change to argument order or decimal count in the production code has to be matched here.
 */
#include "mapcoordinates.h"
#include "mappagemessage.h"
#include "pagerequestpolicy.h"
#include "tilespan.h"
#include "vehiclelayer.h"

#include <QtTest>

// The arithmetic of the map page form: vehicle markers and tracks, the
// page's coordinate messages, what the page may load and the tile panel's counts.
class TstMapVehicleLayer : public QObject
{
    Q_OBJECT
private slots:
    void unregisteredVehicleIsIgnored();
    void firstPositionMovesMarkerOnly();
    void tracksGrowPastThreshold();
    void noFixIsNotDrawn();
    void colours();
    void refreshAndCentre();
    void newPageGetsEveryVehicleBack();
    void namesAreScriptStrings();
    void messages_data();
    void messages();
    void markerPoint();
    void boundaryBox();
    void tileCounts();
    void elapsed_data();
    void elapsed();
    void pageRequests_data();
    void pageRequests();
};

// The name registered under id 1 in the single-vehicle tests; without that registration its
// updates yield nothing.
static const QString kName = QStringLiteral("UAV1");

void TstMapVehicleLayer::unregisteredVehicleIsIgnored()
{
    VehicleLayer layer;
    // No addRobotMarker call came first, so no script is returned and no marker point is kept.
    QVERIFY(layer.updateRobotPosition(kName, 116.404, 39.915, 10).isEmpty());
    QVERIFY(layer.robotPoints().isEmpty());
}

void TstMapVehicleLayer::firstPositionMovesMarkerOnly()
{
    VehicleLayer layer;
    // Registration alone puts the marker at the origin "0.00,0.00" with heading 0; the whole call
    // text is matched character by character.
    QCOMPARE(layer.addRobotMarker({1}, {kName}),
             QStringList({"addMarker(\"UAV1\",\"\",\"\",\"\",100,\"0.00,0.00\",0,0,\"images/uav1.png\",32,0)"}));
    const QPointF bd = wgs84ToBd09(QPointF(116.404, 39.915));
    // The position is converted to BD-09 and written with five decimals; the first fix only sets
    // the track anchor, since no earlier point exists to draw a segment from.
    QCOMPARE(layer.updateRobotPosition(kName, 116.404, 39.915, 45),
             QStringList({"moveMarker(\"UAV1\",\"116.41663,39.92270\",45)"}));
    QCOMPARE(layer.trackPoints().value(kName), bd);
    // Same place, other heading: nothing at all.
    QVERIFY(layer.updateRobotPosition(kName, 116.404, 39.915, 90).isEmpty());
}

void TstMapVehicleLayer::tracksGrowPastThreshold()
{
    VehicleLayer layer;
    layer.addRobotMarker({1}, {kName});
    layer.updateRobotPosition(kName, 116.404, 39.915, 0);
    // The track anchor is the BD-09 point of the first fix and stays so until a move crosses the
    // threshold.
    const QPointF start = layer.trackPoints().value(kName);
    // About 0.000008 degree: a new five-decimal text, within the threshold.
    const QStringList small = layer.updateRobotPosition(kName, 116.404008, 39.915, 0);
    QCOMPARE(small.size(), 1);
    QVERIFY(small.first().startsWith(QLatin1String("moveMarker(")));
    // The small move left the anchor alone, so the next segment starts at the first fix, not at
    // the small step.
    QCOMPARE(layer.trackPoints().value(kName), start);
    // 0.00002 degree east, about 2.5 times the earlier step, crosses the threshold: two scripts
    // come back, the polyline first.
    const QStringList big = layer.updateRobotPosition(kName, 116.40402, 39.915, 0);
    QCOMPARE(big.size(), 2);
    // robotPoints holds the marker's current point, which is where the new segment ends.
    const QPointF now = layer.robotPoints().value(kName);
    QCOMPARE(big.first(), QStringLiteral("addPolyline(\"%1,%2|%3,%4\",\"#7dc5eb\",6,0.5);")
                              .arg(start.x(), 0, 'f', 5).arg(start.y(), 0, 'f', 5)
                              .arg(now.x(), 0, 'f', 5).arg(now.y(), 0, 'f', 5));
    // After a segment is drawn the anchor moves on to its end point.
    QCOMPARE(layer.trackPoints().value(kName), now);
}

void TstMapVehicleLayer::noFixIsNotDrawn()
{
    VehicleLayer layer;
    layer.addRobotMarker({1}, {kName});
    layer.updateRobotPosition(kName, 116.404, 39.915, 0);
    const QPointF before = layer.robotPoints().value(kName);
    // A 0,0 position counts as no fix: nothing is emitted and neither the marker point nor the
    // anchor is overwritten.
    QVERIFY(layer.updateRobotPosition(kName, 0, 0, 0).isEmpty());
    QCOMPARE(layer.robotPoints().value(kName), before);
    QCOMPARE(layer.trackPoints().value(kName), before);
}

void TstMapVehicleLayer::colours()
{
    VehicleLayer layer;
    // Colours follow the id: 3 and 2 have their own, while 11 and the negative id -2 both get red.
    layer.addRobotMarker({3, 11, -2, 2}, {"UAV3", "UAV11", "UGV2", "UAV2"});
    QCOMPARE(layer.trackColor(QStringLiteral("UAV3")), QStringLiteral("#f4ea2a"));
    QCOMPARE(layer.trackColor(QStringLiteral("UAV11")), QStringLiteral("red"));
    QCOMPARE(layer.trackColor(QStringLiteral("UGV2")), QStringLiteral("red"));
    QCOMPARE(layer.trackColor(QStringLiteral("UAV2")), QStringLiteral("#d81e06"));
    // Id 2 renamed: the new name takes its colour.
    layer.addRobotMarker({2}, {"UAV2b"});
    // The colour moves with id 2 to the new name, and the old name UAV2 then reads red.
    QCOMPARE(layer.trackColor(QStringLiteral("UAV2b")), QStringLiteral("#d81e06"));
    QCOMPARE(layer.trackColor(QStringLiteral("UAV2")), QStringLiteral("red"));
}

void TstMapVehicleLayer::refreshAndCentre()
{
    VehicleLayer layer;
    // A layer with no vehicles gives no centre script.
    QVERIFY(layer.centreScript().isEmpty());
    layer.addRobotMarker({2, 1, -3}, {"UAV2", "UAV1", "UGV3"});
    // Registered vehicles without a fix: the view stays where it is.
    layer.updateRobotPosition(QStringLiteral("UGV3"), 0, 0, 0);
    QVERIFY(layer.centreScript().isEmpty());
    // The first vehicle by name has no fix: the first that has one is taken.
    layer.updateRobotPosition(QStringLiteral("UAV2"), 116.404, 39.915, 0);
    // The centre is written with seven decimals, unlike the five of marker scripts; it is the
    // BD-09 form of 116.404,39.915.
    QCOMPARE(layer.centreScript(), QStringLiteral("moveMapCenter(\"116.4166272,39.9226996\")"));
    layer.updateRobotPosition(QStringLiteral("UAV1"), 116.5, 39.9, 0);
    // Once UAV1 has a fix it comes first by name and takes the centre; only the leading digits are
    // checked.
    QVERIFY(layer.centreScript().startsWith(QLatin1String("moveMapCenter(\"116.51")));
    // Refresh removes every marker through a single call with an empty name and clears the marker
    // points.
    QCOMPARE(layer.refresh(), QStringLiteral("deleteMarker(\"\")"));
    QVERIFY(layer.robotPoints().isEmpty());
    QVERIFY(layer.updateRobotPosition(QStringLiteral("UAV1"), 116.5, 39.9, 0).isEmpty());
}

// A new page has no marker: each registered vehicle is put up again where
// its marker last stood, with its heading, one without a fix at the origin,
// and the view goes to the first vehicle with a fix.
void TstMapVehicleLayer::newPageGetsEveryVehicleBack()
{
    // Each vehicle's redraw starts by deleting its marker and then adds it with the same text as
    // at registration.
    const auto marker = [](const char *name) {
        return QStringLiteral("deleteMarker(\"%1\")\naddMarker(\"%1\",\"\",\"\",\"\",100,\"0.00,0.00\",0,0,"
                              "\"images/uav1.png\",32,0)")
            .arg(QLatin1String(name));
    };
    // Same conversion and five-decimal text as the layer's own marker scripts.
    const auto at = [](const QPointF &wgs) {
        const QPointF bd = wgs84ToBd09(wgs);
        return QStringLiteral("%1,%2").arg(bd.x(), 0, 'f', 5).arg(bd.y(), 0, 'f', 5);
    };
    VehicleLayer layer;
    // Nothing registered, nothing to redraw.
    QVERIFY(layer.redraw().isEmpty());
    layer.addRobotMarker({2, 1, -3}, {"UAV2", "UAV1", "UGV3"});
    layer.updateRobotPosition(QStringLiteral("UAV2"), 116.404, 39.915, 30);
    // UAV2's second fix with heading -45 is what the redraw must use; the negative heading passes
    // through unchanged.
    layer.updateRobotPosition(QStringLiteral("UAV2"), 116.405, 39.916, -45);
    layer.updateRobotPosition(QStringLiteral("UAV1"), 116.5, 39.9, 170);
    const QMap<QString, QPointF> tracks = layer.trackPoints();
    // Redraw goes by name (UAV1, UAV2, UGV3), not by registration order; UGV3 has no fix and gets
    // no moveMarker; the centre script comes last.
    QCOMPARE(layer.redraw().join('\n'), QStringList({marker("UAV1"),
                                          QStringLiteral("moveMarker(\"UAV1\",\"%1\",170)").arg(at({116.5, 39.9})),
                                          marker("UAV2"),
                                          QStringLiteral("moveMarker(\"UAV2\",\"%1\",-45)").arg(at({116.405, 39.916})),
                                          marker("UGV3"), layer.centreScript()}).join('\n'));
    QVERIFY(layer.centreScript().startsWith(QLatin1String("moveMapCenter(\"116.51")));
    // Nothing is forgotten: the next move of UAV2 draws its track on from its last point.
    QCOMPARE(layer.trackPoints(), tracks);
    // 0.001 degree east of the last point crosses the threshold, so a segment and a move come
    // back.
    const QStringList next = layer.updateRobotPosition(QStringLiteral("UAV2"), 116.406, 39.916, -45);
    QCOMPARE(next.size(), 2);
    QVERIFY(next.first().startsWith(QStringLiteral("addPolyline(\"%1|").arg(at({116.405, 39.916}))));
}

void TstMapVehicleLayer::namesAreScriptStrings()
{
    VehicleLayer layer;
    // A name holding a double quote, an apostrophe and a closing script tag.
    const QString name = QStringLiteral("U\"');alert(1);//</script>");
    const QString script = layer.addRobotMarker({1}, {name}).first();
    QVERIFY(script.startsWith(QLatin1String("addMarker(\"U\\\"\\u0027);alert(1);//\\u003c/script\\u003e\",")));
}

void TstMapVehicleLayer::messages_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("leftBottom");
    QTest::addColumn<QString>("rightTop");
    // Bounds take exactly seven numeric fields, the first four being the corners; digits past the
    // sixth are dropped, not rounded: 116.301234567 gives 116.301234.
    QTest::newRow("bounds") << "bounds" << "116.301234567,39.801234567,116.501234567,39.951234567,116.401,39.876,12"
                            << true << "116.301234,39.801234" << "116.501234,39.951234";
    // Fewer or more than seven fields, or any non-number, is refused.
    QTest::newRow("bounds, six fields") << "bounds" << "1,2,3,4,5,6" << false << "" << "";
    QTest::newRow("bounds, eight fields") << "bounds" << "1,2,3,4,5,6,7,8" << false << "" << "";
    QTest::newRow("bounds, text") << "bounds" << "a,2,3,4,5,6,7" << false << "" << "";
    // Rectangle corners come in any order: leftBottom is the smallest longitude and latitude
    // (116.1, 39.7), rightTop the largest (116.5, 39.9).
    QTest::newRow("rectangle") << "rectangle" << "116.1,39.9,116.5,39.9,116.5,39.7,116.1,39.7" << true
                               << "116.100000,39.700000" << "116.500000,39.900000";
    // Exponent notation parses; 1e-7 at six decimals prints as 0.000000.
    QTest::newRow("rectangle, exponent") << "rectangle" << "1e-7,39.9,116.5,39.9,116.5,39.7,1e-7,39.7" << true
                                         << "0.000000,39.700000" << "116.500000,39.900000";
    QTest::newRow("rectangle, short") << "rectangle" << "116.1,39.9,116.5" << false << "" << "";
    // One latitude out of range refuses the whole rectangle.
    QTest::newRow("rectangle, latitude 95") << "rectangle" << "116.1,95,116.5,39.9,116.5,39.7,116.1,39.7" << false
                                            << "" << "";
}

void TstMapVehicleLayer::messages()
{
    QFETCH(QString, type);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QString, leftBottom);
    QFETCH(QString, rightTop);
    MapPageMessage::Area area;
    // The type column picks the parser; every row that is not "bounds" goes to readRectangle.
    const bool read = type == QLatin1String("bounds") ? MapPageMessage::readBounds(text, &area)
                                                       : MapPageMessage::readRectangle(text, &area);
    QCOMPARE(read, accepted);
    // Rejected rows leave area unchecked, so what a failed read writes there is not tested.
    if (accepted) {
        QCOMPARE(area.leftBottom, leftBottom);
        QCOMPARE(area.rightTop, rightTop);
    }
}

void TstMapVehicleLayer::markerPoint()
{
    QPointF point;
    // A point is "longitude,latitude" and is returned unconverted.
    QVERIFY(MapPageMessage::readPoint(QStringLiteral("116.404,39.915"), &point));
    QCOMPARE(point, QPointF(116.404, 39.915));
    // The name-and-address form of a clicked marker is no point.
    QVERIFY(!MapPageMessage::readPoint(QStringLiteral("名称: UAV1  地址: x"), &point));
    // A single value, nan, inf and longitude 181 are all refused.
    QVERIFY(!MapPageMessage::readPoint(QStringLiteral("116.4"), &point));
    QVERIFY(!MapPageMessage::readPoint(QStringLiteral("nan,1"), &point));
    QVERIFY(!MapPageMessage::readPoint(QStringLiteral("inf,1"), &point));
    QVERIFY(!MapPageMessage::readPoint(QStringLiteral("181,1"), &point));
}

void TstMapVehicleLayer::boundaryBox()
{
    MapPageMessage::Area area;
    // Points are separated by ';' within groups and groups by '|'; the box spans them all: x from
    // 0.5 to 3, y from 1 to 5.
    QVERIFY(MapPageMessage::readBoundaryBox(QStringLiteral("1,2;3,4|0.5,5;2,1"), &area));
    QCOMPARE(area.leftBottom, QStringLiteral("0.500000,1.000000"));
    QCOMPARE(area.rightTop, QStringLiteral("3.000000,5.000000"));
    // Empty text is refused.
    QVERIFY(!MapPageMessage::readBoundaryBox(QString(), &area));
}

void TstMapVehicleLayer::tileCounts()
{
    // One count per zoom, 4 to 19, for the box between a and b.
    const QVector<qint64> expected = {1, 1, 1, 1, 1, 1, 1, 1, 4, 6, 16, 42, 143, 550, 2107, 8245};
    const QPointF a(116.404, 39.915);
    const QPointF b(116.5, 40.0);
    // Corners in either order give the same spans, each with min at or below max.
    for (const auto &corners : {qMakePair(a, b), qMakePair(b, a)}) {
        const QVector<TileSpan> spans = tileSpans(corners.first, corners.second);
        QCOMPARE(spans.size(), 16);
        for (int i = 0; i < spans.size(); ++i) {
            QCOMPARE(spans.at(i).zoom, i + 4);
            QCOMPARE(spans.at(i).count, expected.at(i));
            QVERIFY(spans.at(i).min.x() <= spans.at(i).max.x() && spans.at(i).min.y() <= spans.at(i).max.y());
        }
    }
    // A single point covers exactly one tile at every zoom.
    for (const TileSpan &span : tileSpans(a, a))
        QCOMPARE(span.count, qint64(1));
    // The whole map at zoom 19 exceeds an int: counted in 64 bits.
    QVERIFY(tileSpans(QPointF(-180, -74), QPointF(180, 74)).last().count > qint64(INT_MAX));
}

void TstMapVehicleLayer::elapsed_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    // The text counts whole seconds plus one: 400 ms is 0+1, 1000 ms 1+1, 59 999 ms 59+1 = 1
    // minute, one hour 3600+1.
    QTest::newRow("400 ms") << qint64(400) << QStringLiteral("用时: 0 时 0 分 1 秒");
    QTest::newRow("1000 ms") << qint64(1000) << QStringLiteral("用时: 0 时 0 分 2 秒");
    QTest::newRow("59 000 ms") << qint64(59000) << QStringLiteral("用时: 0 时 1 分 0 秒");
    QTest::newRow("59 999 ms") << qint64(59999) << QStringLiteral("用时: 0 时 1 分 0 秒");
    QTest::newRow("one hour") << qint64(3600000) << QStringLiteral("用时: 1 时 0 分 1 秒");
}

void TstMapVehicleLayer::elapsed()
{
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(elapsedText(ms), text);
}

void TstMapVehicleLayer::pageRequests_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");
    // Local files, program resources and inline data are allowed whatever servers are set.
    QTest::newRow("page file") << "file:///home/op/Documents/CorvanthelGroundStation/config/images/uav1.png" << true;
    QTest::newRow("resources") << "qrc:///map/leaflet/leaflet.js" << true;
    QTest::newRow("inline image") << "data:image/gif;base64,R0lGODlhAQABAAAAACw=" << true;
    // Remote requests match a server by scheme, host and port only: the host is compared without
    // case, an explicit :80 equals the default, and the path need not match its template.
    QTest::newRow("tile server") << "http://online3.map.bdimg.com/tile/?qt=tile&x=1&y=2&z=3&styles=pl" << true;
    QTest::newRow("tile server, port written") << "http://ONLINE3.map.bdimg.com:80/onlinelabel/?x=1" << true;
    QTest::newRow("settings' server") << "http://127.0.0.1:8080/tile/?x=1" << true;
    // The same host on another port, https instead of http, a host of no server, ws and ftp are
    // all refused.
    QTest::newRow("same host, other port") << "http://127.0.0.1:8081/tile/?x=1" << false;
    QTest::newRow("other scheme, same host") << "https://online3.map.bdimg.com/tile/?x=1" << false;
    QTest::newRow("the service's script host") << "http://api.map.baidu.com/api?v=3.0" << false;
    QTest::newRow("web socket") << "ws://127.0.0.1:8080/" << false;
    QTest::newRow("ftp") << "ftp://127.0.0.1:8080/x.png" << false;
}

void TstMapVehicleLayer::pageRequests()
{
    QFETCH(QString, url);
    QFETCH(bool, allowed);
    PageRequestPolicy policy;
    // Server templates carry {x}, {y} and {z} placeholders; only their scheme, host and port take
    // part in the match.
    policy.setRemoteServers({QStringLiteral("http://online3.map.bdimg.com/tile/?qt=tile&x={x}&y={y}&z={z}&styles=pl"),
                             QStringLiteral("http://127.0.0.1:8080/onlinelabel/?x={x}")});
    QCOMPARE(policy.allows(QUrl(url)), allowed);
    // Nothing remote before servers are given.
    if (QUrl(url).scheme().startsWith(QLatin1String("http")))
        QVERIFY(!PageRequestPolicy().allows(QUrl(url)));
}

// No window is needed, so the tests run under a non-GUI application object.
QTEST_GUILESS_MAIN(TstMapVehicleLayer)
#include "tst_mapvehiclelayer.moc"
