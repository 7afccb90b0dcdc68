#pragma once
// FindWord resumed at a 0-based index, for passes that walk a long text from
// one occurrence to the next.

#include "engine/text_utils.h"
#include "engine/word_search.h"

#include <cstddef>
#include <string_view>

namespace quillon {

// The 0-based index of the first whole-word occurrence of `word` at or after
// `from`, or kNotFound: FindWord(from + 1, text, word) for a word that holds
// a character other than a space. FindWord gets the text only from the left
// neighbour of `from` on, so that its blank-text test does not rescan the
// part already searched on every call.
inline std::size_t FindWordFrom(std::u16string_view text, std::size_t from, std::u16string_view word) {
    if (from > text.size()) {
        return kNotFound;
    }
    const std::size_t base = from == 0 ? 0 : from - 1;
    const std::size_t found = FindWord(from - base + 1, text.substr(base), word);
    return found == 0 ? kNotFound : base + found - 1;
}

}  // namespace quillon
