#include "desktop/text_box_hook.h"

namespace quillon::desktop {

void HookTextBox(QWidget*) {}
void UnhookTextBox(QWidget*) {}

}  // namespace quillon::desktop
