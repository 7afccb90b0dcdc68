// Times WrapConditionals alone on the generated formulas of every shape (as
// the comment pass hands them on), next to the same linear baseline as
// quillon-bench: one FindWord scan of the same text for a word that does not
// occur. "x_scan" is the pass's time over the baseline's.

#include "bench/formula_shapes.h"
#include "bench/timing.h"
#include "engine/comments.h"
#include "engine/conditionals.h"
#include "engine/word_search.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace {

using quillon::bench::Shape;
using quillon::bench::Shapes;
using quillon::bench::ScanSeconds;

constexpr std::size_t kSizes[] = {1000, 8000, 65000};

void BM_Wrap(benchmark::State& state, const Shape* shape, std::size_t size) {
    const std::u16string text = quillon::StripComments(shape->make(size).source);
    double total = 0;
    for (auto _ : state) {
        // The driver hands its text over; the copy for that stays untimed.
        std::u16string input = text;
        const auto start = std::chrono::steady_clock::now();
        const std::u16string result = quillon::WrapConditionals(std::move(input));
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(result.data());
    }
    const double seconds = total / static_cast<double>(state.iterations());
    state.counters["chars"] = static_cast<double>(text.size());
    state.counters["x_scan"] = seconds / ScanSeconds(text);
}

}  // namespace

int main(int argc, char** argv) {
    for (const Shape& shape : Shapes()) {
        for (const std::size_t size : kSizes) {
            const std::string name = "wrap/" + std::string(shape.name) + "/" + std::to_string(size);
            benchmark::RegisterBenchmark(name.c_str(), BM_Wrap, &shape, size)->Unit(benchmark::kMicrosecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
