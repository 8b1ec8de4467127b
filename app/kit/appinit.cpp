#include "appinit.h"

#include <QApplication>
#include <QMouseEvent>
#include <QMutex>
#include <QMutexLocker>
#include <QWidget>

#include <memory>

AppInit::AppInit(QObject *parent) : QObject(parent) {}

AppInit *AppInit::Instance()
{
    static std::unique_ptr<AppInit> self;
    static QMutex mutex;
    if (!self) {
        QMutexLocker lock(&mutex);
        if (!self) self.reset(new AppInit);
    }
    return self.get();
}

void AppInit::start()
{
    qApp->installEventFilter(this);
}

bool AppInit::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !widget->property("canMove").toBool()) return QObject::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            pressed_ = true;
            offset_ = mouse->globalPos() - widget->pos();
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        pressed_ = false;
        break;
    case QEvent::MouseMove:
        if (pressed_) {
            widget->move(static_cast<QMouseEvent *>(event)->globalPos() - offset_);
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
