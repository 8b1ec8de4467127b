#include "toast.h"

#include "apphelpers.h"

#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QTimer>

Toast::Toast(QWidget *parent, const QString &text, int hMargin, int vMargin, const QString &styleSheet)
    : QLabel(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    // The attribute above works inside Qt only. The window itself takes no
    // clicks at the display server (transparent for input), and it bypasses
    // the window manager, whose frame around it would take them instead.
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::WindowTransparentForInput | Qt::X11BypassWindowManagerHint);

    label = new QLabel(this);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(label);

    label->setText(text);
    label->setStyleSheet(styleSheet);
    label->setAlignment(Qt::AlignCenter);
    label->adjustSize();
    label->setContentsMargins(hMargin, vMargin, hMargin, vMargin);
    placeLabel();

    removal = new QTimer(this);
    removal->setSingleShot(true);
    removal->setInterval(400);
    connect(removal, &QTimer::timeout, this, &QObject::deleteLater);

    applyDropShadow(label, 10, 5, 5);
}

void Toast::placeLabel()
{
    adjustSize();
    const QWidget *parent = parentWidget();
    const int parentWidth = parent ? parent->width() : 0;
    const int parentHeight = parent ? parent->height() : 0;
    const QPoint parentPos = parent ? parent->pos() : QPoint();
    x = (width() - label->width()) / 2 + (parentWidth - width()) / 2 + parentPos.x();
    startY = parentPos.y() + parentHeight;
    endY = parentPos.y() + parentHeight * 3 / 4;
}

void Toast::replaceText(const QString &text)
{
    label->setText(text);
    label->adjustSize();
    placeLabel();
    // The new line gets the whole stay of a fresh toast.
    removal->setInterval(900);
    if (arrived) {
        move(x, endY);
        removal->start();
    }
}

void Toast::showAnimation()
{
    auto *animation = new QPropertyAnimation(this, "pos", this);
    animation->setDuration(500);
    animation->setStartValue(QPoint(x, startY));
    animation->setEndValue(QPoint(x, endY));
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QPropertyAnimation::finished, this, &Toast::animationFinished);
    show();
    animation->start();
}

void Toast::animationFinished()
{
    arrived = true;
    removal->start();
}
