#include "engine/reduction_loop.h"

#include "engine/dependency_graph.h"
#include "engine/empty_blocks.h"
#include "engine/line_facts.h"

#include <cstdint>
#include <vector>

namespace quillon {
namespace {

constexpr std::uint32_t kNone = static_cast<std::uint32_t>(-1);

// The standing lines in order, as the compacted list of each round has them.
// Lines are held in 32 bits: list lines are numbered far below 2^32 - 1.
class StandingLines {
public:
    // The lines `stands` keeps, linked in order in one walk. Each other line
    // is marked away as Unlink would take them out one after another from
    // the top: the line before it is then the standing one before it, the
    // line after it the next line, and those two are marked.
    template <typename Stands>
    StandingLines(std::size_t n, Stands&& stands) : previous_(n), next_(n), marked_(n), last_(kNone) {
        for (std::uint32_t i = 0; i < n; ++i) {
            if (stands(i)) {
                previous_[i] = last_;
                if (last_ != kNone) {
                    next_[last_] = i;
                }
                last_ = i;
            } else {
                // The links of a line that is out are never read again.
                Mark(last_);
                Mark(i + 1 == n ? kNone : i + 1);
            }
        }
        if (last_ != kNone) {
            next_[last_] = kNone;
        }
    }

    std::uint32_t Previous(std::size_t i) const { return previous_[i]; }
    std::uint32_t Next(std::size_t i) const { return next_[i]; }
    std::uint32_t Last() const { return last_; }

    // Takes the line out; its two neighbours, which the next round has to
    // look at again, are remembered.
    void Unlink(std::size_t i) {
        const std::uint32_t before = previous_[i];
        const std::uint32_t after = next_[i];
        if (before != kNone) {
            next_[before] = after;
        }
        (after == kNone ? last_ : previous_[after]) = before;
        Mark(before);
        Mark(after);
    }

    // Puts the lines marked since the last call into `marked`, whose
    // earlier contents go; the two buffers take turns, so rounds after the
    // first allocate nothing once they have grown.
    void TakeMarked(std::vector<std::uint32_t>& marked) {
        marked.clear();
        marked.swap(touched_);
        for (const std::uint32_t i : marked) {
            marked_[i] = 0;
        }
    }

private:
    void Mark(std::uint32_t i) {
        if (i != kNone && marked_[i] == 0) {
            marked_[i] = 1;
            touched_.push_back(i);
        }
    }

    std::vector<std::uint32_t> previous_;
    std::vector<std::uint32_t> next_;
    // One byte a line rather than one bit: asked and changed all the time.
    std::vector<std::uint8_t> marked_;
    std::vector<std::uint32_t> touched_;
    std::uint32_t last_;
};

}  // namespace

StatementList ReduceBlocks(StatementList list) {
    std::vector<LineFacts> facts = FactsOfLines(list);
    return ReduceBlocks(std::move(list), std::move(facts));
}

StatementList ReduceBlocks(StatementList list, std::vector<LineFacts> facts, std::optional<RunIndex> runs,
                           ExtractionTrace* trace) {
    const std::size_t n = list.size();
    if (n == 0) {
        return list;
    }
    // Each line of an emptied pair, with the other one: only kept for a trace.
    std::vector<std::uint32_t> pairedWith;
    if (trace != nullptr) {
        pairedWith.assign(n, kNone);
    }
    auto notePairs = [&](const std::vector<std::size_t>& lines) {
        for (std::size_t k = 0; trace != nullptr && k + 1 < lines.size(); k += 2) {
            pairedWith[lines[k]] = static_cast<std::uint32_t>(lines[k + 1]);
            pairedWith[lines[k + 1]] = static_cast<std::uint32_t>(lines[k]);
        }
    };

    // The rounds, with the graph and its tables gone once they are done.
    const std::vector<std::uint8_t> stands = [&] {
        const std::vector<bool> followsDo = FollowsDoLine(facts);
        DependencyGraph graph(list, facts, followsDo, std::move(runs));

        // Round one runs on the list as it comes, with the empty lines the
        // loop analysis left, so its block clean-up is the plain walk. The
        // empty lines count as removed by it.
        const std::vector<std::size_t> firstPairs = EmptyPairLines(facts, followsDo);
        notePairs(firstPairs);
        for (const std::size_t line : firstPairs) {
            graph.Remove(line);
        }
        graph.SliceAll(n - 1);
        graph.ClearRemoved();
        bool removed = false;
        StandingLines standing(n, [&](std::size_t i) {
            removed = removed || !graph.Stands(i);
            return graph.Stands(i);
        });

        // Later rounds: a pair can only have formed, or lost the Else line
        // that kept it, next to a line the round before removed.
        std::vector<std::size_t> pairs;
        std::vector<std::uint32_t> marked;
        while (removed && standing.Last() != kNone) {
            const std::size_t last = standing.Last();
            pairs.clear();
            standing.TakeMarked(marked);
            for (const std::uint32_t end : marked) {
                if (!graph.Stands(end) || !facts[end].closer || end == last) {
                    continue;
                }
                const std::uint32_t begin = standing.Previous(end);
                const std::uint32_t after = standing.Next(end);
                if (begin != kNone && facts[begin].opener && !followsDo[begin] &&
                    (after == kNone || !facts[after].elseLine)) {
                    pairs.push_back(begin);
                    pairs.push_back(end);
                }
            }
            notePairs(pairs);
            for (const std::size_t line : pairs) {
                graph.RemoveAndSlice(line, last);
            }
            for (const std::size_t line : graph.Removed()) {
                standing.Unlink(line);
            }
            removed = !graph.Removed().empty();
            graph.ClearRemoved();
        }
        std::vector<std::uint8_t> result(n);
        for (std::size_t i = 0; i < n; ++i) {
            result[i] = graph.Stands(i) ? 1 : 0;
        }
        return result;
    }();

    // What went, before the standing lines move up over it. Lines empty from
    // the start went before this pass, or were never there.
    if (trace != nullptr) {
        std::size_t count = 0;
        std::size_t length = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (!stands[i] && !facts[i].blank) {
                ++count;
                length += list[i].size();
            }
        }
        trace->removals.reserve(trace->removals.size() + count);
        trace->texts.reserve(trace->texts.size() + length);
        for (std::size_t i = 0; i < n; ++i) {
            if (!stands[i] && !facts[i].blank) {
                const bool paired = pairedWith[i] != kNone;
                trace->Removed(i, paired ? RemovedBy::EmptyBlock : RemovedBy::Slice, paired ? pairedWith[i] : i,
                               list[i]);
            }
        }
    }

    // The standing lines move up in place.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (stands[i]) {
            if (kept != i) {
                list[kept] = std::move(list[i]);
            }
            ++kept;
        }
    }
    list.resize(kept);
    return list;
}

}  // namespace quillon
