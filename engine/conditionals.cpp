#include "engine/conditionals.h"

namespace quillon {

std::u16string WrapConditionals(std::u16string_view text) { return std::u16string(text); }

}  // namespace quillon
