/*
 * Opens an X connection of its own, listens for structure events on the screen's root window and
 * interns the needed atoms once, then inspects another client's top-level windows and talks to
 * them with WM_PROTOCOLS client messages, as a window manager does. sendPing stamps each ping with
 * a rising counter. answered drains the queued events and keeps the highest stamp seen in a ping
 * reply. answerTime combines the two in a bounded poll on the connection's socket. The methods
 * after the constructor use the connection without checking it, so callers check connected()
 * first.
 */
#include "xwindowprobe.h"

#include <xcb/xcb.h>

#include <poll.h>

#include <cstdlib>
#include <cstring>

namespace {

// Owns one xcb reply, which the caller must release with free; it is freed when the holder goes
// out of scope, including when the request failed and the pointer is null.
template <class T> struct Reply {
    T *value;
    explicit Reply(T *v) : value(v) {}
    ~Reply() { std::free(value); }
    T *operator->() const { return value; }
    explicit operator bool() const { return value != nullptr; }
};

} // namespace

XWindowProbe::XWindowProbe(const char *display)
{
    int screenNumber = 0;
    connection_ = xcb_connect(display, &screenNumber);
    // xcb_connect returns a connection object even when it fails, and that object still has to be
    // disconnected. The null pointer then marks the failure for connected() and the destructor.
    if (xcb_connection_has_error(connection_)) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // xcb_connect filled screenNumber with the display's default screen, so the roots iterator is
    // advanced that many times to reach it.
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    root_ = screens.data->root;
    // Qt sends its ping answers to the root window: listen there.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    // atom() returns 0 when interning fails.
    protocols_ = atom("WM_PROTOCOLS");
    ping_ = atom("_NET_WM_PING");
    deleteWindow_ = atom("WM_DELETE_WINDOW");
    pidAtom_ = atom("_NET_WM_PID");
    xcb_flush(connection_);
}

XWindowProbe::~XWindowProbe()
{
    if (connection_)
        xcb_disconnect(connection_);
}

uint32_t XWindowProbe::atom(const char *name)
{
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : 0;
}

uint32_t XWindowProbe::mainWindow(int64_t pid)
{
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
    if (!tree)
        return 0;
    const xcb_window_t *children = xcb_query_tree_children(tree.value);
    const int count = xcb_query_tree_children_length(tree.value);
    uint32_t best = 0;
    uint32_t bestArea = 0;
    for (int i = 0; i < count; ++i) {
        const xcb_window_t window = children[i];
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        Reply<xcb_get_property_reply_t> owner(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr));
        // _NET_WM_PID must be a single 32-bit CARDINAL equal to the pid truncated to 32 bits.
        if (!owner || xcb_get_property_value_length(owner.value) != 4
            || *static_cast<const uint32_t *>(xcb_get_property_value(owner.value)) != uint32_t(pid))
            continue;
        Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
        // Windows under 100 px in either direction are skipped. Of the rest, the largest area
        // wins: a 640x520 window (332800) beats a 200x100 one (20000). Because the comparison is
        // strict, a tie keeps the earlier child.
        if (!geometry || geometry->width < 100 || geometry->height < 100)
            continue;
        const uint32_t area = uint32_t(geometry->width) * geometry->height;
        if (area > bestArea) {
            best = window;
            bestArea = area;
        }
    }
    return best;
}

void XWindowProbe::sendProtocol(uint32_t window, uint32_t protocol, uint32_t stamp)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    // Format 32 makes the data five 32-bit values, laid out as the ping expects: protocol atom,
    // timestamp, window.
    message.format = 32;
    message.window = window;
    message.type = protocols_;
    message.data.data32[0] = protocol;
    message.data.data32[1] = stamp;
    message.data.data32[2] = window;
    xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
    xcb_flush(connection_);
}

uint32_t XWindowProbe::sendPing(uint32_t window)
{
    // Stamps start at 1, so a lastAnswer_ of 0 means no ping has been answered yet.
    const uint32_t stamp = nextStamp_++;
    sendProtocol(window, ping_, stamp);
    return stamp;
}

bool XWindowProbe::answered(uint32_t stamp)
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(connection_)) {
        // Masking 0x7f clears the bit the server sets on events sent with SendEvent, so a client's
        // ping reply still matches.
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto *reply = reinterpret_cast<const xcb_client_message_event_t *>(event);
            // Only a larger stamp is kept, so a late answer to an older ping never lowers
            // lastAnswer_.
            if (reply->type == protocols_ && reply->data.data32[0] == ping_ && reply->data.data32[1] > lastAnswer_)
                lastAnswer_ = reply->data.data32[1];
        }
        std::free(event);
    }
    // A stamp also counts as answered when a later ping was answered.
    return lastAnswer_ >= stamp;
}

std::chrono::milliseconds XWindowProbe::answerTime(uint32_t window, std::chrono::milliseconds limit)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const uint32_t stamp = sendPing(window);
    while (Clock::now() - start < limit) {
        if (answered(stamp))
            return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        // Waits at most 5 ms for socket data before the clock is checked again. A window that
        // never answers within a 1000 ms limit makes the method return exactly the limit.
        pollfd p{xcb_get_file_descriptor(connection_), POLLIN, 0};
        ::poll(&p, 1, 5);
    }
    return limit;
}

void XWindowProbe::requestClose(uint32_t window)
{
    sendProtocol(window, deleteWindow_, XCB_CURRENT_TIME);
}
