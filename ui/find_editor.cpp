#include "ui/find_editor.h"

#include "ui/find_layout.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace quillon::ui {

EditorState ReadEditorState(const QPlainTextEdit& editor) {
    const QTextCursor cursor = editor.textCursor();
    EditorState state;
    // The raw text, not toPlainText(), which also turns no-break spaces into
    // spaces; the separators become "\n", one position each, as in the
    // document.
    state.text = editor.document()->toRawText().toStdU16String();
    for (char16_t& c : state.text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
            c = u'\n';
        }
    }
    state.selectionStart = static_cast<std::size_t>(cursor.selectionStart());
    state.selectionLength = static_cast<std::size_t>(cursor.selectionEnd() - cursor.selectionStart());
    return state;
}

void ApplyToEditor(QPlainTextEdit& editor, const ActionResult& result, std::size_t findLength,
                   std::u16string_view replaceText, const EditorState& after) {
    QTextCursor cursor(editor.document());
    if (!result.replacedAt.empty()) {
        const QString replacement = find_layout::ToQString(replaceText);
        cursor.beginEditBlock();
        // From the last occurrence backwards, so that the positions, which
        // refer to the text before the action, stay valid.
        for (auto at = result.replacedAt.rbegin(); at != result.replacedAt.rend(); ++at) {
            cursor.setPosition(static_cast<int>(*at));
            cursor.setPosition(static_cast<int>(*at + findLength), QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            cursor.insertText(replacement);
        }
        cursor.endEditBlock();
    }
    // The document may refuse part of an edit (a length limit), so the
    // selection is kept inside it.
    const std::size_t end = static_cast<std::size_t>(editor.document()->characterCount() - 1);
    const std::size_t start = std::min(after.selectionStart, end);
    const std::size_t stop = std::min(start + after.selectionLength, end);
    cursor.setPosition(static_cast<int>(start));
    cursor.setPosition(static_cast<int>(stop), QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
    editor.ensureCursorVisible();
}

}  // namespace quillon::ui
