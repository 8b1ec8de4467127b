#pragma once
// Arithmetic of a video frame shown centred in a widget with its aspect ratio
// kept. The video widget, its overlay and the GStreamer selection label each
// round in their own way; all of it lives here so it can be tested alone.

#include <QPoint>
#include <QRect>

namespace letterbox {

// The rectangle the video widget draws a w x h frame into, in a W x H widget.
// Null when any size is not positive.
QRect shownRect(int W, int H, int w, int h);

// Widget point to frame pixels for the FFmpeg overlay: the bar is removed and
// the rest divided by the scale; points in a bar map outside the frame.
QPoint widgetToFrame(QPoint p, int W, int H, int w, int h);

// Whether a widget point lies on the shown picture of the FFmpeg overlay (not
// in a bar): the picture covers [left, left + w * scale) by [top, top + h * scale).
bool onPicture(QPoint p, int W, int H, int w, int h);

// Half width and half height of the shown picture, as the overlay's drive
// rates use them.
QPointF shownHalfExtents(int W, int H, int w, int h);

// The selection label's fit of the frame into the overlay.
struct Fit {
    bool valid = false;       // false when any size is not positive
    bool fillsWidth = false;  // bars above and below
    double scale = 0;
    int shownWidth = 0;
    int shownHeight = 0;
    double bar = 0;           // thickness of one bar, in overlay pixels
    int left = 0, right = 0, top = 0;  // picture edges, integer halves
};
Fit fit(int W, int H, int w, int h);

}  // namespace letterbox
