#include "ui/find_dialog.h"

namespace quillon::ui {

void ShowFindDialog(QWidget*, QPlainTextEdit*, const QPoint&) {}

}  // namespace quillon::ui
