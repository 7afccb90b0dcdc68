#include "engine/dependency_slice.h"

namespace quillon {

StatementList SliceDependencies(const StatementList& list) { return list; }

}  // namespace quillon
