/*
 * Checks CountTree against a plain vector whose sums are worked out afresh for each question. Each
 * round draws a size and a density, builds the tree by Add calls or in one pass through Of, then
 * alternates a comparison of Total, Prefix, Count and Select with one random change made to both
 * sides. The vector supplies the expected values, so both sides must take the same changes in the
 * same order.
 */
#include "engine/count_tree.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace quillon {
namespace {

// The tree against a plain array of counts: built in one pass (or from
// nothing), then changed at random, every answer compared after each change.
TEST(CountTreeTest, AnswersLikePlainCounts) {
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        const std::size_t size = std::uniform_int_distribution<std::size_t>(0, 40)(random);
        // Sparse, dense and empty lists of counts alike.
        const int percent = std::uniform_int_distribution<int>(0, 100)(random);
        std::vector<long> plain(size);
        for (long& count : plain) {
            count = std::uniform_int_distribution<int>(0, 99)(random) < percent ? 1 : 0;
        }
        CountTree tree = round % 4 == 0 ? CountTree(size) : CountTree::Of(size, [&](std::size_t i) { return plain[i]; });
        if (round % 4 == 0) {
            for (std::size_t i = 0; i < size; ++i) {
                if (plain[i] != 0) {
                    tree.Add(i, plain[i]);
                }
            }
        }
        for (int change = 0; change < 6; ++change) {
            long total = 0;
            for (const long count : plain) {
                total += count;
            }
            ASSERT_EQ(tree.Total(), total);
            for (std::size_t begin = 0; begin <= size; ++begin) {
                long sum = 0;
                ASSERT_EQ(tree.Prefix(begin), [&] {
                    long prefix = 0;
                    for (std::size_t i = 0; i < begin; ++i) {
                        prefix += plain[i];
                    }
                    return prefix;
                }());
                // At the check, `sum` covers [begin, end), because plain[end] is added only
                // afterwards; the first pass asks for an empty range and expects 0.
                for (std::size_t end = begin; end <= size; ++end) {
                    ASSERT_EQ(tree.Count(begin, end), sum) << "size " << size << " [" << begin << ", " << end << ")";
                    if (end < size) {
                        sum += plain[end];
                    }
                }
            }
            long rank = 0;
            for (std::size_t i = 0; i < size; ++i) {
                // Ranks start at 1, and a position owns as many ranks as its count: with counts 1,
                // 0, 2, rank 1 is position 0 and ranks 2 and 3 are position 2.
                for (long k = 0; k < plain[i]; ++k) {
                    ASSERT_EQ(tree.Select(++rank), i) << "size " << size << " rank " << rank;
                }
            }
            if (size == 0) {
                break;
            }
            // A position counted once more, or one counted position less.
            const std::size_t at = std::uniform_int_distribution<std::size_t>(0, size - 1)(random);
            // A count of 0 can only go up, so no count turns negative.
            const long amount = plain[at] > 0 && random() % 2 == 0 ? -1 : 1;
            plain[at] += amount;
            tree.Add(at, amount);
        }
    }
}

}  // namespace
}  // namespace quillon
