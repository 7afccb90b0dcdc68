#pragma once
// The End tags of a loop's block: walking through the block, each Begin
// entry (from `first` on) raises the depth D and, walking back from the last
// entry, tags the entry at which the End count J reaches D with its own
// first word, upper-cased, and "_". J starts at 0 for the block and is set
// back to 0 by each tag. The entries at which J reaches D are found with a
// count tree over the End entries instead of the walk back.

#include "engine/loop_check.h"

#include <string>
#include <vector>

namespace quillon {

// Changes the tagged entries of `block` to views into `tagged`, which must
// have one slot per entry and must outlive the block.
void TagEnds(const LoopLines& lines, Block& block, std::size_t first, std::vector<std::u16string>& tagged);

}  // namespace quillon
