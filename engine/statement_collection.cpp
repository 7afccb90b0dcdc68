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

}  // namespace quillon
