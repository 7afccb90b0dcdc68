#pragma once

#include <string>
#include <string_view>

namespace quillon {

// Adds (`add`) or removes a ';' directly after the block keywords Then, Begin,
// Else, Do and, when `allKeywords`, End and Break.
std::u16string ToggleKeywordSemicolons(std::u16string_view text, bool add, bool allKeywords);
// The same, appended to `out`.
void AppendToggledKeywordSemicolons(std::u16string& out, std::u16string_view text, bool add, bool allKeywords);

}  // namespace quillon
