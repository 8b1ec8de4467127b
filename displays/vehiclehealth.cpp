/*
 * Turns vehicle state records into what the station shows: the light, word and tooltip of a swarm
 * card, the texts of card lines, the status strip's labels with their colours, and the strip's
 * health fault. It also keeps the low-battery warning state. Staleness is judged by comparing a
 * record's stamp with the caller's StateStamp or StripStamp, which the functions update in place.
 * The caller must therefore keep one stamp per display and pass it on every call. A lost link is
 * checked first everywhere, and then decides the result alone.
 */
#include "vehiclehealth.h"

#include "legibility.h"
#include "recordvalues.h"

#include <QCoreApplication>
#include <QtMath>

namespace VehicleHealth {

using namespace RecordValues;

bool linkLost(int signalQuality)
{
    // Negative qualities count as lost as well as zero.
    return signalQuality <= 0;
}

QString lightStyleSheet(bool good)
{
    return good ? QStringLiteral("QPushButton{border:1px solid #33E0FF;border-radius:6px;background:#33E0FF;}")
                : QStringLiteral("QPushButton{border:1px solid #E80E0E;border-radius:6px;background:#E80E0E;}");
}

static QString tr(const char *text)
{
    // Card texts are looked up under the "DataShow" context and strip texts under "frmMain", so
    // each keeps the translations of the widget that shows it.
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
    // GPS needs a 3D or DGPS fix, RTK a float or fixed solution; any other source is judged only
    // by whether odometry is valid.
    case LocationSource::Gps: return s.gps_status == GpsFix::Fix3D || s.gps_status == GpsFix::Dgps;
    case LocationSource::Rtk: return s.gps_status == GpsFix::RtkFloat || s.gps_status == GpsFix::RtkFixed;
    default: return s.odom_valid;
    }
}

// Returns true when the record is stale; otherwise remembers its stamp.
static bool staleStamp(int32_t sec, int32_t nsec, StateStamp &last)
{
    // Equal seconds and nanoseconds mean the same record was seen again; a new stamp is stored so
    // the next call compares against it.
    if (sec == last.sec && nsec == last.nsec) return true;
    last.sec = sec;
    last.nsec = nsec;
    return false;
}

HealthOutcome uavOutcome(const UAVState &s, int signalQuality, bool sourcesConsistent,
                         StateStamp &last)
{
    // Returning here leaves last untouched, so the first record after the link returns is compared
    // with the stamp from before the loss.
    if (linkLost(signalQuality)) return fault("通信异常", "心跳包异常");
    HealthOutcome outcome;
    if (!s.connected) {
        outcome = fault("通信异常", "PX4连接异常");
    } else {
        if (locationGood(s))
            outcome = good();
        else
            outcome = s.odom_valid ? fault("定位异常", "定位源和GPS状态不匹配")
                                   : fault("定位异常", "oddm失效");
        // Inconsistent sources outrank a bad location but not a lost PX4 connection.
        if (!sourcesConsistent) outcome = sourcesDiffer();
    }
    // The stamp is checked and stored on every heard record, even one with PX4 disconnected, and a
    // stale record overrides every outcome below a lost link.
    if (staleStamp(s.stamp_sec, s.stamp_nsec, last)) return fault("数据超时", "无人机状态数据超时");
    return outcome;
}

HealthOutcome ugvOutcome(const UGVState &s, int signalQuality, bool sourcesConsistent,
                         StateStamp &last)
{
    if (linkLost(signalQuality)) return fault("通信异常", "心跳包异常");
    // A UGV has no location checks of its own: only the link, the consistency of sources and the
    // stamp decide.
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
    // For example r = {0, π/2, π} gives "0.00 ,90.00 ,180.00".
    return joined(r[0] * k, r[1] * k, r[2] * k);
}

QString uavBatteryText(float fraction)
{
    // The fraction is shown as a whole percentage, e.g. 0.567 gives "  57% ".
    return QStringLiteral("  ") + QString::number(double(fraction) * 100.0, 'f', 0) +
           QStringLiteral("% ");
}

QString ugvBatteryText(float volts)
{
    return QStringLiteral("  ") + QString::number(double(volts), 'f', 2) + QStringLiteral("V ");
}

// ---- the main window's status strip ----

static QString stripTr(const char *text)
{
    return QCoreApplication::translate("frmMain", text);
}

static const QString kGrey = QStringLiteral("color:#808080;");

QString withoutGrey(const QString &sheet)
{
    // Only a grey added last is removed, which is where the Grey case puts it.
    return sheet.endsWith(kGrey) ? sheet.chopped(kGrey.size()) : sheet;
}

