#pragma once

#include <QMap>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVector>

// The vehicles on the map page: one named marker and one coloured track per
// vehicle. It keeps the positions and answers every change with the script
// texts the page has to run, so the arithmetic is testable without a page.
class VehicleLayer
{
public:
    VehicleLayer();

    QStringList addRobotMarker(const QVector<int> &ids, const QVector<QString> &names);
    // WGS-84 degrees; a vehicle without a position fix (0, 0) is not drawn.
    QStringList updateRobotPosition(const QString &name, double longitude, double latitude, int yaw);
    // Removes every marker and forgets all positions until vehicles are added again.
    QString refresh();
    // A freshly loaded page holds no marker: every vehicle's marker again, at
    // its last position and heading (at "0.00,0.00" while it has no fix), and
    // the view on the first of them that has a fix. The track points stay, so
    // each track goes on from where it was.
    QStringList redraw() const;
    // Pans to the first vehicle (smallest name) that has a position fix, with
    // seven decimals; empty when none has.
    QString centreScript() const;

    QString trackColor(const QString &name) const;
    const QMap<QString, QPointF> &robotPoints() const { return points; }
    const QMap<QString, QPointF> &trackPoints() const { return tracks; }

private:
    QStringList drawRobotTrack(const QString &name, const QPointF &last, const QPointF &current, int yaw);
    static QString markerScript(const QString &name);
    static QString moveScript(const QString &name, const QString &x, const QString &y, int yaw);

    QMap<int, QString> robotNames;
    QMap<QString, QPointF> points;
    QMap<QString, QPointF> tracks;
    // Heading of the last marker move, in whole degrees.
    QMap<QString, int> headings;
    QStringList routeColors;
};
