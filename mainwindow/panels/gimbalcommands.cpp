#include "gimbalcommands.h"

#include "fieldreader.h"

#include <QCoreApplication>

namespace {
QString tr(const char *text) { return QCoreApplication::translate("frmMain", text); }
}  // namespace

Built<GimbalService> gimbalServiceCommand(const CurrentVehicle &vehicle, GimbalServiceKind service, bool enable)
{
    const QString refusal = vehicleRefusal(vehicle, VehicleKind::UAV);
    if (!refusal.isEmpty()) return Built<GimbalService>::refused(refusal);
    return {GimbalService{static_cast<uint8_t>(service), enable}, {}};
}

QStringList gimbalParamNames()
{
    static const char *const kNames[] = {
        "gimbal_kp", "gimbal_kd", "x_velocity_bias", "x_velocity_kp", "x_velocity_kd", "y_velocity_kp",
        "y_velocity_kd", "z_velocity_kp", "z_velocity_kd", "max_horizontal_velocity", "max_vertical_velocity",
        "tolerance_error_angle", "tolerance_error_angle_lockdown", "threshold_lockdown_for_detection",
        "lockdown_hight", "detection_mission_decay", "detection_mission_to_landing_count_max", "GetConfig"};
    QStringList names;
    for (const char *name : kNames) names << QCoreApplication::translate("frmMain", name);
    return names;
}

Built<GimbalParamSet> gimbalParamCommand(const CurrentVehicle &vehicle, const QString &name,
                                         const QString &valueText)
{
    const QString refusal = vehicleRefusal(vehicle, VehicleKind::UAV);
    if (!refusal.isEmpty()) return Built<GimbalParamSet>::refused(refusal);
    const QString trimmedName = name.trimmed();
    if (trimmedName.isEmpty()) return Built<GimbalParamSet>::refused(tr("请填写“参数名”"));
    FieldReader reader;
    const double value = reader.number(valueText, tr("参数值"), -kSignedFieldLimit, kSignedFieldLimit);
    if (!reader.ok()) return Built<GimbalParamSet>::refused(reader.error());
    return {GimbalParamSet{trimmedName.toStdString(), value}, {}};
}
