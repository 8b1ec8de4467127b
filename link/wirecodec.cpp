#include "wirecodec.h"

#include <libdeflate.h>

namespace wire {

uint32_t crc32(const uint8_t *data, size_t size)
{
    // The same CRC-32 as zlib's; libdeflate's folds with carry-less multiplies,
    // about ten times faster on the short frames that make up the traffic.
    return libdeflate_crc32(0, data, size);
}

HeaderStatus parseHeader(const uint8_t *data, size_t size, FrameHeader &header)
{
    // Reject a wrong magic or version as soon as those bytes are in.
    if (size >= 1 && data[0] != kMagic0) return HeaderStatus::Bad;
    if (size >= 2 && data[1] != kMagic1) return HeaderStatus::Bad;
    if (size >= 3 && data[2] != kVersion) return HeaderStatus::Bad;
    if (size < static_cast<size_t>(kHeaderSize)) return HeaderStatus::NeedMore;
    Reader r(data + 3, kHeaderSize - 3);
    uint16_t reserved = 0;
    r.get(header.robotKey);
    r.get(header.type);
    r.get(reserved);
    r.get(header.payloadLength);
    if (header.payloadLength > static_cast<uint32_t>(kMaxPayload)) return HeaderStatus::Bad;
    return HeaderStatus::Ok;
}

bool checkFrame(const uint8_t *data, size_t size, FrameHeader &header, const uint8_t *&payload)
{
    if (size < static_cast<size_t>(kHeaderSize + kTrailerSize)) return false;
    if (parseHeader(data, size, header) != HeaderStatus::Ok) return false;
    const size_t frameLength = kHeaderSize + header.payloadLength + kTrailerSize;
    if (frameLength != size) return false;
    Reader crcReader(data + size - kTrailerSize, kTrailerSize);
    uint32_t crc = 0;
    crcReader.get(crc);
    if (crc != crc32(data, size - kTrailerSize)) return false;
    payload = data + kHeaderSize;
    return true;
}

}  // namespace wire
