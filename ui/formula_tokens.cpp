/*
 * Walks one line from left to right and cuts it into spans. Scan picks a handler by the comment
 * state, and the handler adds its span and returns the index to go on from. A handler may return
 * the index it was given only if it changes state_ or inLineComment_, or the loop would never end.
 * state_ is handed on to the next line, while inLineComment_ is dropped at the line's end, where a
 * line comment stops.
 */
#include "ui/formula_tokens.h"

#include "engine/identifier_runs.h"
#include "engine/text_utils.h"

#include <array>

namespace quillon::ui {
namespace {

constexpr std::array<std::u16string_view, 12> kKeywords{u"IF", u"THEN", u"ELSE",  u"BEGIN", u"END",   u"FOR",
                                                        u"TO", u"DO",   u"BREAK", u"EXIT",  u"INPUT", u"VARIABLE"};

bool IsQuote(char16_t c) { return c == u'\'' || c == u'"'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

class LineScanner {
public:
    LineScanner(std::u16string_view line, CommentState state) : line_(line), state_(state) {}

    LineTokens Scan() {
        std::size_t i = 0;
        // An empty line skips the loop and hands on the state it came with, so a brace comment
        // runs through blank lines.
        while (i < line_.size()) {
            switch (state_) {
            case CommentState::ToEnd:
                Add(i, line_.size(), FormulaToken::Comment);
                i = line_.size();
                break;
            case CommentState::Brace:
            case CommentState::BraceInLineComment:
                i = InBrace(i);
                break;
            case CommentState::None:
                i = inLineComment_ ? InLineComment(i) : InCode(i);
                break;
            }
        }
        return {std::move(spans_), state_};
    }

private:
    void Add(std::size_t begin, std::size_t end, FormulaToken token) {
        // Pieces can be empty: in "{{" InBrace starts and stops at index 1, and the second brace
        // is added by the ToEnd case.
        if (end <= begin) {
            return;
        }
        // Comment pieces that touch read as one comment.
        if (!spans_.empty() && spans_.back().token == token && token == FormulaToken::Comment &&
            spans_.back().start + spans_.back().length == begin) {
            spans_.back().length += end - begin;
            return;
        }
        spans_.push_back({begin, end - begin, token});
    }

    // Up to the "}" that closes the comment; a "{" first makes the rest of
    // the text comment.
    std::size_t InBrace(std::size_t i) {
        const std::size_t stop = line_.find_first_of(u"{}", i);
        if (stop == kNotFound) {
            Add(i, line_.size(), FormulaToken::Comment);
            return line_.size();
        }
        if (line_[stop] == u'{') {
            state_ = CommentState::ToEnd;
            Add(i, stop, FormulaToken::Comment);
            return stop;
        }
        Add(i, stop + 1, FormulaToken::Comment);
        // Must be read before state_ is reset below. In "// a {b} c" the "}" leads back into the
        // line comment, so " c" is comment too and all ten characters become one span.
        inLineComment_ = state_ == CommentState::BraceInLineComment;
        state_ = CommentState::None;
        return stop + 1;
    }

    std::size_t InLineComment(std::size_t i) {
        const std::size_t brace = line_.find(u'{', i);
        if (brace == kNotFound) {
            Add(i, line_.size(), FormulaToken::Comment);
            return line_.size();
        }
        Add(i, brace + 1, FormulaToken::Comment);
        state_ = CommentState::BraceInLineComment;
        return brace + 1;
    }

    bool StartsComment(std::size_t i) const {
        return line_[i] == u'{' || (line_[i] == u'/' && i + 1 < line_.size() && line_[i + 1] == u'/');
    }

    std::size_t InCode(std::size_t i) {
        const char16_t c = line_[i];
        if (c == u'{') {
            Add(i, i + 1, FormulaToken::Comment);
            state_ = CommentState::Brace;
            return i + 1;
        }
        // "{" was dealt with above, so this can only be "//". The index stays put, and
        // InLineComment takes the slashes on the next round.
        if (StartsComment(i)) {
            inLineComment_ = true;
            return i;
        }
        if (IsQuote(c)) {
            return String(i);
        }
        if (IsDigit(c) || (c == u'.' && i + 1 < line_.size() && IsDigit(line_[i + 1]))) {
            if (i == 0 || !IsIdentifierFast(line_[i - 1])) {
                if (const std::size_t end = NumberEnd(i); end != i) {
                    Add(i, end, FormulaToken::Number);
                    return end;
                }
            }
        }
        // Quotes have returned above, so Word gets at least one character it accepts and moves on.
        if (IsIdentifierFast(c)) {
            return Word(i);
        }
        return i + 1;
    }

    // To the closing quote on this line; a comment start ends it early,
    // since the reduction knows no quoting.
    std::size_t String(std::size_t i) {
        std::size_t end = i + 1;
        while (end < line_.size() && line_[end] != line_[i] && !StartsComment(end)) {
            ++end;
        }
        // The loop also stops at a comment or the line's end, where there is no closing quote to
        // include. 'a//b' gives a string of two characters and a comment from index 2; an unclosed
        // string never reaches the next line.
        if (end < line_.size() && line_[end] == line_[i]) {
            ++end;
        }
        Add(i, end, FormulaToken::String);
        return end;
    }

    // Digits, a '.' and more digits; nothing when a letter follows (a name
    // such as 5MA is no number).
    std::size_t NumberEnd(std::size_t i) const {
        std::size_t end = i;
        while (end < line_.size() && IsDigit(line_[end])) {
            ++end;
        }
        // A dot counts only with a digit behind it: "12.5" ends at 4, "3." at 1, and ".5" gets
        // here with no digits read.
        if (end + 1 < line_.size() && line_[end] == u'.' && IsDigit(line_[end + 1])) {
            ++end;
            while (end < line_.size() && IsDigit(line_[end])) {
                ++end;
            }
        }
        // Returning i tells InCode there is no number. A quote does not spoil one: 12'a' is a
        // number, then a string.
        if (end < line_.size() && IsIdentifierFast(line_[end]) && !IsQuote(line_[end])) {
            return i;
        }
        return end;
    }

    std::size_t Word(std::size_t i) {
        std::size_t end = i;
        while (end < line_.size() && IsIdentifierFast(line_[end]) && !IsQuote(line_[end])) {
            ++end;
        }
        const std::u16string_view word = line_.substr(i, end - i);
        for (const std::u16string_view keyword : kKeywords) {
            if (EqualsUpper(word, keyword)) {
                Add(i, end, FormulaToken::Keyword);
                return end;
            }
        }
        // Keywords were tried first, so one followed by ':' stays a keyword. Other names get no
        // span and keep the plain look.
        if (IsDefined(end)) {
            Add(i, end, FormulaToken::DefinedName);
        }
        return end;
    }

    // A name followed, after spaces and an optional index in '[' ']', by
    // ':' (which covers ":=") is being defined.
    bool IsDefined(std::size_t after) const {
        // For "MA5 [1] := C" the search starts at 3, finds '[' at 4 and ']' at 6, then ':' at 8.
        // An index left open on this line defines nothing.
        std::size_t at = line_.find_first_not_of(u' ', after);
        if (at != kNotFound && line_[at] == u'[') {
            const std::size_t close = line_.find(u']', at);
            at = close == kNotFound ? kNotFound : line_.find_first_not_of(u' ', close + 1);
        }
        return at != kNotFound && line_[at] == u':';
    }

    std::u16string_view line_;
    CommentState state_;
    bool inLineComment_ = false;
    std::vector<TokenSpan> spans_;
};

}  // namespace

LineTokens TokenizeFormulaLine(std::u16string_view line, CommentState before) {
    return LineScanner(line, before).Scan();
}

}  // namespace quillon::ui
