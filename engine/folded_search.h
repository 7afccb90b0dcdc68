#pragma once
// Case-insensitive substring search in linear time and constant space: the
// two-way algorithm of Crochemore and Perrin over characters upper-cased
// with UpperChar. A long word in a long text costs no more than a short one,
// where a plain scan would compare the word again at every position.

#include "engine/text_utils.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace quillon {

class FoldedMatcher {
public:
    // `word` must outlive the matcher and must not be empty.
    explicit FoldedMatcher(std::u16string_view word) : word_(word) {
        const Suffix forward = MaximalSuffix(false);
        const Suffix backward = MaximalSuffix(true);
        // The split positions are "one before the suffix", so -1 (all ones)
        // compares as the smallest once 1 is added.
        const Suffix& critical = backward.split + 1 > forward.split + 1 ? backward : forward;
        split_ = critical.split;
        period_ = critical.period;
        const std::size_t length = word_.size();
        bool periodic = true;
        for (std::size_t i = 0; i < split_ + 1; ++i) {
            if (Word(i) != Word(i + period_)) {
                periodic = false;
                break;
            }
        }
        if (periodic) {
            memoryAfterMatch_ = length - period_;
        } else {
            memoryAfterMatch_ = 0;
            period_ = std::max(split_, length - split_ - 1) + 1;
        }
    }

    // The first index at or after `from` at which the word occurs in the
    // `length` characters given by `at(i)` (already upper-cased), or
    // kNotFound.
    template <typename At>
    std::size_t FindIn(At&& at, std::size_t length, std::size_t from) const {
        const std::size_t m = word_.size();
        std::size_t h = from;
        std::size_t memory = 0;
        while (h <= length && length - h >= m) {
            std::size_t k = std::max(split_ + 1, memory);
            while (k < m && Word(k) == at(h + k)) {
                ++k;
            }
            if (k < m) {
                h += k - split_;
                memory = 0;
                continue;
            }
            k = split_ + 1;
            while (k > memory && Word(k - 1) == at(h + k - 1)) {
                --k;
            }
            if (k <= memory) {
                return h;
            }
            h += period_;
            memory = memoryAfterMatch_;
        }
        return kNotFound;
    }

private:
    struct Suffix {
        std::size_t split;
        std::size_t period;
    };

    char16_t Word(std::size_t i) const { return UpperChar(word_[i]); }

    // The maximal suffix of the word under the character order, or under
    // its reverse, with the suffix's period.
    Suffix MaximalSuffix(bool reversedOrder) const {
        const std::size_t m = word_.size();
        std::size_t i = static_cast<std::size_t>(-1);
        std::size_t j = 0;
        std::size_t k = 1;
        std::size_t period = 1;
        while (j + k < m) {
            const char16_t a = Word(i + k);
            const char16_t b = Word(j + k);
            if (a == b) {
                if (k == period) {
                    j += period;
                    k = 1;
                } else {
                    ++k;
                }
            } else if (reversedOrder ? a < b : a > b) {
                j += k;
                k = 1;
                period = j - i;
            } else {
                i = j++;
                k = 1;
                period = 1;
            }
        }
        return Suffix{i, period};
    }

    std::u16string_view word_;
    std::size_t split_ = 0;
    std::size_t period_ = 1;
    std::size_t memoryAfterMatch_ = 0;
};

}  // namespace quillon
