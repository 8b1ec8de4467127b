#pragma once
// The joystick speed limits and the planar chart's arrival settings, as typed
// on their settings pages. A value outside 0..999, empty or garbled is refused,
// so the value in use stays as it was.

#include "built.h"

#include <QString>

constexpr double kSettingLimit = 999;

// Max_Vx_Text, Max_Vy_Text, Max_Vz_Text (m/s), Max_Vyaw_Text (rad/s).
enum class JoystickAxis { Vx, Vy, Vz, YawRate };
Built<double> joystickLimit(JoystickAxis axis, const QString &text);
// The text of Current_Vx .. Current_Vyaw after a limit is stored.
QString joystickLimitLabel(JoystickAxis axis, double limit);

// arrival_distance_value (m), arrival_secs_value (s).
enum class ArrivalSetting { Distance, Time };
Built<float> arrivalSetting(ArrivalSetting setting, const QString &text);
