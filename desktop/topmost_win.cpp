// Windows: SetWindowPos with the topmost place, neither moving, sizing nor
// activating the window.
#include "desktop/topmost.h"

#include "desktop/system_window_win.h"

namespace quillon::desktop {

void RestateTopmost(QWidget& window) {
    if (const HWND handle = SystemWindow(window)) {
        ::SetWindowPos(handle, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

}  // namespace quillon::desktop
