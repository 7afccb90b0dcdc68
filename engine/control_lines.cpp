#include "engine/control_lines.h"

namespace quillon {

StatementList JoinControlLines(const StatementList& collected) {
    return StatementList(collected.rbegin(), collected.rend());
}

}  // namespace quillon
