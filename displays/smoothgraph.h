#pragma once
// A chart graph that can draw its line, and the curved edge of its fill, as a
// smooth curve. Mode 0 draws exactly like the library's graph. Only chart
// sources include this header: it pulls in QCustomPlot.

#include <qcustomplot.h>

class SmoothGraph : public QCPGraph
{
    Q_OBJECT
public:
    enum SmoothMode { Plain = 0, BezierSpline = 1, MidpointCurve = 2 };

    SmoothGraph(QCPAxis *keyAxis, QCPAxis *valueAxis);

    int smoothMode() const { return mode; }
    void setSmoothMode(int smoothMode) { mode = smoothMode; }
    // The marker the legend shows; none (the default) shows the graph's own.
    QCPScatterStyle legendScatterStyle() const { return legendScatter; }
    void setLegendScatterStyle(const QCPScatterStyle &style) { legendScatter = style; }

protected:
    void drawLegendIcon(QCPPainter *painter, const QRectF &rect) const override;
    void drawFill(QCPPainter *painter, QVector<QPointF> *lines) const override;
    void drawLinePlot(QCPPainter *painter, const QVector<QPointF> &lines) const override;

private:
    // The smooth path through one gap-free run of line points.
    QPainterPath smoothPath(const QVector<QPointF> &points) const;
    QVector<QVector<QPointF>> segmentPoints(const QVector<QPointF> &lines) const;

    int mode = Plain;
    QCPScatterStyle legendScatter;
};
