#pragma once
// The last list pass: INPUT parameters that no other line uses taken out of
// their declarations, and declarations left without any emptied.

#include "engine/extraction_trace.h"
#include "engine/run_index.h"
#include "engine/statement_list.h"

#include <optional>

#include <string_view>
#include <vector>

namespace quillon {

// Drops INPUT parameters that nothing else uses; empties declarations left
// without parameters.
StatementList PruneInputs(StatementList list);
// The same, given the run index of the list's lines when the caller has it.
// With `trace`, the declarations it changes go there as they were.
StatementList PruneInputs(StatementList list, std::optional<RunIndex> runs, ExtractionTrace* trace = nullptr);
// Whether some line is an INPUT declaration, so that PruneInputs has work.
bool HasInputDeclaration(const StatementList& list);

// A line whose text before the first ':', trimmed, is INPUT in any case.
bool IsInputDeclaration(std::u16string_view line);

// The names of a declaration's parameters as the pruning reads them, in
// order; pieces without '(' have none and are left out.
std::vector<std::u16string_view> InputParameterNames(std::u16string_view declaration);

}  // namespace quillon
