/*
 * Builds smooth QPainterPaths through a run of points in two ways. One way draws one cubic per
 * segment with flat tangents. The other draws a spline whose control points come from a
 * tridiagonal solve, done once for x and once for y.
 */
#include "smoothcurve.h"

QPainterPath createSmoothCurve(const QVector<QPointF> &points)
{
    QPainterPath path;
    if (points.isEmpty()) return path;
    path.moveTo(points.first());
    for (int i = 1; i < points.size(); ++i) {
        const QPointF &p0 = points.at(i - 1);
        const QPointF &p1 = points.at(i);
        // Both control points sit at the x midpoint, at the start's and the end's y, so each
        // segment leaves and arrives level; for (0,0) to (2,4) the controls are (1,0) and (1,4).
        const double mid = (p0.x() + p1.x()) * 0.5;
        path.cubicTo(QPointF(mid, p0.y()), QPointF(mid, p1.y()), p1);
    }
    return path;
}

QPainterPath createBezierSpline(const QVector<QPointF> &points)
{
    QPainterPath path;
    if (points.size() < 2) return path;
    QVector<QPointF> first, second;
    calculateControlPoints(points, first, second);
    path.moveTo(points.first());
    for (int i = 0; i < points.size() - 1; ++i) path.cubicTo(first.at(i), second.at(i), points.at(i + 1));
    return path;
}

QVector<double> solveTridiagonal(const QVector<double> &rhs)
{
    const int n = rhs.size();
    QVector<double> x(n), t(n);
    if (n == 0) return x;
    // In the forward sweep, t[i] keeps 1 over the previous pivot and b holds the new pivot; the
    // back substitution then removes each row's super-diagonal term.
    double b = 2.0;
    x[0] = rhs[0] / b;
    for (int i = 1; i < n; ++i) {
        t[i] = 1.0 / b;
        b = (i < n - 1 ? 4.0 : 3.5) - t[i];
        x[i] = (rhs[i] - x[i - 1]) / b;
    }
    for (int i = 1; i < n; ++i) x[n - i - 1] -= t[n - i] * x[n - i];
    return x;
}

void calculateControlPoints(const QVector<QPointF> &knots, QVector<QPointF> &first,
                            QVector<QPointF> &second)
{
    const int n = knots.size() - 1;
    first.fill(QPointF(), qMax(n, 0));
    second.fill(QPointF(), qMax(n, 0));
    if (n < 1) return;
    if (n == 1) {
        // A single segment becomes a straight line: for (0,0) and (3,3) the controls are (1,1) and
        // (2,2).
        first[0] = (2 * knots[0] + knots[1]) / 3;
        second[0] = 2 * first[0] - knots[0];
        return;
    }
    auto solve = [&](auto coord) {
        QVector<double> rhs(n);
        rhs[0] = coord(knots[0]) + 2 * coord(knots[1]);
        for (int i = 1; i < n - 1; ++i) rhs[i] = 4 * coord(knots[i]) + 2 * coord(knots[i + 1]);
        rhs[n - 1] = (8 * coord(knots[n - 1]) + coord(knots[n])) * 0.5;
        return solveTridiagonal(rhs);
    };
    const QVector<double> xs = solve([](const QPointF &p) { return p.x(); });
    const QVector<double> ys = solve([](const QPointF &p) { return p.y(); });
    for (int i = 0; i < n; ++i) {
        first[i] = QPointF(xs[i], ys[i]);
        // Each inner second control mirrors the next first control about the shared knot, so the
        // tangents match there. The last one lies halfway between the end knot and its first
        // control.
        if (i < n - 1)
            second[i] = QPointF(2 * knots[i + 1].x() - xs[i + 1], 2 * knots[i + 1].y() - ys[i + 1]);
        else
            second[i] = QPointF((knots[n].x() + xs[n - 1]) * 0.5, (knots[n].y() + ys[n - 1]) * 0.5);
    }
}
