#pragma once
// Identifier runs: the maximal stretches of identifier characters in a text,
// judged as FindWord judges the neighbours of a match (a character counts
// when it is an identifier character once upper-cased).

#include "engine/text_utils.h"
#include "engine/word_search.h"

#include <cstddef>
#include <string_view>

namespace quillon {

inline bool IsIdentifierFast(char16_t c) { return IsWordChar(UpperChar(c)); }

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
