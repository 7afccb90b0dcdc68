#pragma once
// Whole-word search primitives used by every pass and by the Find and
// Replace dialog. Positions are 1-based; 0 means "not found".

#include "engine/text_utils.h"

#include <cstddef>
#include <cstdint>
#include <optional>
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
// Whether EdgeWord(text, mode) equals `upperWord`, a word without spaces,
// letter case aside. Looks only at the word's place at the edge, not for
// the space that ends the edge word, which may be far.
// Inline: the line facts ask it several times for every line.
inline bool EdgeWordIs(std::u16string_view text, int mode, std::u16string_view upperWord) {
    // The word holds no space, so it is the edge word exactly when it
    // stands at the edge with a space or the end of the text beside it.
    const std::size_t n = upperWord.size();
    if (mode == 1) {
        const std::u16string_view trimmed = TrimRightSpaces(text);
        return trimmed.size() >= n && EqualsUpper(trimmed.substr(trimmed.size() - n), upperWord) &&
               (trimmed.size() == n || trimmed[trimmed.size() - n - 1] == u' ');
    }
    return text.size() >= n && EqualsUpper(text.substr(0, n), upperWord) && (text.size() == n || text[n] == u' ');
}
template <std::size_t N>
inline bool EdgeWordIs(std::u16string_view text, int mode, const char16_t (&upperWord)[N]) {
    return EdgeWordIs(text, mode, std::u16string_view(upperWord, N - 1));
}
// EdgeWord(text, 1) when it has at most `longest` characters; otherwise
// nothing, found without walking further back than that.
std::optional<std::u16string_view> ShortLastWord(std::u16string_view text, std::size_t longest);

}  // namespace quillon
