#include "engine/run_index.h"

#include "engine/identifier_runs.h"

namespace quillon {

std::span<const Key> RunIndex::Add(std::u16string_view text) {
    const std::size_t line = LineCount();
    ForEachHashedRun(text, [&](std::size_t begin, std::size_t length, std::uint32_t hash) {
        const Key key = keys_.Intern(text.substr(begin, length), hash);
        if (key == linesWith_.size()) {
            linesWith_.emplace_back();
        }
        // A run met again in the same line is already listed.
        std::vector<std::size_t>& lines = linesWith_[key];
        if (lines.empty() || lines.back() != line) {
            lines.push_back(line);
            lineKeys_.push_back(key);
        }
    });
    lineBegins_.push_back(lineKeys_.size());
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
