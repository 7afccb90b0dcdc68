#pragma once
// Drives a Form1 in tests as a user would: its controls by object name,
// clicks in the editor, and the drag of the editor's selection onto the
// target box (sent as the drag events a real drag delivers).

#include "ui/captions.h"
#include "ui/form1.h"
#include "ui/formula_editor.h"
#include "ui/target_box.h"
#include "ui/target_drop.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

namespace quillon::test {

template <typename Widget>
Widget* Child(const QWidget& window, const char* name) {
    return window.findChild<Widget*>(QString::fromLatin1(name));
}

inline ui::FormulaEditor* Editor(const QWidget& window) {
    return Child<ui::FormulaEditor>(window, "Text2");
}

inline ui::TargetBox* Target(const QWidget& window) { return Child<ui::TargetBox>(window, "Text1"); }

// The point of the editor's viewport at text position `position`.
inline QPoint PointAt(ui::FormulaEditor* editor, int position) {
    QTextCursor cursor(editor->document());
    cursor.setPosition(position);
    return editor->cursorRect(cursor).center();
}

// The left margin of the line that holds text position `position`.
inline QPoint MarginOf(ui::FormulaEditor* editor, int position) {
    return QPoint(2, PointAt(editor, position).y());
}

inline void ClickEditor(ui::FormulaEditor* editor, QPoint point) {
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, point);
}

// The mime data of a drag that starts in this process's editor, or of one
// that comes from elsewhere.
inline std::unique_ptr<QMimeData> DragData(const QString& text, bool fromEditor) {
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    if (fromEditor) {
        data->setData(QString::fromLatin1(ui::kEditorSelectionFormat),
                      QByteArray::number(QCoreApplication::applicationPid()));
    }
    return data;
}

// Drags `data` over `target` and drops it; true when the target took the
// drop. Signals the drop queues are delivered before this returns.
inline bool DropOn(QWidget* target, const QMimeData& data) {
    const QPoint centre = target->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    enter.setAccepted(false);
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) {
        return false;
    }
    QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QCoreApplication::sendEvent(target, &drop);
    QCoreApplication::processEvents();
    return drop.isAccepted();
}

// Drops the editor's current selection on the target box.
inline bool DropSelectionOnTarget(const QWidget& window) {
    const std::unique_ptr<QMimeData> data = DragData(Editor(window)->SelectedText(), true);
    return DropOn(Target(window), *data);
}

// Label2's whole text: what it shows, or, where it had no room (fonts vary
// with the platform) and shows the text cut short, the first line of its
// tip; and the rest of the tip.
inline bool Label2CutShort(const QWidget& window) {
    return Child<QLabel>(window, "Label2")->text().endsWith(QChar(0x2026));
}
inline QString Label2Text(const QWidget& window) {
    const QLabel* label = Child<QLabel>(window, "Label2");
    return Label2CutShort(window) ? label->toolTip().section(u'\n', 0, 0) : label->text();
}
inline QString Label2Detail(const QWidget& window) {
    const QLabel* label = Child<QLabel>(window, "Label2");
    return Label2CutShort(window) ? label->toolTip().section(u'\n', 1) : label->toolTip();
}

// Whether Label2 reports a refused insertion (rather than the caret's place).
inline bool ShowsLimitMessage(const QWidget& window) {
    return Label2Text(window) == ui::ToQString(ui::kLimitMessage) && !Label2Detail(window).isEmpty();
}

// Selects the first occurrence of `text` in the editor.
inline bool SelectInEditor(ui::FormulaEditor* editor, const QString& text) {
    const qsizetype start = editor->Text().indexOf(text);
    if (start < 0) {
        return false;
    }
    editor->Select(start, start + text.size());
    return true;
}

}  // namespace quillon::test
