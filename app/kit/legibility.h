#pragma once
// Whether a text can be read where it is drawn: the contrast between two
// colours (WCAG 2 relative luminance), the nearest readable shade of a colour
// on a given background, a hint's colour apart from typed text, and the room
// a control needs for its text and icon.

#include <QColor>
#include <QSize>

namespace Legibility {

// WCAG's bar for normal-size text (level AA).
constexpr double kMinimumContrast = 4.5;

// A colour, translucent or not, as drawn on an opaque background.
QColor blendedOnto(const QColor &foreground, const QColor &background);

// 0 for black to 1 for white; a translucent colour counts as drawn on black.
double relativeLuminance(const QColor &color);

// (lighter + 0.05) / (darker + 0.05), from 1 to 21. A translucent foreground
// is first blended onto the background, which is taken as opaque.
double contrastRatio(const QColor &foreground, const QColor &background);

// The colour itself when it reaches the bar on the background; otherwise the
// shade of the same hue, darkened on a light background or lightened on a
// dark one, that is closest to it and reaches the bar.
QColor readableOn(const QColor &preferred, const QColor &background, double minimum = kMinimumContrast);

// How far a field's hint (its placeholder) stands from the text typed there.
constexpr double kHintApart = 1.4;

// The colour of a field's hint: the shade between the typed text and the
// field that reads at 5.5:1 on the field, less where the hint would then come
// closer than kHintApart to the text, never below the bar of 4.5:1 unless
// the text itself is below it.
QColor hintColour(const QColor &text, const QColor &field);

// What a control holds: its text and, when it has one, an icon beside the
// text (separated by gap pixels) or above it.
struct TextAndIcon {
    QSize text;
    QSize icon;  // empty when the control shows no icon
    int gap = 4;
    bool iconAbove = false;
};
QSize neededSize(const TextAndIcon &contents);

// How many pixels are missing in each direction for needed to fit into room;
// (0, 0) when it fits.
QSize shortfall(const QSize &needed, const QSize &room);

}  // namespace Legibility
