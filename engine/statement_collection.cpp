#include "engine/extractor.h"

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

}  // namespace

bool IsControlLineWord(std::u16string_view lastWord) {
    return !lastWord.empty() && ContainsIgnoreCase(kBlockKeywordText, lastWord);
}

StatementList CollectStatements(std::u16string_view text, std::u16string_view target) {
    StatementList list{std::u16string(target)};
    UsageIndex used;
    used.Add(target);
    // Whether the statement after the current part in the source (the last
    // non-blank part walked) was dropped. A loop line ending in Do governs
    // that one statement: when it goes, the loop line goes with it, or the
    // loop would take the next collected statement as its body.
    bool nextDropped = false;
    const std::vector<std::u16string_view> parts = SplitAt(text, u';');
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        const std::u16string joined = RemoveCrLf(*part);
        const std::u16string_view statement = TrimSpaces(joined);
        if (statement.empty()) {
            continue;
        }
        const std::u16string_view lastWord = EdgeWord(joined, 1);
        bool collect = false;
        if (IsControlLineWord(lastWord)) {
            collect = !(nextDropped && EqualsUpper(lastWord, u"DO"));
        } else if (const std::size_t colon = statement.find(u':'); colon != kNotFound) {
            const std::u16string_view head = StatementHead(statement, colon);
            collect = IsDeclarationHead(head) || used.Uses(head);
        }
        if (collect) {
            list.emplace_back(statement);
            used.Add(statement);
        }
        nextDropped = !collect;
    }
    return list;
}

}  // namespace quillon
