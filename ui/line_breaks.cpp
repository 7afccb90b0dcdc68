/*
 * Converts between Qt and engine text, going through View, which copies nothing and so must not
 * outlive its text.
 */
#include "ui/line_breaks.h"

namespace quillon::ui {

std::u16string FromQString(QStringView text) { return ToEngineText(View(text)); }

QString ToQString(std::u16string_view text) {
    const std::u16string qtText = WithLineBreaks(text, kQtLineBreak);
    return QString::fromUtf16(qtText.data(), static_cast<qsizetype>(qtText.size()));
}

QString ToEditorText(QStringView text) { return ToQString(View(text)); }

}  // namespace quillon::ui
