#pragma once
// Turns decoded frames into the 32-bit pictures the video widget shows, at the
// size it shows them, into two pictures used in turn: one that the GUI thread
// still holds is never written, a fresh one is made instead.

#include <QImage>
#include <QSize>

struct AVFrame;
struct SwsContext;

class PictureConverter
{
public:
    PictureConverter() = default;
    ~PictureConverter();
    PictureConverter(const PictureConverter &) = delete;
    PictureConverter &operator=(const PictureConverter &) = delete;

    // The frame as an RGB32 picture of the given size; null when it cannot be
    // converted. The picture stays untouched while anyone else holds it.
    QImage convert(const AVFrame *frame, QSize size);
    // Lets the scaler go (the pictures stay for a later stream of their size).
    void reset();

private:
    QImage *reusablePicture(QSize size);

    SwsContext *scaler = nullptr;
    // What the scaler was last set up for; its colour range is set anew on change.
    struct Setup {
        int sourceWidth = 0, sourceHeight = 0, sourceFormat = -1;
        bool fullRange = false;
        QSize size;
        bool operator==(const Setup &o) const
        {
            return sourceWidth == o.sourceWidth && sourceHeight == o.sourceHeight && sourceFormat == o.sourceFormat
                   && fullRange == o.fullRange && size == o.size;
        }
    } setup;
    QImage pictures[2];
    int nextPicture = 0;
};
