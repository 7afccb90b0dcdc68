#pragma once
// Small integer keys for the upper-cased identifier runs of the list's lines.
// A name made of one run occurs as a whole word in a line exactly when the
// line has a maximal run equal to it, letter case aside, so the list passes
// compare keys instead of searching texts. Every run of any name lies at a
// maximal run of each line it occurs in, which narrows the lines a name
// made of several runs has to be searched in.

#include "engine/identifier_runs.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

using Key = std::uint32_t;
inline constexpr Key kNoKey = static_cast<Key>(-1);

class IdentifierKeys {
public:
    // The key of the run `run` (any case), or kNoKey when no line had it.
    Key Find(std::u16string_view run) const;
    Key Intern(std::u16string_view run);
    std::size_t size() const { return hashes_.size(); }

    // The keys of the distinct runs of `text`, new ones interned, sorted.
    std::vector<Key> InternRuns(std::u16string_view text);
    // The keys of every run of `text`, repeats included; kNoKey for a run no
    // line had.
    std::vector<Key> FindRuns(std::u16string_view text) const;
    // Calls `visit(key)` for the key of every run of `text` in order, as
    // FindRuns gives them; stops when `visit` returns false.
    template <typename Visit>
    void VisitRuns(std::u16string_view text, Visit&& visit) const;

private:
    // Open addressing over the upper-cased runs, kept one after another in
    // `chars_`: looking a run up neither allocates nor upper-cases a copy.
    struct Slot {
        Key key = kNoKey;
        std::uint32_t hash = 0;
    };

    std::uint32_t SlotOf(std::u16string_view run, std::uint32_t hash) const;
    bool Equals(Key key, std::u16string_view run) const;
    void Grow();

    std::u16string chars_;
    std::vector<std::uint32_t> begins_{0};  // key k spans [begins_[k], begins_[k + 1])
    std::vector<std::uint32_t> hashes_;
    std::vector<Slot> slots_ = std::vector<Slot>(64);
};

template <typename Visit>
void IdentifierKeys::VisitRuns(std::u16string_view text, Visit&& visit) const {
    bool going = true;
    ForEachIdentifierRun(text, [&](std::size_t begin, std::size_t length) {
        going = going && visit(Find(text.substr(begin, length)));
    });
}

}  // namespace quillon
