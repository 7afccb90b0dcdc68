#include "engine/run_index.h"

#include "engine/identifier_runs.h"

#include <algorithm>

namespace quillon {

std::span<const Key> RunIndex::Add(std::u16string_view text) {
    const std::size_t line = LineCount();
    const std::size_t first = lineKeys_.size();
    ForEachIdentifierRun(text, [&](std::size_t begin, std::size_t length) {
        lineKeys_.push_back(keys_.Intern(text.substr(begin, length)));
    });
    std::sort(lineKeys_.begin() + static_cast<std::ptrdiff_t>(first), lineKeys_.end());
    lineKeys_.erase(std::unique(lineKeys_.begin() + static_cast<std::ptrdiff_t>(first), lineKeys_.end()),
                    lineKeys_.end());
    lineBegins_.push_back(lineKeys_.size());
    linesWith_.resize(keys_.size());
    for (std::size_t k = first; k < lineKeys_.size(); ++k) {
        linesWith_[lineKeys_[k]].push_back(line);
    }
    return KeysOf(line);
}

CandidateLines RunIndex::Candidates(std::u16string_view name) const {
    CandidateLines candidates;
    keys_.VisitRuns(name, [&](Key run) {
        if (run == kNoKey) {
            candidates = CandidateLines{.none = true};
            return false;
        }
        if (candidates.lines == nullptr || linesWith_[run].size() < candidates.lines->size()) {
            candidates.lines = &linesWith_[run];
        }
        return true;
    });
    candidates.exact = !candidates.none && candidates.lines != nullptr && IsSingleRun(name);
    return candidates;
}

}  // namespace quillon
