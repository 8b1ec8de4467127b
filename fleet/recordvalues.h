#pragma once
// The values that records carry in their enumerated fields, sent or received,
// and the names every view, combo and log gives them: one table per field,
// indexed by the value, and one bounded lookup. Combos are filled from these
// tables and read back through them. Values come from the network and may be
// anything; a value its table does not name is shown as its number.
//
// It sits in the fleet model, the lowest layer that the text logs, the state
// tables, the cards, the panels and the joystick all build on (link/ is the wire only).

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace RecordValues {

// The name of value in table; otherwise fallback, or the value's number when
// no fallback is given. An empty entry is a value the table does not name.
QString valueName(const QStringList &table, int value);
QString valueName(const QStringList &table, int value, const QString &fallback);

// The value table names name; -1 when it names no value so.
int valueOf(const QStringList &table, const QString &name);

// The names of values, in their order: the items of a combo offering them.
QStringList valueNames(const QStringList &table, const QList<int> &values);

// "0 for MOCAP, 1 for T265, ...": the first count values of table, as the
// parameter pages explain a numbered parameter.
QString numberedNames(const QStringList &table, int count);

// UAVState::location_source
namespace LocationSource {
enum Value : uint8_t { Mocap, T265, Gazebo, FakeOdom, Gps, Rtk, Uwb };
// The state tables and the text log: the sources above, then OPTICAL_FLOW,
// VIOBOT and UNKNOW (the name of value 9).
const QStringList &names();
// The status strip and the vehicle's own parameter control/location_source
// count differently past UWB: VINS, OPTICAL_FLOW, VIOBOT, UNKNOW (so 7 to 10
// name other sources there than in the tables).
const QStringList &statusStripNames();
// The sources the swarm panel offers, in its order, and their names there and
// in the swarm echo ("mocap", "gps", "rtk", "uwb"); another source has none.
const QList<int> &swarmChoices();
QString swarmName(int value);
}  // namespace LocationSource

// UAVState::gps_status
namespace GpsFix {
enum Value : uint8_t { NoGps, NoFix, Fix2D, Fix3D, Dgps, RtkFloat, RtkFixed, Static, Ppp };
const QStringList &names();
}  // namespace GpsFix

// UAVControlState::control_state
namespace ControlState {
enum Value : uint8_t { Init, RcPosControl, CommandControl, LandControl };
const QStringList &names();
}  // namespace ControlState

// UAVControlState::pos_controller
namespace PosController {
enum Value : uint8_t { Px4Origin, Pid, Ude, Ne };
const QStringList &names();
}  // namespace PosController

// TextInfo::level, as the feedback list and the text log name and colour it.
namespace TextLevel {
enum Value : uint8_t { Info, Warn, Error, Fatal };
// "INFO", "WARN", "ERROR", "FATAL" (the views add their own blank).
const QStringList &names();
// Green, yellow, rgb(255, 127, 80), red; a level past the table takes the
// error colour, so an unknown level never looks harmless.
QColor color(int level);
}  // namespace TextLevel

// VisionDiff::ctlMode (signed on the tables).
namespace TrackingMode {
enum Value : uint8_t { YawPitch, RollPitch, Mix };
const QStringList &names();
}  // namespace TrackingMode

// UAVCommand::Agent_CMD
namespace AgentCommand {
enum Value : uint8_t { Null, InitPosHover, CurrentPosHover, Land, Move, UserMode1 };
const QStringList &names();
}  // namespace AgentCommand

// UAVCommand::Move_mode; comboBox_mode offers every mode, so its index is the value.
namespace MoveMode {
enum Value : uint8_t { XyzPos, XyVelZPos, XyzVel, XyzPosBody, XyzVelBody, XyVelZPosBody, Trajectory, XyzAtt, LatLonAlt };
constexpr int kCount = LatLonAlt + 1;
const QStringList &names();
}  // namespace MoveMode

// UGVCommand::mode
namespace UgvMode {
enum Value : uint8_t { Hold, DirectControlBody, DirectControlEnu, PointControl, PathControl, Test };
constexpr int kCount = Test + 1;
const QStringList &names();
}  // namespace UgvMode

// SwarmCommand::swarm_cmd (9 and 10 are not used).
namespace SwarmCmd {
enum Value : uint8_t { Ready, Init, Start, Hold, Stop, Formation, ColAroundCircle, ColFollowUav, ColFollowUgv, Follow = 11 };
const QStringList &names();
}  // namespace SwarmCmd

// SwarmCommand::formation_shape
namespace FormationShape {
enum Value : uint8_t { OneColumn, Triangle, Square, Circular, AroundCircle };
constexpr int kCount = AroundCircle + 1;
// As the swarm panel offers them.
const QStringList &names();
// As the swarm echo shows them: the last one is written "around_circle".
const QStringList &echoNames();
}  // namespace FormationShape

// GimbalParamSet::name: the parameters comboBox_3 offers (source texts of the
// main window's translation context; the operator may type any other name).
namespace GimbalParam {
const QStringList &names();
}  // namespace GimbalParam

}  // namespace RecordValues
