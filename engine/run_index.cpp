#include "engine/run_index.h"

#include "engine/identifier_runs.h"

namespace quillon {

const std::vector<Key>& RunIndex::Add(std::u16string_view text) {
    const std::size_t line = keysOf_.size();
    keysOf_.push_back(keys_.InternRuns(text));
    linesWith_.resize(keys_.size());
    for (const Key key : keysOf_.back()) {
        linesWith_[key].push_back(line);
    }
    return keysOf_.back();
}

CandidateLines RunIndex::Candidates(std::u16string_view name) const {
    CandidateLines candidates;
    for (const Key run : keys_.FindRuns(name)) {
        if (run == kNoKey) {
            return CandidateLines{.none = true};
        }
        if (candidates.lines == nullptr || linesWith_[run].size() < candidates.lines->size()) {
            candidates.lines = &linesWith_[run];
        }
    }
    candidates.exact = candidates.lines != nullptr && IsSingleRun(name);
    return candidates;
}

}  // namespace quillon
