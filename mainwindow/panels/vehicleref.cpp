/*
 * Turns the vehicle checks of panel commands into translated texts: the reason a command is
 * refused, and the addressee list of a send to all.
 */
#include "vehicleref.h"

#include <QCoreApplication>

namespace {
QString tr(const char *text) { return QCoreApplication::translate("frmMain", text); }
}  // namespace

QString vehicleRefusal(const CurrentVehicle &vehicle, VehicleKind kind)
{
    if (!vehicle) return tr("请先选择车辆");
    // Any skips the type test; otherwise type must equal the enum's number, 1 or 2.
    if (kind == VehicleKind::Any || vehicle->type == static_cast<int>(kind)) return {};
    return kind == VehicleKind::UAV ? tr("%1不是无人机，不能接收无人机命令").arg(vehicle->name)
                                    : tr("%1不是无人车，不能接收无人车命令").arg(vehicle->name);
}

QString allVehiclesText(const QStringList &names)
{
    return tr("全部车辆（%1）").arg(names.join(tr("、")));
}
