#include "engine/statement_collection.h"

#include "engine/line_facts.h"
#include "engine/text_utils.h"
#include "engine/usage_index.h"
#include "engine/word_search.h"

namespace quillon {
namespace {

// Searched as plain text, not as words: any piece of it marks a control line.
constexpr std::u16string_view kBlockKeywordText = u"Then Else  For Do Begin End Exit Break";

}  // namespace

bool IsControlLineWord(std::u16string_view lastWord) {
    // The last word holds no space, so it can only lie inside one of the
    // keywords, the longest of which has five letters.
    return !lastWord.empty() && lastWord.size() <= 5 && ContainsIgnoreCase(kBlockKeywordText, lastWord);
}

StatementList CollectStatements(std::u16string_view text, std::u16string_view target) {
    StatementList list{std::u16string(target)};
    UsageIndex used;
    used.Reserve(target.size() + text.size());
    used.Add(target);
    // Whether the statement after the current part in the source (the last
    // non-blank part walked) was dropped. A loop line ending in Do governs
    // that one statement: when it goes, the loop line goes with it, or the
    // loop would take the next collected statement as its body.
    bool nextDropped = false;
    const std::vector<std::u16string_view> parts = SplitAt(text, u';');
    std::u16string joined;
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        RemoveCrLf(*part, joined);
        const std::u16string_view statement = TrimSpaces(joined);
        if (statement.empty()) {
            continue;
        }
        const std::u16string_view lastWord = EdgeWord(joined, 1);
        bool collect = false;
        if (IsControlLineWord(lastWord)) {
            collect = !(nextDropped && EqualsUpper(lastWord, u"DO"));
        } else if (const std::optional<std::u16string_view> name = StatementName(statement)) {
            collect = IsDeclarationName(*name) || used.Uses(*name);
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
