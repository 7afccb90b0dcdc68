#pragma once
// Counts over positions 0 .. size-1 (a Fenwick tree): add at a position,
// count a range, find the k-th counted position, each in logarithmic time.

#include <cstddef>
#include <vector>

namespace quillon {

class CountTree {
public:
    explicit CountTree(std::size_t size = 0) : tree_(size + 1) {
        while (top_ * 2 <= size) {
            top_ *= 2;
        }
    }

    void Add(std::size_t position, long amount) {
        total_ += amount;
        for (std::size_t i = position + 1; i < tree_.size(); i += i & (~i + 1)) {
            tree_[i] += amount;
        }
    }

    long Total() const { return total_; }

    // The count over positions [0, end).
    long Prefix(std::size_t end) const {
        long sum = 0;
        for (std::size_t i = end; i > 0; i &= i - 1) {
            sum += tree_[i];
        }
        return sum;
    }

    // The count over positions [begin, end).
    long Count(std::size_t begin, std::size_t end) const { return begin >= end ? 0 : Prefix(end) - Prefix(begin); }

    // The position of the `rank`-th counted position (1-based) from 0; rank
    // must lie between 1 and Total().
    std::size_t Select(long rank) const {
        std::size_t position = 0;
        for (std::size_t step = top_; step > 0; step /= 2) {
            if (position + step < tree_.size() && tree_[position + step] < rank) {
                position += step;
                rank -= tree_[position];
            }
        }
        return position;
    }

private:
    std::vector<long> tree_;
    std::size_t top_ = 1;
    long total_ = 0;
};

}  // namespace quillon
