#pragma once
// The window's pictures, from the program's resources.

#include <QCursor>
#include <QIcon>

namespace quillon::ui {

// The window icon, which the tray shows while the tool's windows are shown.
QIcon ShownImage();
// Picture1's icon, which the tray shows while the windows are hidden.
QIcon HiddenImage();
// The pointer over the editor's left margin.
QCursor MarginPointer();

}  // namespace quillon::ui
