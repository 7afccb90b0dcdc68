#pragma once
// The verdict on one loop. CheckBlock follows the block entry by entry, with
// the End tags written out; CheckLoopBlock gives it the block it was handed,
// and ResolveLoops the blocks of the few loops its counting path does not
// answer (see loop_resolver.h).

#include "engine/count_tree.h"
#include "engine/decimal_index.h"
#include "engine/extraction_trace.h"
#include "engine/line_facts.h"
#include "engine/run_index.h"
#include "engine/statement_list.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// The list under loop analysis, with the facts of every line kept current
// as lines are blanked, and the nearest non-empty line on either side.
class LoopLines {
public:
    // With `indexLines`, the identifier runs of the lines are indexed and
    // the lines are counted by kind, for the counting path.
    LoopLines(StatementList& list, bool indexLines);
    // With the facts of the list's lines (FactsOfLines) given.
    LoopLines(StatementList& list, bool indexLines, std::vector<LineFacts> facts);
    // And with the run index of the list's lines given.
    LoopLines(StatementList& list, bool indexLines, std::vector<LineFacts> facts, std::optional<RunIndex> runs);
    // The facts, current with the blanked lines, and (with `indexLines`) the
    // run index of the lines as they came; the object is done with.
    std::vector<LineFacts> TakeFacts() { return std::move(facts_); }
    RunIndex TakeRuns() { return std::move(runs_); }

    // Blanked lines are handed to `trace`, with the rule that took them.
    void SetTrace(ExtractionTrace* trace) { trace_ = trace; }

    std::size_t size() const { return list_.size(); }
    const std::u16string& Text(std::size_t i) const { return list_[i]; }
    const LineFacts& Facts(std::size_t i) const { return facts_[i]; }

    LineIndex NextNonEmpty(std::size_t i) const;
    LineIndex PreviousNonEmpty(std::size_t i) const;

    // Blanks line i, taken out by `by` (`with`: the loop line).
    void Blank(std::size_t i, RemovedBy by, std::size_t with);
    // How many Begin entries and closing entries have been blanked so far.
    std::size_t BlankedBrackets() const { return blankedBrackets_; }

    // Only with `indexLines`:
    // The lines that can hold `name`, as the list came (see run_index.h).
    CandidateLines Candidates(std::u16string_view name) const { return runs_.Candidates(name); }
    const RunIndex& Runs() const { return runs_; }
    const CountTree& BeginEntries() const { return beginEntries_; }
    const CountTree& EndEntries() const { return endEntries_; }
    const CountTree& BreakEntries() const { return breakEntries_; }
    // Begin entries whose tag would change more than a For_End test, or
    // that the body text leaves out as Break entries.
    const CountTree& OddBeginEntries() const { return oddBeginEntries_; }
    // These two read the line's text, so they are asked of lines that
    // still stand (and are as they came).
    // The tag of a Begin entry (its first word, upper-cased) ends in FOR.
    bool TagEndsInFor(std::size_t i) const;
    // The line starts with End, which a tag ending in FOR makes For_End.
    bool StartsWithEnd(std::size_t i) const;

private:
    std::size_t Find(std::vector<std::uint32_t>& parent, std::size_t i) const;
    // Whether a standing line is counted in OddBeginEntries.
    bool OddBegin(std::size_t i) const;

    StatementList& list_;
    std::vector<LineFacts> facts_;
    // Union-find over blanked lines: each points towards the nearest
    // non-empty line at or before it (`before_`, shifted by one so that 0
    // means none) and at or after it (`after_`, size() meaning none). List
    // lines are numbered far below 2^32.
    mutable std::vector<std::uint32_t> before_;
    mutable std::vector<std::uint32_t> after_;
    std::size_t blankedBrackets_ = 0;
    ExtractionTrace* trace_ = nullptr;

    bool indexed_;
    RunIndex runs_;
    CountTree beginEntries_;
    CountTree endEntries_;
    CountTree breakEntries_;
    CountTree oddBeginEntries_;
};

// One entry of a loop's block: the list line it stands for and its text in
// the block without the index, which is the line itself unless End tags were
// put in front of it.
struct BlockEntry {
    std::size_t index;
    std::u16string_view text;
    bool ownLine;  // `text` is the list's line, whose facts apply
};

using Block = std::vector<BlockEntry>;

LineFacts EntryFacts(const LoopLines& lines, const BlockEntry& entry);

// The loop variable: from the 4th character of the loop line up to before
// its first '=', trimmed (possibly empty); nothing without '='.
std::optional<std::u16string_view> LoopVariable(std::u16string_view loopLine);

// A verdict on one loop, with the line it rests on (see LoopVerdict).
struct LoopOutcome {
    LoopVerdict verdict = LoopVerdict::Resolved;
    LineIndex line;

    bool Resolved() const { return verdict == LoopVerdict::Resolved; }
};

// Blanks the loop line, the block's last line unless the loop is over a
// single statement, and the Break line if there is one; a verdict against,
// with nothing blanked, when blanking that Break would cut a construct
// apart.
LoopOutcome ResolveLoop(LoopLines& lines, std::size_t loopLine, std::size_t lastLine, bool singleStatement,
                        LineIndex breakLine);

// Which Break of a block of `size` entries belongs to the loop: the lowest
// one, unless the End of a nested loop (a For_End entry) lies below it; then
// the first one from the top, unless a nested loop line comes first, in
// which case the loop goes without a Break. A loop over one statement counts
// its own level as one For_End. `forEnd(k)` is asked once for each entry,
// from the last one up, so it may keep count as the walk goes.
struct OwnBreak {
    bool decided = false;
    std::optional<std::size_t> entry;  // the Break entry to blank with the loop
};

template <typename ForEnd, typename BreakEntry, typename LoopLine>
OwnBreak ChooseOwnBreak(std::size_t size, bool singleStatement, ForEnd&& forEnd, BreakEntry&& breakEntry,
                        LoopLine&& loopLine) {
    std::size_t forEnds = singleStatement ? 1 : 0;
    for (std::size_t k = size; k-- > 0;) {
        forEnds += forEnd(k) ? 1 : 0;
        if (breakEntry(k) && forEnds < 2) {
            return OwnBreak{true, k};
        }
        if (forEnds >= 2) {
            std::size_t loopLines = 0;
            for (std::size_t forward = 0; forward < size; ++forward) {
                loopLines += loopLine(forward) ? 1 : 0;
                if (breakEntry(forward) && loopLines < 2) {
                    return OwnBreak{true, forward};
                }
                if (loopLines >= 2) {
                    return OwnBreak{true, std::nullopt};
                }
            }
            return OwnBreak{};
        }
    }
    return OwnBreak{};
}

// Decides the loop whose block this is (entry 0 the loop line) and resolves
// it when its variable is no longer used.
LoopOutcome CheckBlock(LoopLines& lines, const Block& block);

}  // namespace quillon
