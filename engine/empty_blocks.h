#pragma once
// Which lines the empty-block clean-up takes out: a header ending in Begin
// with its End right after it, unless an Else follows, the block is a Do
// line's statement or the End is the target.

#include "engine/line_facts.h"
#include "engine/statement_list.h"

#include <cstddef>
#include <vector>

namespace quillon {

// The lines that DropEmptyBlocks empties, in order: each pair of a line
// ending in Begin and the End line right after it. The second form reads
// the lines' facts (FactsOfLines, FollowsDoLine) instead of their text.
std::vector<std::size_t> EmptyPairLines(const StatementList& list);
std::vector<std::size_t> EmptyPairLines(const std::vector<LineFacts>& facts, const std::vector<bool>& followsDo);

}  // namespace quillon
