#pragma once
// Answers "does this name occur as a whole word (FindWord from position 1)
// in any of the added texts?" without rescanning every text for every name.
//
// The texts are indexed by their identifier runs (see run_index.h): a name
// that is one run is answered from the index alone, any other name is
// confirmed with FindWord on its candidate texts. Such a verdict is
// remembered, so a name asked again (a pasted block repeated many times) is
// searched for only in the texts added since.

#include "engine/run_index.h"
#include "engine/statement_list.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quillon {

class UsageIndex {
public:
    // Over the texts of `texts`, text k being texts[k]. The list may grow
    // (and so move its texts) between the calls; an indexed text must stay
    // as it is.
    explicit UsageIndex(const StatementList& texts) : texts_(texts) {}
    // Indexes the list's next text, the first one not indexed yet.
    void AddNext();
    bool Uses(std::u16string_view name) const;
    // The run index of the indexed texts, line k the k-th text; the object
    // is done with.
    RunIndex TakeRuns() { return std::move(runs_); }
    // How many texts were searched with FindWord: a name of one run is
    // answered from the index alone, so only other names add to it.
    std::size_t SearchedTexts() const { return searchedTexts_; }

private:
    // For a name confirmed by search: the texts before `searched` are done,
    // and whether one of them held it.
    struct Verdict {
        std::size_t searched = 0;
        bool used = false;
    };

    // Uses, from the index and the kept verdicts.
    bool UsesByIndex(std::u16string_view name) const;

    const StatementList& texts_;
    RunIndex runs_;
    mutable std::u16string lastUsed_;
    mutable std::unordered_map<std::u16string, Verdict> verdicts_;
    mutable std::size_t searchedTexts_ = 0;
};

}  // namespace quillon
