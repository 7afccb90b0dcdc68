#include "engine/keyword_semicolons.h"

namespace quillon {

std::u16string ToggleKeywordSemicolons(std::u16string_view text, bool, bool) {
    return std::u16string(text);
}

}  // namespace quillon
