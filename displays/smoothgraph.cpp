/*
 * Replaces QCPGraph's line, fill and legend drawing with smooth paths when a smooth mode is set.
 * Both the line and the fill split the points at gaps using the library's non-NaN segments. Both
 * then draw each run through the same curve builder, so the fill's top edge matches the line.
 */
#include "smoothgraph.h"

#include "smoothcurve.h"

SmoothGraph::SmoothGraph(QCPAxis *keyAxis, QCPAxis *valueAxis) : QCPGraph(keyAxis, valueAxis) {}

QPainterPath SmoothGraph::smoothPath(const QVector<QPointF> &points) const
{
    return mode == BezierSpline ? createBezierSpline(points) : createSmoothCurve(points);
}

QVector<QVector<QPointF>> SmoothGraph::segmentPoints(const QVector<QPointF> &lines) const
{
    QVector<QVector<QPointF>> result;
    const QVector<QCPDataRange> segments = getNonNanSegments(&lines, keyAxis()->orientation());
    for (const QCPDataRange &segment : segments)
        result.append(lines.mid(segment.begin(), segment.size()));
    return result;
}

void SmoothGraph::drawLinePlot(QCPPainter *painter, const QVector<QPointF> &lines) const
{
    // Plain mode and every line style other than plain lines are drawn by the library unchanged.
    if (mode == Plain || mLineStyle != lsLine) {
        QCPGraph::drawLinePlot(painter, lines);
        return;
    }
    if (painter->pen().style() == Qt::NoPen || painter->pen().color().alpha() == 0) return;
    applyDefaultAntialiasingHint(painter);
    painter->setBrush(Qt::NoBrush);
    // Each run between gaps is its own curve; a gap stays a gap.
    for (const QVector<QPointF> &points : segmentPoints(lines)) painter->drawPath(smoothPath(points));
}

void SmoothGraph::drawFill(QCPPainter *painter, QVector<QPointF> *lines) const
{
    // Channel fills between two graphs are left to the library.
    if (mode == Plain || mChannelFillGraph) {
        QCPGraph::drawFill(painter, lines);
        return;
    }
    if (mLineStyle == lsImpulse) return;
    if (painter->brush().style() == Qt::NoBrush || painter->brush().color().alpha() == 0) return;
    applyFillAntialiasingHint(painter);
    for (const QVector<QPointF> &points : segmentPoints(*lines)) {
        if (points.size() < 2) continue;
        QPainterPath path = smoothPath(points);
        // Closes each run down to the fill base below its last and first points and back up, so
        // the area under the curve is what gets filled.
        path.lineTo(getFillBasePoint(points.last()));
        path.lineTo(getFillBasePoint(points.first()));
        path.lineTo(points.first());
        painter->fillPath(path, painter->brush());
    }
}

void SmoothGraph::drawLegendIcon(QCPPainter *painter, const QRectF &rect) const
{
    if (legendScatter.isNone()) {
        QCPGraph::drawLegendIcon(painter, rect);
        return;
    }
    // As the library draws a graph's marker into the legend, with the fixed one.
    applyScattersAntialiasingHint(painter);
    // Draws only the marker, in the graph's pen, centred in the legend rectangle.
    legendScatter.applyTo(painter, mPen);
    legendScatter.drawShape(painter, QRectF(rect).center());
}
