#include "engine/extractor.h"

#include "engine/block_cleanup.h"
#include "engine/comments.h"
#include "engine/conditionals.h"
#include "engine/control_lines.h"
#include "engine/dependency_slice.h"
#include "engine/input_pruning.h"
#include "engine/keyword_semicolons.h"
#include "engine/loop_blocks.h"
#include "engine/text_utils.h"
#include "engine/usage_index.h"
#include "engine/word_search.h"

namespace quillon {
namespace {

// Searched as plain text, not as words: any piece of it marks a control line.
constexpr std::u16string_view kBlockKeywordText = u"Then Else  For Do Begin End Exit Break";

bool IsDeclarationHead(std::u16string_view head) {
    return EqualsUpper(head, u"INPUT") || EqualsUpper(head, u"VARIABLE");
}

// The defined name: the text before the first ':', trimmed, cut before the
// first '[' (not trimmed again).
std::u16string_view StatementHead(std::u16string_view statement, std::size_t colon) {
    std::u16string_view head = TrimSpaces(statement.substr(0, colon));
    const std::size_t bracket = head.find(u'[');
    return bracket == kNotFound ? head : head.substr(0, bracket);
}

// Keeps the target's text in the result even when every element was removed.
void KeepTarget(StatementList& list, std::u16string_view target) {
    if (list.empty()) {
        list.emplace_back(target);
    }
}

}  // namespace

StatementList CollectStatements(std::u16string_view text, std::u16string_view target) {
    StatementList list{std::u16string(target)};
    UsageIndex used;
    used.Add(target);
    const std::vector<std::u16string_view> parts = SplitAt(text, u';');
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        const std::u16string joined = RemoveCrLf(*part);
        const std::u16string_view statement = TrimSpaces(joined);
        const std::u16string_view lastWord = EdgeWord(joined, 1);
        if (!lastWord.empty() && ContainsIgnoreCase(kBlockKeywordText, lastWord)) {
            list.emplace_back(statement);
            used.Add(statement);
            continue;
        }
        const std::size_t colon = statement.find(u':');
        if (colon == kNotFound) {
            continue;
        }
        const std::u16string_view head = StatementHead(statement, colon);
        if (IsDeclarationHead(head) || used.Uses(head)) {
            list.emplace_back(statement);
            used.Add(statement);
        }
    }
    return list;
}

std::u16string IndentStatements(const StatementList& list) {
    std::u16string out;
    std::u16string indent;
    int runCount = 0;
    bool previousHasBegin = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::u16string& element = list[i];
        const bool hasBegin = FindWord(1, element, u"begin") != 0;
        if (!EqualsUpper(element, u"END") && (previousHasBegin || hasBegin)) {
            ++runCount;
            if (runCount > 1) {
                indent.push_back(u'\t');
            }
        } else {
            runCount = 0;
        }
        if (!previousHasBegin && FindWord(1, element, u"end") != 0) {
            runCount = 0;
            if (!indent.empty()) {
                indent.pop_back();
            }
        }
        if (!element.empty()) {
            out += indent;
            if (i + 1 == list.size()) {
                out += element;
            } else {
                out += TrimSpaces(element);
                out += u";\r\n";
            }
        }
        previousHasBegin = hasBegin;
    }
    return out;
}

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
