#pragma once
// The ';' behind the block keywords: put there before the statements are
// cut, so that each keyword ends a piece, and taken away again after the
// write-out. Also the keyword table the other passes share.

#include "engine/identifier_runs.h"
#include "engine/text_utils.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillon {

// Adds (`add`) or removes a ';' directly after the block keywords Then, Begin,
// Else, Do and, when `allKeywords`, End and Break.
std::u16string ToggleKeywordSemicolons(std::u16string_view text, bool add, bool allKeywords);

// The block keywords in the order the toggle handles them, each in the form
// it writes back. Without `allKeywords` it stops before End, so End and
// Break keep their ';'.
inline constexpr std::array<std::u16string_view, 6> kBlockKeywords = {u"Then", u"Begin", u"Else",
                                                                     u"Do",   u"End",   u"Break"};
inline constexpr std::size_t kKeywordsBeforeEnd = 4;
// Indices into kBlockKeywords.
inline constexpr std::size_t kThenKeyword = 0;
inline constexpr std::size_t kBeginKeyword = 1;
inline constexpr std::size_t kElseKeyword = 2;
inline constexpr std::size_t kDoKeyword = 3;
inline constexpr std::size_t kEndKeyword = 4;
inline constexpr std::size_t kBreakKeyword = 5;
inline constexpr std::size_t kNoKeyword = kBlockKeywords.size();

namespace detail {
// kBlockKeywords upper-cased, for comparing runs.
inline constexpr std::array<std::u16string_view, kBlockKeywords.size()> kUpperKeywords = {
    u"THEN", u"BEGIN", u"ELSE", u"DO", u"END", u"BREAK"};

// `first` or `second` if `run` is that keyword; kNoKeyword otherwise.
inline std::size_t MatchingKeyword(std::u16string_view run, std::size_t first, std::size_t second) {
    if (EqualsUpper(run, kUpperKeywords[first])) {
        return first;
    }
    return EqualsUpper(run, kUpperKeywords[second]) ? second : kNoKeyword;
}

// What the keyword walk needs to know of a character: whether it is an
// identifier character, and whether, upper-cased, it is the first letter
// (T, B, E, D) of some block keyword.
inline constexpr std::uint8_t kIdentifierChar = 1;
inline constexpr std::uint8_t kKeywordInitial = 2;

inline constexpr auto kAsciiKeywordKinds = [] {
    std::array<std::uint8_t, 0x80> table{};
    for (std::size_t c = 0; c < table.size(); ++c) {
        table[c] = kAsciiIdentifier[c] ? kIdentifierChar : 0;
    }
    for (const char16_t initial : {u'T', u'B', u'E', u'D'}) {
        table[initial] |= kKeywordInitial;
        table[initial + 0x20] |= kKeywordInitial;
    }
    return table;
}();

// Out of line: formulas are mostly ASCII, and the look-up loop stays small.
std::uint8_t NonAsciiKeywordKind(char16_t c);

inline std::uint8_t KeywordKind(char16_t c) {
    return c < 0x80 ? kAsciiKeywordKinds[c] : NonAsciiKeywordKind(c);
}
}  // namespace detail

// Which block keyword `run` is, letters compared without regard to case;
// kNoKeyword when it is none. Only the keywords of the run's length are
// compared. Inline: the keyword walk asks it for every run that starts with
// a keyword's first letter.
inline std::size_t BlockKeywordOf(std::u16string_view run) {
    switch (run.size()) {
        case 2:
            return detail::MatchingKeyword(run, kDoKeyword, kDoKeyword);
        case 3:
            return detail::MatchingKeyword(run, kEndKeyword, kEndKeyword);
        case 4:
            return detail::MatchingKeyword(run, kThenKeyword, kElseKeyword);
        case 5:
            return detail::MatchingKeyword(run, kBeginKeyword, kBreakKeyword);
        default:
            return kNoKeyword;
    }
}

// Calls `visit(begin, length, keyword)` for every maximal identifier run of
// `text` that is a block keyword (letter case ignored), `keyword` being its
// index in kBlockKeywords. Every whole-word occurrence of a keyword is such
// a run, as the keywords are made of identifier characters. One table
// look-up per character: only a run that starts with a keyword's first
// letter is measured and compared.
template <typename Visit>
void ForEachBlockKeyword(std::u16string_view text, Visit&& visit) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((detail::KeywordKind(text[i]) & detail::kKeywordInitial) == 0 ||
            (i > 0 && IsIdentifierFast(text[i - 1]))) {
            continue;
        }
        std::size_t end = i + 1;
        while (end < text.size() && IsIdentifierFast(text[end])) {
            ++end;
        }
        const std::size_t keyword = BlockKeywordOf(text.substr(i, end - i));
        if (keyword != kNoKeyword) {
            visit(i, end - i, keyword);
        }
        // text[end] ends the run, so it is no identifier character and
        // starts no keyword: the walk goes on behind it.
        i = end;
    }
}

}  // namespace quillon
