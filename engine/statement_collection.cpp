#include "engine/statement_collection.h"

#include "engine/line_facts.h"
#include "engine/text_utils.h"
#include "engine/usage_index.h"
#include "engine/word_search.h"

#include <algorithm>

namespace quillon {
namespace {

// Searched as plain text, not as words, letter case aside: any piece of it
// marks a control line. Upper-cased, so that an upper-cased word is searched.
constexpr std::u16string_view kUpperBlockKeywordText = u"THEN ELSE  FOR DO BEGIN END EXIT BREAK";
constexpr std::size_t kLongestKeyword = 5;

}  // namespace

bool IsControlLineWord(std::u16string_view lastWord) {
    // The last word holds no space, so it can only lie inside one of the
    // keywords, the longest of which has five letters.
    if (lastWord.empty() || lastWord.size() > kLongestKeyword) {
        return false;
    }
    // The letters compared without regard to case, as ContainsIgnoreCase
    // would, on an upper-cased copy.
    char16_t upper[kLongestKeyword];
    for (std::size_t i = 0; i < lastWord.size(); ++i) {
        upper[i] = UpperChar(lastWord[i]);
    }
    return kUpperBlockKeywordText.find(std::u16string_view(upper, lastWord.size())) != kNotFound;
}

StatementList CollectStatements(std::u16string_view text, std::u16string_view target) {
    RunIndex runs;
    return CollectStatements(text, target, runs);
}

StatementList CollectStatements(std::u16string_view text, std::u16string_view target, RunIndex& runs) {
    StatementList list;
    // At most one element per ';' and the target. Reserved at once: the list
    // of a long formula would otherwise be moved to ever larger blocks.
    list.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), u';')) + 2);
    list.emplace_back(target);
    UsageIndex used;
    used.Reserve(target.size() + text.size());
    used.Add(target);
    // Whether the statement after the current part in the source (the last
    // non-blank part walked) was dropped. A loop line ending in Do governs
    // that one statement: when it goes, the loop line goes with it, or the
    // loop would take the next collected statement as its body.
    bool nextDropped = false;
    std::u16string storage;
    ForEachPieceBackwards(text, u';', [&](std::u16string_view part) {
        const std::u16string_view joined = WithoutCrLf(part, storage);
        const std::u16string_view statement = TrimSpaces(joined);
        if (statement.empty()) {
            return;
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
    });
    runs = used.TakeRuns();
    return list;
}

}  // namespace quillon
