#pragma once
// Smooth paths through a graph's line points: an open cubic Bezier spline with
// matching first and second derivatives at the inner knots, and a curve per
// segment with horizontal tangents at both ends.

#include <QPainterPath>
#include <QPointF>
#include <QVector>

QPainterPath createBezierSpline(const QVector<QPointF> &points);
QPainterPath createSmoothCurve(const QVector<QPointF> &points);
// knots: at least two; first and second are filled with one control pair per segment.
void calculateControlPoints(const QVector<QPointF> &knots, QVector<QPointF> &first,
                            QVector<QPointF> &second);
// Solves the spline's tridiagonal system (diagonal 2, 4, ..., 4, 3.5; off-diagonals 1).
QVector<double> solveTridiagonal(const QVector<double> &rhs);
