#pragma once
// The single-vehicle UAV panel: move commands from the typed fields, the
// trajectory parameters, agent commands and absolute hold. Every builder
// refuses a vehicle that is not a UAV.

#include "built.h"
#include "records.h"
#include "recordvalues.h"
#include "vehicleref.h"

#include <QString>

#include <array>
#include <variant>

// The items of comboBox_mode: every move mode, so that its index is the
// record's Move_mode.
QStringList moveModeItems();

// How the panel shows a move mode: the place-holder of lineEdit_value1 to
// lineEdit_value4 (empty: the field is hidden), whether trajectory_com shows
// and whether lineEdit_value5 (yaw) is used.
struct UAVModeLayout {
    std::array<QString, 4> placeholders;
    bool showsTrajectoryChoice = false;
    bool usesYaw = true;
};
// An unknown mode shows nothing.
UAVModeLayout uavModeLayout(int mode);

struct UAVMoveFields {
    std::array<QString, 4> values;  // lineEdit_value1 .. lineEdit_value4
    QString yaw;                    // lineEdit_value5, degrees
    int trajectoryIndex = 0;        // trajectory_com: Circle, Eight Shape, Step, Line
};

// The send button ("上传") of a UAV: a Move command for every mode but
// TRAJECTORY, which sets the vehicle's trajectory parameters instead. Each
// field the mode uses must hold a number in range (latitude -90..90, longitude
// -180..180, the rest -999..999); yaw is typed in degrees and sent in radians;
// latitude, longitude and altitude keep double precision.
using UAVMoveRecord = std::variant<UAVCommand, ParamSettings>;
Built<UAVMoveRecord> uavMoveSend(const CurrentVehicle &vehicle, int mode, const UAVMoveFields &fields);

// uav_control_Btn1..3: hover here, hover at the start point, land.
Built<UAVCommand> agentCommand(const CurrentVehicle &vehicle, RecordValues::AgentCommand::Value agent, int currentMode);

// abs_hold_toolBtn / exit_abs_hold_toolButton; the hold is sent kHoldRepeats
// times so that it gets through, each copy numbered anew.
enum class HoldMode : uint8_t { Enter = 1, Leave = 2 };
constexpr int kHoldRepeats = 10;
Built<UAVCommand> holdCommand(const CurrentVehicle &vehicle, HoldMode hold);
