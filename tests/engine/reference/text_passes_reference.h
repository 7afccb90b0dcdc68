#pragma once
// Step-by-step forms of the three text passes, for the differential tests and
// the fuzz targets: each step rewrites the whole text and searches it again
// from the start or from the position the step names, with 1-based positions
// as the algorithms count them. Slow on long texts; never used by the engine.

#include <string>
#include <string_view>

namespace quillon::reference {

std::u16string StripComments(std::u16string_view text);
std::u16string WrapConditionals(std::u16string_view text);
std::u16string ToggleKeywordSemicolons(std::u16string_view text, bool add, bool allKeywords);

}  // namespace quillon::reference
