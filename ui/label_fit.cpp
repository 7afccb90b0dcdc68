/*
 * Measures a label's text against its room, moving what is cut into the tool tip, and writes key
 * tips.
 */
#include "ui/label_fit.h"

namespace quillon::ui {

LabelText FitLabelText(const QFontMetrics& metrics, const QString& text, const QString& detail, int room) {
    if (metrics.horizontalAdvance(text) <= room) {
        return {text, detail};
    }
    // Without a detail no newline is added, so the tip has no blank last line.
    const QString whole = detail.isEmpty() ? text : text + u'\n' + detail;
    return {metrics.elidedText(text, Qt::ElideRight, room), whole};
}

QString ShortcutTip(const QKeySequence& keys) {
    return QStringLiteral("快捷键：") + keys.toString(QKeySequence::NativeText);
}

}  // namespace quillon::ui
