#pragma once
// The form's widgets by object name; a missing one ends the test at once.

#include <QObject>
#include <QString>

template <class T = QWidget> T *widgetByName(const QObject &window, const char *name)
{
    T *found = window.findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no widget %s", name);
    return found;
}
