#include "engine/comments.h"

namespace quillon {

std::u16string StripComments(std::u16string_view text) { return std::u16string(text); }

}  // namespace quillon
