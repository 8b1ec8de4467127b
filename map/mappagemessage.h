#pragma once

#include <QPointF>
#include <QString>

// Readers of the coordinate messages of the map page. Each accepts only the
// expected number of fields, each a finite number within the earth's range,
// so a malformed message never becomes a command target or a download area.
namespace MapPageMessage {

// An area as two corner texts "lng,lat" with six decimals.
struct Area {
    QString leftBottom;
    QString rightTop;
};

// "bounds": seven fields, south-west and north-east corners, centre, zoom.
bool readBounds(const QString &text, Area *area);
// "rectangle": the four corners from north-west clockwise; the tile panel
// takes the fourth (lower left) and the second (upper right).
bool readRectangle(const QString &text, Area *area);
// "marker" of the drawing tool: one point "lng,lat" (BD-09).
bool readPoint(const QString &text, QPointF *point);
// "boundary": polygons "lng,lat;lng,lat|..."; the area is their bounding box.
bool readBoundaryBox(const QString &text, Area *area);

} // namespace MapPageMessage
