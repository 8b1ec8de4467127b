#pragma once
// What the window manager shows on an X display, read through a connection of
// the test's own: the managed windows and their stacking, titles, owners and
// frames as they lie on the screen.

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QVector>

struct _XDisplay;

class ScreenView
{
public:
    using WindowId = unsigned long;

    explicit ScreenView(const QByteArray &display);
    ~ScreenView();
    ScreenView(const ScreenView &) = delete;
    ScreenView &operator=(const ScreenView &) = delete;

    // The managed windows, bottom to top.
    QVector<WindowId> stacking();
    // The managed windows whose title is title, bottom to top.
    QVector<WindowId> named(const QString &title);
    // The topmost viewable managed window titled title, read in one pass; 0
    // while there is none.
    WindowId shown(const QString &title);
    // The window that w is a transient of; 0 when none.
    WindowId transientFor(WindowId w);
    WindowId activeWindow();
    bool viewable(WindowId w);
    // The window with the frame the window manager put around it, on the screen.
    QRect frame(WindowId w);

    void withdraw(WindowId w);
    // What the window manager sends when the operator closes a window with it.
    void askToClose(WindowId w);

private:
    WindowId root();
    QVector<long> cardinals(WindowId w, const char *property);
    QVector<WindowId> windows(WindowId w, const char *property);
    QString name(WindowId w);

    _XDisplay *dpy;
};
