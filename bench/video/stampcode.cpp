/*
 * Decodes the time stamp in one pixel row of each picture, made of 40 equal blocks, and measures
 * its age against the local wall clock.
 */
#include "stampcode.h"

#include <chrono>

namespace stampcode {

bool read(const uint8_t *pixels, int bytesPerLine, int width, uint32_t &milliseconds)
{
    constexpr int kBits = 40;
    // Widths below 80 give blocks under 2 pixels and are rejected. At width 1280 each block is 32
    // pixels, and bit n is sampled at x = 32n + 16.
    const int block = width / kBits;
    if (block < 2)
        return false;
    const uint8_t *row = pixels + 16 * bytesPerLine;
    uint64_t code = 0;
    for (int bit = 0; bit < kBits; ++bit) {
        const uint8_t *p = row + (bit * block + block / 2) * 4;
        const int luma = (p[0] + 2 * p[1] + p[2]) / 4;
        code = (code << 1) | (luma > 128 ? 1u : 0u);
    }
    const uint32_t ms = uint32_t(code >> 8);
    // The check byte is the sum of the four bytes of ms, modulo 256. For example, 0x01020304
    // checks as 0x0A.
    const uint32_t check = (ms + (ms >> 8) + (ms >> 16) + (ms >> 24)) & 0xFF;
    if (check != (code & 0xFF))
        return false;
    milliseconds = ms;
    return true;
}

int32_t ageMs(uint32_t stamp)
{
    using namespace std::chrono;
    const auto now = uint32_t(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
    return int32_t(now - stamp);
}

}  // namespace stampcode
