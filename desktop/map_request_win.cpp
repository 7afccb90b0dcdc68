// Windows shows a window itself; no request gets lost on the way. An owned
// window that the system hid with its owner is shown without activating it.
#include "desktop/map_request.h"

#include <QWindow>

#include <windows.h>

namespace quillon::desktop {

bool MapIfLost(QWidget&) { return true; }

void ShowIfHiddenBySystem(QWidget& window) {
    if (!window.isVisible() || window.windowHandle() == nullptr) {
        return;
    }
    const auto handle = reinterpret_cast<HWND>(window.windowHandle()->winId());
    if (!::IsWindowVisible(handle)) {
        ::ShowWindow(handle, SW_SHOWNOACTIVATE);
    }
}

}  // namespace quillon::desktop
