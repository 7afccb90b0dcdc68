#pragma once

#include "engine/statement_list.h"

#include <cstddef>
#include <vector>

namespace quillon {

// The lines that DropEmptyBlocks empties, in order: each pair of a line
// ending in Begin and the End line right after it.
std::vector<std::size_t> EmptyPairLines(const StatementList& list);

}  // namespace quillon
