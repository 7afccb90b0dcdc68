#pragma once
// Right-button presses in the tool's text boxes are swallowed before the box
// sees them, so no context menu opens: not from the mouse and not from the
// keyboard's Menu key either, since the menu's paste would slip past the
// main window's own bookkeeping of pasted text.

#include <QEvent>
#include <QWidget>

namespace quillon::desktop {

// Installs the hook on `box` and, for a scroll area such as a plain text
// edit, on its viewport, which receives the mouse events. Hooking a box
// twice installs it once.
void HookTextBox(QWidget* box);
// Takes the hook away again; the box behaves as before.
void UnhookTextBox(QWidget* box);

// True when a hooked text box must not see `event`: a right-button press
// (a second press of a double click included) or a context-menu request.
bool TextBoxProc(const QEvent& event);

}  // namespace quillon::desktop
