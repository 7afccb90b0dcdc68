#pragma once
// What the editor colours in one line of a formula: keywords, comments,
// quoted strings, numbers and the names being defined. Comments follow the
// reduction's own rules, so what shows as a comment is exactly what Extract
// ignores: a brace comment that holds a further "{" runs to the end of the
// text, and a "{" inside a line comment opens a brace comment; quotes do not
// protect either. Positions are 0-based within the line.

#include <cstddef>
#include <string_view>
#include <vector>

namespace quillon::ui {

enum class FormulaToken { Keyword, Comment, String, Number, DefinedName };

struct TokenSpan {
    std::size_t start = 0;
    std::size_t length = 0;
    FormulaToken token = FormulaToken::Keyword;

    friend bool operator==(const TokenSpan&, const TokenSpan&) = default;
};

// Where a line ends with respect to comments; the next line starts there.
enum class CommentState : int {
    None = 0,
    Brace = 1,               // inside { ... }
    BraceInLineComment = 2,  // inside { ... } that began after "//": the line comment goes on after "}"
    ToEnd = 3,               // the rest of the text is comment
};

struct LineTokens {
    std::vector<TokenSpan> spans;  // in order, not overlapping
    CommentState after = CommentState::None;
};

LineTokens TokenizeFormulaLine(std::u16string_view line, CommentState before);

}  // namespace quillon::ui
