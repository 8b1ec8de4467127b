#pragma once
// Frame layout and the record payload codec of the vehicle link (docs/protocol.md).
// Encoding and decoding walk each record's one field list, so no record has a
// hand-written encoder or decoder.

#include "records.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>

namespace wire {

constexpr int kHeaderSize = 12;
constexpr int kTrailerSize = 4;
constexpr int kMaxFrame = 10240;
constexpr int kMaxPayload = kMaxFrame - kHeaderSize - kTrailerSize;
constexpr uint8_t kMagic0 = 0x56;  // 'V'
constexpr uint8_t kMagic1 = 0x4C;  // 'L'
constexpr uint8_t kVersion = 1;

uint32_t crc32(const uint8_t *data, size_t size);

constexpr bool kLittleEndianHost = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

template <class T, class = void> struct IsRecord : std::false_type {};
template <class T> struct IsRecord<T, std::void_t<decltype(T::isLinkRecord)>> : std::true_type {};

class Writer {
public:
    explicit Writer(std::string &out) : out_(out) {}

    template <class T> void operator()(const char *, const T &value) { put(value); }

    template <class T> void put(const T &value)
    {
        if constexpr (std::is_same_v<T, bool>) {
            out_.push_back(value ? 1 : 0);
        } else if constexpr (std::is_integral_v<T>) {
            using U = std::make_unsigned_t<T>;
            U u = static_cast<U>(value);
            char bytes[sizeof(T)];
            if constexpr (kLittleEndianHost) {
                std::memcpy(bytes, &u, sizeof(T));
            } else {
                for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
            }
            out_.append(bytes, sizeof(T));
        } else if constexpr (std::is_same_v<T, float>) {
            uint32_t bits;
            std::memcpy(&bits, &value, 4);
            put(bits);
        } else if constexpr (std::is_same_v<T, double>) {
            uint64_t bits;
            std::memcpy(&bits, &value, 8);
            put(bits);
        } else if constexpr (std::is_same_v<T, std::string>) {
            put(static_cast<uint32_t>(value.size()));
            out_.append(value);
        } else if constexpr (IsRecord<T>::value) {
            value.visit(*this);
        } else {
            putSequence(value);
        }
    }

private:
    template <class E, size_t N> void putSequence(const std::array<E, N> &a)
    {
        for (const E &e : a) put(e);
    }
    template <class E> void putSequence(const std::vector<E> &v)
    {
        put(static_cast<uint32_t>(v.size()));
        for (const E &e : v) put(e);
    }

    std::string &out_;
};

// Reads a payload; any read past the end clears ok() and yields zeros, so a
// short or lying payload never reads outside the buffer.
class Reader {
public:
    Reader(const uint8_t *data, size_t size) : p_(data), end_(data + size) {}

    bool ok() const { return ok_; }
    size_t remaining() const { return static_cast<size_t>(end_ - p_); }

    template <class T> void operator()(const char *, T &value) { get(value); }

    template <class T> void get(T &value)
    {
        if (!ok_) return;
        if constexpr (std::is_same_v<T, bool>) {
            uint8_t b = 0;
            get(b);
            value = b != 0;
        } else if constexpr (std::is_integral_v<T>) {
            if (!need(sizeof(T))) return;
            using U = std::make_unsigned_t<T>;
            U u = 0;
            if constexpr (kLittleEndianHost) {
                std::memcpy(&u, p_, sizeof(T));
            } else {
                for (size_t i = 0; i < sizeof(T); ++i) u |= static_cast<U>(static_cast<U>(p_[i]) << (8 * i));
            }
            p_ += sizeof(T);
            value = static_cast<T>(u);
        } else if constexpr (std::is_same_v<T, float>) {
            uint32_t bits = 0;
            get(bits);
            std::memcpy(&value, &bits, 4);
        } else if constexpr (std::is_same_v<T, double>) {
            uint64_t bits = 0;
            get(bits);
            std::memcpy(&value, &bits, 8);
        } else if constexpr (std::is_same_v<T, std::string>) {
            uint32_t n = 0;
            get(n);
            if (!ok_ || !need(n)) return;
            value.assign(reinterpret_cast<const char *>(p_), n);
            p_ += n;
        } else if constexpr (IsRecord<T>::value) {
            value.visit(*this);
        } else {
            getSequence(value);
        }
    }

private:
    bool need(size_t n)
    {
        if (remaining() < n) ok_ = false;
        return ok_;
    }
    template <class E, size_t N> void getSequence(std::array<E, N> &a)
    {
        for (E &e : a) get(e);
    }
    template <class E> void getSequence(std::vector<E> &v)
    {
        uint32_t n = 0;
        get(n);
        // Every element takes at least one byte: a count beyond the bytes left is a lie.
        if (!ok_ || !need(n)) return;
        v.clear();
        v.reserve(n);
        for (uint32_t i = 0; i < n && ok_; ++i) {
            E e{};
            get(e);
            v.push_back(std::move(e));
        }
    }

    const uint8_t *p_;
    const uint8_t *end_;
    bool ok_ = true;
};

// A record-specific consistency rule beyond the field layout.
inline bool consistent(const MultiDetectionInfo &m)
{
    return m.box_count >= 0 && static_cast<size_t>(m.box_count) == m.boxes.size();
}
template <class R> bool consistent(const R &) { return true; }

// Decodes a whole payload into record; false when it runs short, has bytes left
// over, or breaks the record's own consistency rule.
template <class R> bool decodePayload(const uint8_t *data, size_t size, R &record)
{
    Reader r(data, size);
    R tmp{};
    tmp.visit(r);
    if (!r.ok() || r.remaining() != 0 || !consistent(tmp)) return false;
    record = std::move(tmp);
    return true;
}

struct FrameHeader {
    int8_t robotKey = 0;
    uint16_t type = 0;
    uint32_t payloadLength = 0;
};

// Appends a whole frame for record to out. Returns the frame length, or -1 when
// the record does not fit in one frame (nothing is appended then).
template <class R> int encodeFrame(const R &record, uint8_t robotKey, std::string &out)
{
    const size_t start = out.size();
    Writer w(out);
    w.put(kMagic0);
    w.put(kMagic1);
    w.put(kVersion);
    w.put(robotKey);
    w.put(static_cast<uint16_t>(MsgTypeOf<R>::value));
    w.put(static_cast<uint16_t>(0));
    w.put(static_cast<uint32_t>(0));  // payload length, filled in below
    record.visit(w);
    const size_t payloadSize = out.size() - start - kHeaderSize;
    if (payloadSize > static_cast<size_t>(kMaxPayload)) {
        out.resize(start);
        return -1;
    }
    const uint32_t length = static_cast<uint32_t>(payloadSize);
    for (int i = 0; i < 4; ++i) out[start + 8 + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
    w.put(crc32(reinterpret_cast<const uint8_t *>(out.data() + start), out.size() - start));
    return static_cast<int>(out.size() - start);
}

enum class HeaderStatus { Ok, NeedMore, Bad };

// Checks the header at the start of data (size bytes available). On Ok the
// header is filled and the whole frame is 16 + payloadLength bytes long.
HeaderStatus parseHeader(const uint8_t *data, size_t size, FrameHeader &header);

// Checks one whole frame of exactly size bytes (header, length, CRC). On success
// fills header and points payload at the payload bytes.
bool checkFrame(const uint8_t *data, size_t size, FrameHeader &header, const uint8_t *&payload);

}  // namespace wire
