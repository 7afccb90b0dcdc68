/*
 * Decides which named statements still have a later use and drops those that have none. The
 * constructor gives each line a role and each name a key, then lays out per key the lines holding
 * the name and the statements bearing it. SliceAll makes one backward pass over that, after which
 * RemoveAndSlice follows the effects of single removals. Both share the standing flags and the
 * per-name tops, which only move down because a dropped line never stands again.
 */
#include "engine/dependency_graph.h"

#include "engine/line_facts.h"
#include "engine/identifier_runs.h"
#include "engine/text_utils.h"
#include "engine/word_search.h"

#include <algorithm>
#include <unordered_map>

namespace quillon {

DependencyGraph::DependencyGraph(const StatementList& list) : DependencyGraph(list, FactsOfLines(list)) {}

DependencyGraph::DependencyGraph(const StatementList& list, const std::vector<LineFacts>& facts)
    : DependencyGraph(list, facts, FollowsDoLine(facts)) {}

DependencyGraph::DependencyGraph(const StatementList& list, const std::vector<LineFacts>& facts,
                                 const std::vector<bool>& followsDo)
    : DependencyGraph(list, facts, followsDo, std::nullopt) {}

DependencyGraph::DependencyGraph(const StatementList& list, const std::vector<LineFacts>& facts,
                                 const std::vector<bool>& followsDo, std::optional<RunIndex> runs)
    : stands_(list.size()), roles_(list.size(), Role::Kept), nameOf_(list.size(), kNoKey) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Blank lines start out not standing but are not entered in removed_, which lists only
        // lines dropped later.
        stands_[i] = facts[i].blank ? 0 : 1;
    }
    // The index has to be in place before the loop below, which looks names up in it and numbers
    // further keys from its key count.
    if (runs) {
        runs_ = std::move(*runs);
    } else {
        runs_ = RunIndex(list);
    }

    std::unordered_map<std::u16string, Key> severalRunNames;
    std::vector<std::uint32_t> named;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Lines skipped here or just below keep the role Kept, which SliceAll passes over, and
        // never enter the statement lists that RemoveAndSlice takes from.
        if (!stands_[i] || facts[i].opener || facts[i].endsInDo || followsDo[i]) {
            continue;
        }
        const std::optional<std::u16string_view> name = StatementName(list[i]);
        if (!name || IsDeclarationName(*name)) {
            continue;
        }
        if (name->empty()) {
            roles_[i] = Role::NeverUsed;
        } else if (IsSingleRun(*name)) {
            nameOf_[i] = runs_.Keys().Find(*name);
            roles_[i] = nameOf_[i] == kNoKey ? Role::NeverUsed : Role::Named;
        } else {
            // The new key is KeyCount() before the holder slot is added, so it matches that slot:
            // with 10 runs in the index, the first such name gets key 10 and slot 0. Upper-casing
            // makes spellings that differ only in case share one key.
            const auto [entry, added] = severalRunNames.try_emplace(ToUpper(*name), KeyCount());
            if (added) {
                severalRunHolders_.emplace_back();
                FillSeveralRunHolders(list, entry->second, *name);
            }
            nameOf_[i] = entry->second;
            roles_[i] = Role::Named;
        }
        if (roles_[i] == Role::Named) {
            named.push_back(static_cast<std::uint32_t>(i));
        }
    }

    // The statements of each name back to back: counted, then placed.
    statementBegins_.assign(KeyCount() + 1, 0);
    // Counting one place up turns the sums into start offsets: two statements of key 0 and one of
    // key 1 give 0, 2, 3. While placing, statementsTop_ is the fill cursor, and it ends as each
    // name's statement count.
    for (const std::uint32_t i : named) {
        ++statementBegins_[nameOf_[i] + 1];
    }
    for (Key key = 0; key < KeyCount(); ++key) {
        statementBegins_[key + 1] += statementBegins_[key];
    }
    statementLines_.resize(named.size());
    statementsTop_.assign(KeyCount(), 0);
    for (const std::uint32_t i : named) {
        const Key name = nameOf_[i];
        statementLines_[statementBegins_[name] + statementsTop_[name]++] = i;
    }
    holdersTop_.resize(KeyCount());
    for (Key key = 0; key < KeyCount(); ++key) {
        holdersTop_[key] = static_cast<std::uint32_t>(Holders(key).size());
    }
}

