// The planar chart page: graph order and colours, targets and arrival, tracks,
// fences, formation points, recorded segments, a screenshot, and when it draws:
// feed ticks keep its state, redraws put it on the chart only while shown.
#include "chartfixture.h"
#include "chartgeometry.h"
#include "smoothgraph.h"

#include <QCheckBox>
#include <QtTest>

class TestFrmLineStyle : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void graphOrder_data();
    void graphOrder();
    void colours();
    void removeShiftsEntries();
    void fenceLegendStaysLast();
    void targetAndArrival();
    void trackTail();
    void headings();
    void formationPoints();
    void recordedSegments();
    void smoothGraphPlainByDefault();
    void screenshot();
    void drawsOnlyWhatChangedWhileShown();
    void hiddenPageKeepsRecordingAndTargets();

private:
    QCPItemLine *target(frmLineStyle &page, int id) { return page.targetLines.at(page.robotIds.indexOf(id)); }
    QTemporaryDir dir;
    QString icon;
};

void TestFrmLineStyle::initTestCase()
{
    QVERIFY(dir.isValid());
    icon = solidIcon(dir, "icon", Qt::blue);
}

void TestFrmLineStyle::graphOrder_data()
{
    QTest::addColumn<QVector<int>>("added");
    QTest::addColumn<QVector<int>>("order");
    QTest::newRow("3 then 1") << QVector<int>{3, 1} << QVector<int>{1, 3};
    QTest::newRow("UAV1 then UGV2") << QVector<int>{1, -2} << QVector<int>{-2, 1};
    QTest::newRow("1 3 5 then 2") << QVector<int>{1, 3, 5, 2} << QVector<int>{1, 2, 3, 5};
    QTest::newRow("descending") << QVector<int>{9, 4, 0, -7} << QVector<int>{-7, 0, 4, 9};
}

void TestFrmLineStyle::graphOrder()
{
    QFETCH(QVector<int>, added);
    QFETCH(QVector<int>, order);
    frmLineStyle page;
    for (int id : added) page.addRobot(id, QString("V%1").arg(id), icon, 10.0);
    QCOMPARE(page.plottedIds(), order);
    QCustomPlot *plot = plotOf(page);
    QCOMPARE(plot->graphCount(), order.size());
    for (int i = 0; i < order.size(); ++i) {
        QCOMPARE(plot->graph(i)->name(), QString("V%1").arg(order[i]));
        QCOMPARE(plot->legend->itemWithPlottable(plot->graph(i)) != nullptr, true);
        // Each target line keeps its own vehicle's colour through the reordering.
        QCOMPARE(target(page, order[i])->pen().color(), QColor(ChartGeometry::routeColor(order[i])));
        QCOMPARE(page.arrivalTicks.at(i), 0);
    }
}

void TestFrmLineStyle::colours()
{
    frmLineStyle page;
    page.addRobot(0, "V0", icon, 10.0);  // id 0 has no slot under the plain rule: no crash
    page.addRobot(11, "UAV11", icon, 10.0);
    page.addRobot(5, "UAV5", dir.filePath("missing.png"), 10.0);
    page.addRobot(6, "UAV6", dir.filePath("missing.png"), 10.0);
    QCOMPARE(target(page, 0)->pen().color(), QColor("#ea986c"));
    QCOMPARE(target(page, 11)->pen().color(), QColor("#7dc5eb"));
    QCustomPlot *plot = plotOf(page);
    const QCPScatterStyle disc = plot->graph(1)->scatterStyle();
    QCOMPARE(disc.shape(), QCPScatterStyle::ssDisc);
    QCOMPARE(disc.size(), 10.0);
    QCOMPARE(disc.pen().color(), target(page, 5)->pen().color());
    QCOMPARE(disc.pen().color().alpha(), 255);
    QVERIFY(disc.pen().color() != plot->graph(2)->scatterStyle().pen().color());
    QCOMPARE(plot->graph(0)->scatterStyle().shape(), QCPScatterStyle::ssPixmap);
}

