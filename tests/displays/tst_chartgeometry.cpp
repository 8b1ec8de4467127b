// Chart arithmetic: colours, fence sides, the arrival rule, smooth-curve controls.
#include "chartgeometry.h"
#include "smoothcurve.h"

#include <QtTest>

#include <cmath>

using namespace ChartGeometry;

class TestChartGeometry : public QObject
{
    Q_OBJECT
private slots:
    void routeColours_data();
    void routeColours();
    void fenceSides();
    void arrivalSequence_data();
    void arrivalSequence();
    void controlPoints_data();
    void controlPoints();
    void splineThroughKnots();
    void smoothCurve();
};

// Ids 1 and 11 share a colour, as do 10 and 0, so vehicle colours repeat every ten ids. UGV ids
// (negative) have colours of their own.
void TestChartGeometry::routeColours_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("colour");
    QTest::newRow("UAV1") << 1 << "#7dc5eb";
    QTest::newRow("UAV10") << 10 << "#ea986c";
    QTest::newRow("UAV11") << 11 << "#7dc5eb";
    QTest::newRow("UGV4") << -4 << "#1afa29";
    QTest::newRow("UGV2") << -2 << "#d81e06";
    QTest::newRow("id 0 has a colour") << 0 << "#ea986c";
    QTest::newRow("UGV128") << -128 << "#515151";
    QTest::newRow("UAV127") << 127 << "#d4237a";
}

void TestChartGeometry::routeColours()
{
    QFETCH(int, id);
    QFETCH(QString, colour);
    QCOMPARE(routeColor(id), colour);
}

void TestChartGeometry::fenceSides()
{
    // (x_max, y_max) = (10, 5) and (x_min, y_min) = (-10, -5): keys -5..5, values -10..10.
    const auto sides = geoFenceSides(QPointF(10, 5), QPointF(-10, -5));
    // The sides come in a fixed order: left, top, bottom, right.
    QCOMPARE(sides[0], QLineF(QPointF(-5, 10), QPointF(-5, -10)));
    QCOMPARE(sides[1], QLineF(QPointF(-5, 10), QPointF(5, 10)));
    QCOMPARE(sides[2], QLineF(QPointF(5, -10), QPointF(-5, -10)));
    QCOMPARE(sides[3], QLineF(QPointF(5, -10), QPointF(5, 10)));
    QCOMPARE(chartPoint(3, 4), QPointF(-4, 3));
    // A degenerate fence is still four lines, all on one spot.
    for (const QLineF &l : geoFenceSides(QPointF(1, 1), QPointF(1, 1))) QCOMPARE(l.length(), 0.0);
}

// Each tick: the distance to the target; the expected (ticks, head) after it.
struct Tick {
    double distance;
    int ticks;
    TargetHead head;
};
// QTest columns need the metatype to be declared in order to hold this type.
Q_DECLARE_METATYPE(QVector<Tick>)

void TestChartGeometry::arrivalSequence_data()
{
    QTest::addColumn<float>("time");
    QTest::addColumn<QVector<Tick>>("ticks");
    const auto A = TargetHead::Arrow, N = TargetHead::None;
    QTest::newRow("far stays pending") << 3.f << QVector<Tick>{{2.0, 1, A}, {1.0, 1, A}};
    // The radius is 0.5, and a distance of exactly 0.5 does not count as arrival.
    QTest::newRow("exactly at radius is outside") << 3.f << QVector<Tick>{{0.5, 1, A}};
    // On arrival the arrow goes but the count stays at 1; it rises by one on each later tick
    // inside the radius.
    QTest::newRow("arrives, arrow goes, count starts next tick")
        << 3.f << QVector<Tick>{{0.4, 1, N}, {0.1, 2, N}, {0.1, 3, N}};
    // Leaving before the dwell ends resets the count to 1 and brings the arrow back.
    QTest::newRow("leaves before retiring") << 3.f << QVector<Tick>{{0.4, 1, N}, {0.2, 2, N}, {0.7, 1, A}};
    QTest::newRow("not a number counts as outside") << 3.f << QVector<Tick>{{0.4, 1, N}, {qQNaN(), 1, A}};
    QTest::newRow("time 0 retires on the second tick inside") << 0.f << QVector<Tick>{{0.1, 1, N}, {0.1, 0, N}};
    // With 0.02 s the count reaches 2, and the next tick inside the radius retires it to 0. With
    // time 0 the tick after arrival already retires it.
    QTest::newRow("time 0.02 s: two dwell ticks")
        << 0.02f << QVector<Tick>{{0.1, 1, N}, {0.1, 2, N}, {0.1, 0, N}};
}

