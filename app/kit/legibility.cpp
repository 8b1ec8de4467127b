/*
 * Rates how readable one colour is on another by WCAG 2 relative luminance and picks colours that
 * reach a given contrast. blendedOnto makes each colour opaque first, so contrastRatio always
 * compares two opaque colours. readableOn and hintColour search for a shade by calling
 * contrastRatio at each step. The size helpers add up a control's text and icon and tell how much
 * room is missing.
 */
#include "legibility.h"

#include <algorithm>
#include <cmath>

namespace Legibility {

namespace {

double linear(double channel)
{
    // Undoes the sRGB gamma for a channel from 0 to 1: values at or below 0.04045 lie on the
    // linear segment.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

}  // namespace

QColor blendedOnto(const QColor &foreground, const QColor &background)
{
    const double a = foreground.alphaF();
    // The background's alpha is ignored and the result is opaque: red at alpha 0.5 on white gives
    // (1, 0.5, 0.5).
    auto mix = [a](double f, double b) { return f * a + b * (1.0 - a); };
    return QColor::fromRgbF(mix(foreground.redF(), background.redF()), mix(foreground.greenF(), background.greenF()),
                            mix(foreground.blueF(), background.blueF()));
}

double relativeLuminance(const QColor &color)
{
    const QColor opaque = blendedOnto(color, Qt::black);
    return 0.2126 * linear(opaque.redF()) + 0.7152 * linear(opaque.greenF()) + 0.0722 * linear(opaque.blueF());
}

double contrastRatio(const QColor &foreground, const QColor &background)
{
    QColor ground = background;
    ground.setAlpha(255);
    const double a = relativeLuminance(blendedOnto(foreground, ground));
    const double b = relativeLuminance(ground);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor readableOn(const QColor &preferred, const QColor &background, double minimum)
{
    QColor opaque = preferred;
    opaque.setAlpha(255);
    if (contrastRatio(opaque, background) >= minimum)
        return opaque;
    // Go the way that has more contrast to offer: towards black on a light
    // background, towards white on a dark one.
    const bool darken = contrastRatio(Qt::black, background) >= contrastRatio(Qt::white, background);
    const QColor hsl = opaque.toHsl();
    const int start = hsl.lightness();
    const int end = darken ? 0 : 255;
    const int step = darken ? -1 : 1;
    // Lightness moves one unit at a time, up to and including 0 or 255; a colour already at that
    // end skips the loop and gets plain black or white.
    for (int lightness = start + step; lightness != end + step; lightness += step) {
        const QColor shade = QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness);
        if (contrastRatio(shade, background) >= minimum)
            return shade.toRgb();
    }
    return darken ? QColor(Qt::black) : QColor(Qt::white);
}

QColor hintColour(const QColor &text, const QColor &field)
{
    // Well above the bar: a thin hint's antialiased strokes read a little below it.
    constexpr double kHintOnField = 5.5;
    QColor ground = field;
    ground.setAlpha(255);
    const QColor typed = blendedOnto(text, ground);
    const double whole = contrastRatio(typed, ground);
    // Black text on a white field gives whole 21, so wanted is 5.5. Text at 7:1 gives 7 / 1.4 = 5.
    // Text at 3:1 gives 3, so the first step already falls short and the hint keeps the text's
    // colour.
    const double wanted = std::min(whole, std::max(kMinimumContrast, std::min(kHintOnField, whole / kHintApart)));
    // Along the way from the text to the field the contrast to the field only
    // falls: the last step that still reaches it is the hint.
    QColor hint = typed;
    constexpr int kSteps = 255;
    for (int step = 1; step <= kSteps; ++step) {
        const double t = double(step) / kSteps;
        auto mix = [t](int from, int to) { return qRound(from + (to - from) * t); };
        const QColor shade(mix(typed.red(), ground.red()), mix(typed.green(), ground.green()),
                           mix(typed.blue(), ground.blue()));
        if (contrastRatio(shade, ground) < wanted)
            break;
        hint = shade;
    }
    return hint;
}

QSize neededSize(const TextAndIcon &contents)
{
    // A size with zero width or height counts as absent, so the other one alone is needed.
    if (contents.icon.isEmpty())
        return contents.text;
    if (contents.text.isEmpty())
        return contents.icon;
    if (contents.iconAbove)
        return {std::max(contents.text.width(), contents.icon.width()),
                contents.icon.height() + contents.gap + contents.text.height()};
    return {contents.icon.width() + contents.gap + contents.text.width(),
            std::max(contents.text.height(), contents.icon.height())};
}

QSize shortfall(const QSize &needed, const QSize &room)
{
    return {std::max(0, needed.width() - room.width()), std::max(0, needed.height() - room.height())};
}

}  // namespace Legibility
