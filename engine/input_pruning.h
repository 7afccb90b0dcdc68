#pragma once

#include "engine/statement_list.h"

namespace quillon {

// Drops INPUT parameters that nothing else uses; empties declarations left
// without parameters.
StatementList PruneInputs(StatementList list);

}  // namespace quillon
