/*
 * Implements the chart helpers: route colours come from one fixed list of ten shared by all calls,
 * fence sides are built after turning both corners into chart coordinates, and arrivalStep
 * advances a dwell count one feed tick at a time.
 */
#include "chartgeometry.h"

#include <cstdlib>

namespace ChartGeometry {

const QStringList &routeColors()
{
    static const QStringList colors{"#7dc5eb", "#d81e06", "#f4ea2a", "#1afa29", "#1296db",
                                    "#13227a", "#d4237a", "#515151", "#1aaba8", "#ea986c"};
    return colors;
}

int routeColorIndex(int id)
{
    const int n = routeColors().size();
    // Adding n before the last modulo makes negative remainders positive: id 0 gives (0-1)%10 =
    // -1, then (-1+10)%10 = 9, the last colour; id 3 gives index 2.
    return ((std::abs(id) - 1) % n + n) % n;
}

QString routeColor(int id)
{
    return routeColors().at(routeColorIndex(id));
}

std::array<QLineF, 4> geoFenceSides(QPointF topLeft, QPointF bottomRight)
{
    const QPointF tl = chartPoint(topLeft.x(), topLeft.y());
    const QPointF br = chartPoint(bottomRight.x(), bottomRight.y());
    return {QLineF(tl, QPointF(tl.x(), br.y())), QLineF(tl, QPointF(br.x(), tl.y())),
            QLineF(br, QPointF(tl.x(), br.y())), QLineF(br, QPointF(br.x(), tl.y()))};
}

TargetState arrivalStep(TargetState s, double distance, float arrivalDistance, float arrivalTime)
{
    if (distance < double(arrivalDistance)) {
        if (s.head == TargetHead::Arrow) {
            s.head = TargetHead::None;  // arrived: the dwell count starts next tick
        } else if (float(s.ticks) >= arrivalTime * 1000.0f / 10.0f) {
            s.ticks = 0;
        } else {
            ++s.ticks;
        }
    } else if (s.head == TargetHead::None) {
        // Outside again (or no distance at all): the arrow comes back, the count restarts.
        s.head = TargetHead::Arrow;
        s.ticks = 1;
    }
    return s;
}

}  // namespace ChartGeometry
