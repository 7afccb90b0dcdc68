/*
 * Puts tags on the End entries of a loop's block without walking back from the last entry for each
 * Begin entry: a count tree records which entries are End entries, and each tag updates the block
 * and the tree together, so the next Begin entry sees the result.
 */
#include "engine/loop_tags.h"

#include "engine/count_tree.h"
#include "engine/text_utils.h"
#include "engine/word_search.h"

namespace quillon {

void TagEnds(const LoopLines& lines, Block& block, std::size_t first, std::vector<std::u16string>& tagged) {
    const std::size_t size = block.size();
    if (first >= size) {
        return;
    }
    // Positions run from the last entry up, so that Select(rank) finds the rank-th End entry from
    // the bottom: in a block of 4, entry 3 is position 0.
    auto positionOf = [&](std::size_t entry) { return size - 1 - entry; };
    CountTree ends(size - first);
    for (std::size_t entry = first; entry < size; ++entry) {
        if (EntryFacts(lines, block[entry]).endEntry) {
            ends.Add(positionOf(entry), 1);
        }
    }
    auto tag = [&](std::size_t entry, std::u16string_view word) {
        const bool wasEnd = EntryFacts(lines, block[entry]).endEntry;
        // Built aside first, because the text of an entry tagged before is a view into the very
        // slot assigned below.
        std::u16string text(word);
        text.append(u"_").append(block[entry].text);
        tagged[entry] = std::move(text);
        block[entry].text = tagged[entry];
        block[entry].ownLine = false;
        const bool isEnd = FactsOf(tagged[entry]).endEntry;
        // The prefix can change whether the entry is an End entry, and later ranks must count it
        // as it now reads.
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
                tag(size - 1 - ends.Select(rank), word);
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
