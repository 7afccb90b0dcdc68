#pragma once
// The driver's reduction loop, DropEmptyBlocks, SliceDependencies and
// CompactStatements until a round removes nothing, done with work in
// proportion to what goes.

#include "engine/extraction_trace.h"
#include "engine/line_facts.h"
#include "engine/run_index.h"
#include "engine/statement_list.h"

#include <optional>
#include <vector>

namespace quillon {

// The driver's reduction loop: DropEmptyBlocks, SliceDependencies and
// CompactStatements, repeated until a round removes nothing. Gives exactly
// what that loop gives, but each round after the first looks only at the
// neighbours of what the round before removed. Empty when nothing is left.
StatementList ReduceBlocks(StatementList list);
// The same, given the facts of the list's lines (FactsOfLines) and, if one
// was built, the run index of the list (lines blanked since may still be in
// it). With `trace`, every line it takes out goes there with its rule.
StatementList ReduceBlocks(StatementList list, std::vector<LineFacts> facts, std::optional<RunIndex> runs = {},
                           ExtractionTrace* trace = nullptr);

}  // namespace quillon
