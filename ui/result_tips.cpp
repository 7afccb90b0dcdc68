#include "ui/result_tips.h"

#include "ui/formula_editor.h"

#include <QHelpEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolTip>

namespace quillon::ui {

ResultTips::ResultTips(FormulaEditor* editor) : QObject(editor), editor_(editor), viewport_(editor->viewport()) {
    viewport_->installEventFilter(this);
}

void ResultTips::Show(const QString& text, const QStringList& reasons) {
    text_ = text;
    reasons_ = reasons;
}

QString ResultTips::TipAt(const QPoint& point) const {
    if (reasons_.isEmpty() || editor_->Text() != text_) {
        return {};
    }
    const QTextCursor cursor = editor_->cursorForPosition(point);
    // Below the last line the nearest position is still on it; only a point
    // within a line's own height counts.
    const QRect line = editor_->cursorRect(cursor);
    if (point.y() < line.top() || point.y() > line.bottom()) {
        return {};
    }
    const int block = cursor.block().blockNumber();
    return block < reasons_.size() ? reasons_[block] : QString();
}

bool ResultTips::eventFilter(QObject* watched, QEvent* event) {
    // The viewport goes before this filter when the editor is destroyed and
    // still sends events then: only the pointer is compared, the half
    // destroyed editor is not asked.
    if (event->type() != QEvent::ToolTip || watched != viewport_) {
        return QObject::eventFilter(watched, event);
    }
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = TipAt(help->pos());
    if (tip.isEmpty()) {
        QToolTip::hideText();
    } else {
        QToolTip::showText(help->globalPos(), tip, viewport_);
    }
    return true;
}

}  // namespace quillon::ui
