/*
 * Reduces a source text to the statements kept for a target text and returns them indented. The
 * text passes run first because statements are collected from their output. After that the work is
 * done on one list, where the reducing passes blank elements and CompactStatements then takes the
 * blanks out.
 */
#include "tests/engine/reference/extract_reference.h"

#include "engine/extractor.h"
#include "tests/engine/reference/control_lines_reference.h"
#include "tests/engine/reference/list_passes_reference.h"
#include "tests/engine/reference/text_passes_reference.h"
#include "tests/engine/reference/word_search_reference.h"

namespace quillon::reference {

std::u16string ExtractIndicator(std::u16string_view source, std::u16string_view target) {
    std::u16string text = StripComments(source);
    text = WrapConditionals(text);
    text = ToggleKeywordSemicolons(text, true, true);

    StatementList list = quillon::CollectStatements(text, target);
    list = JoinControlLines(list);

    if (FindWord(1, text, u"begin") != 0) {
        list = ResolveLoops(list);
        while (true) {
            list = DropEmptyBlocks(list);
            list = SliceDependencies(list);
            // True only when the list got shorter, so the loop must end. Another round is needed
            // because slicing can empty a block that only the next DropEmptyBlocks can remove.
            const bool removed = CompactStatements(list);
            // Nothing left: the target text comes back on its own.
            if (list.empty()) {
                list.emplace_back(target);
                break;
            }
            if (!removed) {
                break;
            }
        }
    }

    list = PruneInputs(list);
    CompactStatements(list);
    if (list.empty()) {
        list.emplace_back(target);
    }
    return ToggleKeywordSemicolons(quillon::IndentStatements(list), false, false);
}

}  // namespace quillon::reference
