#pragma once
// Every health rule of the station, apart from the widgets: the swarm cards'
// light, word and number lines, the main window's status strip (its texts,
// their colours and its health light) and the low-battery warnings. The
// widgets only copy what these give.

#include "records.h"

#include <QColor>
#include <QString>

#include <array>

struct HealthOutcome {
    bool good = false;  // the light: true cyan, false red
    QString word;       // the status word
    QString tooltip;    // why
    bool operator==(const HealthOutcome &o) const
    {
        return good == o.good && word == o.word && tooltip == o.tooltip;
    }
};

// The stamp of the state shown last; a record with the same stamp is stale.
struct StateStamp {
    int32_t sec = 0;
    int32_t nsec = 0;
};

namespace VehicleHealth {

// A vehicle from which no heartbeat arrives any more (link quality 0): its
// card reads "通信异常" and the strip greys its last values.
bool linkLost(int signalQuality);

// The style sheet of a health light: cyan when good, red otherwise.
QString lightStyleSheet(bool good);

// Both update `last` only when the record is heard and carries a new stamp.
HealthOutcome uavOutcome(const UAVState &s, int signalQuality, bool sourcesConsistent,
                         StateStamp &last);
HealthOutcome ugvOutcome(const UGVState &s, int signalQuality, bool sourcesConsistent,
                         StateStamp &last);

// "1.50 ,-2.25 ,3.00"
QString tripleText(const f32x3 &v);
// The same with each radian element turned into degrees.
QString degreesText(const f32x3 &radians);
QString uavBatteryText(float fraction);
QString ugvBatteryText(float volts);

// ---- the main window's status strip ----

// The colour a strip label takes. Normal is the strip's own look, Keep leaves
// the label's look as it is, Grey marks a value that is no longer live.
enum class StripColour { Normal, Red, FixAmber, BatteryAmber, Keep, Grey };

struct StripText {
    QString text;
    StripColour colour = StripColour::Keep;
};

// The style sheet for a label whose sheet is now `current`, with `normal` the
// strip's own look. Grey is added to the label's own sheet (so a label keeps
// its font) and taken off again by every other colour. Given the strip's
// background, red and amber take the shade of themselves that reads on it.
QString stripStyleSheet(StripColour colour, const QString &current, const QString &normal,
                        const QColor &background = QColor());
// The sheet without the grey that stripStyleSheet may have added.
QString withoutGrey(const QString &sheet);

// Position, velocity (x y z) and attitude (roll pitch yaw, in degrees).
struct StripMotion {
    std::array<StripText, 3> position, velocity, attitude;
};

struct UavStrip {
    StripText controlState, controller, failsafe, battery, armed, location, gpsFix, px4Connected, px4Mode;
    StripText latitude, longitude, altitude, gpsNum;
    StripMotion motion;
};
// With the link lost every value is grey, and the flight-controller label
// says the link is down rather than showing its last state as live.
UavStrip uavStrip(const UAVState &s, const UAVControlState &control, bool linkLost);

struct UgvStrip {
    StripText id, battery;
    StripMotion motion;
};
UgvStrip ugvStrip(const UGVState &s, bool linkLost);

// The strip's memory of the last state time: one for the whole window, shared
// by every vehicle it shows in turn.
struct StripStamp {
    int32_t sec = 0;
    int32_t nsec = 0;
    int repeats = 0;
};

// The fault the strip's health light shows, empty when healthy. A UAV's time
// must stay the same for more than 10 ticks to count as stale, a UGV's only
// once. Without a link no other check runs and the stamp is not touched.
QString uavStripFault(const UAVState &s, int signalQuality, StripStamp &stamp);
QString ugvStripFault(const UGVState &s, int signalQuality, StripStamp &stamp);

// ---- low-battery warnings ----

// A UAV's charge (a fraction) below kBatteryLow calls for the 20 % warning,
// below kBatteryWarn for the 25 % one; the strip's battery label turns red and
// amber at the same marks. A warning given is not given again until the charge
// has risen above kBatteryRearm, so a charge hovering at a mark warns once.
constexpr float kBatteryLow = 0.20f;
constexpr float kBatteryWarn = 0.25f;
constexpr float kBatteryRearm = 0.26f;

struct BatteryWarning {
    int given = 0;     // the warning given from now on: 0 none, 1 the 25 % one, 2 the 20 % one
    int announce = 0;  // the warning to show now (1 or 2), 0 for none
    bool operator==(const BatteryWarning &o) const { return given == o.given && announce == o.announce; }
};
// With `given` the warning already given to the vehicle. A charge of 0 is no
// reading, and a vehicle without a link warns of nothing: both keep `given`.
BatteryWarning batteryWarning(float charge, int signalQuality, int given);
// "UAV%1电量不足20%，请尽快降落!" for level 2, the 25 % text for level 1.
QString batteryWarningText(int level, int uavId);

}  // namespace VehicleHealth
