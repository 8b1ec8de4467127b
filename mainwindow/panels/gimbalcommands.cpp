/*
 * Builds gimbal service and parameter commands for the current vehicle, or a refusal worded for
 * the operator.
 */
#include "gimbalcommands.h"

#include "fieldreader.h"

#include <QCoreApplication>

namespace {
QString tr(const char *text) { return QCoreApplication::translate("frmMain", text); }
}  // namespace

Built<GimbalService> gimbalServiceCommand(const CurrentVehicle &vehicle, GimbalServiceKind service, bool enable)
{
    // A non-empty text from vehicleRefusal ends the build before any field is read.
    const QString refusal = vehicleRefusal(vehicle, VehicleKind::UAV);
    if (!refusal.isEmpty()) return Built<GimbalService>::refused(refusal);
    // The enum values 1 to 3 travel as the service byte.
    return {GimbalService{static_cast<uint8_t>(service), enable}, {}};
}

Built<GimbalParamSet> gimbalParamCommand(const CurrentVehicle &vehicle, const QString &name,
                                         const QString &valueText)
{
    const QString refusal = vehicleRefusal(vehicle, VehicleKind::UAV);
    if (!refusal.isEmpty()) return Built<GimbalParamSet>::refused(refusal);
    const QString trimmedName = name.trimmed();
    // The name is trimmed before the check, so a name of blanks only is refused and a padded one
    // travels trimmed.
    if (trimmedName.isEmpty()) return Built<GimbalParamSet>::refused(tr("请填写“参数名”"));
    FieldReader reader;
    const double value = reader.number(valueText, tr("参数值"), -kSignedFieldLimit, kSignedFieldLimit);
    if (!reader.ok()) return Built<GimbalParamSet>::refused(reader.error());
    return {GimbalParamSet{trimmedName.toStdString(), value}, {}};
}