static QString alertColour(QRgb colour, const QColor &background)
{
    // Without a valid background the pure colour is used, e.g. "color:#FF0000".
    const QColor shade = background.isValid() ? Legibility::readableOn(QColor(colour), background) : QColor(colour);
    return QStringLiteral("color:") + shade.name().toUpper();
}

QString stripStyleSheet(StripColour colour, const QString &current, const QString &normal, const QColor &background)
{
    const QString own = withoutGrey(current);
    switch (colour) {
    case StripColour::Normal: return normal;
    case StripColour::Red: return alertColour(0xFF0000, background) + ';';
    case StripColour::FixAmber: return alertColour(0xFFBF00, background);
    case StripColour::BatteryAmber: return alertColour(0xFFBF00, background) + ';';
    case StripColour::Keep: return own;
    // The grey is added to the label's own sheet with the grey already taken off, so repeated
    // greying never stacks. For example "font:bold" becomes "font:bold;color:#808080;", and an
    // empty sheet becomes just the grey.
    case StripColour::Grey: return own.isEmpty() || own.endsWith(QLatin1Char(';')) ? own + kGrey : own + ';' + kGrey;
    }
    return own;
}

static QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

static QString stripDegrees(double radians)
{
    return twoDecimals(radians * 180.0 / 3.141592653589793);
}

static StripColour colourIf(bool good)
{
    return good ? StripColour::Normal : StripColour::Red;
}

// The fix label by source: GPS wants a 3D fix, RTK a fixed solution.
static StripColour fixColour(const UAVState &s)
{
    // These compare by the order of the GpsFix values: for GPS anything at or below NoFix is red
    // and a 2D fix amber. For RTK anything up to 2D is red and anything up to float amber.
    if (s.location_source == LocationSource::Gps)
        return s.gps_status <= GpsFix::NoFix ? StripColour::Red
               : s.gps_status == GpsFix::Fix2D ? StripColour::FixAmber
                                               : StripColour::Normal;
    if (s.location_source == LocationSource::Rtk)
        return s.gps_status <= GpsFix::Fix2D ? StripColour::Red
               : s.gps_status <= GpsFix::RtkFloat ? StripColour::FixAmber
                                                  : StripColour::Normal;
    return StripColour::Normal;
}

static StripColour satelliteColour(const UAVState &s)
{
    // Without a satellite source the count says nothing about health, so the label keeps its
    // current look.
    if (s.location_source != LocationSource::Gps && s.location_source != LocationSource::Rtk) return StripColour::Keep;
    return colourIf(s.gps_num >= 10);
}

static StripColour batteryColour(float charge)
{
    // Shares the thresholds of batteryWarning, so the label turns amber below 25 % and red below
    // 20 % when the warnings fire.
    return charge < kBatteryLow ? StripColour::Red : charge < kBatteryWarn ? StripColour::BatteryAmber : StripColour::Normal;
}

static StripMotion motionTexts(const f32x3 &position, const f32x3 &velocity, const f32x3 &attitude)
{
    StripMotion m;
    for (std::size_t i = 0; i < 3; ++i) {
        m.position[i] = {twoDecimals(position[i])};
        m.velocity[i] = {twoDecimals(velocity[i])};
        m.attitude[i] = {stripDegrees(attitude[i])};
    }
    return m;
}

static void grey(std::initializer_list<StripText *> texts, StripMotion &motion)
{
    for (StripText *text : texts) text->colour = StripColour::Grey;
    for (auto *group : {&motion.position, &motion.velocity, &motion.attitude})
        for (StripText &text : *group) text.colour = StripColour::Grey;
}

