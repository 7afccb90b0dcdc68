#include "desktop/tool_windows.h"

#include <QApplication>

namespace quillon::desktop {

bool IsToolWindow(const QWidget& widget) {
    if (!widget.isWindow()) {
        return false;
    }
    switch (widget.windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Tool:
        break;
    default:
        return false;
    }
    // The X11 tray icon itself is a frameless top-level widget that bypasses
    // the window manager; so is anything else that is not a window to the user.
    return !widget.windowFlags().testFlag(Qt::BypassWindowManagerHint);
}

QList<QWidget*> ToolWindows() {
    QList<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (IsToolWindow(*widget)) {
            windows.append(widget);
        }
    }
    return windows;
}

}  // namespace quillon::desktop
