#pragma once
// Step-by-step forms of the list passes that follow control-line joining:
// every test is made afresh on whole elements with the reference word
// search, the slice searches every later element for every name, the input
// pruning joins the whole list into one usage text per declaration, and the
// loop analysis moves its scan start one entry at a time and re-examines the
// same loop from each start, building each block as strings with the index
// appended and the End tags put in front. Quadratic or worse; never used by
// the engine.
//
// They carry the same decisions as the engine where the algorithms leave a
// case open: a pair or a loop is kept whenever taking it away would cut an
// IF from its ELSE, a single-statement loop from its statement, or would
// take the last element (the target) with it.

#include "engine/statement_list.h"

#include <string>
#include <vector>

namespace quillon::reference {

using LoopBlock = std::vector<std::u16string>;

StatementList SliceDependencies(const StatementList& list);
StatementList DropEmptyBlocks(StatementList list);
bool CompactStatements(StatementList& list);
StatementList PruneInputs(StatementList list);
bool CheckLoopBlock(StatementList& list, const LoopBlock& block);
StatementList ResolveLoops(StatementList list);

}  // namespace quillon::reference
