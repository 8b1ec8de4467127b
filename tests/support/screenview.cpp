/*
 * Reads the window manager's view of an X display over a connection of its own: the stacking and
 * active-window lists on the root, and each window's title, transient owner, map state and frame.
 * It can also unmap a window or ask it to close. cardinals reads a 32-bit property into longs,
 * windows keeps the nonzero values as ids, and named and shown filter the stacking by title.
 */
#include "screenview.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// WindowId values go straight to Xlib as Window, so the two types must have the same size.
static_assert(sizeof(ScreenView::WindowId) == sizeof(Window), "a window id is an X window");

// A window can go between two questions about it. The answer is then "none"
// (each query checks its status), never Xlib's default of ending the process.
static int ignoreError(Display *, XErrorEvent *)
{
    return 0;
}

ScreenView::ScreenView(const QByteArray &display)
    : dpy(XOpenDisplay(display.constData()))
{
    // Xlib keeps one error handler per process, so this one covers every connection the process
    // opens, not only dpy.
    XSetErrorHandler(ignoreError);
}

ScreenView::~ScreenView()
{
    if (dpy)
        XCloseDisplay(dpy);
}

QVector<ScreenView::WindowId> ScreenView::stacking()
{
    return windows(root(), "_NET_CLIENT_LIST_STACKING");
}

QVector<ScreenView::WindowId> ScreenView::named(const QString &title)
{
    QVector<WindowId> found;
    for (WindowId w : stacking())
        if (name(w) == title)
            found << w;
    return found;
}

ScreenView::WindowId ScreenView::shown(const QString &title)
{
    const QVector<WindowId> found = named(title);
    // The stacking runs bottom to top, so walking it backwards finds the topmost viewable match
    // first.
    for (auto w = found.crbegin(); w != found.crend(); ++w)
        if (viewable(*w))
            return *w;
    return None;
}

ScreenView::WindowId ScreenView::transientFor(WindowId w)
{
    Window owner = None;
    return XGetTransientForHint(dpy, w, &owner) ? owner : Window(None);
}

ScreenView::WindowId ScreenView::activeWindow()
{
    const QVector<WindowId> active = windows(root(), "_NET_ACTIVE_WINDOW");
    return active.isEmpty() ? Window(None) : active.first();
}

bool ScreenView::viewable(WindowId w)
{
    XWindowAttributes a;
    return XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable;
}

QRect ScreenView::frame(WindowId w)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, w, &a))
        return {};
    int x = 0, y = 0;
    Window child = None;
    XTranslateCoordinates(dpy, w, root(), 0, 0, &x, &y, &child);
    QVector<long> extents = cardinals(w, "_NET_FRAME_EXTENTS");  // left, right, top, bottom
    // A window without _NET_FRAME_EXTENTS gets zero extents, so its frame is the client area
    // alone. Example: a client at (100, 50) of 800x600 with extents 1, 1, 20, 4 gives a frame at
    // (99, 30) of 802x624.
    extents.resize(4);
    return QRect(x, y, a.width, a.height)
        .adjusted(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
}

void ScreenView::withdraw(WindowId w)
{
    XUnmapWindow(dpy, w);
    // Waits until the server has handled the unmap, so a query made next already sees it.
    XSync(dpy, False);
}

void ScreenView::askToClose(WindowId w)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    // This is the ICCCM close request, with the protocol in data.l[0] and its timestamp in
    // data.l[1]. With no event mask it goes to the client that created the window.
    e.xclient.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, w, False, NoEventMask, &e);
    XSync(dpy, False);
}

ScreenView::WindowId ScreenView::root()
{
    return DefaultRootWindow(dpy);
}

QVector<long> ScreenView::cardinals(WindowId w, const char *property)
{
    QVector<long> values;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    // The length counts 32-bit units. Xlib returns format-32 items as long values, and a failed
    // read or another format gives an empty list.
    if (XGetWindowProperty(dpy, w, XInternAtom(dpy, property, False), 0, 4096, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success && data && format == 32) {
        const auto *longs = reinterpret_cast<const long *>(data);
        for (unsigned long i = 0; i < count; ++i)
            values << longs[i];
    }
    if (data)
        XFree(data);
    return values;
}

QVector<ScreenView::WindowId> ScreenView::windows(WindowId w, const char *property)
{
    QVector<WindowId> out;
    for (long value : cardinals(w, property))
        if (value != None)
            out << WindowId(value);
    return out;
}

QString ScreenView::name(WindowId w)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    QString text;
    // UTF8_STRING is format 8, so count is a byte count. A window without the property gets an
    // empty string.
    if (XGetWindowProperty(dpy, w, XInternAtom(dpy, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(dpy, "UTF8_STRING", False), &type, &format, &count, &after, &data) == Success
        && data)
        text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(count));
    if (data)
        XFree(data);
    return text;
}
