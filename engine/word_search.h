#pragma once
// Whole-word search primitives used by every pass and by the Find and
// Replace dialog. Positions are 1-based; 0 means "not found".

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillon {

namespace detail {
// One bit per 16-bit character: set for the double-byte characters of code
// page 936. Built once.
const std::uint64_t* DoubleByteBits();
}  // namespace detail

// True when `c` is an identifier character: a digit, an upper-case ASCII
// letter, '#', '"', or a character that code page 936 encodes in two bytes.
// Inline: every whole-word test calls it twice.
inline bool IsWordChar(char16_t c) {
    if (c < 0x80) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || c == u'#' || c == u'"';
    }
    return (detail::DoubleByteBits()[c >> 6] >> (c & 63)) & 1;
}

// The 1-based position of the first whole-word occurrence of `word` in
// `text` at or after `start` (at least 1), letter case ignored; 0 if none.
// Does not allocate.
std::size_t FindWord(std::size_t start, std::u16string_view text, std::u16string_view word);

// Mode 1: the last space-separated word (trailing spaces ignored); any other
// mode: everything before the first space.
std::u16string_view EdgeWord(std::u16string_view text, int mode);

}  // namespace quillon