void TestChartGeometry::arrivalSequence()
{
    QFETCH(float, time);
    QFETCH(QVector<Tick>, ticks);
    // This starting state is the one a newly set target has: a count of 1 and the arrow shown.
    TargetState s{1, TargetHead::Arrow};
    for (int i = 0; i < ticks.size(); ++i) {
        s = arrivalStep(s, ticks[i].distance, 0.5f, time);
        QCOMPARE(s.ticks, ticks[i].ticks);
        QCOMPARE(s.head, ticks[i].head);
    }
}

void TestChartGeometry::controlPoints_data()
{
    QTest::addColumn<QVector<QPointF>>("knots");
    QTest::addColumn<QVector<QPointF>>("first");
    QTest::addColumn<QVector<QPointF>>("second");
    // Two knots give control points at one third and two thirds of the segment: (1,2) and (2,4).
    QTest::newRow("two knots: the straight segment")
        << QVector<QPointF>{{0, 0}, {3, 6}} << QVector<QPointF>{{1, 2}} << QVector<QPointF>{{2, 4}};
    QTest::newRow("three knots")
        << QVector<QPointF>{{0, 0}, {1, 1}, {2, 0}} << QVector<QPointF>{{1.0 / 3, 0.5}, {4.0 / 3, 1}}
        << QVector<QPointF>{{2.0 / 3, 1}, {5.0 / 3, 0.5}};
}

void TestChartGeometry::controlPoints()
{
    QFETCH(QVector<QPointF>, knots);
    QFETCH(QVector<QPointF>, first);
    QFETCH(QVector<QPointF>, second);
    QVector<QPointF> f, s;
    calculateControlPoints(knots, f, s);
    QCOMPARE(f.size(), first.size());
    for (int i = 0; i < f.size(); ++i) {
        // The values are thirds, so they are compared within a tolerance, not exactly.
        QVERIFY2(std::abs(f[i].x() - first[i].x()) < 1e-12 && std::abs(f[i].y() - first[i].y()) < 1e-12,
                 qPrintable(QString("first %1").arg(i)));
        QVERIFY2(std::abs(s[i].x() - second[i].x()) < 1e-12 && std::abs(s[i].y() - second[i].y()) < 1e-12,
                 qPrintable(QString("second %1").arg(i)));
    }
}

void TestChartGeometry::splineThroughKnots()
{
    // Smooth inner knots: the incoming and outgoing tangents match (C1), for
    // a longer run that goes through the tridiagonal solver's middle rows.
    const QVector<QPointF> knots{{0, 0}, {1, 2}, {2, -1}, {4, 3}, {5, 0}, {7, 1}};
    QVector<QPointF> f, s;
    calculateControlPoints(knots, f, s);
    for (int i = 1; i < knots.size() - 1; ++i) {
        // The incoming tangent is the knot minus the previous segment's second control point; the
        // outgoing one is the next first control point minus the knot.
        const QPointF in = knots[i] - s[i - 1];
        const QPointF out = f[i] - knots[i];
        QVERIFY(std::abs(in.x() - out.x()) < 1e-9 && std::abs(in.y() - out.y()) < 1e-9);
    }
    const QPainterPath path = createBezierSpline(knots);
    // A moveTo, then three elements for each cubic segment: with 6 knots that is 1 + 3 × 5 = 16.
    QCOMPARE(path.elementCount(), 1 + 3 * (knots.size() - 1));
    QCOMPARE(path.currentPosition(), knots.last());
    QVERIFY(createBezierSpline({QPointF(1, 1)}).isEmpty());
    // A one-row system gives a one-entry solution; here the input 2 gives 1.
    QCOMPARE(solveTridiagonal({2.0}), QVector<double>{1.0});
}

void TestChartGeometry::smoothCurve()
{
    const QPainterPath path = createSmoothCurve({{0, 0}, {2, 4}});
    QCOMPARE(path.elementCount(), 4);
    // Both control points sit at the middle x; the first holds the start's y and the second the
    // end's y, giving a step with rounded corners.
    QCOMPARE(QPointF(path.elementAt(1)), QPointF(1, 0));  // mid, y0
    QCOMPARE(QPointF(path.elementAt(2)), QPointF(1, 4));  // mid, y1
    QCOMPARE(QPointF(path.elementAt(3)), QPointF(2, 4));
    const QPainterPath single = createSmoothCurve({QPointF(3, 3)});
    // A single point gives only the moveTo, and an empty input gives an empty path.
    QCOMPARE(single.elementCount(), 1);
    QCOMPARE(single.currentPosition(), QPointF(3, 3));
    QVERIFY(createSmoothCurve({}).isEmpty());
}

// These functions are pure arithmetic, so no application object is created.
QTEST_APPLESS_MAIN(TestChartGeometry)
#include "tst_chartgeometry.moc"
