#pragma once

#include "engine/statement_list.h"

#include <string>

namespace quillon {

// Writes the list out with tab indentation, ';' and CR LF.
std::u16string IndentStatements(const StatementList& list);

// The driver's last two steps in one: IndentStatements, then the ';' taken
// away again after Then, Begin, Else and Do.
std::u16string WriteFormula(const StatementList& list);

}  // namespace quillon
