/*
 * Builds single-UGV drive and button commands. A bitmask table per mode says which edits that mode
 * shows. Shown fields are read with range checks and hidden fields without them. The combo's text
 * is mapped back to a mode through the value names.
 */
#include "ugvcommands.h"

#include "fieldreader.h"

#include <QCoreApplication>

#include <array>

using namespace RecordValues;

namespace {
QString tr(const char *text) { return QCoreApplication::translate("frmMain", text); }

// The fields each mode shows, indexed by the mode.
constexpr std::array<int, UgvMode::kCount> kModeFields{
    0,                                                                // Hold
    UGVField::LinearVx | UGVField::LinearVy | UGVField::AngularVel,  // Direct_Control_BODY
    UGVField::LinearVx | UGVField::LinearVy | UGVField::Yaw,         // Direct_Control_ENU
    UGVField::PositionX | UGVField::PositionY | UGVField::Yaw,       // Point_Control
    UGVField::PositionX | UGVField::PositionY | UGVField::Yaw,       // Path_Control
    0,                                                                // Test
};
}  // namespace

QStringList ugvModeItems()
{
    // Hold and Test are left out because they have buttons of their own.
    return valueNames(UgvMode::names(),
                      {UgvMode::DirectControlBody, UgvMode::DirectControlEnu, UgvMode::PointControl, UgvMode::PathControl});
}

int ugvModeOfText(const QString &text)
{
    return valueOf(UgvMode::names(), text);
}

int ugvModeFields(int mode)
{
    // Out-of-range modes show no fields.
    return mode >= 0 && mode < UgvMode::kCount ? kModeFields[mode] : 0;
}

Built<UGVCommand> ugvDriveCommand(const CurrentVehicle &vehicle, const QString &modeText, const UGVFields &fields)
{
    const QString refusal = vehicleRefusal(vehicle, VehicleKind::UGV);
    if (!refusal.isEmpty()) return Built<UGVCommand>::refused(refusal);
    const int mode = ugvModeOfText(modeText);
    // A known name is accepted even if the combo does not list it; Hold and Test have mask 0, so
    // all their fields are read without checks.
    if (mode < 0) return Built<UGVCommand>::refused(tr("未知的无人车模式：%1").arg(modeText));

    const int shown = ugvModeFields(mode);
    FieldReader reader;
    auto read = [&](const QString &text, int field, const char *label) {
        // A hidden field never refuses the send; it carries whatever can be read from it.
        return shown & field
                   ? reader.number(text, QString::fromLatin1(label), -kSignedFieldLimit, kSignedFieldLimit)
                   : FieldReader::optionalNumber(text);
    };
    auto f32 = [](double v) { return static_cast<float>(v); };
    UGVCommand c;
    c.mode = static_cast<uint8_t>(mode);
    c.position_ref = {f32(read(fields.positionX, UGVField::PositionX, "position_ref_x [m]")),
                      f32(read(fields.positionY, UGVField::PositionY, "position_ref_y [m]"))};
    // The yaw is typed in degrees and sent in radians, so 90 becomes about 1.5708.
    c.yaw_ref = f32(read(fields.yaw, UGVField::Yaw, "yaw_ref [deg]") / kDegreesPerRadian);
    c.linear_vel = {f32(read(fields.linearVx, UGVField::LinearVx, "linear_vel_vx [m/s]")),
                    f32(read(fields.linearVy, UGVField::LinearVy, "linear_vel_vy [m/s]"))};
    c.angular_vel = f32(read(fields.angularVel, UGVField::AngularVel, "angular_vel [rad/s]"));
    if (!reader.ok()) return Built<UGVCommand>::refused(reader.error());
    return {c, {}};
}

Built<UGVCommand> ugvButtonCommand(const CurrentVehicle &vehicle, UgvMode::Value mode)
{
    const QString refusal = vehicleRefusal(vehicle, VehicleKind::UGV);
    if (!refusal.isEmpty()) return Built<UGVCommand>::refused(refusal);
    UGVCommand c;
    // Only the mode is set; every reference keeps UGVCommand's defaults.
    c.mode = static_cast<uint8_t>(mode);
    return {c, {}};
}
