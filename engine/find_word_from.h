#pragma once
// FindWord with 0-based positions, for passes that walk a text from one
// occurrence to the next.

#include "engine/text_utils.h"
#include "engine/word_search.h"

#include <cstddef>
#include <string_view>

namespace quillon {

// The 0-based index of the first whole-word occurrence of `word` at or after
// `from`, or kNotFound: FindWord(from + 1, text, word).
inline std::size_t FindWordFrom(std::u16string_view text, std::size_t from, std::u16string_view word) {
    if (from > text.size()) {
        return kNotFound;
    }
    const std::size_t found = FindWord(from + 1, text, word);
    return found == 0 ? kNotFound : found - 1;
}

}  // namespace quillon
