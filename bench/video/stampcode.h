#pragma once
// Reads the wall-clock bar code that stampserver.py writes into the top rows
// of each picture (40 blocks: 32 bits of milliseconds, 8 bits of check sum).

#include <cstdint>

namespace stampcode {

// pixels: 32-bit pixels (B, G, R, X bytes); false when the code does not check.
bool read(const uint8_t *pixels, int bytesPerLine, int width, uint32_t &milliseconds);

// Milliseconds from the stamp to now, on the same wrapping 32-bit clock.
int32_t ageMs(uint32_t stamp);

}  // namespace stampcode
