#include "ui/formula_highlighter.h"

#include <QColor>
#include <QFont>
#include <QTextDocument>

#include <array>
#include <string_view>

namespace quillon::ui {
namespace {

struct TokenLook {
    QColor colour;
    bool bold;
    bool italic;
};

// Dark enough to read on the editor's light grey background.
const std::array<TokenLook, 5>& Looks() {
    static const std::array<TokenLook, 5> looks{{
        {QColor(0x00, 0x00, 0xC0), true, false},  // Keyword
        {QColor(0x00, 0x80, 0x00), false, true},  // Comment
        {QColor(0xA3, 0x15, 0x15), false, false},  // String
        {QColor(0x80, 0x00, 0xA0), false, false},  // Number
        {QColor(0x9A, 0x4C, 0x00), true, false},  // DefinedName
    }};
    return looks;
}

CommentState StateBefore(int previous) {
    return previous >= 0 && previous <= static_cast<int>(CommentState::ToEnd) ? static_cast<CommentState>(previous)
                                                                             : CommentState::None;
}

}  // namespace

QTextCharFormat FormatOf(FormulaToken token) {
    const TokenLook& look = Looks()[static_cast<std::size_t>(token)];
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
