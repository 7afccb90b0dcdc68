#include "engine/extractor.h"

#include "engine/block_cleanup.h"
#include "engine/comments.h"
#include "engine/conditionals.h"
#include "engine/control_lines.h"
#include "engine/dependency_slice.h"
#include "engine/input_pruning.h"
#include "engine/keyword_semicolons.h"
#include "engine/loop_blocks.h"
#include "engine/word_search.h"

namespace quillon {
namespace {

// Keeps the target's text in the result even when every element was removed.
void KeepTarget(StatementList& list, std::u16string_view target) {
    if (list.empty()) {
        list.emplace_back(target);
    }
}

}  // namespace

std::u16string ExtractIndicator(std::u16string_view source, std::u16string_view target) {
    std::u16string text = StripComments(source);
    text = WrapConditionals(text);
    text = ToggleKeywordSemicolons(text, true, true);

    StatementList list = CollectStatements(text, target);
    list = JoinControlLines(list);

    if (FindWord(1, text, u"begin") != 0) {
        list = ResolveLoops(std::move(list));
        while (true) {
            list = DropEmptyBlocks(std::move(list));
            list = SliceDependencies(list);
            const bool removed = CompactStatements(list);
            if (list.empty()) {
                KeepTarget(list, target);
                break;
            }
            if (!removed) {
                break;
            }
        }
    }

    list = PruneInputs(std::move(list));
    CompactStatements(list);
    KeepTarget(list, target);

    return ToggleKeywordSemicolons(IndentStatements(list), false, false);
}

}  // namespace quillon
