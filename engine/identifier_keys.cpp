#include "engine/identifier_keys.h"

#include "engine/identifier_runs.h"

#include <algorithm>

namespace quillon {

std::u16string& IdentifierKeys::Upper(std::u16string_view run) const {
    scratch_.assign(run);
    for (char16_t& c : scratch_) {
        c = UpperChar(c);
    }
    return scratch_;
}

Key IdentifierKeys::Find(std::u16string_view run) const {
    const auto found = keys_.find(Upper(run));
    return found == keys_.end() ? kNoKey : found->second;
}

Key IdentifierKeys::Intern(std::u16string_view run) {
    const auto [entry, inserted] = keys_.try_emplace(Upper(run), static_cast<Key>(keys_.size()));
    return entry->second;
}

std::vector<Key> IdentifierKeys::InternRuns(std::u16string_view text) {
    std::vector<Key> keys;
    ForEachIdentifierRun(text, [&](std::size_t begin, std::size_t length) {
        keys.push_back(Intern(text.substr(begin, length)));
    });
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

std::vector<Key> IdentifierKeys::FindRuns(std::u16string_view text) const {
    std::vector<Key> keys;
    ForEachIdentifierRun(text, [&](std::size_t begin, std::size_t length) {
        keys.push_back(Find(text.substr(begin, length)));
    });
    return keys;
}

}  // namespace quillon
