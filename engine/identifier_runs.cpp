/*
 * Tests a whole name; all_of alone would accept an empty one.
 */
#include "engine/identifier_runs.h"

#include <algorithm>

namespace quillon {

bool IsSingleRun(std::u16string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), IsIdentifierFast);
}

}  // namespace quillon
