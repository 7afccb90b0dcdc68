#pragma once

#include "engine/statement_list.h"

namespace quillon {

// Empties every statement whose name no later surviving element uses.
StatementList SliceDependencies(const StatementList& list);

}  // namespace quillon
