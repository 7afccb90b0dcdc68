#pragma once
// The first list pass: the pieces of each control header, which the
// keyword ';' cut apart, joined back into one line, and the collected list
// turned into source order.

#include "engine/run_index.h"
#include "engine/statement_list.h"

#include <cstddef>
#include <vector>

namespace quillon {

// Joins control-header pieces into lines and puts the collected list
// (target first, statements last-to-first) into source order, target last.
StatementList JoinControlLines(const StatementList& collected);
// The same, taking the elements over instead of copying them.
StatementList JoinControlLines(StatementList&& collected);
// The same, also telling which elements each line was joined from (the
// lines take the elements from the last to the first, line k those before
// lineEnds[k] in that order), given the run index of the collected list
// (line k: element k), from which the header words are read.
StatementList JoinControlLines(StatementList&& collected, std::vector<std::size_t>& lineEnds,
                               const RunIndex& collectedRuns);

}  // namespace quillon
