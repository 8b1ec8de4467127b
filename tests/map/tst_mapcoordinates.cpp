/*
 * Tests the map's pure helpers: conversion between WGS84 and bd09 points, trimming or padding
 * coordinate text, the longitude/latitude to Mercator metre mapping and the tile number built on
 * it, 64-bit tile range counts, recognising complete tile images, and escaping text and point
 * arguments for page scripts. Each _data slot declares columns and rows, and QtTest then runs the
 * matching slot once per row, which fetches that row's values. Checks with floating-point results
 * compare within an absolute tolerance and print the value they got at 17 significant digits, so a
 * failing row shows the exact number.
 */
#include "mapcoordinates.h"
#include "tileimage.h"
#include "jsliteral.h"
#include "tileserver.h"

#include <QtTest>

#include <climits>

// QtTest runs the private slots in declaration order, calling each foo_data before foo.
class TstMapCoordinates : public QObject
{
    Q_OBJECT
private slots:
    void wgsToBd_data();
    void wgsToBd();
    void bdToWgsRoundTrip_data();
    void bdToWgsRoundTrip();
    void formatCoordinate_data();
    void formatCoordinate();
    void mercator_data();
    void mercator();
    void tiles_data();
    void tiles();
    void tileRangeCountIs64Bit();
    void completeImages();
    void jsLiterals_data();
    void jsLiterals();
};

void TstMapCoordinates::wgsToBd_data()
{
    QTest::addColumn<QPointF>("wgs");
    QTest::addColumn<QPointF>("bd");
    QTest::newRow("Beijing") << QPointF(116.404, 39.915) << QPointF(116.41662724378733, 39.922699552216216);
    // Worked points of our own: Shanghai, Shenzhen and Kashgar (far from the
    // 105/35 base of the offset polynomials), checked against the published formulas.
    QTest::newRow("Shanghai") << QPointF(121.4737, 31.2304) << QPointF(121.484781468503, 31.234310593689997);
    QTest::newRow("Shenzhen") << QPointF(114.0579, 22.5431) << QPointF(114.06956398703267, 22.546041559073544);
    QTest::newRow("Kashgar") << QPointF(75.9897, 39.4704) << QPointF(75.99916270081556, 39.47659079500847);
}

void TstMapCoordinates::wgsToBd()
{
    QFETCH(QPointF, wgs);
    QFETCH(QPointF, bd);
    const QPointF got = wgs84ToBd09(wgs);
    // A tolerance of 1e-11 degrees is about a micrometre on the ground, so the results must match
    // the expected values to nearly the last digit.
    QVERIFY2(qAbs(got.x() - bd.x()) < 1e-11 && qAbs(got.y() - bd.y()) < 1e-11,
             qPrintable(QStringLiteral("%1,%2").arg(got.x(), 0, 'g', 17).arg(got.y(), 0, 'g', 17)));
}

void TstMapCoordinates::bdToWgsRoundTrip_data()
{
    QTest::addColumn<QPointF>("wgs");
    QTest::newRow("Beijing") << QPointF(116.404, 39.915);
    // China's extremes: the offsets are largest far from the polynomials' base.
    QTest::newRow("west, Pamirs") << QPointF(73.502355, 39.381828);
    QTest::newRow("east, Heixiazi") << QPointF(134.775183, 48.369713);
    QTest::newRow("north, Mohe") << QPointF(122.362476, 53.560815);
    QTest::newRow("south, Zengmu") << QPointF(112.282805, 3.840917);
    QTest::newRow("on the 105th meridian") << QPointF(105.0, 35.0);
    // Points far outside China check that the round trip holds for any input, not only inside the
    // region of the offset polynomials.
    QTest::newRow("origin") << QPointF(0, 0);
    QTest::newRow("74 north") << QPointF(20.5, 74.0);
    QTest::newRow("south-west") << QPointF(-70.25, -40.5);
}