void TestFrmLineStyle::removeShiftsEntries()
{
    frmLineStyle page;
    for (int id : {1, 2, 3}) page.addRobot(id, QString("UAV%1").arg(id), icon, 10.0);
    page.setGeoFence(2, QPointF(1, 1), QPointF(-1, -1));
    QCPItemLine *line2 = target(page, 2);
    QCPItemLine *line1 = target(page, 1);
    QCustomPlot *plot = plotOf(page);
    page.removeRobot(7);  // not plotted: nothing changes
    QCOMPARE(plot->graphCount(), 4);
    page.removeRobot(1);
    QCOMPARE(page.plottedIds(), (QVector<int>{2, 3}));
    QCOMPARE(page.targetLines.at(0), line2);
    QVERIFY(!plot->hasItem(line1));
    QCOMPARE(page.geoFenceGraphIndex, 2);
    QCOMPARE(plot->graph(2)->name(), QString("地理围栏"));
    const int items = plot->itemCount();
    page.removeRobot(2);  // the only fence goes, and its legend entry with it
    QCOMPARE(plot->itemCount(), items - 1 - 4);
    QCOMPARE(plot->graphCount(), 1);
    QCOMPARE(page.geoFenceGraphIndex, -1);
}

void TestFrmLineStyle::fenceLegendStaysLast()
{
    frmLineStyle page;
    page.setGeoFence(4, QPointF(10, 5), QPointF(-10, -5));  // no vehicle yet: legend is graph 0
    QCustomPlot *plot = plotOf(page);
    QCOMPARE(page.geoFenceGraphIndex, 0);
    page.addRobot(2, "UAV2", icon, 10.0);
    page.addRobot(1, "UAV1", icon, 10.0);
    QCOMPARE(plot->graphCount(), 3);
    QCOMPARE(page.geoFenceGraphIndex, 2);
    QCPGraph *legend = plot->graph(2);
    QCOMPARE(legend->name(), QString("地理围栏"));
    QCOMPARE(legend->lineStyle(), QCPGraph::lsLine);
    QCOMPARE(legend->pen().style(), Qt::DashLine);
    QCOMPARE(legend->pen().width(), 3);
    QCOMPARE(plot->graph(0)->name(), QString("UAV1"));
    // Fence of vehicle 4: keys -5..5, values -10..10, in vehicle 4's colour.
    const auto &sides = page.geoFenceLines.value(4);
    QCOMPARE(sides[0]->start->coords(), QPointF(-5, 10));
    QCOMPARE(sides[3]->end->coords(), QPointF(5, 10));
    QCOMPARE(sides[1]->pen().color(), QColor("#1afa29"));
    // A second call for the same key moves the same four lines.
    page.setGeoFence(4, QPointF(2, 2), QPointF(0, 0));
    QCOMPARE(page.geoFenceLines.value(4)[0], sides[0]);
    QCOMPARE(sides[0]->start->coords(), QPointF(-2, 2));
    // The switch hides and shows every side.
    auto *box = page.findChild<QCheckBox *>("geo_fence_checkbox");
    box->click();
    for (QCPItemLine *side : sides) QVERIFY(!side->visible());
    box->click();
    for (QCPItemLine *side : sides) QVERIFY(side->visible());
}

