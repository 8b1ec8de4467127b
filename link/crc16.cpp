/*
 * Computes a CRC-16 bit by bit from a parameter record. With reflected input the register runs
 * least significant bit first against the mirrored polynomial; otherwise it runs most significant
 * bit first. The result is mirrored only as reflectOut asks, then XORed with finalXor.
 */
#include "crc16.h"

namespace {
// Mirrors the low bits of value, e.g. reflect(0x0001, 16) gives 0x8000; bits above bits are
// dropped.
uint16_t reflect(uint16_t value, int bits)
{
    uint16_t out = 0;
    for (int i = 0; i < bits; ++i)
        if (value & (1u << i)) out |= static_cast<uint16_t>(1u << (bits - 1 - i));
    return out;
}
}  // namespace

uint16_t crc16(const uint8_t *data, size_t size, const Crc16Params &params, uint16_t start)
{
    uint16_t crc = static_cast<uint16_t>(params.initial ^ start);
    if (params.reflectIn) {
        // Least significant bit first: shift right against the reflected polynomial.
        crc = reflect(crc, 16);
        const uint16_t poly = reflect(params.polynomial, 16);
        for (size_t i = 0; i < size; ++i) {
            crc ^= data[i];
            for (int b = 0; b < 8; ++b) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ poly) : static_cast<uint16_t>(crc >> 1);
        }
        if (!params.reflectOut) crc = reflect(crc, 16);
    } else {
        for (size_t i = 0; i < size; ++i) {
            crc ^= static_cast<uint16_t>(data[i] << 8);
            for (int b = 0; b < 8; ++b)
                crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ params.polynomial) : static_cast<uint16_t>(crc << 1);
        }
        if (params.reflectOut) crc = reflect(crc, 16);
    }
    return static_cast<uint16_t>(crc ^ params.finalXor);
}
