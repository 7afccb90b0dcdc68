/*
 * Turns offsets in the editor's text into the line and column shown to the user, and decides when
 * a double-click takes a whole line. Both rest on one backward search for the start of a line.
 */
#include "ui/caret_position.h"

#include <algorithm>

namespace quillon::ui {
namespace {

qsizetype LineStart(QStringView text, qsizetype position) {
    // At 0 the search below would start from -1, which Qt takes as the last character.
    if (position <= 0) {
        return 0;
    }
    // Starting one before the position leaves out a break at the position itself: in "ab\ncd", 2
    // gives 0 and 3 gives 3.
    const qsizetype previousBreak = text.lastIndexOf(u'\n', position - 1);
    return previousBreak < 0 ? 0 : previousBreak + 1;
}

}  // namespace

CaretPlace CaretAt(QStringView text, qsizetype selectionStart, qsizetype caretPosition) {
    caretPosition = std::clamp<qsizetype>(caretPosition, 0, text.size());
    const qsizetype lineStart = LineStart(text, caretPosition);
    const qsizetype line = text.first(lineStart).count(u'\n');
    const qsizetype column = selectionStart >= lineStart ? selectionStart - lineStart
                                                         : caretPosition - lineStart;
    return {line, column};
}

QString CaretLabelText(CaretPlace place) {
    // Each number has the one leading space of a non-negative number's text.
    QString text;
    text += u' ';
    text += QString::number(place.line + 1);
    text += QStringView(u" 行 ");
    text += QString::number(place.column + 1);
    text += QStringView(u" 列");
    return text;
}

std::optional<TextRange> WholeLineSelection(QStringView text, qsizetype clickPos,
                                            qsizetype caretColumn) {
    if (caretColumn != 0 || clickPos < 0 || clickPos > text.size() ||
        LineStart(text, clickPos) != clickPos) {
        return std::nullopt;
    }
    const qsizetype lineBreak = text.indexOf(u'\n', clickPos);
    return TextRange{clickPos, lineBreak < 0 ? text.size() : lineBreak};
}

}  // namespace quillon::ui
