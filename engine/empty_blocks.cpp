#include "engine/empty_blocks.h"

#include "engine/line_facts.h"
#include "engine/text_utils.h"
#include "engine/word_search.h"

namespace quillon {

std::vector<std::size_t> EmptyPairLines(const StatementList& list) {
    const std::size_t n = list.size();
    // Both looked up as the list stands before the walk: the walk only
    // empties pairs, and a pair that sits right after a line ending in Do is
    // never emptied, so neither answer changes on the way.
    std::vector<bool> elseFollows(n);
    bool nextIsElse = false;
    for (std::size_t i = n; i-- > 0;) {
        elseFollows[i] = nextIsElse;
        if (!list[i].empty()) {
            nextIsElse = EqualsUpper(EdgeWord(list[i], 0), u"ELSE");
        }
    }
    const std::vector<bool> followsDo = FollowsDoLine(list);

    std::vector<std::size_t> lines;
    bool previousEndsInBegin = false;
    for (std::size_t i = 0; i < n; ++i) {
        // The target line, an empty Then block before its Else block, and a
        // block that is the statement of a loop stay.
        if (previousEndsInBegin && EqualsUpper(list[i], u"END") && i + 1 != n && !elseFollows[i] &&
            !followsDo[i - 1]) {
            lines.push_back(i - 1);
            lines.push_back(i);
            previousEndsInBegin = false;
            continue;
        }
        previousEndsInBegin = EqualsUpper(EdgeWord(list[i], 1), u"BEGIN");
    }
    return lines;
}

}  // namespace quillon
