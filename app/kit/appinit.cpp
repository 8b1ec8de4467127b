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

// The filter sees every object of the process, also QtWebEngine's, which is
// built without RTTI: UndefinedBehaviorSanitizer cannot check such an object's
// type (its vptr check reports one on every QtWebEngine request job), so that
// check is off here, and only here. The widget test needs no RTTI, and only
// a widget, whose type the check could read, is used further.
__attribute__((no_sanitize("vptr"))) bool AppInit::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = watched->isWidgetType() ? static_cast<QWidget *>(watched) : nullptr;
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
