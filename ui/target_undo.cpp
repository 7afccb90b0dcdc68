/*
 * Swaps the target box between two stored texts, and only while it still holds the one the other
 * step left.
 */
#include "ui/target_undo.h"

#include <utility>

namespace quillon::ui {

TargetUndo::TargetUndo(QLineEdit* target, QString before, QString after)
    : target_(target), before_(std::move(before)), after_(std::move(after)) {}

void TargetUndo::undo() {
    // The QPointer is null once the box is destroyed.
    if (target_ && target_->text() == after_) {
        target_->setText(before_);
    }
}

void TargetUndo::redo() {
    if (target_ && target_->text() == before_) {
        target_->setText(after_);
    }
}

}  // namespace quillon::ui
