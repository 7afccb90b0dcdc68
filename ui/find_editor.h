#pragma once
// Reading the editor into an EditorState and writing an action's result
// back. Every line break of a QPlainTextEdit is one position, in its plain
// text as in its cursors, so positions carry over one to one.

#include "ui/find_search.h"

#include <QPlainTextEdit>

#include <string_view>

namespace quillon::ui {

EditorState ReadEditorState(const QPlainTextEdit& editor);

// Replaces each occurrence the action reports (each `findLength` long) by
// `replaceText` as one undoable edit, then selects what `after` selects.
void ApplyToEditor(QPlainTextEdit& editor, const ActionResult& result, std::size_t findLength,
                   std::u16string_view replaceText, const EditorState& after);

}  // namespace quillon::ui
