#pragma once
// The health rules and number lines of a status card, apart from the widget.

#include "records.h"

#include <QString>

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

}  // namespace VehicleHealth
