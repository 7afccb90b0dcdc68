#pragma once

#include "engine/statement_list.h"

namespace quillon {

// Empties innermost Begin ... End pairs that hold nothing.
StatementList DropEmptyBlocks(StatementList list);

// Removes empty elements; true when the list got shorter.
bool CompactStatements(StatementList& list);

}  // namespace quillon
