#pragma once
// Step-by-step forms of the word search primitives, for the differential
// tests: the searched text is copied with its space appended, positions are
// 1-based, and the double-byte characters of code page 936 are found by
// decoding every two-byte sequence rather than by encoding characters, as
// the engine does. Slow; never used by the engine.

#include <cstddef>
#include <string>
#include <string_view>

namespace quillon::reference {

// The upper case of one character by ICU's simple mapping; a character whose
// upper case lies outside the 16-bit range stays as it is.
char16_t Upper(char16_t c);
std::u16string Upper(std::u16string_view text);

// True when some two-byte sequence of ICU's "windows-936" decodes to `c`.
bool IsDoubleByte936(char16_t c);

bool IsWordChar(char16_t c);
std::size_t FindWord(std::size_t start, std::u16string_view text, std::u16string_view word);
std::u16string EdgeWord(std::u16string_view text, int mode);

// `text` without its leading and trailing spaces.
std::u16string TrimSpaces(std::u16string_view text);

// `n` in decimal digits.
std::u16string Decimal(std::size_t n);

}  // namespace quillon::reference
