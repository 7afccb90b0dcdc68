#include "engine/loop_tags.h"

#include "engine/text_utils.h"
#include "engine/word_search.h"

namespace quillon {
namespace {

// Counts of End entries by their distance from the block's last entry.
class EndCounts {
public:
    explicit EndCounts(std::size_t size) : tree_(size + 1) {}

    void Add(std::size_t position, long amount) {
        total_ += amount;
        for (std::size_t i = position + 1; i < tree_.size(); i += i & (~i + 1)) {
            tree_[i] += amount;
        }
    }

    long Total() const { return total_; }

    // The position of the `rank`-th End entry (1-based) from the bottom;
    // `rank` must lie between 1 and Total().
    std::size_t Find(long rank) const {
        std::size_t position = 0;
        std::size_t step = 1;
        while (step * 2 < tree_.size()) {
            step *= 2;
        }
        for (; step > 0; step /= 2) {
            if (position + step < tree_.size() && tree_[position + step] < rank) {
                position += step;
                rank -= tree_[position];
            }
        }
        return position;
    }

private:
    std::vector<long> tree_;
    long total_ = 0;
};

}  // namespace

void TagEnds(const LoopLines& lines, Block& block, std::size_t first, std::vector<std::u16string>& tagged) {
    const std::size_t size = block.size();
    if (first >= size) {
        return;
    }
    auto positionOf = [&](std::size_t entry) { return size - 1 - entry; };
    EndCounts ends(size - first);
    for (std::size_t entry = first; entry < size; ++entry) {
        if (EntryFacts(lines, block[entry]).endEntry) {
            ends.Add(positionOf(entry), 1);
        }
    }
    auto tag = [&](std::size_t entry, std::u16string_view word) {
        const bool wasEnd = EntryFacts(lines, block[entry]).endEntry;
        std::u16string text(word);
        text.append(u"_").append(block[entry].text);
        tagged[entry] = std::move(text);
        block[entry].text = tagged[entry];
        block[entry].ownLine = false;
        const bool isEnd = FactsOf(tagged[entry]).endEntry;
        if (wasEnd != isEnd) {
            ends.Add(positionOf(entry), isEnd ? 1 : -1);
        }
    };

    long depth = 0;
    long endCount = 0;
    for (std::size_t entry = first; entry < size; ++entry) {
        if (!EntryFacts(lines, block[entry]).beginEntry) {
            continue;
        }
        ++depth;
        const std::u16string word = ToUpper(EdgeWord(block[entry].text, 0));
        const long total = ends.Total();
        if (endCount < depth) {
            const long rank = depth - endCount;
            if (rank <= total) {
                tag(size - 1 - ends.Find(rank), word);
                endCount = 0;
            } else {
                endCount += total;
            }
        } else if (endCount == depth && !EntryFacts(lines, block[size - 1]).endEntry) {
            // J already equals D when the walk back has passed the last
            // entry, End entry or not.
            tag(size - 1, word);
            endCount = 0;
        } else {
            endCount += total;
        }
    }
}

}  // namespace quillon
