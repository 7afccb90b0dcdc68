#pragma once
// Identifier runs: the maximal stretches of identifier characters in a text,
// judged as FindWord judges the neighbours of a match (a character counts
// when it is an identifier character once upper-cased).

#include "engine/text_utils.h"
#include "engine/word_search.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quillon {

// IsWordChar(UpperChar(c)); for ASCII one bit test, as most text is ASCII.
inline bool IsIdentifierFast(char16_t c) {
    if (c < 0x80) {
        // Bit k of the first word: character k; of the second: 64 + k.
        constexpr std::uint64_t kLow = (std::uint64_t{1} << u'"') | (std::uint64_t{1} << u'#') |
                                       (((std::uint64_t{1} << 10) - 1) << u'0');
        constexpr std::uint64_t kLetters = ((std::uint64_t{1} << 26) - 1);
        constexpr std::uint64_t kHigh = (kLetters << (u'A' - 64)) | (kLetters << (u'a' - 64));
        return (((c < 64 ? kLow : kHigh) >> (c & 63)) & 1) != 0;
    }
    return IsWordChar(UpperChar(c));
}

// Calls `visit(begin, length)` for every maximal run of identifier
// characters in `text`.
template <typename Visit>
void ForEachIdentifierRun(std::u16string_view text, Visit&& visit) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (!IsIdentifierFast(text[i])) {
            ++i;
            continue;
        }
        const std::size_t begin = i;
        while (i < text.size() && IsIdentifierFast(text[i])) {
            ++i;
        }
        visit(begin, i - begin);
    }
}

// True when `name` is one identifier run: not empty, every character one
// (after upper-casing). Such a name occurs as a whole word exactly where a
// text has a maximal run equal to it.
bool IsSingleRun(std::u16string_view name);

}  // namespace quillon
