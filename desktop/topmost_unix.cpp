// X11: the request is the window manager's _NET_WM_STATE client message,
// sent to the root window, where EWMH window managers listen for it. Other
// Unix platforms (Wayland) offer no stacking request to clients.
#include "desktop/topmost.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace quillon::desktop {
namespace {

constexpr std::uint32_t kNetWmStateAdd = 1;
constexpr std::uint32_t kSourceApplication = 1;

// Asks the X server for the atom and waits for the answer, one round trip per call. The 0 lets the
// server create a name it does not know yet, so XCB_ATOM_NONE comes back only when the request
// fails.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    // xcb allocates the reply with malloc and leaves it to the caller to free.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

void RestateTopmost(QWidget& window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr || window.windowHandle() == nullptr) {
        return;
    }
    xcb_connection_t* connection = x11->connection();
    const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
    const xcb_atom_t above = Atom(connection, "_NET_WM_STATE_ABOVE");
    if (state == XCB_ATOM_NONE || above == XCB_ATOM_NONE) {
        return;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen == nullptr) {
        return;
    }
    // Zeroed first, so the fields not set below, such as the last data word, go out as 0.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window.windowHandle()->winId());
    message.type = state;
    message.data.data32[0] = kNetWmStateAdd;
    message.data.data32[1] = above;
    // One message can change two states; there is no second one here.
    message.data.data32[2] = XCB_ATOM_NONE;
    message.data.data32[3] = kSourceApplication;
    // Sent to the root window with these two masks, the event reaches the window manager, which
    // selects them there.
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    // xcb only queues requests; without the flush this one could wait in the buffer until
    // something else sends it.
    xcb_flush(connection);
}

}  // namespace quillon::desktop
