#pragma once
// The Find and Replace dialog that works on the main window's editor.

#include <QPlainTextEdit>
#include <QWidget>

namespace quillon::ui {

// Places the dialog at (left, top) in `owner`'s coordinates of the screen
// and shows it modeless, owned by `owner`, working on `editor`. Loads the
// dialog first when it is not open; otherwise only moves and shows it.
void ShowFindDialog(QWidget* owner, QPlainTextEdit* editor, const QPoint& topLeft);

}  // namespace quillon::ui
