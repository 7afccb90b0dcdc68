#pragma once
// Counts over positions 0 .. size-1 (a Fenwick tree): add at a position,
// count a range, find the k-th counted position, each in logarithmic time.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillon {

class CountTree {
public:
    explicit CountTree(std::size_t size = 0) : size_(size) {
        while (top_ * 2 <= size) {
            top_ *= 2;
        }
    }

    // The tree with position i counted `countAt(i)` times, built in one pass
    // instead of one Add a position: each node, once its own count and its
    // children's are in, passes its sum on to its parent, which comes later.
    // `countAt` is asked about each position once, the first counted one
    // twice.
    template <typename CountAt>
    static CountTree Of(std::size_t size, CountAt&& countAt) {
        CountTree counts(size);
        // The positions before the first counted one add nothing anywhere.
        std::size_t first = 0;
        while (first < size && countAt(first) == 0) {
            ++first;
        }
        if (first == size) {
            return counts;
        }
        counts.Cells();
        long total = 0;
        for (std::size_t i = first + 1; i <= size; ++i) {
            const long amount = countAt(i - 1);
            total += amount;
            const Cell sum = counts.tree_[i] + static_cast<Cell>(amount);
            counts.tree_[i] = sum;
            const std::size_t parent = i + (i & (~i + 1));
            if (parent <= size) {
                counts.tree_[parent] += sum;
            }
        }
        counts.total_ = total;
        return counts;
    }

    void Add(std::size_t position, long amount) {
        total_ += amount;
        Cells();
        for (std::size_t i = position + 1; i < tree_.size(); i += i & (~i + 1)) {
            tree_[i] += static_cast<Cell>(amount);
        }
    }

    long Total() const { return total_; }

    // The count over positions [0, end).
    long Prefix(std::size_t end) const {
        if (tree_.empty()) {
            return 0;
        }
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
    // The counts are of list lines or block entries, far fewer than 2^31:
    // half the width of long keeps the trees of a long list small.
    using Cell = std::int32_t;

    // A tree that never counted anything holds no cells: many lists have no
    // line of some kind.
    void Cells() {
        if (tree_.empty()) {
            tree_.resize(size_ + 1);
        }
    }

    std::size_t size_;
    std::vector<Cell> tree_;
    std::size_t top_ = 1;
    long total_ = 0;
};

}  // namespace quillon
