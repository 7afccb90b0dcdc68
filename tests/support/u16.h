#pragma once
// Helpers for writing engine tests: UTF-8 conversion and the notation of the
// worked examples. (GoogleTest prints std::u16string values itself.)

#include <string>
#include <string_view>

namespace quillon::test {

std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

// Expands the notation of the examples: ↵ is CR LF, ⇥ a TAB and ␣ a space.
std::u16string Expand(std::u16string_view notation);

}  // namespace quillon::test
