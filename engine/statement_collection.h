#pragma once

#include "engine/statement_list.h"

#include <string_view>

namespace quillon {

// Splits the prepared text at ';' and collects, walking backwards, what the
// target can need: element 0 is the target, then the statements last-to-first.
StatementList CollectStatements(std::u16string_view text, std::u16string_view target);

}  // namespace quillon
