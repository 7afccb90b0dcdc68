/*
 * Blanks the lines of empty blocks without shifting the others; a separate pass squeezes blanks
 * out, keeping order.
 */
#include "engine/block_cleanup.h"

#include "engine/empty_blocks.h"

namespace quillon {

StatementList DropEmptyBlocks(StatementList list) {
    for (const std::size_t line : EmptyPairLines(list)) {
        // Erasing here instead would shift the line numbers still to come.
        list[line].clear();
    }
    return list;
}

bool CompactStatements(StatementList& list) {
    StatementList kept;
    kept.reserve(list.size());
    for (std::u16string& element : list) {
        if (!element.empty()) {
            kept.push_back(std::move(element));
        }
    }
    // Compared before the move below replaces the old size.
    const bool shorter = kept.size() < list.size();
    list = std::move(kept);
    return shorter;
}

}  // namespace quillon
