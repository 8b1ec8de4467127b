#pragma once

#include <QPoint>
#include <QPointF>
#include <QString>

// Conversions between the coordinate systems that meet on the map page
// (WGS-84 from the vehicles, GCJ-02, BD-09 on the map) and the map service's
// own Mercator metres and tile numbers. A geographic point has x = longitude,
// y = latitude in degrees.

double transformLat(double y, double x);
double transformLng(double y, double x);

QPointF wgs84ToBd09(const QPointF &wgs);
// The inverse of wgs84ToBd09: converting the result forward gives `bd` back
// to within 1e-9 degrees.
QPointF bd09ToWgs84(const QPointF &bd);

// Cuts (never rounds) or pads the fraction of a decimal text to `decimals` digits.
QString formatCoordinate(const QString &text, int decimals);

void initMercatorBands();
QPointF lngLatToMercator(double longitude, double latitude);
QPoint mercatorToTile(double longitude, double latitude, int zoom);

// Number of tiles in the inclusive column/row range spanned by two tiles.
// 64-bit: a whole-world range at zoom 19 overflows an int.
qint64 tileRangeCount(const QPoint &a, const QPoint &b);