void TestFrmLineStyle::targetAndArrival()
{
    frmLineStyle page;
    page.show();
    page.addRobot(1, "UAV1", icon, 10.0);
    QCPItemLine *line = target(page, 1);
    page.updateRobotPoint(1, 0, 0, 0, 0, icon);
    QCOMPARE(line->end->coords(), QPointF(0, 0));  // idle: collapsed on the vehicle
    page.setTargetPoint(1, 3, 4);  // chart point (-4, 3)
    QCOMPARE(line->end->coords(), QPointF(-4, 3));
    QCOMPARE(line->head().style(), QCPLineEnding::esSpikeArrow);
    QCOMPARE(page.arrivalTicks[0], 1);
    page.arrivalTime = 0.02f;  // two dwell ticks
    page.updateRobotPoint(1, 3, 4.2, 0, 0, icon);  // 0.2 m away: arrived
    QCOMPARE(line->head().style(), QCPLineEnding::esNone);
    page.updateRobotPoint(1, 3, 4.2, 0, 0, icon);
    page.setTargetPoint(1, 3, 4);  // a repeated echo leaves the count alone
    QCOMPARE(page.arrivalTicks[0], 2);
    page.updateRobotPoint(1, 3, 4.2, 0, 0, icon);
    QCOMPARE(page.arrivalTicks[0], 0);  // retired
    page.updateRobotPoint(1, 3, 4.2, 0, 0, icon);
    QCOMPARE(line->end->coords(), QPointF(-4.2, 3));
    page.setTargetPoint(1, 8, 8);
    page.setTargetPoint(1, 9999, 9999);
    QCOMPARE(page.arrivalTicks[0], 0);
    page.updateRobotPoint(1, 1, 1, 0, 0, icon);
    QCOMPARE(line->end->coords(), line->start->coords());
    page.setTargetPoint(5, 1, 1);  // not plotted: ignored
    page.updateRobotPoint(5, 1, 1, 0, 0, icon);
    page.bringChartUpToDate();
    QCOMPARE(plotOf(page)->graph(0)->data()->size(), 1);
}

void TestFrmLineStyle::trackTail()
{
    frmLineStyle page;
    page.show();
    page.addRobot(1, "UAV1", icon, 10.0);
    page.addRobot(2, "UAV2", icon, 10.0);
    QCustomPlot *plot = plotOf(page);
    QCOMPARE(plot->graphCount(), 2);  // tracks are not vehicle graphs
    QCOMPARE(plot->legend->itemCount(), 2);  // nor legend entries
    for (int t = 0; t < 60; ++t) page.updateRobotPoint(1, t, 0, 0, 0, icon);
    page.bringChartUpToDate();
    QCPCurve *track = page.tracks.value(1).curve;
    // The last 50 positions, oldest first: 49 segments, the newest joining the two newest points.
    QCOMPARE(track->data()->size(), 50);
    QCOMPARE((track->data()->constEnd() - 1)->mainValue(), 59.0);
    QCOMPARE((track->data()->constEnd() - 2)->mainValue(), 58.0);
    QCOMPARE(track->data()->constBegin()->mainValue(), 10.0);
    QCOMPARE(track->pen().color(), QColor(Qt::red));
    QCOMPARE(track->pen().width(), 2);
    QCOMPARE(page.tracks.value(2).curve->data()->size(), 0);
    auto *box = page.findChild<QCheckBox *>("trajectory_checkbox");
    box->click();
    QVERIFY(!track->visible());
    QVERIFY(!page.tracks.value(2).curve->visible());
    page.addRobot(3, "UAV3", icon, 10.0);  // made while unchecked: hidden
    QVERIFY(!page.tracks.value(3).curve->visible());
    box->click();
    for (const auto &t : page.tracks) QVERIFY(t.curve->visible());
    const int plottables = plot->plottableCount();
    page.removeRobot(1);  // its track leaves the chart with it
    QCOMPARE(plot->plottableCount(), plottables - 2);
    QVERIFY(!page.tracks.contains(1));
    page.addRobot(1, "UAV1", icon, 10.0);  // back again: a new, empty track
    page.bringChartUpToDate();
    QCOMPARE(page.tracks.value(1).curve->data()->size(), 0);
}

