#pragma once
// The two small list passes that close the driver's reduction loop: the
// clean-up of Begin ... End pairs left with nothing inside, and the removal
// of the elements the passes blanked.

#include "engine/statement_list.h"

namespace quillon {

// Empties innermost Begin ... End pairs that hold nothing.
StatementList DropEmptyBlocks(StatementList list);

// Removes empty elements; true when the list got shorter.
bool CompactStatements(StatementList& list);

}  // namespace quillon
