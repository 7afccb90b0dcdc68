#pragma once
// A label's text within the room it has: whole when it fits, otherwise cut
// short with an ellipsis and given whole in the tool tip, so that no text is
// ever hidden behind the control beside the label. And the tool tip that
// names a control's key.

#include <QFontMetrics>
#include <QKeySequence>
#include <QString>

namespace quillon::ui {

struct LabelText {
    QString text;
    QString toolTip;

    friend bool operator==(const LabelText&, const LabelText&) = default;
};

// `detail` is the tool tip the label has anyway; `room` in pixels.
LabelText FitLabelText(const QFontMetrics& metrics, const QString& text, const QString& detail, int room);

// "快捷键：Ctrl+R" in the platform's own way of writing keys.
QString ShortcutTip(const QKeySequence& keys);

}  // namespace quillon::ui
