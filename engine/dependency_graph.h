#pragma once
// The "used by a later line" relation of the dependency slice, held so that
// lines can be removed one after another and the slice brought up to date
// with work in proportion to what goes.
//
// A statement with name N stays when some later line that stays holds N as
// a whole word. For every name the lines holding it are kept in index
// order; a statement stays exactly while the highest of those that still
// stands lies after it. Removing a line therefore only has to look at the
// names it holds: where it was that highest line, the statements of that
// name at or above the new highest one go too, and so on.
//
// Lines without ':', declarations, block headers (last word Begin or Do) and
// the statement right after a line ending in Do are never taken by the
// slice: without them a block or a loop would lose its head or its body.

#include "engine/line_facts.h"
#include "engine/run_index.h"
#include "engine/statement_list.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quillon {

class DependencyGraph {
public:
    // Empty lines count as removed from the start. The second form takes
    // the lines' facts as FactsOfLines and FollowsDoLine give them.
    explicit DependencyGraph(const StatementList& list);
    DependencyGraph(const StatementList& list, const std::vector<LineFacts>& facts);
    DependencyGraph(const StatementList& list, const std::vector<LineFacts>& facts,
                    const std::vector<bool>& followsDo);
    // With the run index of the list given; lines emptied after it was built
    // may still be in it (they never stand, so they hold nothing).
    DependencyGraph(const StatementList& list, const std::vector<LineFacts>& facts,
                    const std::vector<bool>& followsDo, std::optional<RunIndex> runs);

    bool Stands(std::size_t line) const { return stands_[line]; }

    // Removes a line without bringing the slice up to date; for removals made
    // before the first SliceAll.
    void Remove(std::size_t line);

    // The slice over the whole list, walking back from the end: every
    // statement that no later standing line uses goes. `last` always stays.
    void SliceAll(std::size_t last);

    // Removes a line and then every statement left without a later use; the
    // state must be that of a finished slice. `last` always stays.
    void RemoveAndSlice(std::size_t line, std::size_t last);

    // The lines removed since ClearRemoved was last called, in the order
    // they went.
    const std::vector<std::size_t>& Removed() const { return removed_; }
    void ClearRemoved() { removed_.clear(); }

    // The later lines holding the name of statement `line`, ascending: the
    // uses that keep it, whether they stand or not. None for a line the
    // slice never takes, nor for one whose name nothing holds.
    std::vector<std::size_t> LaterHolders(std::size_t line) const;

    // How many names were searched for with FindWord: those of several runs
    // (or with characters outside them), whose holders the index cannot
    // tell alone.
    std::size_t SearchedNames() const { return severalRunHolders_.size(); }

private:
    enum class Role : unsigned char { Kept, Named, NeverUsed };

    void FillSeveralRunHolders(const StatementList& list, Key key, std::u16string_view name);
    // Name keys: the runs of the index, then the names of several runs.
    Key KeyCount() const { return static_cast<Key>(runs_.KeyCount() + severalRunHolders_.size()); }
    std::span<const std::uint32_t> Statements(Key name) const {
        return std::span<const std::uint32_t>(statementLines_)
            .subspan(statementBegins_[name], statementBegins_[name + 1] - statementBegins_[name]);
    }
    std::span<const LineNumber> Holders(Key name) const {
        return name < runs_.KeyCount() ? runs_.LinesWith(name) : severalRunHolders_[name - runs_.KeyCount()];
    }
    bool HasLaterHolder(Key name, std::size_t line);
    void Drop(std::size_t line);

    // One byte a line rather than one bit: asked and changed all the time.
    std::vector<std::uint8_t> stands_;
    std::vector<Role> roles_;
    std::vector<Key> nameOf_;
    // For each name key, the lines holding it, ascending (Holders), and how
    // many of them from the bottom may still stand (those above are all
    // removed). The lines of a run come from the index; those of a name of
    // several runs are found once.
    RunIndex runs_;
    // Counts and lines are held in 32 bits: list lines are numbered far
    // below 2^32.
    std::vector<std::vector<LineNumber>> severalRunHolders_;
    std::vector<std::uint32_t> holdersTop_;
    // For each name key, the statements of that name, ascending (those of
    // key k from statementBegins_[k]), and how many of them from the bottom
    // may still stand.
    std::vector<std::uint32_t> statementLines_;
    std::vector<std::uint32_t> statementBegins_;
    std::vector<std::uint32_t> statementsTop_;
    // For each line, the names of several runs it holds (its runs are in
    // the index); empty while no name has several runs.
    std::vector<std::vector<Key>> severalRunHeldBy_;
    std::vector<std::size_t> removed_;
    std::vector<std::size_t> pending_;
};

}  // namespace quillon
