/*
 * Turns an explanation into display texts, pairing each result line with its reason and filling
 * the two count captions.
 */
#include "ui/line_reasons.h"

#include "engine/reason_wording.h"
#include "ui/captions.h"

namespace quillon::ui {

// The list keeps one entry per line, in order, because ResultTips looks reasons up by block
// number.
QStringList LineReasonTexts(const Explanation& explanation) {
    const ReasonWords& words = ChineseReasonWords();
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(explanation.lines.size()));
    for (std::size_t line = 0; line < explanation.lines.size(); ++line) {
        texts << ToQString(KeptReasonText(explanation, line, words) + PointedLineNote(explanation, line, words));
    }
    return texts;
}

// The first arg fills the lowest-numbered marker, so the kept count must come before the dropped
// count.
QString KeptDroppedMessage(const Explanation& explanation) {
    return ToQString(kKeptDroppedMessage).arg(explanation.lines.size()).arg(explanation.dropped.size());
}

QString KeptDroppedDetail(const Explanation& explanation) {
    return ToQString(kKeptDroppedDetail).arg(explanation.lines.size()).arg(explanation.dropped.size());
}

}  // namespace quillon::ui
