#pragma once
// Right-button presses in the tool's text boxes are swallowed before the box
// sees them, so no context menu opens.

#include <QWidget>

namespace quillon::desktop {

void HookTextBox(QWidget* box);
void UnhookTextBox(QWidget* box);

}  // namespace quillon::desktop
