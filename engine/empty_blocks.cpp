#include "engine/empty_blocks.h"

namespace quillon {

std::vector<std::size_t> EmptyPairLines(const StatementList& list) {
    const std::vector<LineFacts> facts = FactsOfLines(list);
    return EmptyPairLines(facts, FollowsDoLine(facts));
}

std::vector<std::size_t> EmptyPairLines(const std::vector<LineFacts>& facts, const std::vector<bool>& followsDo) {
    const std::size_t n = facts.size();
    // Both looked up as the list stands before the walk: the walk only
    // empties pairs, and a pair that sits right after a line ending in Do is
    // never emptied, so neither answer changes on the way. The look ahead
    // past the blank lines after a closer meets each blank line at most
    // once, as only the closer before it looks past it.
    auto elseFollows = [&](std::size_t i) {
        for (std::size_t next = i + 1; next < n; ++next) {
            if (!facts[next].blank) {
                return facts[next].elseLine;
            }
        }
        return false;
    };

    std::vector<std::size_t> lines;
    bool previousEndsInBegin = false;
    for (std::size_t i = 0; i < n; ++i) {
        // The target line, an empty Then block before its Else block, and a
        // block that is the statement of a loop stay.
        if (previousEndsInBegin && facts[i].closer && i + 1 != n && !followsDo[i - 1] && !elseFollows(i)) {
            lines.push_back(i - 1);
            lines.push_back(i);
            previousEndsInBegin = false;
            continue;
        }
        previousEndsInBegin = facts[i].opener;
    }
    return lines;
}

}  // namespace quillon
