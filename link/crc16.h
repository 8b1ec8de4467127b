#pragma once
// A general CRC-16 routine driven by a parameter record, as used for the
// window-geometry packet (CRC-16/ARC: poly 0x8005, init 0, reflected, no xor-out).

#include <cstddef>
#include <cstdint>

struct Crc16Params {
    uint16_t polynomial;
    uint16_t initial;
    uint16_t finalXor;
    bool reflectIn;
    bool reflectOut;
};

constexpr Crc16Params kCrc16Arc{0x8005, 0x0000, 0x0000, true, true};

uint16_t crc16(const uint8_t *data, size_t size, const Crc16Params &params, uint16_t start = 0);
