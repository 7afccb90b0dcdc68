#pragma once
// What the benchmarks time besides their own subject: single calls, the
// median and the fastest of repeated ones, the linear baseline every x_scan
// counter is measured against, and a result's write, which x_write is
// measured against.

#include "engine/word_search.h"

#include <benchmark/benchmark.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace quillon::bench {

// Freed memory stays with the allocator instead of going back to the system
// after each run: otherwise every run pays page faults for what the run
// before it gave back, and which of two runs pays more depends on their
// order, not on their work. (A single run of quillon-extract pays for
// touching its memory once.)
inline void KeepFreedMemory() {
#ifdef __GLIBC__
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
#endif
}

// The wall-clock time of one call of `run`, in seconds.
inline double Seconds(const auto& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The median of `times` (reordered).
inline double Median(std::vector<double>& times) {
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

// The fastest of `times`: on a shared machine, the call the load touched
// least.
inline double Fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

// The median wall-clock time of `rounds` calls of `run`, in seconds.
inline double MedianSeconds(const auto& run, int rounds) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        times.push_back(Seconds(run));
    }
    return Median(times);
}

// One FindWord scan of `text` for a word that does not occur.
inline double ScanSeconds(const std::u16string& text) {
    return MedianSeconds([&] { benchmark::DoNotOptimize(FindWord(1, text, u"QZXNOWORD")); }, 201);
}

// A fresh string of `size` characters, allocated and written once: what any
// extraction whose result has that size costs at the least. A result many
// times longer than its source (a deep nest's tabs) is bound by this.
inline void WriteOnce(std::size_t size) {
    std::u16string written(size, u'\t');
    benchmark::DoNotOptimize(written.data());
    benchmark::ClobberMemory();
}

}  // namespace quillon::bench
