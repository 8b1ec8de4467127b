#include "base64decoder.h"

#include <QString>

#include <array>
#include <climits>
#include <cstdint>

namespace {

constexpr std::uint32_t kInvalid = 0x80000000u;

// One table per place in a group of four characters: the character's six
// bits already shifted to their place in the group's 24 bits, or kInvalid.
// A group then decodes with four look-ups, three ORs and one test.
constexpr std::array<std::uint32_t, 256> placeTable(int shift)
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t &entry : table)
        entry = kInvalid;
    constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::uint32_t value = 0; value < 64; ++value)
        table[static_cast<unsigned char>(alphabet[value])] = value << shift;
    return table;
}

constexpr std::array<std::uint32_t, 256> kFirst = placeTable(18);
constexpr std::array<std::uint32_t, 256> kSecond = placeTable(12);
constexpr std::array<std::uint32_t, 256> kThird = placeTable(6);
constexpr std::array<std::uint32_t, 256> kFourth = placeTable(0);

// The 24 bits of up to four characters (missing ones count as 'A', zero
// bits), or a value with kInvalid set. Characters above U+00FF are invalid
// rather than looked up by their low byte.
inline std::uint32_t group(const char16_t *in, int count)
{
    const unsigned a = in[0];
    const unsigned b = in[1];
    const unsigned c = count > 2 ? in[2] : u'A';
    const unsigned d = count > 3 ? in[3] : u'A';
    if ((a | b | c | d) > 0xFF)
        return kInvalid;
    return kFirst[a] | kSecond[b] | kThird[c] | kFourth[d];
}

// Text made of the alphabet only, with or without the final '=' padding
// (one or two, making the length a multiple of four). False, with `bytes`
// left empty, at any other character, '=' before the end, or a final group of
// a single letter.
bool decodeClean(QStringView text, QByteArray *bytes)
{
    bytes->clear();
    const char16_t *in = text.utf16();
    qsizetype length = text.size();
    if (length > 0 && in[length - 1] == u'=') {
        if (length % 4 != 0)
            return false;
        length -= (length > 1 && in[length - 2] == u'=') ? 2 : 1;
    }
    const qsizetype groups = length / 4;
    const int tail = int(length % 4);
    if (tail == 1)
        return false;
    const qsizetype size = groups * 3 + (tail ? tail - 1 : 0);
    if (size > qsizetype(INT_MAX))
        return false;

    QByteArray out(int(size), Qt::Uninitialized);
    char *o = out.data();
    for (qsizetype i = 0; i < groups; ++i, in += 4, o += 3) {
        const std::uint32_t bits = group(in, 4);
        if (bits & kInvalid)
            return false;
        o[0] = char(bits >> 16);
        o[1] = char(bits >> 8);
        o[2] = char(bits);
    }
    if (tail) {
        const std::uint32_t bits = group(in, tail);
        if (bits & kInvalid)
            return false;
        o[0] = char(bits >> 16);
        if (tail == 3)
            o[1] = char(bits >> 8);
    }
    *bytes = std::move(out);
    return true;
}

} // namespace

QByteArray decodeBase64(QStringView text)
{
    QByteArray bytes;
    if (decodeClean(text, &bytes))
        return bytes;
    QString letters;
    letters.reserve(int(qMin(text.size(), qsizetype(INT_MAX))));
    for (const QChar c : text) {
        if (c.unicode() <= 0xFF && !(kFourth[c.unicode()] & kInvalid))
            letters.append(c);
    }
    // A last single letter holds six bits, less than a byte.
    if (letters.size() % 4 == 1)
        letters.chop(1);
    decodeClean(letters, &bytes);
    return bytes;
}
