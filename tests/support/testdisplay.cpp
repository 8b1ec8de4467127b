/*
 * Runs a private Xvfb server, and on request xcompmgr and openbox, as child processes that end
 * with the test, and keeps one Xlib connection to it. start reads the display number Xvfb picks,
 * sets DISPLAY and opens the connection. The readiness checks, screen grabs and XTest pointer
 * events all use that connection, and the destructor closes it before ending the children.
 */
#include "testdisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs argv as a child that ends with this process; keepFd stays open in it.
pid_t spawn(const std::vector<std::string> &args, int keepFd = -1)
{
    // The pid is taken before fork so the child can tell whether its parent ended before the death
    // signal was armed. A failed fork returns -1, which end ignores.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // The child gets SIGTERM when the test process ends. A parent gone between fork and prctl
    // would never send it, so such a child exits at once.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        _exit(127);
    // Closes inherited descriptors such as the test's X connection and the pipe's read end,
    // keeping only the one the child writes to.
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keepFd)
            close(fd);
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // This is reached only when exec fails. _exit skips the exit handlers and buffers copied from
    // the parent.
    _exit(127);
}

void end(pid_t &pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    // Reaps the child, and the zeroed pid makes a second call do nothing.
    waitpid(pid, nullptr, 0);
    pid = 0;
}

}  // namespace

TestDisplay::~TestDisplay()
{
    // The connection and the clients go before the server they use.
    if (connection)
        XCloseDisplay(connection);
    end(windowManager);
    end(compositor);
    end(server);
}

bool TestDisplay::start(bool composited, int width, int height)
{
    // Xvfb picks a free display number itself and writes it to the pipe.
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    server = spawn({"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", screen, "-nolisten", "tcp",
                    "+extension", "Composite", "-noreset"},
                   pipeFds[1]);
    // The parent closes its copy of the write end. A server that died without writing then gives
    // end of file instead of a read that blocks.
    close(pipeFds[1]);
    std::string number;
    char c = 0;
    while (read(pipeFds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(pipeFds[0]);
    if (number.empty())
        return false;
    // A number such as 99 becomes :99. setenv overwrites DISPLAY, so later clients of this process
    // use this server.
    display = QByteArray(":") + QByteArray::fromStdString(number);
    setenv("DISPLAY", display.constData(), 1);
    connection = XOpenDisplay(display.constData());
    if (!connection)
        return false;
    if (!composited)
        return true;
    compositor = spawn({"xcompmgr"});
    // Polls every 50 ms, at most 100 times, for about five seconds.
    for (int i = 0; i < 100 && !compositorRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return compositorRunning();
}

bool TestDisplay::compositorRunning() const
{
    const Atom selection = XInternAtom(connection, "_NET_WM_CM_S0", False);
    return XGetSelectionOwner(connection, selection) != None;
}

bool TestDisplay::startWindowManager()
{
    windowManager = spawn({"openbox", "--sm-disable"});
    // At most 200 polls of 50 ms, about ten seconds.
    for (int i = 0; i < 200 && !windowManagerRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return windowManagerRunning();
}

bool TestDisplay::windowManagerRunning() const
{
    const Atom check = XInternAtom(connection, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    // The check passes only when the root's _NET_SUPPORTING_WM_CHECK holds exactly one window.
    const bool found = XGetWindowProperty(connection, DefaultRootWindow(connection), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data) == Success && count == 1;
    if (data)
        XFree(data);
    return found;
}

QImage TestDisplay::grab(const QRect &rect) const
{
    XImage *shot = XGetImage(connection, DefaultRootWindow(connection), rect.x(), rect.y(), unsigned(rect.width()),
                             unsigned(rect.height()), AllPlanes, ZPixmap);
    if (!shot)
        return QImage();
    QImage image(rect.size(), QImage::Format_RGB32);
    for (int y = 0; y < rect.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < rect.width(); ++x) {
            const unsigned long p = XGetPixel(shot, x, y);
            // Red comes from bits 16 to 23, green from 8 to 15 and blue from 0 to 7. A pixel
            // 0x336699 becomes qRgb(0x33, 0x66, 0x99).
            line[x] = qRgb(int((p & shot->red_mask) >> 16), int((p & shot->green_mask) >> 8), int(p & shot->blue_mask));
        }
    }
    XDestroyImage(shot);
    return image;
}

void TestDisplay::movePointer(QPoint screenPoint)
{
    XTestFakeMotionEvent(connection, 0, screenPoint.x(), screenPoint.y(), CurrentTime);
    // flush waits until the server has handled the fake event, so a grab or check after the call
    // sees its effect.
    flush();
}

void TestDisplay::pressButton(int button)
{
    XTestFakeButtonEvent(connection, unsigned(button), True, CurrentTime);
    flush();
}

void TestDisplay::releaseButton(int button)
{
    XTestFakeButtonEvent(connection, unsigned(button), False, CurrentTime);
    flush();
}

void TestDisplay::flush()
{
    XSync(connection, False);
}