UavStrip uavStrip(const UAVState &s, const UAVControlState &control, bool lost)
{
    UavStrip t;
    t.controlState = {valueName(ControlState::names(), control.control_state)};
    t.controller = {valueName(PosController::names(), control.pos_controller)};
    t.failsafe = {control.failsafe ? QStringLiteral("true") : QStringLiteral("false")};
    // Voltage and percentage in one label, e.g. battery_state 15.2 and battery_percetage 0.56 give
    // "15.20 | 56%".
    t.battery = {twoDecimals(s.battery_state) + QStringLiteral(" | ") +
                     QString::number(s.battery_percetage * 100.0, 'f', 0) + QStringLiteral("%"),
                 batteryColour(s.battery_percetage)};
    t.armed = {s.armed ? stripTr("解锁") : stripTr("未解锁"), colourIf(s.armed)};
    t.location = {valueName(LocationSource::statusStripNames(), s.location_source) +
                      (s.odom_valid ? QStringLiteral(" [ Valid ]") : QStringLiteral(" [ Invalid ]")),
                  colourIf(s.odom_valid)};
    t.gpsFix = {valueName(GpsFix::names(), s.gps_status), fixColour(s)};
    t.px4Connected = {s.connected ? stripTr("已连接") : stripTr("未连接"), colourIf(s.connected)};
    t.px4Mode = {QString::fromStdString(s.mode)};
    t.latitude = {QString::number(s.latitude, 'f', 7)};
    t.longitude = {QString::number(s.longitude, 'f', 7)};
    t.altitude = {twoDecimals(s.altitude)};
    t.gpsNum = {QString::number(s.gps_num), satelliteColour(s)};
    t.motion = motionTexts(s.position, s.velocity, s.attitude);
    if (lost) {
        // Every label and every motion value is greyed, whatever colour it was given above.
        grey({&t.controlState, &t.controller, &t.failsafe, &t.battery, &t.armed, &t.location, &t.gpsFix,
              &t.px4Connected, &t.px4Mode, &t.latitude, &t.longitude, &t.altitude, &t.gpsNum},
             t.motion);
        t.px4Connected.text = stripTr("通信中断");
    }
    return t;
}

UgvStrip ugvStrip(const UGVState &s, bool lost)
{
    UgvStrip t;
    t.id = {QString::number(s.ugv_id)};
    t.battery = {twoDecimals(s.battery)};
    t.motion = motionTexts(s.position, s.velocity, s.attitude);
    if (lost)
        grey({&t.id, &t.battery}, t.motion);
    return t;
}

QString uavStripFault(const UAVState &s, int signalQuality, StripStamp &stamp)
{
    if (linkLost(signalQuality)) return stripTr("心跳包异常");
    // Each check that applies overwrites the one before.
    QString fault;
    if (!s.odom_valid) fault = stripTr("定位异常");
    if (s.location_source == LocationSource::Rtk && s.gps_status != GpsFix::RtkFloat && s.gps_status != GpsFix::RtkFixed)
        fault = stripTr("RTK异常");
    if (!s.connected) fault = stripTr("PX4连接异常");
    // A repeat counts only while both parts of the time stay the same.
    if (s.stamp_sec != stamp.sec || s.stamp_nsec != stamp.nsec) {
        // A new time resets the repeat count to zero.
        stamp = {s.stamp_sec, s.stamp_nsec, 0};
    } else if (++stamp.repeats > 10) {
        // The count is held at 10, so every further repeat goes past 10 again and keeps reporting
        // the fault until a new time arrives. Eleven calls with one time are needed for the first
        // report.
        stamp.repeats = 10;
        fault = stripTr("数据超时");
    }
    return fault;
}

QString ugvStripFault(const UGVState &s, int signalQuality, StripStamp &stamp)
{
    if (linkLost(signalQuality)) return stripTr("心跳包异常");
    // Unlike a UAV, one repeat of the time is already stale.
    if (s.stamp_sec == stamp.sec && s.stamp_nsec == stamp.nsec) return stripTr("数据超时");
    stamp.sec = s.stamp_sec;
    stamp.nsec = s.stamp_nsec;
    return QString();
}

// ---- low-battery warnings ----

BatteryWarning batteryWarning(float charge, int signalQuality, int given)
{
    // A zero reading or a lost link announces nothing and keeps the level given, so no warning is
    // repeated or rearmed on missing data.
    if (linkLost(signalQuality) || charge == 0.0f) return {given, 0};
    const int due = charge < kBatteryLow ? 2 : charge < kBatteryWarn ? 1 : 0;
    // Only a worse level than the one given is announced. For example, given 0 and charge 0.22,
    // the result is {1, 1}. A second 0.22 gives {1, 0}, and 0.18 gives {2, 2}.
    if (due > given) return {due, due};
    // Between kBatteryWarn and kBatteryRearm the level given stays, e.g. 0.255 with given 2 gives
    // {2, 0}; only above 0.26 does it drop to {0, 0}.
    if (due == 0 && charge > kBatteryRearm) return {0, 0};
    return {given, 0};
}

QString batteryWarningText(int level, int uavId)
{
    // Any level of 2 or more takes the 20 % text; every other level, including 0, takes the 25 %
    // one.
    return (level >= 2 ? stripTr("UAV%1电量不足20%，请尽快降落!") : stripTr("UAV%1电量不足25%，请尽快降落!")).arg(uavId);
}

}  // namespace VehicleHealth
