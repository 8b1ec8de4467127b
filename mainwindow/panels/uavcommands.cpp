/*
 * Builds the single-UAV records from the panel's mode and typed fields. A per-mode table names the
 * four value fields and the record slot each one fills. The same table gives the layout
 * placeholders and drives the reads in uavMoveSend. The trajectory mode leaves this path and
 * produces parameter settings instead. The agent and hold buttons build blank commands that only
 * name the vehicle's command.
 */
#include "uavcommands.h"

#include "fieldreader.h"

#include <QCoreApplication>

using namespace RecordValues;

namespace {
QString tr(const char *text) { return QCoreApplication::translate("frmMain", text); }

// Where a value field lands in the record.
enum class Slot { None, PosX, PosY, PosZ, VelX, VelY, VelZ, AttX, AttY, AttZ, AttW, Lat, Lon, Alt, Time };

struct Field {
    const char *placeholder;
    Slot slot;
};
using ModeFields = std::array<Field, 4>;

// An empty placeholder hides the field, and Slot::None skips it when reading.
constexpr Field kNone{"", Slot::None};
constexpr ModeFields kPos{{{"x [m]", Slot::PosX}, {"y [m]", Slot::PosY}, {"z [m]", Slot::PosZ}, kNone}};
constexpr ModeFields kVelZPos{{{"vx [m/s]", Slot::VelX}, {"vy [m/s]", Slot::VelY}, {"z [m]", Slot::PosZ}, kNone}};
constexpr ModeFields kVel{{{"vx [m/s]", Slot::VelX}, {"vy [m/s]", Slot::VelY}, {"vz [m/s]", Slot::VelZ}, kNone}};

// Entries follow MoveMode's value order. The entry at MoveMode::Trajectory must hold the time
// field first, since trajectorySettings reads its placeholder.
constexpr std::array<ModeFields, MoveMode::kCount> kModeFields{{
    kPos, kVelZPos, kVel, kPos, kVel, kVelZPos,
    {{{"time [s]", Slot::Time}, kNone, kNone, kNone}},
    {{{"x", Slot::AttX}, {"y", Slot::AttY}, {"z", Slot::AttZ}, {"w", Slot::AttW}}},
    {{{"latitude [deg]", Slot::Lat}, {"longitude [deg]", Slot::Lon}, {"altitude [m]", Slot::Alt}, kNone}},
}};

constexpr int kTrajectoryChoices = 4;

bool knownMode(int mode) { return mode >= 0 && mode < MoveMode::kCount; }

void setSlot(UAVCommand &c, Slot slot, double v)
{
    const float f = static_cast<float>(v);
    switch (slot) {
    case Slot::PosX: c.position_ref[0] = f; break;
    case Slot::PosY: c.position_ref[1] = f; break;
    case Slot::PosZ: c.position_ref[2] = f; break;
    case Slot::VelX: c.velocity_ref[0] = f; break;
    case Slot::VelY: c.velocity_ref[1] = f; break;
    case Slot::VelZ: c.velocity_ref[2] = f; break;
    case Slot::AttX: c.att_ref[0] = f; break;
    case Slot::AttY: c.att_ref[1] = f; break;
    case Slot::AttZ: c.att_ref[2] = f; break;
    case Slot::AttW: c.att_ref[3] = f; break;
    // Latitude, longitude and altitude take the double itself rather than the float cast.
    case Slot::Lat: c.latitude = v; break;
    case Slot::Lon: c.longitude = v; break;
    case Slot::Alt: c.altitude = v; break;
    case Slot::Time:
    case Slot::None: break;
    }
}

double lowerBound(Slot slot)
{
    // Latitude is bounded to ±90 and longitude to ±180, and every other slot to
    // ±kSignedFieldLimit.
    return slot == Slot::Lat ? -90 : slot == Slot::Lon ? -180 : -kSignedFieldLimit;
}

double upperBound(Slot slot)
{
    return slot == Slot::Lat ? 90 : slot == Slot::Lon ? 180 : kSignedFieldLimit;
}

Built<UAVMoveRecord> trajectorySettings(const UAVMoveFields &fields)
{
    const Field &time = kModeFields[MoveMode::Trajectory][0];
    FieldReader reader;
    // The time is only checked here; its trimmed text is what gets sent, not the parsed number.
    reader.number(fields.values[0], QString::fromLatin1(time.placeholder), -kSignedFieldLimit, kSignedFieldLimit);
    if (!reader.ok()) return Built<UAVMoveRecord>::refused(reader.error());
    // The index must fall within the four trajectory choices, so -1 from an empty combo is
    // refused.
    if (fields.trajectoryIndex < 0 || fields.trajectoryIndex >= kTrajectoryChoices)
        return Built<UAVMoveRecord>::refused(tr("请选择轨迹类型"));
    ParamSettings p;
    p.module = 1;
    // The trajectory index travels as its decimal text, so 2 becomes "2".
    p.params = {{1, "/communication_bridge/trajectory_mode", std::to_string(fields.trajectoryIndex)},
                {1, "/communication_bridge/trajectory_time", fields.values[0].trimmed().toStdString()},
                {6, "/communication_bridge/trajectory_flag", "true"}};
    return {p, {}};
}

UAVCommand blankCommand(uint8_t agent, uint8_t hold, int mode)
{
    UAVCommand c;
    // Every field not set here keeps UAVCommand's defaults.
    c.Agent_CMD = agent;
    c.Hold_Mode = hold;
    c.Move_mode = static_cast<uint8_t>(mode);
    return c;
}
}  // namespace

