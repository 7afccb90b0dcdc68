#pragma once

#include "engine/statement_list.h"

namespace quillon {

// Joins control-header pieces into lines and puts the collected list
// (target first, statements last-to-first) into source order, target last.
StatementList JoinControlLines(const StatementList& collected);
// The same, taking the elements over instead of copying them.
StatementList JoinControlLines(StatementList&& collected);

}  // namespace quillon
