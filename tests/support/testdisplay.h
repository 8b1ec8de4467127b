#pragma once
// A private X server for tests that must see what the screen shows: Xvfb on a
// free display number, optionally with a compositing manager (xcompmgr) or a
// window manager (openbox), grabs of the screen as the X server shows it
// (what xwd shows), and pointer input through XTest.
// Start it before the QApplication, then point DISPLAY at it.

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <sys/types.h>

struct _XDisplay;

class TestDisplay
{
public:
    TestDisplay() = default;
    ~TestDisplay();
    TestDisplay(const TestDisplay &) = delete;
    TestDisplay &operator=(const TestDisplay &) = delete;

    // Starts Xvfb with one screen of the given size; with composited, also a
    // compositing manager, and returns once it owns the screen's compositing
    // selection. Sets DISPLAY for this process.
    bool start(bool composited, int width = 1920, int height = 1080);
    QByteArray name() const { return display; }
    bool compositorRunning() const;
    // Starts openbox and returns once it manages the screen; it ends with the
    // display.
    bool startWindowManager();
    bool windowManagerRunning() const;

    // The screen's pixels in rect (screen coordinates).
    QImage grab(const QRect &rect) const;

    void movePointer(QPoint screenPoint);
    void pressButton(int button);
    void releaseButton(int button);

private:
    void flush();

    QByteArray display;
    pid_t server = 0;
    pid_t compositor = 0;
    pid_t windowManager = 0;
    _XDisplay *connection = nullptr;
};
