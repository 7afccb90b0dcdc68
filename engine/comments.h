#pragma once
// The first pass of every extraction: brace comments, line comments and
// TABs taken out of the formula, so that no later pass reads a comment as
// code.

#include <string>
#include <string_view>

namespace quillon {

// Removes brace comments, line comments and every TAB.
std::u16string StripComments(std::u16string_view text);

}  // namespace quillon
