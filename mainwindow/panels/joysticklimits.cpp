/*
 * Turns settings-page text into joystick limits and arrival settings, each checked against 0..999,
 * and words the current-limit label.
 */
#include "joysticklimits.h"

#include "fieldreader.h"

#include <QCoreApplication>

namespace {
QString tr(const char *text) { return QCoreApplication::translate("frmMain", text); }

QString axisLabel(JoystickAxis axis)
{
    switch (axis) {
    case JoystickAxis::Vx: return tr("x 轴最大速度");
    case JoystickAxis::Vy: return tr("y 轴最大速度");
    case JoystickAxis::Vz: return tr("z 轴最大速度");
    // YawRate falls out of the switch to share the final return with any value outside the enum.
    case JoystickAxis::YawRate: break;
    }
    return tr("yaw最大角速度");
}

template <class T> Built<T> settingValue(const QString &text, const QString &label)
{
    FieldReader reader;
    const double v = reader.number(text, label, 0, kSettingLimit);
    if (!reader.ok()) return Built<T>::refused(reader.error());
    // Arrival settings narrow the checked double to float here.
    return {static_cast<T>(v), {}};
}
}  // namespace

Built<double> joystickLimit(JoystickAxis axis, const QString &text)
{
    return settingValue<double>(text, axisLabel(axis));
}

QString joystickLimitLabel(JoystickAxis axis, double limit)
{
    // A yaw limit of 1.5 yields the prefix followed by " 1.50 rad/s  ", keeping the leading and
    // trailing spaces.
    const QString unit = axis == JoystickAxis::YawRate ? QStringLiteral(" %1 rad/s  ") : QStringLiteral(" %1 m/s  ");
    return tr("当前速度:") + unit.arg(limit, 0, 'f', 2);
}

Built<float> arrivalSetting(ArrivalSetting setting, const QString &text)
{
    return settingValue<float>(text, setting == ArrivalSetting::Distance ? tr("平面地图到达距离")
                                                                          : tr("平面地图到达时间"));
}
