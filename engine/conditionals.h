#pragma once
// The second pass: single-statement IF branches made into Begin ... END
// blocks, so that every branch reaches the list as a block.

#include <string>

namespace quillon {

// Turns every single-statement Then or Else branch into a Begin ... END block.
// Takes the text by value: a text without such branches comes back as it is,
// without a copy.
std::u16string WrapConditionals(std::u16string text);

}  // namespace quillon
