#include "vehicleref.h"

#include <QCoreApplication>

QString vehicleRefusal(const CurrentVehicle &vehicle, VehicleKind kind)
{
    auto tr = [](const char *text) { return QCoreApplication::translate("frmMain", text); };
    if (!vehicle) return tr("请先选择车辆");
    if (kind == VehicleKind::Any || vehicle->type == static_cast<int>(kind)) return {};
    return kind == VehicleKind::UAV ? tr("%1不是无人机，不能接收无人机命令").arg(vehicle->name)
                                    : tr("%1不是无人车，不能接收无人车命令").arg(vehicle->name);
}
