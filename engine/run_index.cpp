/*
 * Builds the index from identifier runs to the lines that hold them, and narrows a name to the
 * lines it can occur in. The whole-list constructors turn each line's runs into keys, let Note
 * list each key once per line and count its lines, then have Pack lay out the line lists from
 * those counts. Add grows an index one line at a time instead.
 */
#include "engine/run_index.h"

#include "engine/identifier_runs.h"

namespace quillon {

RunIndex::RunIndex(const StatementList& lines)
    : RunIndex(lines.size(), [&](std::size_t line) { return std::u16string_view(lines[line]); }) {}

RunIndex::RunIndex(std::size_t count, const std::function<std::u16string_view(std::size_t)>& textOf)
    : packed_(true) {
    // The line each run was last met in, shifted by one (0: none), so that a
    // run met again in the same line is listed once.
    std::vector<std::uint32_t> lastLine;
    std::vector<std::uint32_t> counts;
    for (std::size_t line = 0; line < count; ++line) {
        const std::u16string_view text = textOf(line);
        ForEachHashedRun(text, [&](std::size_t begin, std::size_t length, std::uint32_t hash) {
            const Key key = keys_.Intern(text.substr(begin, length), hash);
            Note(key, line, lastLine, counts);
        });
        // Pushed even for a line without runs, which gets an empty range; lineBegins_ starts with
        // a 0, so it holds one entry more than there are lines.
        lineBegins_.push_back(static_cast<std::uint32_t>(lineKeys_.size()));
    }
    Pack(counts);
}

void RunIndex::Note(Key key, std::size_t line, std::vector<std::uint32_t>& lastLine,
                    std::vector<std::uint32_t>& counts) {
    // Keys have to arrive numbered from 0 without gaps: a new one then equals the table size, and
    // one push makes its place.
    if (key == lastLine.size()) {
        lastLine.push_back(0);
        counts.push_back(0);
    }
    if (lastLine[key] != line + 1) {
        lastLine[key] = static_cast<std::uint32_t>(line + 1);
        ++counts[key];
        lineKeys_.push_back(key);
    }
}

void RunIndex::Pack(const std::vector<std::uint32_t>& counts) {
    packedBegins_.assign(counts.size() + 1, 0);
    for (std::size_t key = 0; key < counts.size(); ++key) {
        packedBegins_[key + 1] = packedBegins_[key] + counts[key];
    }
    packedLines_.resize(lineKeys_.size());
    // The next free place of each run: counts {2, 1} give begins {0, 2, 3} and next {0, 2}.
    // Walking the lines upwards leaves each run's list ascending, as FirstLineFrom needs.
    std::vector<std::uint32_t> next(packedBegins_.begin(), packedBegins_.end() - 1);
    for (std::size_t line = 0; line < LineCount(); ++line) {
        for (const Key key : KeysOf(line)) {
            packedLines_[next[key]++] = static_cast<LineNumber>(line);
        }
    }
}

RunIndex::RunIndex(const RunIndex& parts, std::span<const std::size_t> lineEnds) : packed_(true) {
    // A joined line's runs are those of its parts, in the same order, so the
    // keys come in the order the text walk would meet them.
    std::vector<Key> keyOf(parts.KeyCount(), kNoKey);
    std::vector<std::uint32_t> lastLine;
    std::vector<std::uint32_t> counts;
    std::size_t taken = 0;
    for (std::size_t line = 0; line < lineEnds.size(); ++line) {
        for (; taken < lineEnds[line]; ++taken) {
            for (const Key partKey : parts.KeysOf(parts.LineCount() - 1 - taken)) {
                Key& key = keyOf[partKey];
                if (key == kNoKey) {
                    key = keys_.AddNew(parts.Keys().Upper(partKey), parts.Keys().HashOf(partKey));
                }
                Note(key, line, lastLine, counts);
            }
        }
        lineBegins_.push_back(static_cast<std::uint32_t>(lineKeys_.size()));
    }
    Pack(counts);
}

std::span<const Key> RunIndex::Add(std::u16string_view text) {
    const LineNumber line = static_cast<LineNumber>(LineCount());
    ForEachHashedRun(text, [&](std::size_t begin, std::size_t length, std::uint32_t hash) {
        const Key key = keys_.Intern(text.substr(begin, length), hash);
        if (key == firstLine_.size()) {
            firstLine_.push_back(line);
            lastLine_.push_back(line);
            linesWith_.emplace_back();
            lineKeys_.push_back(key);
            return;
        }
        // A run met again in the same line is already listed.
        if (lastLine_[key] == line) {
            return;
        }
        std::vector<LineNumber>& lines = linesWith_[key];
        if (lines.empty()) {
            lines.push_back(firstLine_[key]);
        }
        lines.push_back(line);
        lastLine_[key] = line;
        lineKeys_.push_back(key);
    });
    lineBegins_.push_back(static_cast<std::uint32_t>(lineKeys_.size()));
    // A view into lineKeys_, which the next Add may reallocate.
    return KeysOf(line);
}

CandidateLines RunIndex::Candidates(std::u16string_view name) const {
    CandidateLines candidates;
    keys_.VisitRuns(name, [&](Key run) {
        if (run == kNoKey) {
            candidates = CandidateLines{.none = true, .lines = std::nullopt, .exact = false};
            return false;
        }
        // For runs held by 40 and 3 lines, the 3 are kept; on a tie the earlier run stays.
        if (!candidates.lines || LinesWith(run).size() < candidates.lines->size()) {
            candidates.lines = LinesWith(run);
        }
        return true;
    });
    // With several runs, a line may hold the rarest without the whole name, so its text still has
    // to be searched.
    candidates.exact = !candidates.none && candidates.lines && IsSingleRun(name);
    return candidates;
}

}  // namespace quillon
