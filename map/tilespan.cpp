/*
 * Converts the panel's area into a tile range for each zoom level and formats how long a run took.
 */
#include "tilespan.h"

#include "mapcoordinates.h"

#include <QCoreApplication>

QVector<TileSpan> tileSpans(const QPointF &cornerA, const QPointF &cornerB)
{
    QVector<TileSpan> spans;
    for (int zoom = kFirstTileZoom; zoom <= kLastTileZoom; ++zoom) {
        const QPoint a = mercatorToTile(cornerA.x(), cornerA.y(), zoom);
        const QPoint b = mercatorToTile(cornerB.x(), cornerB.y(), zoom);
        TileSpan span;
        span.zoom = zoom;
        // Taking the minimum and maximum per axis makes the order of the two corners irrelevant.
        span.min = QPoint(qMin(a.x(), b.x()), qMin(a.y(), b.y()));
        span.max = QPoint(qMax(a.x(), b.x()), qMax(a.y(), b.y()));
        span.count = tileRangeCount(span.min, span.max);
        spans << span;
    }
    return spans;
}

QString elapsedText(qint64 milliseconds)
{
    // For example, 3,723,500 ms gives 3723 + 1 = 3724 s, shown as 1 h 2 min 4 s, and 0 ms shows
    // one second.
    const qint64 total = milliseconds / 1000 + 1;
    return QCoreApplication::translate("frmMapBaiDu", "用时: %1 时 %2 分 %3 秒")
        .arg(total / 3600)
        .arg(total / 60 % 60)
        .arg(total % 60);
}
