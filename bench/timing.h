#pragma once
// What the benchmarks time besides their own subject: the median of repeated
// runs, the linear baseline every x_scan counter is measured against, and the
// cost of writing a result once, which x_write is measured against.

#include "engine/word_search.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace quillon::bench {

// The median wall-clock time of `rounds` calls of `run`, in seconds.
inline double MedianSeconds(const auto& run, int rounds) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + rounds / 2, times.end());
    return times[rounds / 2];
}

// One FindWord scan of `text` for a word that does not occur.
inline double ScanSeconds(const std::u16string& text) {
    return MedianSeconds([&] { benchmark::DoNotOptimize(FindWord(1, text, u"QZXNOWORD")); }, 201);
}

// A fresh string of `size` characters, allocated and written once: what any
// extraction whose result has that size costs at the least. A result many
// times longer than its source (a deep nest's tabs) is bound by this.
inline double WriteSeconds(std::size_t size) {
    return MedianSeconds(
        [&] {
            std::u16string written(size, u'\t');
            benchmark::DoNotOptimize(written.data());
            benchmark::ClobberMemory();
        },
        201);
}

}  // namespace quillon::bench
