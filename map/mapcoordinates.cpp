/*
 * Converts map coordinates between WGS-84, GCJ-02 and BD-09, and from degrees to Mercator metres
 * and tile numbers. WGS-84 reaches BD-09 by adding the offsets from gcjOffset, which is built on
 * transformLat and transformLng, and then applying a small polar-form shift; bd09ToWgs84 inverts
 * this by repeating the forward conversion. lngLatToMercator uses one row of a six-row coefficient
 * table, chosen by latitude band, and mercatorToTile scales its result into tile numbers. The
 * table is file state built once by initMercatorBands, which lngLatToMercator calls itself, so
 * callers need no set-up order.
 */
#include "mapcoordinates.h"

#include <QStringList>
#include <QVector>

#include <array>
#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kAxis = 6378245.0;
constexpr double kEe = 0.006693421622965943;
constexpr double kXPi = 52.35987755982988;
// The offsets change by a few thousandths of a degree per degree moved, so
// each correction of the inverse gains more than two digits.
constexpr int kInverseIterations = 20;
// Both parts of the round-trip miss must be within this many degrees for the inverse to stop
// early; otherwise it makes all kInverseIterations corrections and returns the last guess.
constexpr double kInverseTolerance = 1e-11;

// Offsets of the GCJ-02 shift evaluated at (lng, lat), in degrees.
QPointF gcjOffset(double lng, double lat)
{
    // Passes the transforms the point shifted by 35 degrees of latitude and 105 of longitude, then
    // scales their results into degrees by factors built from the latitude's sine and cosine.
    // Because the longitude factor divides by the cosine, the same transform value gives a larger
    // longitude offset toward the poles.
    const double radLat = lat / 180.0 * kPi;
    double magic = std::sin(radLat);
    magic = 1 - kEe * magic * magic;
    const double sqrtMagic = std::sqrt(magic);
    const double dLat = transformLat(lat - 35.0, lng - 105.0) * 180.0
                        / ((kAxis * (1 - kEe)) / (magic * sqrtMagic) * kPi);
    const double dLng = transformLng(lat - 35.0, lng - 105.0) * 180.0
                        / (kAxis / sqrtMagic * std::cos(radLat) * kPi);
    return QPointF(dLng, dLat);
}

double signOf(double v) { return v < 0 ? -1.0 : 1.0; }

// Set before the table is filled, so the build runs only once; row i of bandRows serves the band
// whose lower limit is bandLimits[i].
bool bandsBuilt = false;
QVector<int> bandLimits;
QVector<std::array<double, 10>> bandRows;

} // namespace

double transformLat(double y, double x)
{
    double r = -100.0 + 2.0 * x + 3.0 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * std::sqrt(std::fabs(x));
    r += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
    r += (20.0 * std::sin(y * kPi) + 40.0 * std::sin(y / 3.0 * kPi)) * 2.0 / 3.0;
    r += (160.0 * std::sin(y / 12.0 * kPi) + 320.0 * std::sin(y * kPi / 30.0)) * 2.0 / 3.0;
    return r;
}

double transformLng(double y, double x)
{
    double r = 300.0 + x + 2.0 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * std::sqrt(std::fabs(x));
    r += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
    r += (20.0 * std::sin(x * kPi) + 40.0 * std::sin(x / 3.0 * kPi)) * 2.0 / 3.0;
    r += (150.0 * std::sin(x / 12.0 * kPi) + 300.0 * std::sin(x / 30.0 * kPi)) * 2.0 / 3.0;
    return r;
}

QPointF wgs84ToBd09(const QPointF &wgs)
{
    // The point is first moved to GCJ-02; the lines after slightly rotate and stretch it in polar
    // form, then add a fixed offset to reach BD-09.
    const QPointF gcj = wgs + gcjOffset(wgs.x(), wgs.y());
    const double x = gcj.x();
    const double y = gcj.y();
    const double z = std::sqrt(x * x + y * y) + 0.00002 * std::sin(y * kXPi);
    const double theta = std::atan2(y, x) + 0.000003 * std::cos(x * kXPi);
    return QPointF(z * std::cos(theta) + 0.0065, z * std::sin(theta) + 0.006);
}

QPointF bd09ToWgs84(const QPointF &bd)
{
    // The one-step inverse (the GCJ-02 offsets taken at the GCJ-02 point) is
    // off by up to a few metres; a picked point becomes a flight target, so
    // the forward conversion is inverted by correcting the guess until the
    // round trip lands on the picked point.
    const double x = bd.x() - 0.0065;
    const double y = bd.y() - 0.006;
    const double z = std::sqrt(x * x + y * y) - 0.00002 * std::sin(y * kXPi);
    const double theta = std::atan2(y, x) - 0.000003 * std::cos(x * kXPi);
    const QPointF gcj(z * std::cos(theta), z * std::sin(theta));
    QPointF wgs = gcj - gcjOffset(gcj.x(), gcj.y());
    // Fixed-point correction: each pass converts the guess forward and moves it by the miss, which
    // works because the forward offsets change little over such small moves.
    for (int i = 0; i < kInverseIterations; ++i) {
        const QPointF miss = bd - wgs84ToBd09(wgs);
        if (std::fabs(miss.x()) <= kInverseTolerance && std::fabs(miss.y()) <= kInverseTolerance)
            break;
        wgs += miss;
    }
    return wgs;
}

