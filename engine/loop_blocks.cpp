#include "engine/loop_blocks.h"

namespace quillon {

bool CheckLoopBlock(StatementList&, const LoopBlock&) { return false; }

StatementList ResolveLoops(StatementList list) { return list; }

}  // namespace quillon
