// Windows shows a window itself; no request gets lost on the way. An owned
// window that the system hid with its owner is shown without activating it.
#include "desktop/map_request.h"

#include "desktop/system_window_win.h"

namespace quillon::desktop {

bool MapIfLost(QWidget&) { return true; }

void ShowIfHiddenBySystem(QWidget& window) {
    if (!window.isVisible()) {
        return;
    }
    const HWND handle = SystemWindow(window);
    if (handle != nullptr && !::IsWindowVisible(handle)) {
        ::ShowWindow(handle, SW_SHOWNOACTIVATE);
    }
}

}  // namespace quillon::desktop
