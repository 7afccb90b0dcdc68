#pragma once
// The main window's editor, for the Find and Replace dialog: set at the
// window's load, null once the editor is gone.

#include <QPlainTextEdit>

namespace quillon::ui {

QPlainTextEdit* EditorBox();
void SetEditorBox(QPlainTextEdit* editor);

}  // namespace quillon::ui
