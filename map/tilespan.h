#pragma once

#include <QPoint>
#include <QPointF>
#include <QString>
#include <QVector>

// The tiles of an area at one zoom level of the offline tile panel.
struct TileSpan {
    int zoom = 0;
    QPoint min;
    QPoint max;
    qint64 count = 0;
};

// Zoom levels of the tile panel, one table row each.
constexpr int kFirstTileZoom = 4;
constexpr int kLastTileZoom = 19;

// Spans for every zoom level 4 to 19 of the area between two BD-09 corners
// given in any order.
QVector<TileSpan> tileSpans(const QPointF &cornerA, const QPointF &cornerB);

// "用时: h 时 m 分 s 秒" of a run, counted as whole seconds plus one.
QString elapsedText(qint64 milliseconds);
