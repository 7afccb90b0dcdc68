#pragma once
// The identifier test the passes apply to text as written: a character
// counts when it is an identifier character once upper-cased, as FindWord
// judges the neighbours of a match.

#include "engine/text_utils.h"
#include "engine/word_search.h"

namespace quillon {

inline bool IsIdentifierFast(char16_t c) { return IsWordChar(UpperChar(c)); }

}  // namespace quillon
