/*
 * Parses the comma-separated coordinate texts the map page sends into corner texts or a point.
 * Each reader splits on fixed separators, checks the field count and validates every number
 * through readNumber before writing any output, so on failure the Area or point is left as the
 * caller passed it. readCorners does the work shared by the bounds and rectangle readers: it
 * checks both corners as longitude/latitude pairs, then writes them with six decimals through
 * corner.
 */
#include "mappagemessage.h"

#include "mapcoordinates.h"

#include <QStringList>

#include <cmath>

namespace MapPageMessage {

namespace {

// Surrounding whitespace is accepted. Text that is not a number, NaN, infinities and any magnitude
// above limit are rejected, so 180 serves for longitudes and 90 for latitudes.
bool readNumber(const QString &text, double limit, double *value)
{
    bool ok = false;
    *value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(*value) && std::fabs(*value) <= limit;
}

// Longitude comes first, as the page writes pairs; point is written only when both numbers pass.
bool readLngLat(const QString &lng, const QString &lat, QPointF *point)
{
    double x = 0;
    double y = 0;
    if (!readNumber(lng, 180, &x) || !readNumber(lat, 90, &y))
        return false;
    *point = QPointF(x, y);
    return true;
}

// Six decimals cut, not rounded; a number the page wrote in exponent form is
// first written out in full.
QString sixDecimals(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Exponent form such as "1e-7" is first written out with twelve fixed decimals, so the
    // six-decimal cut sees plain digits.
    if (trimmed.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        return formatCoordinate(QString::number(trimmed.toDouble(), 'f', 12), 6);
    return formatCoordinate(trimmed, 6);
}

QString corner(const QString &lng, const QString &lat)
{
    return sixDecimals(lng) + QLatin1Char(',') + sixDecimals(lat);
}

bool readCorners(const QStringList &fields, int lngA, int latA, int lngB, int latB, Area *area)
{
    QPointF a;
    QPointF b;
    if (!readLngLat(fields.at(lngA), fields.at(latA), &a) || !readLngLat(fields.at(lngB), fields.at(latB), &b))
        return false;
    area->leftBottom = corner(fields.at(lngA), fields.at(latA));
    area->rightTop = corner(fields.at(lngB), fields.at(latB));
    return true;
}

} // namespace

bool readBounds(const QString &text, Area *area)
{
    const QStringList fields = text.split(QLatin1Char(','));
    // Only the first four fields become corners, but all seven are range-checked against 180
    // first, so a bad centre or zoom still rejects the message. Latitudes then get the tighter 90
    // check in readCorners.
    if (fields.size() != 7)
        return false;
    for (const QString &field : fields) {
        double ignored = 0;
        if (!readNumber(field, 180, &ignored))
            return false;
    }
    return readCorners(fields, 0, 1, 2, 3, area);
}

bool readRectangle(const QString &text, Area *area)
{
    const QStringList fields = text.split(QLatin1Char(','));
    if (fields.size() != 8)
        return false;
    // All four corners are validated although only two are kept, the pairs at fields 6,7 and 2,3.
    for (int i = 0; i < 8; i += 2) {
        QPointF ignored;
        if (!readLngLat(fields.at(i), fields.at(i + 1), &ignored))
            return false;
    }
    return readCorners(fields, 6, 7, 2, 3, area);
}

bool readPoint(const QString &text, QPointF *point)
{
    const QStringList fields = text.split(QLatin1Char(','));
    return fields.size() == 2 && readLngLat(fields.at(0), fields.at(1), point);
}

bool readBoundaryBox(const QString &text, Area *area)
{
    // The start values lie outside every valid coordinate, so the first point replaces them. An
    // empty text splits into one empty field, which fails readPoint and rejects the whole message;
    // a trailing ';' or '|' does the same.
    double west = 181, east = -181, south = 91, north = -91;
    for (const QString &path : text.split(QLatin1Char('|'))) {
        for (const QString &pointText : path.split(QLatin1Char(';'))) {
            QPointF p;
            if (!readPoint(pointText, &p))
                return false;
            west = qMin(west, p.x());
            east = qMax(east, p.x());
            south = qMin(south, p.y());
            north = qMax(north, p.y());
        }
    }
    // Unlike corner, this rounds through QString::number. For example, "116.1,39.9;116.3,39.7"
    // gives "116.100000,39.700000" and "116.300000,39.900000".
    const auto text6 = [](double v) { return QString::number(v, 'f', 6); };
    area->leftBottom = text6(west) + QLatin1Char(',') + text6(south);
    area->rightTop = text6(east) + QLatin1Char(',') + text6(north);
    return true;
}

} // namespace MapPageMessage
