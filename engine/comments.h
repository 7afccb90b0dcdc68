#pragma once

#include <string>
#include <string_view>

namespace quillon {

// Removes brace comments, line comments and every TAB.
std::u16string StripComments(std::u16string_view text);

}  // namespace quillon
