#include "engine/block_cleanup.h"

namespace quillon {

StatementList DropEmptyBlocks(StatementList list) { return list; }

bool CompactStatements(StatementList&) { return false; }

}  // namespace quillon
