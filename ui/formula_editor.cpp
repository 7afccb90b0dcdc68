#include "ui/formula_editor.h"

#include "ui/clipboard_text.h"
#include "ui/editor_colours.h"
#include "ui/editor_keys.h"
#include "ui/editor_limit.h"
#include "ui/layout.h"
#include "ui/line_breaks.h"
#include "ui/target_drop.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>
#include <optional>

namespace quillon::ui {

// The average as Windows takes it for its dialogs and edit boxes: the width
// of the 52 Latin letters over 52. A CJK font's own average counts its wide
// ideographs and would make the tabs far wider.
qreal FormulaEditor::TabWidth(const QFont& font) {
    static const QString kLetters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    return kTabCharacters * QFontMetricsF(font).horizontalAdvance(kLetters) / kLetters.size();
}

FormulaEditor::FormulaEditor(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setMouseTracking(true);
    // Roles set here stay when the desktop's palette changes.
    setPalette(EditorPalette(palette()));
    setTabStopDistance(TabWidth(font()));
}

void FormulaEditor::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        setTabStopDistance(TabWidth(font()));
    }
}



QString FormulaEditor::Text() const { return ToEditorText(document()->toRawText()); }

void FormulaEditor::SetText(QStringView text, std::unique_ptr<QAbstractUndoItem> alongside) {
    ReplaceAll(ToEditorText(text), std::move(alongside));
}

bool FormulaEditor::SetTextWithinLimit(QStringView text) {
    const QString editorText = ToEditorText(text);
    if (!FitsEditorLimit(0, 0, editorText.size())) {
        Q_EMIT insertionRefused();
        return false;
    }
    ReplaceAll(editorText, nullptr);
    return true;
}

// Not setPlainText(), which also forgets everything Undo could take back.
void FormulaEditor::ReplaceAll(const QString& editorText, std::unique_ptr<QAbstractUndoItem> alongside) {
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    if (editorText.isEmpty()) {
        cursor.removeSelectedText();
    } else {
        cursor.insertText(editorText);
    }
    if (alongside) {
        document()->appendUndoItem(alongside.release());
    }
    cursor.endEditBlock();
    cursor.movePosition(QTextCursor::Start);
    setTextCursor(cursor);
}

bool FormulaEditor::InsertText(QStringView text) {
    const QString editorText = ToEditorText(text);
    if (!Fits(editorText.size())) {
        Q_EMIT insertionRefused();
        return false;
    }
    if (editorText.isEmpty()) {
        return true;
    }
    QTextCursor cursor = textCursor();
    cursor.insertText(editorText);
    setTextCursor(cursor);
    return true;
}

qsizetype FormulaEditor::Length() const { return document()->characterCount() - 1; }

qsizetype FormulaEditor::SelectionStart() const { return textCursor().selectionStart(); }

QString FormulaEditor::SelectedText() const { return ToEditorText(textCursor().selectedText()); }

void FormulaEditor::RemoveSelectedText(std::unique_ptr<QAbstractUndoItem> alongside) {
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    if (alongside) {
        document()->appendUndoItem(alongside.release());
    }
    cursor.endEditBlock();
    setTextCursor(cursor);
}

