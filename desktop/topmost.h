#pragma once
// Telling the window system, once more, that a window stays above all
// others. A window manager may drop that state from a window that was
// hidden (into the tray) or minimised and shown again, while the toolkit
// still believes it set and so never sends it again.

#include <QWidget>

namespace quillon::desktop {

// Asks for `window` to stay on top; call it once the window is on the
// screen. Where the platform offers no such request it does nothing.
void RestateTopmost(QWidget& window);

}  // namespace quillon::desktop
