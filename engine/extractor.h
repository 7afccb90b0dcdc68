#pragma once

#include "engine/statement_list.h"

#include <string>
#include <string_view>

namespace quillon {

// Reduces `source` to what `target` needs and re-indents it with tabs.
// Line breaks are CR LF on both sides.
std::u16string ExtractIndicator(std::u16string_view source, std::u16string_view target);

// Splits the prepared text at ';' and collects, walking backwards, what the
// target can need: element 0 is the target, then the statements last-to-first.
StatementList CollectStatements(std::u16string_view text, std::u16string_view target);

// Writes the list out with tab indentation, ';' and CR LF.
std::u16string IndentStatements(const StatementList& list);

// The driver's last two steps in one: IndentStatements, then the ';' taken
// away again after Then, Begin, Else and Do.
std::u16string WriteFormula(const StatementList& list);

}  // namespace quillon