void TestFrmLineStyle::headings()
{
    // A wide icon shows its turn in its size: 24 x 8 upright, 8 x 24 a quarter turn on.
    QImage wide(24, 8, QImage::Format_ARGB32);
    wide.fill(Qt::darkGreen);
    const QString wideIcon = dir.filePath("wide.png");
    QVERIFY(wide.save(wideIcon));
    frmLineStyle page;
    for (int id = 1; id <= 11; ++id) page.addRobot(id, QString("UAV%1").arg(id), wideIcon, 10.0);
    QCustomPlot *plot = plotOf(page);
    auto size = [&](int index) { return plot->graph(index)->scatterStyle().pixmap().size(); };
    auto legendSize = [&](int index) {
        return static_cast<SmoothGraph *>(plot->graph(index))->legendScatterStyle().pixmap().size();
    };
    page.updateRobotPoint(1, 0, 0, 0, 90, wideIcon);
    page.bringChartUpToDate();
    QCOMPARE(size(0).width() < size(0).height(), true);
    QCOMPARE(legendSize(0), QSize(24, 8));  // the legend keeps it upright
    page.updateRobotPoint(1, 0, 0, 0, 0, wideIcon);
    page.bringChartUpToDate();
    QCOMPARE(size(0), QSize(24, 8));
    // The eleventh vehicle keeps its marker; its position still moves.
    page.updateRobotPoint(11, 2, 3, 0, 90, wideIcon);
    page.bringChartUpToDate();
    QCOMPARE(size(10), QSize(24, 8));
    QCOMPARE(plot->graph(10)->data()->constBegin()->key, -3.0);
    // An icon that does not load leaves the marker as it is.
    page.updateRobotPoint(1, 0, 0, 0, 90, dir.filePath("missing.png"));
    page.bringChartUpToDate();
    QCOMPARE(size(0), QSize(24, 8));
}

void TestFrmLineStyle::formationPoints()
{
    frmLineStyle page;
    QCustomPlot *plot = plotOf(page);
    for (int id : {1, 2, 3}) {
        page.addRobot(id, QString("UAV%1").arg(id), icon, 10.0);
        page.updateRobotPoint(id, id, 0, 0, 0, icon);
    }
    page.addRobot(5, "UAV5", icon, 10.0);  // plotted, but no position yet
    const int before = plot->itemCount();
    QMetaObject::invokeMethod(&page, "slotSwarmCommandFormationPoint",
                              Q_ARG(QVector<QPointF>, (QVector<QPointF>{{10, 1}, {20, 2}, {30, 3}, {40, 4}, {50, 5}})));
    // UAV4 is not on the chart and UAV5 has no position: their points are skipped.
    QCOMPARE(page.formationLines.size(), 3);
    QCOMPARE(plot->itemCount(), before + 3);
    QCPItemLine *second = page.formationLines.at(1);
    QCOMPARE(second->start->coords(), QPointF(0, 2));
    QCOMPARE(second->end->coords(), QPointF(-2, 20));
    QCOMPARE(second->pen().style(), Qt::DashLine);
    QCOMPARE(second->pen().color(), QColor("#d81e06"));
    QCOMPARE(second->head().style(), QCPLineEnding::esSpikeArrow);
    QMetaObject::invokeMethod(&page, "slotSwarmCommandFormationPoint", Q_ARG(QVector<QPointF>, {}));
    QVERIFY(page.formationLines.isEmpty());
    QCOMPARE(plot->itemCount(), before);
}

void TestFrmLineStyle::recordedSegments()
{
    frmLineStyle page;
    for (int id : {-2, 1}) page.addRobot(id, QString("V%1").arg(id), icon, 10.0);
    QCustomPlot *plot = plotOf(page);
    page.startRecordAll(10, 100);
    for (int t = 0; t < 4; ++t)
        for (int id : {-2, 1}) page.updateRobotPoint(id, t, id, 0, 0, icon);
    page.bringChartUpToDate();
    QCOMPARE(page.recordLines.value(-2).size(), 3);
    QCOMPARE(page.recordLines.value(1).size(), 3);
    QCOMPARE(page.recordLines.value(-2).first()->pen().color(), QColor("#d81e06"));
    QCPItemLine *first = page.recordLines.value(1).first();
    QCOMPARE(first->start->coords(), QPointF(-1, 1));  // newest sample
    QCOMPARE(first->end->coords(), QPointF(-1, 0));    // the one before
    page.removeRobot(-2);  // its recorded segments stay until the stop
    QCOMPARE(page.recordLines.value(-2).size(), 3);
    const int before = plot->itemCount();
    page.stopRecord();
    QCOMPARE(plot->itemCount(), before - 6);
    page.startRecord(1, 10, 100);
    for (int t = 0; t < 3; ++t) page.updateRobotPoint(1, t, 0, 0, 0, icon);
    page.bringChartUpToDate();
    QCOMPARE(page.recordLines.value(1).size(), 2);
    QCOMPARE(page.recordLines.value(1).first()->pen().color(), QColor("#7dc5eb"));
}

