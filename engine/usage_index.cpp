/*
 * Answers lookups cheapest first: the last name found, then the run index alone, then a search of
 * candidate texts whose progress is kept per name.
 */
#include "engine/usage_index.h"

#include "engine/text_utils.h"

namespace quillon {

// The line count doubles as the next text's position, so the list must already hold that text.
void UsageIndex::AddNext() { runs_.Add(texts_[runs_.LineCount()]); }

bool UsageIndex::Uses(std::u16string_view name) const {
    if (name.empty()) {
        return false;
    }
    // Texts are only ever added, so a name once used stays used; an
    // accumulator's name is asked for statement after statement.
    if (name == lastUsed_) {
        return true;
    }
    const bool used = UsesByIndex(name);
    if (used) {
        lastUsed_.assign(name);
    }
    return used;
}

bool UsageIndex::UsesByIndex(std::u16string_view name) const {
    const CandidateLines candidates = runs_.Candidates(name);
    if (candidates.none || candidates.exact) {
        return candidates.exact;
    }
    // Keyed in upper case, so spellings differing only in letter case share one verdict.
    Verdict& verdict = verdicts_[ToUpper(name)];
    if (verdict.used || verdict.searched == runs_.LineCount()) {
        return verdict.used;
    }
    // With 5 texts searched and 8 indexed, only texts 5 to 7 are left to search.
    const std::size_t from = verdict.searched;
    verdict.searched = runs_.LineCount();
    verdict.used = runs_
                       .FirstHolder(name, candidates, from, runs_.LineCount(),
                                    [&](std::size_t id) -> std::u16string_view {
                                        ++searchedTexts_;
                                        return texts_[id];
                                    })
                       .has_value();
    return verdict.used;
}

}  // namespace quillon
