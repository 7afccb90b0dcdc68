#pragma once
// Which of the application's top-level widgets are windows of the tool that
// the tray toggle hides and shows: real windows and dialogs, not menus,
// tooltips or the tray's own embedded icon window.

#include <QList>
#include <QWidget>

namespace quillon::desktop {

bool IsToolWindow(const QWidget& widget);

// The application's top-level widgets for which IsToolWindow holds.
QList<QWidget*> ToolWindows();

}  // namespace quillon::desktop