void TestFrmLineStyle::smoothGraphPlainByDefault()
{
    frmLineStyle page;
    page.addRobot(1, "UAV1", icon, 10.0);
    auto *graph = qobject_cast<SmoothGraph *>(plotOf(page)->graph(0));
    QVERIFY(graph);
    QCOMPARE(graph->smoothMode(), 0);
}

static bool near(QRgb a, QColor b)
{
    return qAbs(qRed(a) - b.red()) < 40 && qAbs(qGreen(a) - b.green()) < 40 && qAbs(qBlue(a) - b.blue()) < 40;
}

void TestFrmLineStyle::screenshot()
{
    frmLineStyle page;
    page.resize(640, 480);
    const QColor colours[] = {QColor(255, 0, 0), QColor(0, 160, 0), QColor(0, 0, 255)};
    const QPointF local[] = {{1, -1}, {3, -2}, {1.5, -3.5}};  // chart points (1,1), (2,3), (3.5,1.5)
    for (int k = 0; k < 3; ++k)
        page.addRobot(k + 1, QString("UAV%1").arg(k + 1), solidIcon(dir, QString("v%1").arg(k), colours[k], 14), 10.0);
    for (int k = 0; k < 3; ++k) page.updateRobotPoint(k + 1, local[k].x(), local[k].y(), 0, 0, QString());
    page.setGeoFence(2, QPointF(4.5, -0.5), QPointF(0.5, -4.5));  // keys 0.5..4.5, values 0.5..4.5
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCustomPlot *plot = plotOf(page);
    // The redraw timer draws what the feed kept.
    QTRY_VERIFY(page.markers.at(2).pending == false);
    QTest::qWait(50);
    const QImage shot = plot->grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    auto pixel = [&](double key, double value) {
        return shot.pixel(int(plot->xAxis->coordToPixel(key) * ratio), int(plot->yAxis->coordToPixel(value) * ratio));
    };
    QVERIFY(near(pixel(1, 1), colours[0]));
    QVERIFY(near(pixel(2, 3), colours[1]));
    QVERIFY(near(pixel(3.5, 1.5), colours[2]));
    QVERIFY(near(pixel(2.5, 2), Qt::white));  // inside the fence, away from everything
    // The fence's left side at key 0.5: dashed, so some of its pixels carry the colour of vehicle 2.
    int onSide = 0;
    for (double v = 0.6; v < 4.4; v += 0.05)
        if (near(pixel(0.5, v), QColor(ChartGeometry::routeColor(2)))) ++onSide;
    QVERIFY2(onSide > 10, qPrintable(QString::number(onSide)));
}

namespace {
// Counts what reaches the screen: paint events of the chart widget.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};
}  // namespace

