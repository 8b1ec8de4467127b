/*
 * Builds selections that start or stop onboard landing, tracking and demo scripts on the current
 * UAV, each passing uavSelection's vehicle check first.
 */
#include "modeselections.h"

#include "addressedselection.h"

namespace {
Built<ModeSelection> uavSelection(const CurrentVehicle &vehicle, uint8_t mode, uint8_t flag)
{
    const QString refusal = vehicleRefusal(vehicle, VehicleKind::UAV);
    if (!refusal.isEmpty()) return Built<ModeSelection>::refused(refusal);
    return {selectionFor(vehicle->id, mode, flag), {}};
}

QString launchLine(const char *file)
{
    return QStringLiteral("gnome-terminal -- roslaunch corvanthel_demo %1.launch").arg(QLatin1String(file));
}
}  // namespace

Built<ModeSelection> landingSelection(const CurrentVehicle &vehicle, bool start)
{
    // Landing uses mode 4 and tracking mode 5; flag 0 starts and 1 stops.
    return uavSelection(vehicle, 4, start ? 0 : 1);
}

Built<ModeSelection> trackingSelection(const CurrentVehicle &vehicle, bool start)
{
    return uavSelection(vehicle, 5, start ? 0 : 1);
}

QString demoCommandLine(DemoCommand demo, int uavNumber)
{
    switch (demo) {
    case DemoCommand::TakeoffLand: return launchLine("takeoff_land");
    case DemoCommand::EnuXyzPosControl: return launchLine("enu_xyz_pos_control");
    case DemoCommand::BodyXyzPosControl: return launchLine("body_xyz_pos_control");
    case DemoCommand::GlobalPosControl: return launchLine("global_pos_control");
    case DemoCommand::CircularTrajectoryControl: return launchLine("circular_trajectory_control");
    // StopAll leaves the switch and reaches the kill line below.
    case DemoCommand::StopAll: break;
    }
    // Both %1 markers take uavNumber, so for 2 the filters keep /uav_control_main_2 and
    // /uav2/mavros; the backticks hand the filtered rosnode list to rosnode kill.
    return QStringLiteral("gnome-terminal -- rosnode kill `rosnode list | grep -v /communication_bridge"
                          " | grep -v /rosout | grep -v /uav_control_main_%1 | grep -v /joy_node"
                          " | grep -v /uav%1/mavros | grep -v /gazebo |  grep -v /gazebo_gui`")
        .arg(uavNumber);
}

Built<ModeSelection> demoSelection(const CurrentVehicle &vehicle, DemoCommand demo)
{
    Built<ModeSelection> built = uavSelection(vehicle, 8, 0);
    // The shell line is only set on an accepted selection, using the vehicle's id as the UAV
    // number.
    if (built.ok()) built.value.shell_command = demoCommandLine(demo, vehicle->id).toStdString();
    return built;
}
