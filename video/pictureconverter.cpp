#include "pictureconverter.h"

#include <atomic>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

namespace {

// The JPEG formats are the plain ones in full range; given as they are, the
// scaler warns on every frame and is built anew for each.
AVPixelFormat withoutJpegRange(AVPixelFormat format, bool &fullRange)
{
    switch (format) {
    case AV_PIX_FMT_YUVJ420P: fullRange = true; return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: fullRange = true; return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: fullRange = true; return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P: fullRange = true; return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P: fullRange = true; return AV_PIX_FMT_YUV411P;
    default: return format;
    }
}

}  // namespace

PictureConverter::~PictureConverter()
{
    reset();
}

void PictureConverter::reset()
{
    sws_freeContext(scaler);
    scaler = nullptr;
    setup = Setup();
}

QImage *PictureConverter::reusablePicture(QSize size)
{
    for (int i = 0; i < 2; ++i) {
        QImage &candidate = pictures[(nextPicture + i) % 2];
        if (candidate.size() == size && candidate.isDetached()) {
            // Pairs with the release of the GUI thread's last reference.
            std::atomic_thread_fence(std::memory_order_acquire);
            nextPicture = (nextPicture + i + 1) % 2;
            return &candidate;
        }
    }
    // Both are still held elsewhere (or of another size): the holders keep
    // theirs, this slot gets a fresh picture.
    QImage &slot = pictures[nextPicture];
    slot = QImage(size, QImage::Format_RGB32);
    nextPicture = (nextPicture + 1) % 2;
    return slot.isNull() ? nullptr : &slot;
}

QImage PictureConverter::convert(const AVFrame *frame, QSize size)
{
    if (!frame || frame->width <= 0 || frame->height <= 0 || size.isEmpty())
        return QImage();
    Setup wanted;
    wanted.fullRange = frame->color_range == AVCOL_RANGE_JPEG;
    const AVPixelFormat format = withoutJpegRange(AVPixelFormat(frame->format), wanted.fullRange);
    wanted.sourceWidth = frame->width;
    wanted.sourceHeight = frame->height;
    wanted.sourceFormat = format;
    wanted.size = size;
    // The scaler follows the frame's own size and format, so a stream that
    // changes them mid-way is still drawn at the size asked for. A plain
    // conversion takes the fast filter; scaling for the screen a smooth one.
    const bool scaled = size != QSize(frame->width, frame->height);
    scaler = sws_getCachedContext(scaler, frame->width, frame->height, format, size.width(), size.height(),
                                  AV_PIX_FMT_BGRA, scaled ? SWS_BILINEAR : SWS_FAST_BILINEAR, nullptr, nullptr,
                                  nullptr);
    if (!scaler) {
        setup = Setup();
        return QImage();
    }
    if (!(wanted == setup)) {
        const int *coefficients = sws_getCoefficients(SWS_CS_DEFAULT);
        sws_setColorspaceDetails(scaler, coefficients, wanted.fullRange ? 1 : 0, coefficients, 1, 0, 1 << 16,
                                 1 << 16);
        setup = wanted;
    }
    QImage *picture = reusablePicture(size);
    if (!picture)
        return QImage();
    uint8_t *dst[4] = {picture->bits(), nullptr, nullptr, nullptr};
    int dstStride[4] = {int(picture->bytesPerLine()), 0, 0, 0};
    if (sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, dst, dstStride) <= 0)
        return QImage();
    return *picture;
}
