// X11: a window that is unmapped and has no WM_STATE is in nobody's hands;
// mapping it again sends the window manager a fresh map request. Other Unix
// platforms (Wayland) show a window without a window manager's request.
#include "desktop/map_request.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace quillon::desktop {
namespace {

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPtr<Reply> Owned(Reply* reply) {
    return ReplyPtr<Reply>(reply, &std::free);
}

xcb_atom_t WmStateAtom(xcb_connection_t* connection) {
    constexpr const char* kName = "WM_STATE";
    const auto reply = Owned(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(kName)), kName),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

void ShowIfHiddenBySystem(QWidget&) {}

bool MapIfLost(QWidget& window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr || window.windowHandle() == nullptr) {
        return true;
    }
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window.windowHandle()->winId());
    const auto attributes =
        Owned(xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_UNMAPPED) {
        return true;
    }
    const xcb_atom_t wmState = WmStateAtom(connection);
    if (wmState != XCB_ATOM_NONE) {
        const auto state = Owned(xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, id, wmState, XCB_ATOM_ANY, 0, 2), nullptr));
        if (state && state->type != XCB_ATOM_NONE) {
            return true;
        }
    }
    xcb_map_window(connection, id);
    xcb_flush(connection);
    return false;
}

}  // namespace quillon::desktop
