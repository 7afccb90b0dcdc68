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

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quillon {

class UsageIndex {
public:
    // Room for texts of `characters` characters in all, added later.
    void Reserve(std::size_t characters) { texts_.reserve(characters); }
    void Add(std::u16string_view text);
    bool Uses(std::u16string_view name) const;
    // The run index of the added texts, line k the k-th text; the object is
    // done with.
    RunIndex TakeRuns() { return std::move(runs_); }

private:
    // For a name confirmed by search: the texts before `searched` are done,
    // and whether one of them held it.
    struct Verdict {
        std::size_t searched = 0;
        bool used = false;
    };

    std::u16string_view Text(std::size_t id) const {
        return std::u16string_view(texts_).substr(textBegins_[id], textBegins_[id + 1] - textBegins_[id]);
    }

    // The texts one after another, text `id` from textBegins_[id].
    std::u16string texts_;
    std::vector<std::size_t> textBegins_{0};
    RunIndex runs_;
    mutable std::unordered_map<std::u16string, Verdict> verdicts_;
};

}  // namespace quillon
