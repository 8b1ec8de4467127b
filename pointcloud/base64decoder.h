#ifndef BASE64DECODER_H
#define BASE64DECODER_H

#include <QByteArray>
#include <QStringView>

// Base64 (standard alphabet, RFC 4648) at several GB/s: a point cloud's data
// field is megabytes long, and Qt's decoder, which goes bit by bit, spent most
// of a cloud's decoding time there.
//
// Reads as Qt's lenient decoder does: every character outside the alphabet
// A-Z a-z 0-9 + / (padding, whitespace, URL-safe '-' '_', letters above
// U+007F) is skipped, the remaining letters are one stream of 6-bit groups,
// and bits short of a whole byte at the end are dropped. Clean text takes the
// fast path; text with a foreign character is first stripped of them.
QByteArray decodeBase64(QStringView text);

#endif // BASE64DECODER_H
