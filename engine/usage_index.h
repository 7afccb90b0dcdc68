#pragma once
// Answers "does this name occur as a whole word (FindWord from position 1)
// in any of the added texts?" without rescanning every text for every name.
//
// A whole-word occurrence of a name always covers, at the place of each of
// the name's runs of identifier characters, a maximal identifier run of the
// text equal to it. So the texts are indexed by their maximal identifier
// runs, upper-cased; a name that is one such run is answered from the index
// alone, any other name is confirmed with FindWord on the texts that hold its
// rarest run. Such a verdict is remembered, so a name asked again (a pasted
// block repeated many times) is searched for only in the texts added since.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillon {

class UsageIndex {
public:
    void Add(std::u16string_view text);
    bool Uses(std::u16string_view name) const;

private:
    // For a name confirmed by search: the texts before `searched` are done,
    // and whether one of them held it.
    struct Verdict {
        std::size_t searched = 0;
        bool used = false;
    };

    bool SearchedUses(std::u16string_view name) const;

    std::vector<std::u16string> texts_;
    std::unordered_map<std::u16string, std::vector<std::size_t>> runs_;
    mutable std::unordered_map<std::u16string, Verdict> verdicts_;
};

}  // namespace quillon