QString formatCoordinate(const QString &text, int decimals)
{
    // With decimals 6, "116.40412345" gives "116.404123" and "116.4" gives "116.400000".
    const QStringList pieces = text.split(QLatin1Char('.'));
    // A text without a decimal point gets an all-zero fraction.
    QString fraction = pieces.size() > 1 ? pieces.at(1).left(decimals) : QString();
    fraction = fraction.leftJustified(decimals, QLatin1Char('0'));
    return pieces.at(0) + QLatin1Char('.') + fraction;
}

void initMercatorBands()
{
    if (bandsBuilt)
        return;
    bandsBuilt = true;
    bandLimits = {75, 60, 45, 30, 15, 0};
    // In each row, c[0] and c[1] give the longitude term, c[2] to c[8] are a polynomial in
    // latitude, and c[9] divides the latitude before that polynomial is taken.
    bandRows = {
        {-0.0015702102444, 111320.7020616939, 1704480524535203, -10338987376042340, 26112667856603880,
         -35149669176653700, 26595700718403920, -10725012454188240, 1800819912950474, 82.5},
        {0.0008277824516172526, 111320.7020463578, 647795574.6671607, -4082003173.641316, 10774905663.51142,
         -15171875531.51559, 12053065338.62167, -5124939663.577472, 913311935.9512032, 67.5},
        {0.00337398766765, 111320.7020202162, 4481351.045890365, -23393751.19931662, 79682215.47186455,
         -115964993.2797253, 97236711.15602145, -43661946.33752821, 8477230.501135234, 52.5},
        {0.00220636496208, 111320.7020209128, 51751.86112841131, 3796837.749470245, 992013.7397791013,
         -1221952.21711287, 1340652.697009075, -620943.6990984312, 144416.9293806241, 37.5},
        {-0.0003441963504368392, 111320.7020576856, 278.2353980772752, 2485758.690035394, 6070.750963243378,
         54821.18345352118, 9540.606633304236, -2710.55326746645, 1405.483844121726, 22.5},
        {-0.0003218135878613132, 111320.7020701615, 0.00369383431289, 823725.6402795718, 0.46104986909093,
         2351.343141331292, 1.58060784298199, 8.77738589078284, 0.37238884252424, 7.45},
    };
}

QPointF lngLatToMercator(double longitude, double latitude)
{
    initMercatorBands();
    // Wraps longitude into -180 to 180 (190 becomes -170) and clamps latitude to ±74, inside the
    // table's highest band.
    while (longitude > 180)
        longitude -= 360;
    while (longitude < -180)
        longitude += 360;
    latitude = qBound(-74.0, latitude, 74.0);

    int row = -1;
    // Takes the first band, scanning from the pole, whose lower limit the latitude reaches: 40
    // fails 75, 60 and 45, so it takes row 3 (limit 30, divisor 37.5); 74 takes row 1.
    for (int i = 0; i < bandLimits.size(); ++i) {
        if (bandLimits.at(i) <= latitude) {
            row = i;
            break;
        }
    }
    if (row < 0) {
        for (int i = bandLimits.size() - 1; i >= 0; --i) {
            if (-bandLimits.at(i) >= latitude) {
                row = i;
                break;
            }
        }
    }
    const std::array<double, 10> &c = bandRows.at(row);
    const double x = signOf(longitude) * (c[0] + c[1] * std::fabs(longitude));
    // The polynomial runs on |latitude| / c[9] and the sign is restored afterwards, just as the
    // longitude term works on |longitude|.
    const double t = std::fabs(latitude) / c[9];
    const double y = signOf(latitude)
                     * (c[2] + c[3] * t + c[4] * t * t + c[5] * t * t * t + c[6] * t * t * t * t
                        + c[7] * t * t * t * t * t + c[8] * t * t * t * t * t * t);
    return QPointF(x, y);
}

QPoint mercatorToTile(double longitude, double latitude, int zoom)
{
    const QPointF m = lngLatToMercator(longitude, latitude);
    const double f = std::pow(2.0, zoom - 18);
    const auto tileOf = [f](double metres) {
        const double pixel = std::floor(std::floor(metres * f));
        // f is 2^(zoom-18), and multiplying by 0.00390625 divides by 256, with floor rounding
        // toward minus infinity: at zoom 18, 1000000 metres gives tile 3906 and -1 metre gives
        // tile -1; at zoom 17 the metres are halved first.
        return static_cast<int>(std::floor(pixel * 0.00390625));
    };
    return QPoint(tileOf(m.x()), tileOf(m.y()));
}

qint64 tileRangeCount(const QPoint &a, const QPoint &b)
{
    // The 64-bit difference and its absolute value make the count independent of which corner
    // comes first: a=(0,0), b=(3,-2) gives 4 columns × 3 rows = 12 tiles.
    const qint64 columns = std::llabs(qint64(b.x()) - a.x()) + 1;
    const qint64 rows = std::llabs(qint64(b.y()) - a.y()) + 1;
    return columns * rows;
}
