/*
 * Shows a frameless, always-on-top window that is a small badge when collapsed and a larger
 * message panel when expanded; a left double-click toggles the size and a left drag moves it.
 * Messages and their colours sit in two parallel lists capped at kMaxMessages, oldest first.
 * paintEvent also steers position: it undoes a jump to the origin, applies the position stored for
 * the size just toggled, and, with keepPosition set, holds the panel at savedPos. moveEvent clamps
 * the window into its parent's rectangle.
 */
#include "transparentwidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {
const QSize kBadgeSize(70, 30);
const QSize kPanelSize(320, 200);
const char *const kCaption = "消息反馈";
}

TransparentWidget::TransparentWidget(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    setFixedSize(kBadgeSize);
}

void TransparentWidget::addMessage(const QColor &color, const QString &text)
{
    // Dropping the oldest entry from both lists keeps them aligned index by index and never longer
    // than the four paint rectangles; a fifth message pushes out the first.
    if (messages.size() == kMaxMessages) {
        messages.removeFirst();
        colors.removeFirst();
    }
    colors.append(color);
    messages.append(text);
    // A collapsed panel draws only its caption, so only an expanded one needs a repaint.
    if (expanded)
        update();
}

void TransparentWidget::setColors(const QColor &background, const QColor &text)
{
    backgroundColor = background;
    textColor = text;
    update();
}

void TransparentWidget::placeAt(const QPoint &position)
{
    move(position);
    savedPos = pos();
    pinned = true;
}

void TransparentWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Unpinning during the drag stops paintEvent from pulling the panel back to savedPos.
    if (keepPosition)
        pinned = false;
    // The cursor's offset from the frame's top-left, in screen coordinates, keeps the grabbed
    // point under the cursor while mouseMoveEvent moves it.
    dragOffset = event->globalPos() - frameGeometry().topLeft();
}

void TransparentWidget::mouseReleaseEvent(QMouseEvent *)
{
    if (keepPosition) {
        savedPos = pos();
        pinned = true;
    }
}

void TransparentWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Tells the next paint to move to the position remembered for the new size and to skip the
    // origin check.
    sizeToggled = true;
    if (expanded) {
        // Each size remembers where it last stood, so toggling back returns it there.
        expandedPos = pos();
        setFixedSize(kBadgeSize);
    } else {
        collapsedPos = pos();
        setFixedSize(kPanelSize);
    }
    expanded = !expanded;
}

void TransparentWidget::mouseMoveEvent(QMouseEvent *event)
{
    hovered = true;
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPos() - dragOffset);
    else
        update();
}

void TransparentWidget::leaveEvent(QEvent *)
{
    hovered = false;
    update();
}

void TransparentWidget::moveEvent(QMoveEvent *)
{
    // Keep the panel inside its parent's rectangle so it cannot be lost; the
    // rectangle in the parent's own coordinates, those of the panel's position.
    QWidget *owner = parentWidget();
    if (!owner)
        return;
    const QRect area = owner->rect();
    const QRect frame = frameGeometry();
    if (area.contains(frame))
        return;
    // For a parent 800 wide (right() is 799) and a panel 70 wide whose left edge is at 780, x
    // becomes max(0, min(780, 729)) = 729.
    const int x = qMax(area.left(), qMin(frame.left(), area.right() - width()));
    const int y = qMax(area.top(), qMin(frame.top(), area.bottom() - height()));
    move(x, y);
}

void TransparentWidget::paintEvent(QPaintEvent *)
{
    // A layout may have dropped the panel at its origin: put it back.
    const QPoint here = pos();
    // With savedPos at (400, 300) and pos at (0, 300), x is 400 away and on the edge, so the panel
    // goes back to savedPos and this paint is skipped.
    if (!sizeToggled && (qAbs(here.x() - savedPos.x()) > 100 || qAbs(here.y() - savedPos.y()) > 100)
        && (here.x() == 0 || here.y() == 0)) {
        move(savedPos);
        return;
    }

    QPainter painter(this);
    const QPen pen = painter.pen();
    if (hovered) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QBrush(backgroundColor));
        painter.setPen(Qt::NoPen);
        QPainterPath shape;
        shape.addRoundedRect(rect(), 8, 8, Qt::AbsoluteSize);
        painter.drawPath(shape);
        // The window is clipped to the rounded shape only once the pointer has hovered it.
        setMask(QRegion(shape.toFillPolygon().toPolygon(), Qt::OddEvenFill));
    }

    const QString caption = tr(kCaption);
    if (expanded) {
        painter.setBrush(Qt::NoBrush);
        // Slot i draws message i; addMessage's cap keeps i below kMaxMessages.
        static const QRect rects[kMaxMessages] = {{10, 5, 310, 50}, {10, 55, 310, 100}, {10, 105, 310, 150}, {10, 155, 310, 200}};
        for (int i = 0; i < messages.size(); ++i) {
            QPen messagePen = pen;
            messagePen.setColor(colors.at(i));
            painter.setPen(messagePen);
            painter.drawText(QRectF(rects[i]), messages.at(i), QTextOption());
        }
        // An expanded panel with no messages shows the caption in green in the first slot.
        if (messages.isEmpty()) {
            QPen captionPen = pen;
            captionPen.setColor(Qt::green);
            painter.setPen(captionPen);
            painter.drawText(QRectF(rects[0]), caption, QTextOption());
        }
    } else {
        QPen captionPen = pen;
        captionPen.setColor(textColor);
        painter.setPen(captionPen);
        painter.drawText(QRectF(10, 5, 290, 50), caption, QTextOption());
    }

    if (sizeToggled) {
        const QPoint target = expanded ? expandedPos : collapsedPos;
        move(target);
        savedPos = target;
        sizeToggled = false;
    }
    // Otherwise savedPos follows the panel, so the origin check compares with the last painted
    // spot.
    if (keepPosition && pinned)
        move(savedPos);
    else
        savedPos = pos();
}
