#include "elidedlabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

ElidedLabel::ElidedLabel(QWidget *parent)
    : QLabel(parent)
{
}

void ElidedLabel::setMinimumLength(int characters)
{
    minimumLength = qMax(1, characters);
    updateGeometry();
}

void ElidedLabel::setElideMode(Qt::TextElideMode mode)
{
    elideMode = mode;
    update();
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QSize whole = QLabel::minimumSizeHint();
    const int chrome = width() - textRoom().width();
    const QFontMetrics metrics = fontMetrics();
    // Eliding measures a little differently from the text's advance: from
    // that advance on, the least room that shows the characters.
    int room = metrics.horizontalAdvance(text().left(minimumLength) + QChar(0x2026));
    while (room + chrome < whole.width() && metrics.elidedText(text(), elideMode, room).size() <= minimumLength)
        ++room;
    return {qMin(whole.width(), room + chrome), whole.height()};
}

bool ElidedLabel::event(QEvent *event)
{
    // A tool tip takes the style sheets of the widget it is shown for: shown
    // for the window, it is drawn in the look's tool-tip colours and not in
    // the colour this label's own sheet gives its text. It still goes when
    // the pointer leaves the label.
    if (event->type() == QEvent::ToolTip && !toolTip().isEmpty()) {
        QWidget *top = window();
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), toolTip(), top,
                           QRect(mapTo(top, QPoint()), size()), toolTipDuration());
        return true;
    }
    return QLabel::event(event);
}

QString ElidedLabel::shownText() const
{
    return fontMetrics().elidedText(text(), elideMode, textRoom().width());
}

void ElidedLabel::paintEvent(QPaintEvent *event)
{
    const QString shown = shownText();
    // Only a text cut short is also told in the tool tip.
    setToolTip(shown == text() ? QString() : text());
    if (shown == text()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, textRoom(), QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), shown, foregroundRole());
}

QRect ElidedLabel::textRoom() const
{
    const int m = margin();
    return contentsRect().adjusted(m, m, -m, -m);
}