// A point picked on the map becomes a flight target: converting it back and
// forth must land on the picked point, not a few metres beside it.
void TstMapCoordinates::bdToWgsRoundTrip()
{
    QFETCH(QPointF, wgs);
    // bd09ToWgs84 inverts the conversion on its own, so the result is checked twice: once in bd09
    // space by converting it again, and once against the starting WGS point.
    const QPointF bd = wgs84ToBd09(wgs);
    const QPointF back = bd09ToWgs84(bd);
    const QPointF again = wgs84ToBd09(back);
    const auto text = [](const QPointF &p) {
        return QStringLiteral("%1,%2").arg(p.x(), 0, 'g', 17).arg(p.y(), 0, 'g', 17);
    };
    // 1e-9 degrees is about a tenth of a millimetre.
    QVERIFY2(qAbs(again.x() - bd.x()) <= 1e-9 && qAbs(again.y() - bd.y()) <= 1e-9, qPrintable(text(again)));
    QVERIFY2(qAbs(back.x() - wgs.x()) <= 1e-9 && qAbs(back.y() - wgs.y()) <= 1e-9, qPrintable(text(back)));
}

void TstMapCoordinates::formatCoordinate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    // The fraction is padded with zeros or cut to `decimals` digits without rounding, so
    // 39.9150009 becomes 39.915000. A missing or empty fraction becomes all zeros, the sign is
    // kept, and only the first two dot-separated pieces are used, so 1.2.3 becomes 1.20.
    QTest::newRow("pad") << "116.4" << 6 << "116.400000";
    QTest::newRow("cut, no carry") << "39.9150009" << 6 << "39.915000";
    QTest::newRow("negative") << "-33.8" << 3 << "-33.800";
    QTest::newRow("trailing point") << "116." << 6 << "116.000000";
    QTest::newRow("no point") << "116" << 6 << "116.000000";
    QTest::newRow("third piece dropped") << "1.2.3" << 2 << "1.20";
}

void TstMapCoordinates::formatCoordinate()
{
    QFETCH(QString, text);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    // The leading :: selects the free function, because the slot of the same name would otherwise
    // hide it.
    QCOMPARE(::formatCoordinate(text, decimals), expected);
}

void TstMapCoordinates::mercator_data()
{
    QTest::addColumn<QPointF>("lngLat");
    QTest::addColumn<QPointF>("metres");
    QTest::newRow("30 band") << QPointF(116.404, 39.915) << QPointF(12958175.000, 4825923.766);
    // Both rows at latitude 80 give the same metres, so longitude 190 is wrapped to -170 before
    // the conversion.
    QTest::newRow("south uses 0 band") << QPointF(-70, -40) << QPointF(-7792449.145, -4836037.443);
    QTest::newRow("wrapped and clamped") << QPointF(190, 80) << QPointF(-18924519.349, 12474104.174);
    QTest::newRow("clamped") << QPointF(-170, 80) << QPointF(-18924519.349, 12474104.174);
    // The origin lands a few millimetres off zero, not exactly on it. The tile rows depend on this
    // small negative x.
    QTest::newRow("origin") << QPointF(0, 0) << QPointF(-0.0003218135878613132, 0.00369383431289);
}

void TstMapCoordinates::mercator()
{
    QFETCH(QPointF, lngLat);
    QFETCH(QPointF, metres);
    const QPointF got = lngLatToMercator(lngLat.x(), lngLat.y());
    // 0.0011 m allows for the expected values being given to three decimals.
    QVERIFY2(qAbs(got.x() - metres.x()) < 0.0011 && qAbs(got.y() - metres.y()) < 0.0011,
             qPrintable(QStringLiteral("%1,%2").arg(got.x(), 0, 'f', 4).arg(got.y(), 0, 'f', 4)));
}

