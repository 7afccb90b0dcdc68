#include "desktop/system_window_win.h"

#include <QGuiApplication>
#include <QWindow>

namespace quillon::desktop {

HWND SystemWindow(const QWidget& widget) {
    // The plugins whose windows are the system's own.
    const QString platform = QGuiApplication::platformName();
    if (platform != u"windows" && platform != u"direct2d") {
        return nullptr;
    }
    const QWindow* native = widget.windowHandle();
    return native != nullptr ? reinterpret_cast<HWND>(native->winId()) : nullptr;
}

}  // namespace quillon::desktop
