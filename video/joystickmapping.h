#pragma once
// How the virtual joystick turns knob positions and held keys into vehicle
// commands; kept apart from the widget so each case can be tested alone.

#include "records.h"

#include <QPoint>
#include <QString>

namespace joystickmapping {

struct Limits {
    double maxVx = 5.0;
    double maxVy = 5.0;
    double maxVz = 5.0;
    double maxYawRate = 1.5707963267948966;
};

// Held keys, as bits of the joystick's key state.
enum KeyBit { KeyUp = 1, KeyDown = 2, KeyLeft = 4, KeyRight = 8, KeyHome = 16 };

struct KnobSpeeds {
    float vx = 0, vy = 0, vz = 0, yawRate = 0;
};

// Where the knob sits for a pointer position: the pointer itself inside the
// base circle, otherwise 0.85 of the radius along the pointer's direction.
QPoint knobPosition(QPoint center, QPoint pointer, int baseRadius);

// Speeds for a knob position: the maximum at 0.85 of the radius, and never
// more than the maximum beyond it.
KnobSpeeds knobSpeeds(QPoint center, QPoint knob, int baseRadius, const Limits &limits);

// Records of the send tick for the stored mouse button (0 none, 1 left, 2 right).
UAVCommand knobUAVCommand(int button, const KnobSpeeds &speeds, int moveMode, uint32_t commandId);
UGVCommand knobUGVCommand(int button, const KnobSpeeds &speeds);

// Records and debug text for a set of held keys.
QString keyText(int keyState, bool shift);
UAVCommand keyUAVCommand(int keyState, bool shift, const Limits &limits, int moveMode, uint32_t commandId);
UGVCommand keyUGVCommand(int keyState, bool shift, const Limits &limits);

}  // namespace joystickmapping
