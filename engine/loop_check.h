#pragma once
// The verdict on one loop, shared by CheckLoopBlock (which gets its block as
// strings) and ResolveLoops (which builds its blocks as views into the list
// and tags only the few End entries that need it).

#include "engine/identifier_keys.h"
#include "engine/line_facts.h"
#include "engine/statement_list.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace quillon {

// The list under loop analysis, with the facts of every line kept current
// as lines are blanked.
class LoopLines {
public:
    // With `indexRuns`, the identifier runs of every line are indexed, so
    // that a loop variable made of one run is looked up instead of searched.
    LoopLines(StatementList& list, bool indexRuns);

    std::size_t size() const { return list_.size(); }
    const std::u16string& Text(std::size_t i) const { return list_[i]; }
    const LineFacts& Facts(std::size_t i) const { return facts_[i]; }
    bool IndexesRuns() const { return indexRuns_; }
    Key KeyOf(std::u16string_view run) const { return keys_.Find(run); }
    bool HasRun(std::size_t i, Key key) const;

    std::optional<std::size_t> NextNonEmpty(std::size_t i) const;
    std::optional<std::size_t> PreviousNonEmpty(std::size_t i) const;

    void Blank(std::size_t i);

private:
    StatementList& list_;
    std::vector<LineFacts> facts_;
    bool indexRuns_;
    IdentifierKeys keys_;
    std::vector<std::vector<Key>> runs_;
};

// One entry of a loop's block: the list line it stands for and its text in
// the block without the index, which is the line itself unless End tags were
// put in front of it.
struct BlockEntry {
    std::size_t index;
    std::u16string_view text;
    bool ownLine;  // `text` is the list's line, whose facts and runs apply
};

using Block = std::vector<BlockEntry>;

LineFacts EntryFacts(const LoopLines& lines, const BlockEntry& entry);

// Decides the loop whose block this is (entry 0 the loop line) and blanks
// its loop line, its End (unless it loops over one statement) and its own
// Break when its variable is no longer used. True when it was resolved.
bool CheckBlock(LoopLines& lines, const Block& block);

}  // namespace quillon