void TstMapCoordinates::tiles_data()
{
    QTest::addColumn<QPointF>("lngLat");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QPoint>("tile");
    QTest::newRow("z4") << QPointF(116.404, 39.915) << 4 << QPoint(3, 1);
    QTest::newRow("z12") << QPointF(116.404, 39.915) << 12 << QPoint(790, 294);
    // Each zoom step roughly doubles both tile numbers, for example 50617 at zoom 18 and 101235 at
    // zoom 19.
    QTest::newRow("z18") << QPointF(116.404, 39.915) << 18 << QPoint(50617, 18851);
    QTest::newRow("z19") << QPointF(116.404, 39.915) << 19 << QPoint(101235, 37702);
    // The origin's Mercator x is a fraction of a millimetre below zero, and tile numbers are
    // floored, so it falls in column -1 at every zoom while its row stays 0.
    QTest::newRow("origin z5") << QPointF(0, 0) << 5 << QPoint(-1, 0);
    QTest::newRow("origin z19") << QPointF(0, 0) << 19 << QPoint(-1, 0);
    QTest::newRow("south-west of origin") << QPointF(-0.001, -0.001) << 12 << QPoint(-1, -1);
    // Our own: Shanghai's default map centre at zoom 15.
    QTest::newRow("Shanghai z15") << QPointF(121.424362, 31.175942) << 15 << QPoint(6600, 1774);
}

void TstMapCoordinates::tiles()
{
    QFETCH(QPointF, lngLat);
    QFETCH(int, zoom);
    QFETCH(QPoint, tile);
    QCOMPARE(mercatorToTile(lngLat.x(), lngLat.y(), zoom), tile);
}

void TstMapCoordinates::tileRangeCountIs64Bit()
{
    // The count is inclusive on both axes, so 2 by 2 gives 4, and either corner may come first.
    QCOMPARE(tileRangeCount(QPoint(10, 20), QPoint(11, 21)), qint64(4));
    QCOMPARE(tileRangeCount(QPoint(11, 21), QPoint(10, 20)), qint64(4));
    // The whole world at zoom 19 is about 2^34 tiles.
    const QPoint sw = mercatorToTile(-180, -74, 19);
    const QPoint ne = mercatorToTile(180, 74, 19);
    QVERIFY(tileRangeCount(sw, ne) > qint64(INT_MAX));
    // 100000 by 100000 inclusive is 1e10, beyond 32 bits.
    QCOMPARE(tileRangeCount(QPoint(0, 0), QPoint(99999, 99999)), qint64(10000000000));
}

void TstMapCoordinates::completeImages()
{
    const QByteArray jpeg = encodedTile("JPG", Qt::red);
    const QByteArray png = encodedTile("PNG", Qt::red);
    QVERIFY(isCompleteTileImage(jpeg));
    QVERIFY(isCompleteTileImage(png));
    // Half a JPEG, a PNG missing its last 20 bytes, empty data and an HTML error page with no
    // image bytes must all be rejected.
    QVERIFY(!isCompleteTileImage(jpeg.left(jpeg.size() / 2)));
    QVERIFY(!isCompleteTileImage(png.left(png.size() - 20)));
    QVERIFY(!isCompleteTileImage(QByteArray()));
    QVERIFY(!isCompleteTileImage("<html><body>Not found</body></html>"));
}

void TstMapCoordinates::jsLiterals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("literal");
    QTest::newRow("plain") << "UAV1" << "\"UAV1\"";
    QTest::newRow("quotes") << "a\"b'c" << "\"a\\\"b\\u0027c\"";
    QTest::newRow("script end") << "</script>" << "\"\\u003c/script\\u003e\"";
    QTest::newRow("backslash and newline") << "a\\b\nc" << "\"a\\\\b\\nc\"";
    QTest::newRow("chinese") << QStringLiteral("无人机") << QStringLiteral("\"无人机\"");
}

void TstMapCoordinates::jsLiterals()
{
    QFETCH(QString, text);
    QFETCH(QString, literal);
    QCOMPARE(jsString(text), literal);
    // These point checks repeat on every data row, since they use no fetched value. A number piece
    // passes as it is and any other piece is quoted, so "1);alert(1);(2" becomes a string argument
    // rather than script. An empty input gives an empty result.
    QCOMPARE(jsPointArgs(QStringLiteral("116.404,39.915")), QStringLiteral("116.404,39.915"));
    QCOMPARE(jsPointArgs(QStringLiteral("1);alert(1);(2,3")), QStringLiteral("\"1);alert(1);(2\",3"));
    QCOMPARE(jsPointArgs(QString()), QString());
}

// A QCoreApplication is enough here because nothing in these tests needs widgets.
QTEST_GUILESS_MAIN(TstMapCoordinates)
#include "tst_mapcoordinates.moc"
