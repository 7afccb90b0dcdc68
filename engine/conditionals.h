#pragma once

#include <string>
#include <string_view>

namespace quillon {

// Turns every single-statement Then or Else branch into a Begin ... END block.
std::u16string WrapConditionals(std::u16string_view text);

}  // namespace quillon
