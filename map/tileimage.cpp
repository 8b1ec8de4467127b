/*
 * Checks a downloaded body by its leading signature. For JPEG, PNG and GIF it looks for the
 * format's end marker near the end; any other format must decode fully through QImage.
 */
#include "tileimage.h"

#include <QImage>

namespace {

// End markers may be followed by a little padding from some encoders.
constexpr int kTrailerWindow = 32;

bool tailHolds(const QByteArray &data, const QByteArray &marker)
{
    // The marker may sit anywhere in the last 32 bytes plus its own length, for example the last
    // 34 bytes for the JPEG end marker.
    return data.right(kTrailerWindow + marker.size()).contains(marker);
}

} // namespace

bool isCompleteTileImage(const QByteArray &data)
{
    if (data.size() < 8)
        return false;
    if (data.startsWith("\xFF\xD8\xFF"))
        return tailHolds(data, QByteArray("\xFF\xD9", 2));
    if (data.startsWith("\x89PNG\r\n\x1A\n"))
        return tailHolds(data, QByteArray("IEND"));
    if (data.startsWith("GIF87a") || data.startsWith("GIF89a"))
        return tailHolds(data, QByteArray(";"));
    QImage image;
    return image.loadFromData(data) && !image.isNull();
}
