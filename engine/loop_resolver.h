#pragma once
// ResolveLoops over a whole list. Each verdict depends only on the list as
// it stands and the loop line, and resolving a loop blanks nothing before
// its own line, so each loop line is visited once, in order.
//
// A loop is answered by counting where it can be: the block's extent comes
// from tables of matching lines, the Break count and the End tags from
// counting trees over the lines, and the variable is looked up among the
// body's identifier runs. Blocks whose tags could change more than a For_End
// test, bodies with fewer End entries than Begin entries, and variables with
// spaces, underscores or no identifier run go the entry-by-entry way.

#include "engine/loop_check.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

class LoopResolver {
public:
    explicit LoopResolver(StatementList& list);
    // With `trace`, each loop line's verdict and every blanked line go there.
    LoopResolver(StatementList& list, std::vector<LineFacts> facts, std::optional<RunIndex> runs = std::nullopt,
                 ExtractionTrace* trace = nullptr);
    void Run();
    // The lines' facts after Run, blanked lines included, and the run index
    // of the lines as they came.
    std::vector<LineFacts> TakeFacts() { return lines_.TakeFacts(); }
    RunIndex TakeRuns() { return lines_.TakeRuns(); }

    // How often Run left its counting path: loops decided entry by entry,
    // and matchings of Begin entries redone because blanking changed them.
    std::size_t ExactChecks() const { return exactChecks_; }
    std::size_t ScanMatchings() const { return scanMatchings_; }

private:
    void Examine(std::size_t start);
    LoopOutcome Judge(std::size_t start);
    LineIndex ScanCloser(std::size_t start);
    LineIndex StatementFrom(LineIndex line) const;
    // The verdict by counting, or nothing when the block needs the
    // entry-by-entry way.
    std::optional<LoopOutcome> CountedCheck(std::size_t start, std::size_t end, bool singleStatement);
    // What the run index and the decimal reading say of a loop variable,
    // kept for the next loop: loops one after another often share theirs.
    struct Variable {
        std::u16string name;
        CandidateLines candidates;
        LineIndex written;
    };
    const Variable& LookUp(std::u16string_view name);
    // Where the body uses the variable, if it does.
    std::optional<LoopOutcome> BodyUses(std::size_t start, std::size_t end, const Variable& variable,
                                        bool singleStatement) const;
    LoopOutcome ExactCheck(std::size_t start, std::size_t end, bool singleStatement);

    LoopLines lines_;
    ExtractionTrace* trace_;
    // The closer that matches each opener, counting openers and closers like
    // brackets. Resolving blanks a loop line with this closer, or lines that
    // are neither, so these hold for the whole pass.
    // Each held in 32 bits, all ones where there is none.
    std::vector<std::uint32_t> closers_;
    // The same with Begin entries and closing entries, as the scan of a
    // block counts; redone when a Begin entry goes without its closer.
    std::vector<std::uint32_t> scanClosers_;
    bool scanClosersCurrent_ = false;
    // Until then they may be those of closers_, which need no table of their
    // own.
    bool scanClosersAreClosers_ = false;
    std::vector<std::u16string> tagged_;
    std::optional<Variable> variable_;
    // The last body line of the loop being judged, once found.
    LineIndex judgedEnd_;
    std::size_t exactChecks_ = 0;
    std::size_t scanMatchings_ = 0;
};

}  // namespace quillon
