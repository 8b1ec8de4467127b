#pragma once
// The arithmetic of the planar chart: where a local position is drawn, the
// vehicle colours, the geofence sides and the arrival rule of command targets.

#include <QLineF>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <array>

namespace ChartGeometry {

// A local-frame position (x, y) in metres is drawn at key -y on the East axis
// and value x on the North axis.
inline QPointF chartPoint(double x, double y) { return QPointF(-y, x); }

const QStringList &routeColors();
// Entry (|id| - 1) mod 10 of the route colours, taken as a true modulo so that
// every id, 0 included, has a colour.
int routeColorIndex(int id);
QString routeColor(int id);

// The four sides of the fence rectangle between two local-frame corners, in
// chart coordinates: TL->(TL.key, BR.value), TL->(BR.key, TL.value),
// BR->(TL.key, BR.value), BR->(BR.key, TL.value).
std::array<QLineF, 4> geoFenceSides(QPointF topLeft, QPointF bottomRight);

enum class TargetHead { None, Arrow };

struct TargetState {
    int ticks = 0;  // 0: no pending target; 1 and more: pending, counts dwell ticks
    TargetHead head = TargetHead::None;
};

// One feed tick of a vehicle whose target is pending (ticks > 0), at distance d
// from the target. Returns the new state; ticks 0 means the target is retired.
TargetState arrivalStep(TargetState s, double distance, float arrivalDistance, float arrivalTime);

// Only the first vehicles get their icon turned to the heading on each tick;
// the others keep their marker, so a feed tick stays cheap.
constexpr int kTurnedIcons = 10;

}  // namespace ChartGeometry
