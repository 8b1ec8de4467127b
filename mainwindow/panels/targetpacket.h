#pragma once
// The UDP target packet that goes with a WindowPosition picked on the video:
// a clicked point as a fraction of the image (or -1, -1 to cancel), or a drawn
// box as its origin and centre in pixels.

#include "records.h"

#include <QString>

#include <array>
#include <cstdint>

constexpr uint16_t kTargetPacketPort = 12346;

struct TargetPacket {
    enum Kind { None, Point, Box };
    Kind kind = None;
    std::array<float, 4> values{};  // Point: x, y; Box: x, y, centre x, centre y
    QString error;                  // why a point could not be placed (kind None)
};

// None for a detection box (mode 3), a point with a track id of its own, and
// a point on an image without size; the record itself is still sent.
TargetPacket targetPacketFor(const WindowPosition &position);
