// When the planar chart has something to draw: the live track's changes as a
// vehicle moves and stands still, and the pacing of redraws by their cost.
#include "redrawpacer.h"
#include "tracktail.h"

#include <QtTest>

class TestChartRedraw : public QObject
{
    Q_OBJECT
private slots:
    void tailChanges_data();
    void tailChanges();
    void tailKeepsTheNewest();
    void pacing_data();
    void pacing();
};

using Points = QVector<QPointF>;

void TestChartRedraw::tailChanges_data()
{
    QTest::addColumn<int>("capacity");
    QTest::addColumn<Points>("pushed");
    QTest::addColumn<QVector<bool>>("changed");
    const QPointF a(0, 0), b(1, 0), c(2, 0);
    QTest::newRow("first point") << 3 << Points{a} << QVector<bool>{true};
    QTest::newRow("moving") << 3 << Points{a, b, c, a} << QVector<bool>{true, true, true, true};
    // Repeats draw nothing until a moving point falls off the end.
    QTest::newRow("stops, not yet full") << 3 << Points{a, b, b} << QVector<bool>{true, true, false};
    QTest::newRow("stops, full") << 3 << Points{a, b, c, c, c, c} << QVector<bool>{true, true, true, true, true, false};
    QTest::newRow("never moved") << 3 << Points{a, a, a, a, a} << QVector<bool>{true, false, false, false, false};
    QTest::newRow("one point") << 1 << Points{a, a, b, b} << QVector<bool>{true, false, true, false};
}

void TestChartRedraw::tailChanges()
{
    QFETCH(int, capacity);
    QFETCH(Points, pushed);
    QFETCH(QVector<bool>, changed);
    TrackTail tail(capacity);
    for (int i = 0; i < pushed.size(); ++i)
        QVERIFY2(tail.push(pushed[i]) == changed[i], qPrintable(QString("push %1").arg(i)));
}

void TestChartRedraw::tailKeepsTheNewest()
{
    TrackTail tail(50);
    for (int t = 0; t < 60; ++t) tail.push(QPointF(t, -t));
    QCOMPARE(tail.size(), 50);
    QCOMPARE(tail.at(0), QPointF(10, -10));
    QCOMPARE(tail.at(49), QPointF(59, -59));
    tail.clear();
    QCOMPARE(tail.size(), 0);
    QVERIFY(tail.push(QPointF(59, -59)));
}

void TestChartRedraw::pacing_data()
{
    QTest::addColumn<double>("costMs");
    QTest::addColumn<double>("paintMs");
    QTest::addColumn<int>("gapMs");
    // 10 ms timer, drawing at most a tenth of the time, a change shown within 100 ms.
    QTest::newRow("cheap chart: every tick") << 0.4 << 0.0 << 10;
    QTest::newRow("costly chart: spaced") << 2.5 << 0.0 << 25;
    QTest::newRow("costly paint counts") << 1.0 << 1.5 << 25;
    QTest::newRow("very costly: bounded wait") << 40.0 << 0.0 << 100;
}

void TestChartRedraw::pacing()
{
    QFETCH(double, costMs);
    QFETCH(double, paintMs);
    QFETCH(int, gapMs);
    RedrawPacer pacer(10, 0.1, 100);
    QVERIFY(!pacer.due(0));  // nothing changed
    pacer.changed();
    QVERIFY(pacer.due(0));   // the first change draws at once
    pacer.drawn(0, costMs);
    if (paintMs > 0) pacer.painted(paintMs);
    // The first frame alone sets the pace.
    QCOMPARE(pacer.gapMs(), gapMs);
    for (int frame = 1; frame < 30; ++frame) {
        pacer.drawn(frame * 1000, costMs);
        if (paintMs > 0) pacer.painted(paintMs);
    }
    QCOMPARE(pacer.gapMs(), gapMs);
    const qint64 last = 29 * 1000;
    QVERIFY(!pacer.due(last + gapMs));  // drawn, nothing new
    pacer.changed();
    QVERIFY(!pacer.due(last + gapMs - 1));
    QVERIFY(pacer.due(last + gapMs));
}

QTEST_GUILESS_MAIN(TestChartRedraw)
#include "tst_chartredraw.moc"