void FormulaEditor::Select(qsizetype start, qsizetype end) {
    QTextCursor cursor(document());
    cursor.setPosition(static_cast<int>(start));
    cursor.setPosition(static_cast<int>(end), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

bool FormulaEditor::Fits(qsizetype insertedLength) const {
    const QTextCursor cursor = textCursor();
    return FitsEditorLimit(Length(), cursor.selectionEnd() - cursor.selectionStart(), insertedLength);
}

void FormulaEditor::keyPressEvent(QKeyEvent* event) {
    if (IsRestorePasteKey(event->key(), event->modifiers())) {
        event->accept();
        const std::optional<QString> usable = UsableText(QGuiApplication::clipboard()->mimeData());
        if (!usable) {
            // Nothing to paste (a picture, say): the restore text stays.
            Q_EMIT clipboardUnusable();
            return;
        }
        const QString& pasted = *usable;
        if (!Fits(pasted.size())) {
            Q_EMIT insertionRefused();
            return;
        }
        Q_EMIT restorePasteStarted(pasted);
        InsertText(pasted);
        return;
    }
    if (IsSelectAllKey(event->key(), event->modifiers())) {
        event->accept();
        selectAll();
        return;
    }
    if (const std::optional<bool> forward = LeavingTabKey(event->key(), event->modifiers())) {
        // The text box's own focus move refuses while Tab types a tab.
        event->accept();
        QWidget::focusNextPrevChild(*forward);
        return;
    }
    if (IsRedoKey(event->key(), event->modifiers())) {
        event->accept();
        redo();
        return;
    }
    if (!Fits(TypedLength(event->key(), event->modifiers(), event->text()))) {
        event->accept();
        Q_EMIT insertionRefused();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers().testFlag(Qt::ShiftModifier)) {
        // Shift+Enter would put a line separator inside the line; the
        // editor's lines end only with ordinary line breaks.
        QKeyEvent plainEnter(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier,
                             event->text(), event->isAutoRepeat(), event->count());
        QPlainTextEdit::keyPressEvent(&plainEnter);
        event->setAccepted(plainEnter.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void FormulaEditor::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty()) {
        const QTextCursor cursor = textCursor();
        const qsizetype replaced = cursor.selectionEnd() - cursor.selectionStart() + event->replacementLength();
        if (!FitsEditorLimit(Length(), replaced, event->commitString().size())) {
            QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
            QPlainTextEdit::inputMethodEvent(&withoutCommit);
            Q_EMIT insertionRefused();
            return;
        }
    }
    QPlainTextEdit::inputMethodEvent(event);
}

bool FormulaEditor::canInsertFromMimeData(const QMimeData* source) const {
    return UsableText(source).has_value();
}

void FormulaEditor::insertFromMimeData(const QMimeData* source) {
    if (const std::optional<QString> text = UsableText(source)) {
        InsertText(*text);
    }
}

QMimeData* FormulaEditor::createMimeDataFromSelection() const {
    // The box's own copy turns non-breaking spaces into spaces; this one
    // gives the characters as they are. The caller owns the result.
    auto data = std::make_unique<QMimeData>();
    data->setText(SelectedText());
    return data.release();
}

void FormulaEditor::mousePressEvent(QMouseEvent* event) {
    const bool hadSelection = textCursor().hasSelection();
    QPlainTextEdit::mousePressEvent(event);
    // A plain left press keeps the selection only when it landed on it, as
    // the possible start of a drag.
    dragPending_ = event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier &&
                   hadSelection && textCursor().hasSelection();
    dragStart_ = event->position().toPoint();
}

void FormulaEditor::mouseMoveEvent(QMouseEvent* event) {
    if (dragPending_ && event->buttons().testFlag(Qt::LeftButton)) {
        // The box's own drag would offer a move as well; it never starts.
        if ((event->position().toPoint() - dragStart_).manhattanLength() >=
            QApplication::startDragDistance()) {
            dragPending_ = false;
            StartSelectionDrag();
        }
        return;
    }
    QPlainTextEdit::mouseMoveEvent(event);
    ShowPointerFor(event->position());
}

void FormulaEditor::mouseReleaseEvent(QMouseEvent* event) {
    dragPending_ = false;
    QPlainTextEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) {
        Q_EMIT clicked();
    }
}

void FormulaEditor::mouseDoubleClickEvent(QMouseEvent* event) {
    dragPending_ = false;
    QPlainTextEdit::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        Q_EMIT doubleClicked();
    }
}

// The editor's own selection dropped back onto the editor would be copied
// next to itself; a drag that ends there does nothing instead.
void FormulaEditor::dragEnterEvent(QDragEnterEvent* event) {
    if (event->source() == this) {
        event->ignore();
        return;
    }
    QPlainTextEdit::dragEnterEvent(event);
}

void FormulaEditor::dragMoveEvent(QDragMoveEvent* event) {
    if (event->source() == this) {
        event->ignore();
        return;
    }
    QPlainTextEdit::dragMoveEvent(event);
}

void FormulaEditor::dropEvent(QDropEvent* event) {
    if (event->source() == this) {
        event->ignore();
        return;
    }
    // Refused before the drop is accepted: a source that offered a move
    // would otherwise delete the text that was not inserted. A drop inserts
    // at the drop point and replaces nothing.
    const std::optional<QString> dropped = UsableText(event->mimeData());
    if (dropped && !FitsEditorLimit(Length(), 0, dropped->size())) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        Q_EMIT insertionRefused();
        return;
    }
    QPlainTextEdit::dropEvent(event);
}

void FormulaEditor::ShowPointerFor(const QPointF& position) {
    viewport()->setCursor(InLeftMargin(position.x()) ? marginPointer_ : QCursor(Qt::IBeamCursor));
}

void FormulaEditor::StartSelectionDrag() {
    QMimeData* data = createMimeDataFromSelection();
    data->setData(QString::fromLatin1(kEditorSelectionFormat),
                  QByteArray::number(QCoreApplication::applicationPid()));
    auto* drag = new QDrag(this);  // Qt deletes it when the drag is over
    drag->setMimeData(data);
    // A copy only: the target box takes the selection out of the editor itself.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

}  // namespace quillon::ui
