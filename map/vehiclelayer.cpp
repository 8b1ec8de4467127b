/*
 * Tracks the vehicles drawn on the map page and turns each change into page script calls.
 * addRobotMarker must come first: it registers a name at (0, 0), and updateRobotPosition ignores
 * any name not registered. Each position is converted to BD-09, stored in points, and compared
 * with tracks, the point where the last track segment ended, to decide whether a segment is drawn.
 * refresh empties the positions but keeps the id-to-name table, so colours still resolve after
 * vehicles are added again.
 */
#include "vehiclelayer.h"

#include "jsliteral.h"
#include "mapcoordinates.h"

#include <QtMath>

namespace {

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

} // namespace

// There are ten track colours; trackColor gives vehicle id 1 the first and id 10 the last.
VehicleLayer::VehicleLayer()
    : routeColors({"#7dc5eb", "#d81e06", "#f4ea2a", "#1afa29", "#1296db", "#13227a", "#d4237a", "#515151",
                   "#1aaba8", "#ea986c"})
{
}

QStringList VehicleLayer::addRobotMarker(const QVector<int> &ids, const QVector<QString> &names)
{
    QStringList scripts;
    // Ids or names beyond the shorter list are ignored. Re-adding a name puts it back at (0, 0)
    // and forgets its heading, so its next fix starts a new track with no joining segment.
    const int count = qMin(ids.size(), names.size());
    for (int i = 0; i < count; ++i) {
        const QString &name = names.at(i);
        robotNames.insert(ids.at(i), name);
        scripts << markerScript(name);
        points.insert(name, QPointF(0, 0));
        tracks.insert(name, QPointF(0, 0));
        headings.remove(name);
    }
    return scripts;
}

QStringList VehicleLayer::updateRobotPosition(const QString &name, double longitude, double latitude, int yaw)
{
    if (!points.contains(name))
        return {};
    // No fix yet: the conversion would shift (0, 0) to a point off Africa.
    if (longitude == 0.0 && latitude == 0.0)
        return {};
    const QPointF bd = wgs84ToBd09(QPointF(longitude, latitude));
    // Stored before drawing, because drawRobotTrack copies points into tracks when a segment ends.
    points.insert(name, bd);
    return drawRobotTrack(name, tracks.value(name), bd, yaw);
}

QStringList VehicleLayer::drawRobotTrack(const QString &name, const QPointF &last, const QPointF &current, int yaw)
{
    const QString lastX = fixed(last.x(), 5);
    const QString lastY = fixed(last.y(), 5);
    const QString currentX = fixed(current.x(), 5);
    const QString currentY = fixed(current.y(), 5);
    const QString zero = QStringLiteral("0.00000");
    // Positions are compared as five-decimal texts. A fix that prints the same as the last one
    // draws nothing and sends no move, even if the heading changed, and neither does a current
    // point that prints as zero.
    if ((lastX == currentX && lastY == currentY) || (currentX == zero && currentY == zero))
        return {};

    QStringList scripts;
    // The texts can differ while the move stays within 0.00001. For example, 116.404000 to
    // 116.404008 prints as 116.40400 and 116.40401, so the marker moves but no segment is drawn
    // and tracks keeps its old point; small drifts then add up until one exceeds the threshold.
    if (qAbs(current.x() - last.x()) > 0.00001 || qAbs(current.y() - last.y()) > 0.00001) {
        // A last point at zero means this is the first fix after addRobotMarker, so no segment is
        // drawn from (0, 0).
        if (!(lastX == zero && lastY == zero)) {
            const QString path = lastX + QLatin1Char(',') + lastY + QLatin1Char('|') + currentX + QLatin1Char(',')
                                 + currentY;
            scripts << QStringLiteral("addPolyline(%1,%2,6,0.5);").arg(jsString(path), jsString(trackColor(name)));
        }
        tracks.insert(name, points.value(name));
    }
    headings.insert(name, yaw);
    scripts << moveScript(name, currentX, currentY, yaw);
    return scripts;
}

QString VehicleLayer::markerScript(const QString &name)
{
    return QStringLiteral("addMarker(%1,\"\",\"\",\"\",100,\"0.00,0.00\",0,0,\"images/uav1.png\",32,0)")
        .arg(jsString(name));
}

QString VehicleLayer::moveScript(const QString &name, const QString &x, const QString &y, int yaw)
{
    return QStringLiteral("moveMarker(%1,%2,%3)").arg(jsString(name), jsString(x + QLatin1Char(',') + y)).arg(yaw);
}

QStringList VehicleLayer::redraw() const
{
    QStringList scripts;
    for (auto it = points.cbegin(); it != points.cend(); ++it) {
        // A refresh may have put the marker up on the new page already.
        scripts << QStringLiteral("deleteMarker(%1)").arg(jsString(it.key())) << markerScript(it.key());
        // A vehicle that never moved stays where markerScript put its marker.
        if (headings.contains(it.key()))
            scripts << moveScript(it.key(), fixed(it->x(), 5), fixed(it->y(), 5), headings.value(it.key()));
    }
    const QString centre = centreScript();
    if (!centre.isEmpty())
        scripts << centre;
    return scripts;
}

QString VehicleLayer::trackColor(const QString &name) const
{
    for (auto it = robotNames.cbegin(); it != robotNames.cend(); ++it) {
        if (it.value() == name)
            return it.key() >= 1 && it.key() <= routeColors.size() ? routeColors.at(it.key() - 1)
                                                                   : QStringLiteral("red");
    }
    return QStringLiteral("red");
}

QString VehicleLayer::refresh()
{
    points.clear();
    tracks.clear();
    headings.clear();
    return QStringLiteral("deleteMarker(\"\")");
}

QString VehicleLayer::centreScript() const
{
    // A vehicle without a fix still stands at (0, 0): it never moves the view.
    for (const QPointF &point : points) {
        if (!point.isNull())
            return QStringLiteral("moveMapCenter(%1)")
                .arg(jsString(fixed(point.x(), 7) + QLatin1Char(',') + fixed(point.y(), 7)));
    }
    return QString();
}
