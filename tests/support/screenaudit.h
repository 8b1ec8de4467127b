#pragma once
// Looks at a window as the operator sees it and lists what cannot be read:
// texts that do not fit the room their widget gives them (labels, buttons,
// combo items, line-edit texts and placeholders, tab titles, item-view cells
// and header sections), and texts coloured for attention or typed into
// fields whose contrast to the background they are drawn on misses the WCAG
// bar. Every line names the widget.

#include <QColor>
#include <QStringList>

class QImage;
class QRect;
class QWidget;

namespace ScreenAudit {

// Every visible text below root (root included) that is cut, clipped or
// elided. A line edit whose text is cut passes when its tool tip carries the
// whole text, and so do a label and an item-view cell.
QStringList misfits(QWidget *root);

// Texts below root drawn in a colour of their own (a widget's own style sheet
// colour, an item's foreground) and the text colour of every field (line
// edit, combo box, text edit), each against the background actually painted
// around it, sampled from the window's picture. Disabled controls are left
// out.
QStringList lowContrast(QWidget *root);

// A text as drawn in an area of a picture: the background is the area's most
// common colour; ratio is the WCAG contrast to it that a dozen pixels or more
// reach (1 when none stand out), text the colour of that contrast. Asked for
// fewer pixels (one: the text's own colour, where a stroke covers a whole
// pixel), it takes the contrast those reach.
struct DrawnText {
    QColor text;
    QColor background;
    double ratio = 1.0;
};
constexpr int kLeastTextPixels = 12;
DrawnText drawnText(const QImage &picture, const QRect &area, int leastPixels = kLeastTextPixels);

// What one picture shows in an area that another picture of the same place
// does not (a text, against the same widget drawn with its text transparent;
// a tick, against the box drawn unticked): ratio is the WCAG contrast between
// the two pictures, pixel by pixel, that a dozen pixels or more reach, text
// the colour drawn there and background what lies there in the other.
DrawnText drawnApart(const QImage &with, const QImage &without, const QRect &area);

// Waits until no visible widget below top moves or resizes any more: a page
// settles in steps (posted layout requests, items a page fills as it shows,
// each resizing its neighbours), more slowly on a busy machine. Gives up
// after about five seconds and leaves the judging to the caller.
void waitUntilLaidOut(QWidget *top);

// How a widget is named in the lines above: its object name, or its class
// and the nearest named ancestor.
QString describe(const QWidget *widget);

}  // namespace ScreenAudit
