#pragma once
// The loop analysis as the passes' interface has it: one loop's block
// decided (CheckLoopBlock) and every FOR loop of a list (ResolveLoops),
// which loop_resolver.h does in one walk.

#include "engine/extraction_trace.h"
#include "engine/line_facts.h"
#include "engine/run_index.h"
#include "engine/statement_list.h"

#include <optional>
#include <vector>

namespace quillon {

// A scratch copy of one loop: each entry is a list element, one space and
// that element's index in the list.
using LoopBlock = std::vector<std::u16string>;

// Decides one loop; blanks its loop line, End and own Break in `list` when
// the loop variable is no longer used. True when the loop was resolved.
bool CheckLoopBlock(StatementList& list, const LoopBlock& block);

// Takes the loop construct away from every FOR loop whose variable its body
// no longer uses.
StatementList ResolveLoops(StatementList list);
// The same, given the facts of the list's lines (FactsOfLines), which are
// kept current with the lines it blanks; `runs`, the run index of the lines
// when the caller has it, receives the one of the lines as they came when
// the pass used one. With `trace`, every verdict and blanked line goes there.
StatementList ResolveLoops(StatementList list, std::vector<LineFacts>& facts, std::optional<RunIndex>& runs,
                           ExtractionTrace* trace = nullptr);

}  // namespace quillon
