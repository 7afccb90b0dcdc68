/*
 * Takes FOR loops apart in a statement list, either one loop handed over as text entries or all
 * that qualify. CheckLoopBlock turns the entries back into indexed ones and leaves the verdict and
 * the blanking to CheckBlock. ResolveLoops starts a LoopResolver only when some line begins with
 * FOR.
 */
#include "engine/loop_blocks.h"

#include "engine/decimal_index.h"
#include "engine/line_facts.h"
#include "engine/loop_check.h"
#include "engine/loop_resolver.h"
#include "engine/text_utils.h"
#include "engine/word_search.h"

#include <algorithm>

namespace quillon {

bool CheckLoopBlock(StatementList& list, const LoopBlock& block) {
    // Every entry is its text, one space and its list index.
    Block entries;
    for (const std::u16string& entry : block) {
        const std::u16string_view trimmed = TrimRightSpaces(entry);
        // The last space is the separator, so "X := 1 12" is the text "X := 1" and index 12. A
        // malformed entry returns false before any line is blanked.
        const std::size_t space = trimmed.rfind(u' ');
        if (space == kNotFound) {
            return false;
        }
        const LineIndex index = ParseDecimal(trimmed.substr(space + 1));
        if (!index || *index >= list.size()) {
            return false;
        }
        entries.push_back(BlockEntry{*index, std::u16string_view(entry).substr(0, space), false});
    }
    // CheckBlock needs no run index or entry counts, so none are built.
    LoopLines lines(list, false);
    return CheckBlock(lines, entries).Resolved();
}

StatementList ResolveLoops(StatementList list, std::vector<LineFacts>& facts, std::optional<RunIndex>& runs,
                           ExtractionTrace* trace) {
    const bool anyLoopLine = std::any_of(facts.begin(), facts.end(), [](const LineFacts& f) { return f.loopLine; });
    if (anyLoopLine) {
        // Facts and index are moved out here, so both must be taken back before returning.
        LoopResolver resolver(list, std::move(facts), std::move(runs), trace);
        resolver.Run();
        facts = resolver.TakeFacts();
        runs = resolver.TakeRuns();
    }
    return list;
}

StatementList ResolveLoops(StatementList list) {
    bool anyLoopLine = false;
    for (const std::u16string& line : list) {
        anyLoopLine = anyLoopLine || EqualsUpper(EdgeWord(line, 0), u"FOR");
    }
    if (anyLoopLine) {
        LoopResolver(list).Run();
    }
    return list;
}

}  // namespace quillon
