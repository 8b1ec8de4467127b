#ifndef BASE64DECODER_H
#define BASE64DECODER_H

#include <QByteArray>
#include <QStringView>

// Strict base64 (standard alphabet, RFC 4648) at several GB/s: a point
// cloud's data field is megabytes long, and Qt's decoder, which goes bit by
// bit, spent most of a cloud's decoding time there.
//
// Accepted: the alphabet A-Z a-z 0-9 + /, with or without the final '='
// padding (one or two, making the length a multiple of four). Refused: any
// other character (whitespace and the URL-safe '-' '_' included), '=' before
// the end, and a final group of a single character. Bits left over in the
// last group are ignored, as most encoders leave them zero anyway.
// Returns false and leaves `bytes` empty when the text is refused.
bool decodeBase64(QStringView text, QByteArray *bytes);

#endif // BASE64DECODER_H
