#include "engine/usage_index.h"

#include "engine/identifier_runs.h"
#include "engine/text_utils.h"
#include "engine/word_search.h"

#include <algorithm>

namespace quillon {

void UsageIndex::Add(std::u16string_view text) {
    const std::size_t id = texts_.size();
    texts_.emplace_back(text);
    ForEachIdentifierRun(text, [&](std::size_t begin, std::size_t length) {
        std::vector<std::size_t>& ids = runs_[ToUpper(text.substr(begin, length))];
        if (ids.empty() || ids.back() != id) {
            ids.push_back(id);
        }
    });
}

bool UsageIndex::Uses(std::u16string_view name) const {
    if (name.empty()) {
        return false;
    }
    std::size_t runBegin = 0;
    std::size_t runLength = 0;
    bool found = false;
    ForEachIdentifierRun(name, [&](std::size_t begin, std::size_t length) {
        if (!found) {
            runBegin = begin;
            runLength = length;
            found = true;
        }
    });
    if (found && runBegin == 0 && runLength == name.size()) {
        return runs_.contains(ToUpper(name));
    }
    return SearchedUses(name);
}

bool UsageIndex::SearchedUses(std::u16string_view name) const {
    Verdict& verdict = verdicts_[ToUpper(name)];
    if (verdict.used || verdict.searched == texts_.size()) {
        return verdict.used;
    }
    // Every run of the name lies at a maximal run of any text it occurs in,
    // so the texts holding its rarest run are all that need a search. With
    // no run at all, every text does.
    const std::vector<std::size_t>* rarest = nullptr;
    bool missing = false;
    ForEachIdentifierRun(name, [&](std::size_t begin, std::size_t length) {
        const auto entry = runs_.find(ToUpper(name.substr(begin, length)));
        if (entry == runs_.end()) {
            missing = true;
        } else if (!rarest || entry->second.size() < rarest->size()) {
            rarest = &entry->second;
        }
    });
    const std::size_t from = verdict.searched;
    verdict.searched = texts_.size();
    if (missing) {
        return false;
    }
    const auto holds = [&](std::size_t id) { return FindWord(1, texts_[id], name) != 0; };
    if (rarest) {
        verdict.used = std::any_of(std::lower_bound(rarest->begin(), rarest->end(), from), rarest->end(), holds);
    } else {
        for (std::size_t id = from; id < texts_.size() && !verdict.used; ++id) {
            verdict.used = holds(id);
        }
    }
    return verdict.used;
}

}  // namespace quillon