void TestFrmLineStyle::drawsOnlyWhatChangedWhileShown()
{
    frmLineStyle page;
    page.resize(640, 480);
    for (int id : {1, 2}) page.addRobot(id, QString("UAV%1").arg(id), icon, 10.0);
    QCustomPlot *plot = plotOf(page);
    QTest::qWait(20);  // the chart library's own first replot
    PaintCounter painted;
    plot->installEventFilter(&painted);
    int fullRedraws = 0;
    connect(plot, &QCustomPlot::afterReplot, this, [&] { ++fullRedraws; });

    // Fed while never shown: the chart's graphs are not touched.
    for (int t = 0; t < 5; ++t) page.updateRobotPoint(1, t, 0, 0, 0, icon);
    QTest::qWait(50);
    QVERIFY(plot->graph(0)->data()->isEmpty());
    QCOMPARE(fullRedraws, 0);

    // Shown: brought up to date at once, axes and legend included.
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTRY_COMPARE(plot->graph(0)->data()->size(), 1);
    QCOMPARE(plot->graph(0)->data()->constBegin()->value, 4.0);
    QTRY_VERIFY(fullRedraws >= 1);

    // Nothing changes: nothing is drawn.
    QTest::qWait(100);
    const int paintsAtRest = painted.paints;
    const int fullAtRest = fullRedraws;
    QTest::qWait(200);
    QCOMPARE(painted.paints, paintsAtRest);
    QCOMPARE(fullRedraws, fullAtRest);

    // A move redraws the vehicles' layer only, not the axes and legend.
    page.updateRobotPoint(2, 0, -3, 0, 0, icon);
    QTRY_VERIFY(painted.paints > paintsAtRest);
    QCOMPARE(plot->graph(1)->data()->constBegin()->key, 3.0);
    QCOMPARE(fullRedraws, fullAtRest);
    // A vehicle standing still draws its tail in, then stops changing the chart.
    for (int t = 0; t < 60; ++t) page.updateRobotPoint(2, 0, -3, 0, 0, icon);
    QTest::qWait(150);
    const int paintsStill = painted.paints;
    for (int t = 0; t < 10; ++t) page.updateRobotPoint(2, 0, -3, 0, 0, icon);
    QTest::qWait(150);
    QCOMPARE(painted.paints, paintsStill);

    // Hidden: fed, not drawn; shown again: up to date.
    page.hide();
    const int paintsHidden = painted.paints;
    for (int t = 0; t < 20; ++t) page.updateRobotPoint(1, 10 + t, 0, 0, 0, icon);
    QTest::qWait(100);
    QCOMPARE(painted.paints, paintsHidden);
    QCOMPARE(plot->graph(0)->data()->constBegin()->value, 4.0);
    page.show();
    QTRY_COMPARE(plot->graph(0)->data()->constBegin()->value, 29.0);
    QTRY_VERIFY(painted.paints > paintsHidden);
}

void TestFrmLineStyle::hiddenPageKeepsRecordingAndTargets()
{
    frmLineStyle page;
    page.resize(640, 480);
    page.addRobot(1, "UAV1", icon, 10.0);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.hide();

    // Hidden with nothing to count: the feed has no work.
    QVERIFY(!page.needsFeed());
    // A recording of 1 s at 10 Hz counts its 101 ticks while the page is hidden.
    page.startRecord(1, 1, 10);
    QVERIFY(page.needsFeed());
    page.setTargetPoint(1, 0, 0);
    page.arrivalTime = 0.05f;  // five dwell ticks
    for (int t = 0; t <= 100; ++t) page.updateRobotPoint(1, t * 0.001, 0, 0, 0, icon);
    QCOMPARE(page.recorder().samples(1).size(), 10);
    QCOMPARE(page.recorder().timeLeftMs(), -10);
    QCOMPARE(page.arrivalTicks[0], 0);  // reached and retired while hidden
    QVERIFY(page.recordLines.value(1).isEmpty());  // nothing drawn yet
    QVERIFY(!page.needsFeed());  // run out, target retired
    page.setTargetPoint(1, 5, 5);
    QVERIFY(page.needsFeed());

    page.show();
    QTRY_COMPARE(page.recordLines.value(1).size(), 9);
    QCOMPARE(page.recordLines.value(1).first()->start->coords(), QPointF(-0, 0.019));
    // The live track starts afresh, not from where the vehicle was before.
    page.updateRobotPoint(1, 7, 0, 0, 0, icon);
    page.bringChartUpToDate();
    QCOMPARE(page.tracks.value(1).curve->data()->size(), 1);
}

QTEST_MAIN(TestFrmLineStyle)
#include "tst_frmlinestyle.moc"
