#include "engine/input_pruning.h"

namespace quillon {

StatementList PruneInputs(StatementList list) { return list; }

}  // namespace quillon
