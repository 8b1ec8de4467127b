#pragma once
// Looks at another process's windows from outside, as a window manager would:
// whether its main window is mapped, how long its GUI thread takes to answer
// a _NET_WM_PING (Qt answers it on the GUI thread), and closing it with
// WM_DELETE_WINDOW as the operator's close button would.

#include <chrono>
#include <cstdint>

struct xcb_connection_t;

class XWindowProbe
{
public:
    // On display (":N"), or on $DISPLAY.
    explicit XWindowProbe(const char *display = nullptr);
    ~XWindowProbe();
    XWindowProbe(const XWindowProbe &) = delete;
    XWindowProbe &operator=(const XWindowProbe &) = delete;

    bool connected() const { return connection_ != nullptr; }

    // The largest viewable top-level window of the process, 0 while it has none
    // (Qt's 1x1 helper windows and unmapped windows do not count).
    uint32_t mainWindow(int64_t pid);
    // Sends a _NET_WM_PING and returns its stamp; answered() tells, without
    // waiting, whether the answer to that stamp has come back.
    uint32_t sendPing(uint32_t window);
    bool answered(uint32_t stamp);
    // Pings and waits for the answer: the GUI thread's stall at this moment,
    // up to limit.
    std::chrono::milliseconds answerTime(uint32_t window, std::chrono::milliseconds limit);
    void requestClose(uint32_t window);

private:
    uint32_t atom(const char *name);
    // A WM_PROTOCOLS message to the window, as a window manager sends it.
    void sendProtocol(uint32_t window, uint32_t protocol, uint32_t stamp);

    xcb_connection_t *connection_ = nullptr;
    uint32_t root_ = 0;
    uint32_t protocols_ = 0;
    uint32_t ping_ = 0;
    uint32_t deleteWindow_ = 0;
    uint32_t pidAtom_ = 0;
    uint32_t nextStamp_ = 1;
    uint32_t lastAnswer_ = 0;
};
