// Times ExtractIndicator on generated formulas of every shape at three sizes,
// next to a linear baseline: one FindWord scan of the same text for a word
// that does not occur. The "x_scan" counter is the extraction's time over the
// baseline's; "ns_per_out" is its time per character of the result.
//
//   quillon-bench [--dump-dir DIR] [Google Benchmark flags]
// --dump-dir writes each formula as DIR/<shape>_<size>.txt and .target
// (UTF-8, CR LF) for timing the command-line extractor on the same inputs.

#include "bench/formula_shapes.h"
#include "bench/timing.h"
#include "engine/explanation.h"
#include "engine/extractor.h"
#include "engine/word_search.h"

#include <benchmark/benchmark.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using quillon::bench::Formula;
using quillon::bench::Shape;
using quillon::bench::Shapes;
using quillon::bench::ScanSeconds;

constexpr std::size_t kSizes[] = {1000, 8000, 65000};

void BM_Extract(benchmark::State& state, const Shape* shape, std::size_t size) {
    const Formula formula = shape->make(size);
    double total = 0;
    std::size_t outputSize = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::u16string result = quillon::ExtractIndicator(formula.source, formula.target);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        outputSize = result.size();
        benchmark::DoNotOptimize(result.data());
    }
    const double seconds = total / static_cast<double>(state.iterations());
    state.counters["chars"] = static_cast<double>(formula.source.size());
    state.counters["out_chars"] = static_cast<double>(outputSize);
    // The cost per character written, for the shapes whose output dwarfs
    // their input.
    state.counters["ns_per_out"] = seconds * 1e9 / static_cast<double>(std::max<std::size_t>(outputSize, 1));
    state.counters["x_scan"] = seconds / ScanSeconds(formula.source);
}

// The window's call: the same result with every line's reason.
void BM_Explain(benchmark::State& state, const Shape* shape, std::size_t size) {
    const Formula formula = shape->make(size);
    for (auto _ : state) {
        benchmark::DoNotOptimize(quillon::ExplainExtraction(formula.source, formula.target));
    }
    state.counters["chars"] = static_cast<double>(formula.source.size());
}

void BM_Baseline(benchmark::State& state, const Shape* shape, std::size_t size) {
    const Formula formula = shape->make(size);
    for (auto _ : state) {
        benchmark::DoNotOptimize(quillon::FindWord(1, formula.source, u"QZXNOWORD"));
    }
    state.counters["chars"] = static_cast<double>(formula.source.size());
}

std::string Utf8(const std::u16string& text) {
    std::string out;
    icu::UnicodeString(false, text.data(), static_cast<int32_t>(text.size())).toUTF8String(out);
    return out;
}

void Dump(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    for (const Shape& shape : Shapes()) {
        for (const std::size_t size : kSizes) {
            const Formula formula = shape.make(size);
            const std::string stem = std::string(shape.name) + "_" + std::to_string(size);
            std::ofstream(dir / (stem + ".txt"), std::ios::binary) << Utf8(formula.source);
            std::ofstream(dir / (stem + ".target"), std::ios::binary) << Utf8(formula.target);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    for (auto it = args.begin() + 1; it != args.end(); ++it) {
        if (std::strcmp(*it, "--dump-dir") == 0 && it + 1 != args.end()) {
            Dump(*(it + 1));
            return 0;
        }
    }
    for (const Shape& shape : Shapes()) {
        for (const std::size_t size : kSizes) {
            const std::string suffix = std::string(shape.name) + "/" + std::to_string(size);
            benchmark::RegisterBenchmark(("extract/" + suffix).c_str(), BM_Extract, &shape, size)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("explain/" + suffix).c_str(), BM_Explain, &shape, size)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("scan/" + suffix).c_str(), BM_Baseline, &shape, size)
                ->Unit(benchmark::kMicrosecond);
        }
    }
    int benchArgc = static_cast<int>(args.size());
    benchmark::Initialize(&benchArgc, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
