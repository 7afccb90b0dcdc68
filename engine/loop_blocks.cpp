#include "engine/loop_blocks.h"

#include "engine/loop_check.h"
#include "engine/loop_resolver.h"
#include "engine/text_utils.h"
#include "engine/word_search.h"

namespace quillon {

bool CheckLoopBlock(StatementList& list, const LoopBlock& block) {
    // Every entry is its text, one space and its list index.
    Block entries;
    for (const std::u16string& entry : block) {
        const std::u16string_view trimmed = TrimRightSpaces(entry);
        const std::size_t space = trimmed.rfind(u' ');
        if (space == kNotFound) {
            return false;
        }
        const std::u16string_view number = trimmed.substr(space + 1);
        if (number.empty() || number.size() > 18) {
            return false;
        }
        std::size_t index = 0;
        for (const char16_t c : number) {
            if (c < u'0' || c > u'9') {
                return false;
            }
            index = index * 10 + static_cast<std::size_t>(c - u'0');
        }
        if (index >= list.size()) {
            return false;
        }
        entries.push_back(BlockEntry{index, std::u16string_view(entry).substr(0, space), false});
    }
    LoopLines lines(list, false);
    return CheckBlock(lines, entries);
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
