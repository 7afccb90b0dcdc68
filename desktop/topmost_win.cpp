// Windows: SetWindowPos with the topmost place, neither moving, sizing nor
// activating the window.
#include "desktop/topmost.h"

#include <windows.h>

namespace quillon::desktop {

void RestateTopmost(QWidget& window) {
    ::SetWindowPos(reinterpret_cast<HWND>(window.winId()), HWND_TOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

}  // namespace quillon::desktop
