#pragma once
// The identifier test the passes apply to text as written: a character
// counts when it is an identifier character once upper-cased, as FindWord
// judges the neighbours of a match.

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

}  // namespace quillon
