#pragma once
// The gimbal panel: the three service check boxes and the parameter row.
// Both builders refuse a vehicle that is not a UAV.

#include "built.h"
#include "records.h"
#include "vehicleref.h"

#include <QString>

// search_checkBox "搜索模式", record_video_checkBox "录像模式",
// track_mode_checkBox "跟踪模式".
enum class GimbalServiceKind : uint8_t { Search = 1, RecordVideo = 2, Track = 3 };
Built<GimbalService> gimbalServiceCommand(const CurrentVehicle &vehicle, GimbalServiceKind service, bool enable);

// param_set_button "设置": the name (comboBox_3's text) must not be empty, the
// value (param_set_text) must be a number in -999..999, exponent allowed.
Built<GimbalParamSet> gimbalParamCommand(const CurrentVehicle &vehicle, const QString &name,
                                         const QString &valueText);