// A name with several runs, or with characters outside them, is searched
// with FindWord in its candidate lines; lines blanked before are empty.
void DependencyGraph::FillSeveralRunHolders(const StatementList& list, Key key, std::u16string_view name) {
    std::vector<LineNumber> found;
    runs_.ForEachHolder(
        name, 0, list.size(), [&](std::size_t line) -> std::u16string_view { return list[line]; },
        [&](std::size_t line) {
            if (severalRunHeldBy_.empty()) {
                severalRunHeldBy_.resize(list.size());
            }
            found.push_back(static_cast<LineNumber>(line));
            severalRunHeldBy_[line].push_back(key);
            return true;
        });
    severalRunHolders_[key - runs_.KeyCount()] = std::move(found);
}

std::vector<std::size_t> DependencyGraph::LaterHolders(std::size_t line) const {
    if (roles_[line] != Role::Named) {
        return {};
    }
    const std::span<const LineNumber> holders = Holders(nameOf_[line]);
    // The search is strictly past the line, so a statement's own mention of its name is no use of
    // it. It relies on holders being ascending.
    const auto later = std::upper_bound(holders.begin(), holders.end(), line);
    return std::vector<std::size_t>(later, holders.end());
}

void DependencyGraph::Remove(std::size_t line) {
    if (stands_[line]) {
        Drop(line);
    }
}

void DependencyGraph::Drop(std::size_t line) {
    stands_[line] = 0;
    removed_.push_back(line);
}

bool DependencyGraph::HasLaterHolder(Key name, std::size_t line) {
    const std::span<const LineNumber> holders = Holders(name);
    std::uint32_t& top = holdersTop_[name];
    while (top > 0) {
        const std::size_t holder = holders[top - 1];
        // The top stays put here, because this holder may still serve as a later use for a
        // statement further up the list.
        if (holder <= line) {
            return false;
        }
        if (stands_[holder]) {
            return true;
        }
        --top;
    }
    return false;
}

void DependencyGraph::SliceAll(std::size_t last) {
    // Going backwards, every later line is already settled when a statement is asked about, so one
    // pass is enough.
    for (std::size_t i = stands_.size(); i-- > 0;) {
        if (!stands_[i] || i == last || roles_[i] == Role::Kept) {
            continue;
        }
        if (roles_[i] == Role::NeverUsed || !HasLaterHolder(nameOf_[i], i)) {
            Drop(i);
        }
    }
}

void DependencyGraph::RemoveAndSlice(std::size_t line, std::size_t last) {
    if (!stands_[line]) {
        return;
    }
    Drop(line);
    // Lines are dropped before they are pushed, so the standing test lets each one onto the stack
    // at most once.
    pending_.assign(1, line);
    while (!pending_.empty()) {
        const std::size_t gone = pending_.back();
        pending_.pop_back();
        auto update = [&](Key name) {
            const std::span<const LineNumber> holders = Holders(name);
            std::uint32_t& top = holdersTop_[name];
            while (top > 0 && !stands_[holders[top - 1]]) {
                --top;
            }
            // Statements of this name at or above the highest standing holder
            // have no later use left.
            const std::span<const std::uint32_t> statements = Statements(name);
            std::uint32_t& statementTop = statementsTop_[name];
            // Equality counts because a holder is no later use of itself. With holders 2, 5, 9 and
            // statements 2, 5, removing 9 makes 5 the highest holder, so statement 5 goes;
            // handling 5 then leaves 2 highest, and statement 2 goes too.
            while (statementTop > 0 && (top == 0 || statements[statementTop - 1] >= holders[top - 1])) {
                const std::size_t statement = statements[--statementTop];
                // Statements that SliceAll dropped are still in the list and are passed over here.
                // `last` is passed over too, and need not be met again since it always stays.
                if (stands_[statement] && statement != last) {
                    Drop(statement);
                    pending_.push_back(statement);
                }
            }
        };
        for (const Key name : runs_.KeysOf(gone)) {
            update(name);
        }
        if (!severalRunHeldBy_.empty()) {
            for (const Key name : severalRunHeldBy_[gone]) {
                update(name);
            }
        }
    }
}

}  // namespace quillon
