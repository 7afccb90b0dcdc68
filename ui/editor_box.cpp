/*
 * Keeps one process-wide QPointer to the editor, which turns null by itself when the widget is
 * destroyed.
 */
#include "ui/editor_box.h"

#include <QPointer>

namespace quillon::ui {
namespace {

QPointer<QPlainTextEdit>& Editor() {
    static QPointer<QPlainTextEdit> editor;
    return editor;
}

}  // namespace

QPlainTextEdit* EditorBox() { return Editor(); }

void SetEditorBox(QPlainTextEdit* editor) { Editor() = editor; }

}  // namespace quillon::ui
