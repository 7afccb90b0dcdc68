#pragma once
// The dependency slice as one pass: statements whose name no later standing
// line holds go. The driver slices inside its reduction loop
// (reduction_loop.h), on the same dependency graph.

#include "engine/statement_list.h"

namespace quillon {

// Empties every statement whose name no later surviving element uses.
StatementList SliceDependencies(const StatementList& list);

}  // namespace quillon
