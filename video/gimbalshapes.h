#pragma once
// The shapes of the gimbal commands both video overlays send.

#include "records.h"

namespace gimbalshapes {

// Zoom values of GimbalControl::zoom.
enum Zoom : uint8_t { ZoomNone = 0, ZoomStop = 1, ZoomOut = 2, ZoomIn = 3 };

// A manual command (drive, stop or zoom): all axes on, rates roll, pitch, yaw.
GimbalControl manual(float roll, float pitch, float yaw, uint8_t zoom);
// Leaves manual control: mode 2, every other field zero.
GimbalControl endManual();

}  // namespace gimbalshapes
