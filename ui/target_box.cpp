/*
 * Lets the target box accept drags of this process's editor selection and refuse others. Enter,
 * move and drop each repeat the same check, and an accepted drop only emits selectionDropped,
 * leaving both texts to the receiver.
 */
#include "ui/target_box.h"

#include "ui/target_drop.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <limits>

namespace quillon::ui {

TargetBox::TargetBox(QWidget* parent) : QLineEdit(parent) {
    // Qt's default of 32,767 would cut a long dropped selection short.
    setMaxLength(std::numeric_limits<int>::max());
    setAcceptDrops(true);
}

// Data without the format yields an empty array, which never equals a process id, so it is refused
// too.
bool TargetBox::IsEditorSelection(const QMimeData* data) {
    return data && data->data(QString::fromLatin1(kEditorSelectionFormat)) ==
                       QByteArray::number(QCoreApplication::applicationPid());
}

// Replaces QLineEdit's selection of a single word; other buttons keep the base behaviour.
void TargetBox::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        selectAll();
        event->accept();
        return;
    }
    QLineEdit::mouseDoubleClickEvent(event);
}

void TargetBox::dragEnterEvent(QDragEnterEvent* event) {
    if (!IsEditorSelection(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TargetBox::dragMoveEvent(QDragMoveEvent* event) {
    if (!IsEditorSelection(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TargetBox::dropEvent(QDropEvent* event) {
    if (!IsEditorSelection(event->mimeData())) {
        event->ignore();
        return;
    }
    // Reported as a copy, so the drag's source is not told to remove the text as for a move.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    Q_EMIT selectionDropped();
}

}  // namespace quillon::ui
