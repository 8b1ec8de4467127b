#include "elidedlabel.h"

#include <QPainter>
#include <QStyle>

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