QStringList moveModeItems()
{
    return MoveMode::names();
}

UAVModeLayout uavModeLayout(int mode)
{
    UAVModeLayout layout;
    // An unknown mode leaves all placeholders empty, so every field is hidden, and it uses no yaw.
    if (!knownMode(mode)) {
        layout.usesYaw = false;
        return layout;
    }
    for (int i = 0; i < 4; ++i) layout.placeholders[i] = QString::fromLatin1(kModeFields[mode][i].placeholder);
    layout.showsTrajectoryChoice = mode == MoveMode::Trajectory;
    layout.usesYaw = mode != MoveMode::Trajectory;
    return layout;
}

Built<UAVMoveRecord> uavMoveSend(const CurrentVehicle &vehicle, int mode, const UAVMoveFields &fields)
{
    const QString refusal = vehicleRefusal(vehicle, VehicleKind::UAV);
    // The vehicle is checked before the mode, and the mode before any field is read.
    if (!refusal.isEmpty()) return Built<UAVMoveRecord>::refused(refusal);
    if (!knownMode(mode)) return Built<UAVMoveRecord>::refused(tr("未知的控制模式"));
    if (mode == MoveMode::Trajectory) return trajectorySettings(fields);

    UAVCommand c = blankCommand(AgentCommand::Move, 0, mode);
    FieldReader reader;
    for (int i = 0; i < 4; ++i) {
        const Field &field = kModeFields[mode][i];
        // Every used field is read before the check below, so the reader holds the outcome of all
        // of them.
        if (field.slot == Slot::None) continue;
        setSlot(c, field.slot,
                reader.number(fields.values[i], QString::fromLatin1(field.placeholder), lowerBound(field.slot),
                              upperBound(field.slot)));
    }
    c.yaw_ref = static_cast<float>(
        reader.radians(fields.yaw, QStringLiteral("yaw [deg]"), -kSignedFieldLimit, kSignedFieldLimit));
    if (!reader.ok()) return Built<UAVMoveRecord>::refused(reader.error());
    return {c, {}};
}

Built<UAVCommand> agentCommand(const CurrentVehicle &vehicle, AgentCommand::Value agent, int currentMode)
{
    const QString refusal = vehicleRefusal(vehicle, VehicleKind::UAV);
    if (!refusal.isEmpty()) return Built<UAVCommand>::refused(refusal);
    // A combo with nothing chosen (-1) carries XYZ_POS, as the panel starts.
    return {blankCommand(agent, 0, knownMode(currentMode) ? currentMode : MoveMode::XyzPos), {}};
}

Built<UAVCommand> holdCommand(const CurrentVehicle &vehicle, HoldMode hold)
{
    const QString refusal = vehicleRefusal(vehicle, VehicleKind::UAV);
    if (!refusal.isEmpty()) return Built<UAVCommand>::refused(refusal);
    // The hold goes out as a CurrentPosHover command carrying hold 1 to enter or 2 to leave; the
    // repeats are left to the caller.
    return {blankCommand(AgentCommand::CurrentPosHover, static_cast<uint8_t>(hold), MoveMode::XyzPos), {}};
}
