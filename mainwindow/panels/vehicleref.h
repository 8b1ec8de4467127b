#pragma once
// The vehicle a panel command is meant for, as the panels see it, and the
// check that keeps a UAV command away from a UGV and the reverse.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

struct VehicleRef {
    int id = 0;    // Robot::getId: n for UAV n, -n for UGV n
    int type = 0;  // Robot::getType: 1 UAV, 2 UGV
    QString name;
};

// The current vehicle of the main window; empty while none is chosen.
using CurrentVehicle = std::optional<VehicleRef>;

enum class VehicleKind { Any = 0, UAV = 1, UGV = 2 };

// Empty when a command for `kind` may go to `vehicle`, else why not.
QString vehicleRefusal(const CurrentVehicle &vehicle, VehicleKind kind);

// "全部车辆（UGV1、UAV1）": how a question names every addressee of a send to all.
QString allVehiclesText(const QStringList &names);

// A vehicle id as a robot_ids entry carries it (UGV n travels as 256 - n).
inline uint8_t idByte(int id) { return static_cast<uint8_t>(id); }
