#pragma once
// Small integer keys for the upper-cased identifier runs of the list's lines.
// A name made of one run occurs as a whole word in a line exactly when the
// line has a maximal run equal to it, letter case aside, so the list passes
// compare keys instead of searching texts. Every run of any name lies at a
// maximal run of each line it occurs in, which narrows the lines a name
// made of several runs has to be searched in.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillon {

using Key = std::uint32_t;
inline constexpr Key kNoKey = static_cast<Key>(-1);

class IdentifierKeys {
public:
    // The key of the run `run` (any case), or kNoKey when no line had it.
    Key Find(std::u16string_view run) const;
    Key Intern(std::u16string_view run);
    std::size_t size() const { return keys_.size(); }

    // The keys of the distinct runs of `text`, new ones interned, sorted.
    std::vector<Key> InternRuns(std::u16string_view text);
    // The keys of every run of `text`, repeats included; kNoKey for a run no
    // line had.
    std::vector<Key> FindRuns(std::u16string_view text) const;

private:
    std::u16string& Upper(std::u16string_view run) const;

    std::unordered_map<std::u16string, Key> keys_;
    mutable std::u16string scratch_;
};

}  // namespace quillon
