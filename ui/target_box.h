#pragma once
// Text1, the one-line target box: it takes drops of the editor's selection
// only and inserts nothing itself (the main window moves the selection), and
// a double-click selects its whole text.

#include <QLineEdit>

class QMimeData;

namespace quillon::ui {

class TargetBox : public QLineEdit {
    Q_OBJECT

public:
    explicit TargetBox(QWidget* parent = nullptr);

    // True for the drag data of this process's editor selection.
    static bool IsEditorSelection(const QMimeData* data);

Q_SIGNALS:
    // The editor's selection was dropped here. Connect it queued: the drag
    // is still running while the drop is delivered.
    void selectionDropped();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

}  // namespace quillon::ui
