/*
 * Colours a formula line by line. The tokenizer cuts each line into spans, and a span takes the
 * format that the constructor built once for its kind. The comment state travels from line to line
 * as Qt's block state, and when a line's stored state changes, Qt goes on to highlight the next
 * one.
 */
#include "ui/formula_highlighter.h"

#include "ui/editor_colours.h"

#include <QColor>
#include <QFont>
#include <QTextDocument>

#include <array>
#include <string_view>

namespace quillon::ui {
namespace {

// Qt reports -1 when there is no line before or it has no state yet; such values count as no
// comment.
CommentState StateBefore(int previous) {
    return previous >= 0 && previous <= static_cast<int>(CommentState::ToEnd) ? static_cast<CommentState>(previous)
                                                                             : CommentState::None;
}

}  // namespace

QTextCharFormat FormatOf(FormulaToken token) {
    const TokenLook& look = Colours().tokens[static_cast<std::size_t>(token)];
    QTextCharFormat format;
    format.setForeground(look.colour);
    if (look.bold) {
        format.setFontWeight(QFont::Bold);
    }
    format.setFontItalic(look.italic);
    return format;
}

FormulaHighlighter::FormulaHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
    for (std::size_t token = 0; token < formats_.size(); ++token) {
        formats_[token] = FormatOf(static_cast<FormulaToken>(token));
    }
}

void FormulaHighlighter::highlightBlock(const QString& text) {
    const std::u16string_view line(QStringView(text).utf16(), static_cast<std::size_t>(text.size()));
    const LineTokens tokens = TokenizeFormulaLine(line, StateBefore(previousBlockState()));
    if (text.size() > kLongestColouredLine) {
        // Stored for long lines too, or a brace opened here would be forgotten on the next line.
        setCurrentBlockState(static_cast<int>(tokens.after));
        return;
    }
    for (const TokenSpan& span : tokens.spans) {
        setFormat(static_cast<int>(span.start), static_cast<int>(span.length),
                  formats_[static_cast<std::size_t>(span.token)]);
    }
    setCurrentBlockState(static_cast<int>(tokens.after));
}

}  // namespace quillon::ui
