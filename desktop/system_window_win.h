#pragma once
// Windows: the system's handle of a widget's native window, for the few
// requests Qt does not make itself.

#include <QWidget>

#include <windows.h>

namespace quillon::desktop {

// The handle, or null when the widget has no window of the system's: none
// created yet, or one of a platform plugin that draws without the system
// (offscreen, minimal, as the tests run). Such a plugin numbers its windows
// 1, 2, 3…, and Windows reads a small number as the handle of whichever
// window holds that slot, in any process on the desktop.
HWND SystemWindow(const QWidget& widget);

}  // namespace quillon::desktop
