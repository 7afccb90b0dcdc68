#pragma once
// Identifier runs: the maximal stretches of identifier characters in a text,
// judged as FindWord judges the neighbours of a match (a character counts
// when it is an identifier character once upper-cased).

#include "engine/text_utils.h"
#include "engine/word_search.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace quillon {

namespace detail {
// IsWordChar(UpperChar(c)) for every ASCII character.
inline constexpr auto kAsciiIdentifier = [] {
    std::array<bool, 0x80> table{};
    for (char16_t c = u'0'; c <= u'9'; ++c) {
        table[c] = true;
    }
    for (char16_t c = u'A'; c <= u'Z'; ++c) {
        table[c] = true;
        table[c + 0x20] = true;
    }
    table[u'#'] = true;
    table[u'"'] = true;
    return table;
}();
}  // namespace detail

// IsWordChar(UpperChar(c)); for ASCII one look-up, as most text is ASCII.
inline bool IsIdentifierFast(char16_t c) {
    if (c < 0x80) {
        return detail::kAsciiIdentifier[c];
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
