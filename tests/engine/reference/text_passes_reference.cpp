/*
 * Prepares raw source text for statement collection by removing comments, giving single-statement
 * branches a Begin and END, and adding or removing semicolons after block keywords. Each pass
 * copies its input and edits the copy in place, one match at a time. Search positions are 1-based,
 * with 0 for no match, while string indices are 0-based, so the code converts between them at each
 * edit.
 */
#include "tests/engine/reference/text_passes_reference.h"

#include "engine/text_utils.h"
#include "engine/word_search.h"

#include <algorithm>
#include <span>

namespace quillon::reference {
namespace {

constexpr std::size_t npos = std::u16string::npos;

// The text before `p` stays; from `p` on (1-based) the first occurrence of
// `searched`, compared without regard to case, is replaced once.
void ReplaceFirstIgnoreCase(std::u16string& text, std::size_t p, std::u16string_view searched,
                            std::u16string_view replacement) {
    const std::size_t at = FindIgnoreCase(text, searched, p - 1);
    if (at != kNotFound) {
        text.replace(at, searched.size(), replacement);
    }
}

// The same with an exact comparison.
void ReplaceFirstExact(std::u16string& text, std::size_t p, std::u16string_view searched,
                       std::u16string_view replacement) {
    const std::size_t at = text.find(searched, p - 1);
    if (at != npos) {
        text.replace(at, searched.size(), replacement);
    }
}

bool AnyWordFound(std::u16string_view text, std::span<const std::u16string_view> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](std::u16string_view word) { return FindWord(1, text, word) != 0; });
}

void WrapPhase(std::u16string& text, std::u16string_view keyword, std::u16string_view replacement,
               std::span<const std::u16string_view> stopWords) {
    std::size_t s = 1;
    while (true) {
        // With "If A Then X:=1;" p is 6, the look-ahead is " X:=1;" and its first word "X:=1;"
        // holds no stop word. The text becomes "If A Then Begin X:=1;END;" followed by a line
        // break.
        const std::size_t p = FindWord(s, text, keyword);
        if (p == 0) {
            return;
        }
        // Positions are 1-based: the text from position p + 4 is the text
        // from index p + 3.
        std::u16string lookAhead = text.substr(std::min(p + 3, text.size()));
        // A stop word may stand on the next line: "Then", a line break and "Begin" must still
        // count as an opened block. Only the first line break is turned into a space.
        ReplaceFirstExact(lookAhead, 1, u"\r\n", u" ");
        const std::u16string_view word = EdgeWord(TrimSpaces(lookAhead), 0);
        if (!AnyWordFound(word, stopWords)) {
            ReplaceFirstIgnoreCase(text, p, keyword, replacement);
            const std::size_t q = text.find(u';', p - 1);
            if (q == npos) {
                // No ';' closes the branch: the end of the text does.
                text += u";END;\r\n";
            } else {
                ReplaceFirstExact(text, q + 1, u";", u";END;\r\n");
            }
        }
        // Both keywords have four letters, so this resumes right behind the one just handled. The
        // replacement still contains the keyword, and searching from p again would find it
        // forever.
        s = p + 4;
    }
}

}  // namespace

std::u16string StripComments(std::u16string_view source) {
    std::u16string text(source);
    while (true) {
        const std::size_t open = text.find(u'{');
        if (open == npos) {
            break;
        }
        const std::size_t close = text.find(u'}', open);
        std::u16string piece = close == npos ? text.substr(open) : text.substr(open, close - open + 1);
        // A second '{' inside the piece means the comment is not simply closed, and everything
        // from the first '{' on goes: "a{b{c}d" becomes "a".
        if (piece.find(u'{', 1) != npos) {
            piece = text.substr(open);
        }
        // The piece starts at the first '{' of the text, so its first occurrence is that very
        // place. The text shrinks each time, which ends the loop.
        ReplaceFirstIgnoreCase(text, 1, piece, u"");
    }
    while (true) {
        const std::size_t open = text.find(u"//");
        if (open == npos) {
            break;
        }
        // The piece stops before the line break, so the lines around a removed comment stay
        // separate.
        const std::size_t lineEnd = text.find(u"\r\n", open);
        const std::u16string piece = lineEnd == npos ? text.substr(open) : text.substr(open, lineEnd - open);
        ReplaceFirstIgnoreCase(text, 1, piece, u"");
    }
    std::erase(text, u'\t');
    return text;
}

std::u16string WrapConditionals(std::u16string_view source) {
    static constexpr std::u16string_view kThenStopWords[] = {u"BEGIN", u"Break", u"Exit"};
    // IF and For are stop words only here, so an "Else If" chain or a loop after Else gets no
    // block of its own.
    static constexpr std::u16string_view kElseStopWords[] = {u"BEGIN", u"Break", u"Exit", u"IF", u"For"};
    std::u16string text(source);
    WrapPhase(text, u"Then", u"Then Begin", kThenStopWords);
    WrapPhase(text, u"Else", u"Else Begin", kElseStopWords);
    return text;
}

std::u16string ToggleKeywordSemicolons(std::u16string_view source, bool add, bool allKeywords) {
    std::u16string text(source);
    for (const std::u16string_view keyword : SplitAt(u"Then Begin Else Do End Break", u' ')) {
        // The order of the keyword list matters: stopping at End leaves out Break as well, so both
        // keep their semicolons when allKeywords is false.
        if (!allKeywords && keyword == u"End") {
            break;
        }
        const std::u16string withSemicolon = std::u16string(keyword) + u";";
        const std::u16string searched = add ? std::u16string(keyword) : withSemicolon;
        const std::u16string replacement = add ? withSemicolon : std::u16string(keyword);
        std::size_t s = 1;
        while (const std::size_t p = FindWord(s, text, searched)) {
            ReplaceFirstIgnoreCase(text, p, searched, replacement);
            // When adding, this lands on the new semicolon, and when removing, just behind the
            // keyword. Either way the same occurrence is not matched again.
            s = p + keyword.size();
        }
    }
    return text;
}

}  // namespace quillon::reference
