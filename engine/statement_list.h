#pragma once
// The list the passes after the collection work on.

#include <string>
#include <vector>

namespace quillon {

// The engine's working list of statements and control lines. An empty
// element counts as deleted until CompactStatements removes it.
using StatementList = std::vector<std::u16string>;

}  // namespace quillon
