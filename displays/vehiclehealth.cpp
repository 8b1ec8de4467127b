#include "vehiclehealth.h"

#include <QCoreApplication>
#include <QtMath>

namespace VehicleHealth {

static QString tr(const char *text)
{
    return QCoreApplication::translate("DataShow", text);
}

static HealthOutcome fault(const char *word, const char *tooltip)
{
    return {false, tr(word), tr(tooltip)};
}

static HealthOutcome good()
{
    return {true, tr("正常"), QString()};
}

static HealthOutcome sourcesDiffer()
{
    return fault("定位异常", "无人机定位源存在差异，请检查无人机定位源是否一致");
}

static bool locationGood(const UAVState &s)
{
    switch (s.location_source) {
    case 4: return s.gps_status == 3 || s.gps_status == 4;  // GPS: 3D fix or DGPS
    case 5: return s.gps_status == 5 || s.gps_status == 6;  // RTK: float or fixed
    default: return s.odom_valid;
    }
}

// Returns true when the record is stale; otherwise remembers its stamp.
static bool staleStamp(int32_t sec, int32_t nsec, StateStamp &last)
{
    if (sec == last.sec && nsec == last.nsec) return true;
    last.sec = sec;
    last.nsec = nsec;
    return false;
}

HealthOutcome uavOutcome(const UAVState &s, int signalQuality, bool sourcesConsistent,
                         StateStamp &last)
{
    if (signalQuality <= 0) return fault("通信异常", "心跳包异常");
    HealthOutcome outcome;
    if (!s.connected) {
        outcome = fault("通信异常", "PX4连接异常");
    } else {
        if (locationGood(s))
            outcome = good();
        else
            outcome = s.odom_valid ? fault("定位异常", "定位源和GPS状态不匹配")
                                   : fault("定位异常", "oddm失效");
        if (!sourcesConsistent) outcome = sourcesDiffer();
    }
    if (staleStamp(s.stamp_sec, s.stamp_nsec, last)) return fault("数据超时", "无人机状态数据超时");
    return outcome;
}

HealthOutcome ugvOutcome(const UGVState &s, int signalQuality, bool sourcesConsistent,
                         StateStamp &last)
{
    if (signalQuality <= 0) return fault("通信异常", "心跳包异常");
    HealthOutcome outcome = sourcesConsistent ? good() : sourcesDiffer();
    if (staleStamp(s.stamp_sec, s.stamp_nsec, last)) return fault("通信异常", "数据超时");
    return outcome;
}

static QString joined(double a, double b, double c)
{
    return QStringLiteral("%1 ,%2 ,%3")
        .arg(QString::number(a, 'f', 2), QString::number(b, 'f', 2), QString::number(c, 'f', 2));
}

QString tripleText(const f32x3 &v)
{
    return joined(v[0], v[1], v[2]);
}

QString degreesText(const f32x3 &r)
{
    const double k = 180.0 / M_PI;
    return joined(r[0] * k, r[1] * k, r[2] * k);
}

QString uavBatteryText(float fraction)
{
    return QStringLiteral("  ") + QString::number(double(fraction) * 100.0, 'f', 0) +
           QStringLiteral("% ");
}

QString ugvBatteryText(float volts)
{
    return QStringLiteral("  ") + QString::number(double(volts), 'f', 2) + QStringLiteral("V ");
}

}  // namespace VehicleHealth
