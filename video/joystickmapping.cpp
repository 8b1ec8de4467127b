/*
 * Pure functions that map the joystick's inputs to command records. The knob side turns a pointer
 * into a knob position, the knob offset into clamped speeds, and the stored mouse button into
 * which speeds a record carries. The key side takes held key bits to full-limit speeds, with Home
 * alone as a return or point-control record and any other non-arrow set as a hover or Hold record.
 */
#include "joystickmapping.h"

#include "recordvalues.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace joystickmapping {

namespace AgentCommand = RecordValues::AgentCommand;
namespace MoveMode = RecordValues::MoveMode;
namespace UgvMode = RecordValues::UgvMode;

namespace {

// The bound is |limit|, so a negative limit still gives a symmetric range; the result is narrowed
// to float.
float limited(double value, double limit)
{
    const double bound = std::fabs(limit);
    return float(std::clamp(value, -bound, bound));
}

// Direction of the held arrows: +1 forward / left, -1 back / right, 0 none.
// Only the eight single or diagonal arrow sets move; anything else stops.
bool arrowDirections(int keyState, int &forward, int &left)
{
    // Opposite arrows, three or more arrows, and any set that includes Home fall to false.
    switch (keyState) {
    case KeyUp: forward = 1; left = 0; return true;
    case KeyDown: forward = -1; left = 0; return true;
    case KeyLeft: forward = 0; left = 1; return true;
    case KeyRight: forward = 0; left = -1; return true;
    case KeyUp | KeyLeft: forward = 1; left = 1; return true;
    case KeyDown | KeyLeft: forward = -1; left = 1; return true;
    case KeyUp | KeyRight: forward = 1; left = -1; return true;
    case KeyDown | KeyRight: forward = -1; left = -1; return true;
    default: return false;
    }
}

}  // namespace

QPoint knobPosition(QPoint center, QPoint pointer, int baseRadius)
{
    const double dx = pointer.x() - center.x();
    const double dy = pointer.y() - center.y();
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d <= baseRadius)
        return pointer;
    // Example: centre (50,50), radius 50, pointer (150,50): d is 100 and k is 0.425, so x is 50 +
    // 42.5, truncated to 92.
    const double k = baseRadius / d * 0.85;
    return QPoint(int(center.x() + k * dx), int(center.y() + k * dy));
}

KnobSpeeds knobSpeeds(QPoint center, QPoint knob, int baseRadius, const Limits &limits)
{
    KnobSpeeds s;
    if (baseRadius <= 0)
        return s;
    // Screen y grows downward, so up is positive for a knob above centre, and left is positive for
    // one left of centre.
    const double up = center.y() - knob.y();
    const double left = center.x() - knob.x();
    // Example: radius 50, maxVx 5, knob 42.5 px above centre: 5 / 50 * 42.5 / 0.85 gives 5, the
    // maximum; further out it is clamped.
    s.vx = limited(limits.maxVx / baseRadius * up / 0.85, limits.maxVx);
    s.vy = limited(limits.maxVy / baseRadius * left / 0.85, limits.maxVy);
    s.vz = limited(limits.maxVz / baseRadius * up / 0.85, limits.maxVz);
    s.yawRate = limited(limits.maxYawRate / baseRadius * left / 0.85, limits.maxYawRate);
    return s;
}

UAVCommand knobUAVCommand(int button, const KnobSpeeds &speeds, int moveMode, uint32_t commandId)
{
    UAVCommand c;
    // Any nonzero button, including the -1 that send passes for other mouse buttons, gives Move;
    // -1 sets no speed here.
    c.Agent_CMD = button == 0 ? AgentCommand::CurrentPosHover : AgentCommand::Move;
    c.Move_mode = uint8_t(moveMode);
    c.Command_ID = commandId;
    if (button == 1) {
        c.velocity_ref = {speeds.vx, speeds.vy, 0};
    } else if (button == 2) {
        c.velocity_ref = {0, 0, speeds.vz};
        c.Yaw_Rate_Mode = true;
        c.yaw_rate_ref = speeds.yawRate;
    }
    return c;
}

UGVCommand knobUGVCommand(int button, const KnobSpeeds &speeds)
{
    UGVCommand c;
    c.mode = button == 0 ? UgvMode::Hold : UgvMode::DirectControlBody;
    if (button == 1)
        c.linear_vel = {speeds.vx, speeds.vy};
    else if (button == 2)
        c.angular_vel = speeds.yawRate;
    return c;
}

QString keyText(int keyState, bool shift)
{
    // Home held together with arrows is not this case and reads "stop".
    if (keyState == KeyHome)
        return QStringLiteral("home");
    int forward = 0, left = 0;
    if (!arrowDirections(keyState, forward, left))
        return QStringLiteral("stop");
    QStringList parts;
    if (shift)
        parts << QStringLiteral("shift");
    if (forward != 0)
        parts << (forward > 0 ? QStringLiteral("up") : QStringLiteral("down"));
    if (left != 0)
        parts << (left > 0 ? QStringLiteral("left") : QStringLiteral("right"));
    // Example: Up and Left with shift give "shift + up + left".
    return parts.join(QStringLiteral(" + "));
}

UAVCommand keyUAVCommand(int keyState, bool shift, const Limits &limits, int moveMode, uint32_t commandId)
{
    UAVCommand c;
    c.Command_ID = commandId;
    int forward = 0, left = 0;
    if (keyState == KeyHome) {
        c.Agent_CMD = AgentCommand::InitPosHover;
        c.Move_mode = MoveMode::XyzPos;
        c.position_ref = {0, 0, 1.0f};
        return c;
    }
    c.Move_mode = uint8_t(moveMode);
    if (!arrowDirections(keyState, forward, left)) {
        c.Agent_CMD = AgentCommand::CurrentPosHover;
        return c;
    }
    c.Agent_CMD = AgentCommand::Move;
    if (shift) {
        // Shift turns up and down into vertical speed and left and right into a yaw rate.
        c.velocity_ref = {0, 0, float(forward * limits.maxVz)};
        if (left != 0) {
            c.yaw_rate_ref = float(left * limits.maxYawRate);
            // Yaw_Rate_Mode stays off when the rate is zero, as with a maxYawRate of 0.
            c.Yaw_Rate_Mode = c.yaw_rate_ref != 0;
        }
    } else {
        // Example: Down and Right, limits 5 and 5, give velocity (-5, -5, 0).
        c.velocity_ref = {float(forward * limits.maxVx), float(left * limits.maxVy), 0};
    }
    return c;
}

UGVCommand keyUGVCommand(int keyState, bool shift, const Limits &limits)
{
    UGVCommand c;
    int forward = 0, left = 0;
    if (keyState == KeyHome) {
        c.mode = UgvMode::PointControl;
        return c;
    }
    if (!arrowDirections(keyState, forward, left)) {
        c.mode = UgvMode::Hold;
        return c;
    }
    c.mode = UgvMode::DirectControlBody;
    c.linear_vel = {float(forward * limits.maxVx), 0};
    // For the ground vehicle, shift keeps forward driving and turns left and right into a turn
    // rate instead of sideways speed.
    if (shift)
        c.angular_vel = float(left * limits.maxYawRate);
    else
        c.linear_vel[1] = float(left * limits.maxVy);
    return c;
}

}  // namespace joystickmapping
