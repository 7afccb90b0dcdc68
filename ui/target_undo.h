#pragma once
// The target box's part of an editor undo step. Moving a statement from the
// editor into the target box, and Extract, which empties the target box,
// change both texts: undone in the editor alone they would leave the
// statement in both boxes or in neither. This item rides in the editor's
// undo step and changes the target text back and forth with it.

#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QTextDocument>

namespace quillon::ui {

class TargetUndo : public QAbstractUndoItem {
public:
    TargetUndo(QLineEdit* target, QString before, QString after);

    // A target text that was edited since is the user's: it stays.
    void undo() override;
    void redo() override;

private:
    QPointer<QLineEdit> target_;
    QString before_;
    QString after_;
};

}  // namespace quillon::ui
