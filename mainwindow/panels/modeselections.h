#pragma once
// Selections that start or stop an onboard function of the current UAV:
// autonomous landing, object tracking and the demo launch lines.

#include "built.h"
#include "records.h"
#include "vehicleref.h"

#include <QString>

// autonomous_landing_ok_btn / _close_btn (start false: "关闭自主降落").
Built<ModeSelection> landingSelection(const CurrentVehicle &vehicle, bool start);
// object_tracking_ok_btn / _close_btn.
Built<ModeSelection> trackingSelection(const CurrentVehicle &vehicle, bool start);

// The demo buttons of the scripts page, in the order of their launch files.
enum class DemoCommand {
    TakeoffLand,                // takeoff_land_btn "起飞降落"
    EnuXyzPosControl,           // enu_xyz_pos_control_btn "惯性系控制"
    BodyXyzPosControl,          // body_xyz_pos_control_btn "机体系控制"
    GlobalPosControl,           // global_pos_control_btn "经纬高控制"
    CircularTrajectoryControl,  // circular_trajectory_control_btn "轨迹控制"
    StopAll,                    // close_btn "关闭"
};

// The command line the onboard computer runs. The stop-all line kills every
// ROS node but the bridge, rosout, UAV `uavNumber`'s own control and MAVROS
// nodes, the joystick and the simulator.
QString demoCommandLine(DemoCommand demo, int uavNumber);
Built<ModeSelection> demoSelection(const CurrentVehicle &vehicle, DemoCommand demo);
