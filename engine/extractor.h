#pragma once

#include "engine/indentation.h"
#include "engine/statement_collection.h"
#include "engine/statement_list.h"

#include <string>
#include <string_view>

namespace quillon {

// Reduces `source` to what `target` needs and re-indents it with tabs.
// Line breaks are CR LF on both sides.
std::u16string ExtractIndicator(std::u16string_view source, std::u16string_view target);

}  // namespace quillon
