// The smooth graph draws like the library's graph in mode 0 and curves in modes 1 and 2.
#include "smoothgraph.h"

#include <QtTest>

class TestSmoothGraph : public QObject
{
    Q_OBJECT
private slots:
    void plainModeMatchesLibrary();
    void curvedModes_data();
    void curvedModes();
    void stepStyleStaysStraight();
};

struct Rendered {
    QImage image;
    QVector<QColor> probes;  // the colours at the probed chart points
};

// Draws (0,0), (1,1), (2,0) on a 200 x 200 plot over [0,2] x [0,1.2].
static Rendered render(int mode, QCPGraph::LineStyle style, bool fill, const QVector<QPointF> &probes = {},
                       bool plainGraph = false)
{
    QCustomPlot plot;
    plot.resize(200, 200);
    plot.xAxis->setRange(0, 2);
    plot.yAxis->setRange(0, 1.2);
    QCPGraph *graph = plainGraph ? new QCPGraph(plot.xAxis, plot.yAxis) : new SmoothGraph(plot.xAxis, plot.yAxis);
    if (!plainGraph) static_cast<SmoothGraph *>(graph)->setSmoothMode(mode);
    graph->setData({0, 1, 2}, {0, 1, 0});
    graph->setLineStyle(style);
    graph->setPen(QPen(Qt::black, 2));
    if (fill) graph->setBrush(QBrush(Qt::green));
    Rendered r{plot.toPixmap(200, 200).toImage(), {}};
    for (const QPointF &p : probes)
        r.probes.append(r.image.pixelColor(int(plot.xAxis->coordToPixel(p.x())), int(plot.yAxis->coordToPixel(p.y()))));
    return r;
}

void TestSmoothGraph::plainModeMatchesLibrary()
{
    QCOMPARE(render(0, QCPGraph::lsLine, true).image, render(0, QCPGraph::lsLine, true, {}, true).image);
}

void TestSmoothGraph::curvedModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("bezier spline") << 1;
    QTest::newRow("midpoint curve") << 2;
}

void TestSmoothGraph::curvedModes()
{
    QFETCH(int, mode);
    // At key 0.8 the straight line is at 0.8 while both curves run above 0.9, so
    // their fill reaches 0.87 there; under the peak everything is filled.
    const QVector<QPointF> probes{{0.8, 0.87}, {1.05, 0.3}};
    const Rendered plain = render(0, QCPGraph::lsLine, true, probes);
    const Rendered curved = render(mode, QCPGraph::lsLine, true, probes);
    QVERIFY(plain.image != curved.image);
    QCOMPARE(plain.probes[0], QColor(Qt::white));
    QCOMPARE(curved.probes[0], QColor(Qt::green));
    QCOMPARE(curved.probes[1], QColor(Qt::green));
}

void TestSmoothGraph::stepStyleStaysStraight()
{
    QCOMPARE(render(1, QCPGraph::lsStepLeft, false).image, render(0, QCPGraph::lsStepLeft, false).image);
}

QTEST_MAIN(TestSmoothGraph)
#include "tst_smoothgraph.moc"
