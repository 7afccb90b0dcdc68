#pragma once
// The control-line joining pass as a literal walk: an output list with as
// many slots as the input, one output index, and every rule tested afresh
// on the whole most recent line with the reference word search. Quadratic
// on long joins; never used by the engine.

#include "engine/statement_list.h"

namespace quillon::reference {

StatementList JoinControlLines(const StatementList& collected);

}  // namespace quillon::reference
