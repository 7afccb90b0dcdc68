#pragma once
// UpperChar and the identifier test with the ASCII range answered inline:
// the list passes look at every character of the list several times.

#include "engine/text_utils.h"
#include "engine/word_search.h"

namespace quillon {

inline char16_t UpperFast(char16_t c) {
    if (c < 0x80) {
        return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c;
    }
    return UpperChar(c);
}

// IsWordChar of the upper-cased character. Below 0x80 only digits, letters,
// '#' and '"' are identifier characters.
inline bool IsIdentifierFast(char16_t c) {
    if (c < 0x80) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'#' ||
               c == u'"';
    }
    return IsWordChar(UpperChar(c));
}

}  // namespace quillon
