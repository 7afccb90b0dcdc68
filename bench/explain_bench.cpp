// The explaining call against the plain extraction on every generated
// shape at about 8,000 and 65,000 characters: time (the fastest of
// rounds spread over the whole run, each the median of three calls), the
// ratio of the two, the growth from 8,000 to 65,000, and the heap each
// needs at its peak, counted by a replaced operator new. The
// explanation's extra memory, its peak over the extraction's, is given per
// character of the result, per character of what `--explain` writes (the
// result and every line's and every dropped statement's reason: the texts
// the explanation holds) and per character of the input.
//
//   quillon-explain-bench [--check] [--rounds N] [--shape NAME]
//   quillon-explain-bench --once SHAPE SIZE extract|explain|none   (one call, for callgrind)
//
// --check ends with status 1 when explaining costs more than 2 times the
// extraction at 65,000 characters, grows more than 10 times from 8,000
// (or, where the output grows faster than the input, more than a fifth
// beyond the extraction's own growth), or needs more than 3 bytes beyond the
// extraction's peak per character that `--explain` writes.

#include "bench/formula_shapes.h"
#include "bench/timing.h"
#include "cli/explain_output.h"
#include "engine/explanation.h"
#include "engine/extractor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The heap in use and its peak, kept by the operators below. Every block
// carries its size in front of it.
std::size_t gInUse = 0;
std::size_t gPeak = 0;
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* Allocate(std::size_t size) {
    void* block = std::malloc(size + kHeader);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    *static_cast<std::size_t*>(block) = size;
    gInUse += size;
    gPeak = std::max(gPeak, gInUse);
    return static_cast<char*>(block) + kHeader;
}

void Free(void* pointer) {
    if (pointer == nullptr) {
        return;
    }
    void* block = static_cast<char*>(pointer) - kHeader;
    gInUse -= *static_cast<std::size_t*>(block);
    std::free(block);
}

// The peak heap a call needs above what was in use before it.
template <typename Run>
std::size_t PeakOf(Run&& run) {
    const std::size_t before = gInUse;
    gPeak = before;
    run();
    return gPeak - before;
}

using quillon::bench::Formula;
using quillon::bench::MedianSeconds;
using quillon::bench::Shape;
using quillon::bench::Shapes;

constexpr std::size_t kSizes[] = {8000, 65000};

struct Measure {
    std::size_t chars = 0;
    std::size_t outChars = 0;
    std::size_t explainedChars = 0;  // the result and its reasons, as --explain writes them
    double extractSeconds = 0;
    double explainSeconds = 0;
    std::size_t extractPeak = 0;
    std::size_t explainPeak = 0;

    double Ratio() const { return explainSeconds / extractSeconds; }
    double Extra() const { return static_cast<double>(explainPeak) - static_cast<double>(extractPeak); }
    double ExtraPerOut() const { return Extra() / static_cast<double>(std::max<std::size_t>(outChars, 1)); }
    double ExtraPerIn() const { return Extra() / static_cast<double>(chars); }
    double ExtraPerExplained() const { return Extra() / static_cast<double>(std::max<std::size_t>(explainedChars, 1)); }
    bool MemoryWithinLimit() const { return ExtraPerExplained() <= 3.0; }
};

// One shape at one size: its formula and what is measured of it.
struct Case {
    const Shape* shape;
    std::size_t size;
    Formula formula;
    Measure measure;
    std::vector<double> extract;
    std::vector<double> explain;
};

Case Prepare(const Shape& shape, std::size_t size) {
    Case c{&shape, size, shape.make(size), {}, {}, {}};
    const Formula& formula = c.formula;
    Measure& m = c.measure;
    m.chars = formula.source.size() + formula.target.size();
    m.outChars = quillon::ExtractIndicator(formula.source, formula.target).size();
    {
        const quillon::Explanation explanation = quillon::ExplainExtraction(formula.source, formula.target);
        m.explainedChars = explanation.result.size() + quillon::cli::ExplanationText(explanation).size();
    }
    m.extractPeak = PeakOf([&] { benchmark::DoNotOptimize(quillon::ExtractIndicator(formula.source, formula.target)); });
    m.explainPeak = PeakOf([&] { benchmark::DoNotOptimize(quillon::ExplainExtraction(formula.source, formula.target)); });
    return c;
}

// One round of one case: the extraction and the explaining call back to
// back, so that a busy moment of the machine falls on both.
void TimeRound(Case& c) {
    const Formula& formula = c.formula;
    c.extract.push_back(
        MedianSeconds([&] { benchmark::DoNotOptimize(quillon::ExtractIndicator(formula.source, formula.target)); }, 3));
    c.explain.push_back(
        MedianSeconds([&] { benchmark::DoNotOptimize(quillon::ExplainExtraction(formula.source, formula.target)); }, 3));
}

int Once(std::string_view name, std::size_t size, std::string_view mode) {
    for (const Shape& shape : Shapes()) {
        if (shape.name == name) {
            const Formula formula = shape.make(size);
            // "none" only makes the formula, to count what the call itself costs.
            if (mode == "explain") {
                benchmark::DoNotOptimize(quillon::ExplainExtraction(formula.source, formula.target));
            } else if (mode == "extract") {
                benchmark::DoNotOptimize(quillon::ExtractIndicator(formula.source, formula.target));
            }
            return 0;
        }
    }
    std::fprintf(stderr, "no shape %.*s\n", static_cast<int>(name.size()), name.data());
    return 2;
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* pointer) noexcept { Free(pointer); }
void operator delete[](void* pointer) noexcept { Free(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { Free(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { Free(pointer); }

int main(int argc, char** argv) {
    bool check = false;
    int rounds = 40;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--once" && i + 3 < argc) {
            return Once(argv[i + 1], std::strtoul(argv[i + 2], nullptr, 10), argv[i + 3]);
        }
        if (arg == "--check") {
            check = true;
        } else if (arg == "--rounds" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--shape" && i + 1 < argc) {
            only = argv[++i];
        }
    }
    quillon::bench::KeepFreedMemory();
    std::printf("%-20s %6s %9s %10s %10s %6s %7s %7s %10s %10s %8s %8s %9s %8s\n", "shape", "size", "out",
                "extract_us", "explain_us", "ratio", "growth", "ext_gr", "peak_ext", "peak_exp", "B/out", "B/in",
                "explained", "B/expl");
    std::vector<Case> cases;
    for (const Shape& shape : Shapes()) {
        if (only.empty() || shape.name == only) {
            for (const std::size_t size : kSizes) {
                cases.push_back(Prepare(shape, size));
            }
        }
    }
    // Round by round over every case, so that the rounds of one case are
    // spread over the whole run and a busy minute of the machine falls on
    // some rounds of every case instead of all rounds of a few; each case's
    // figure is its fastest round, as the load only ever adds time.
    for (int r = 0; r < rounds; ++r) {
        for (Case& c : cases) {
            TimeRound(c);
        }
    }
    bool withinLimits = true;
    const Measure* small = nullptr;
    for (Case& c : cases) {
        Measure& m = c.measure;
        m.extractSeconds = quillon::bench::Fastest(c.extract);
        m.explainSeconds = quillon::bench::Fastest(c.explain);
        const bool large = c.size == kSizes[1];
        const double growth = large ? m.explainSeconds / small->explainSeconds : 0;
        const double extractGrowth = large ? m.extractSeconds / small->extractSeconds : 0;
        std::printf("%-20.*s %6zu %9zu %10.1f %10.1f %6.2f %7.2f %7.2f %10zu %10zu %8.2f %8.2f %9zu %8.2f\n",
                    static_cast<int>(c.shape->name.size()), c.shape->name.data(), m.chars, m.outChars,
                    m.extractSeconds * 1e6, m.explainSeconds * 1e6, m.Ratio(), growth, extractGrowth, m.extractPeak,
                    m.explainPeak, m.ExtraPerOut(), m.ExtraPerIn(), m.explainedChars, m.ExtraPerExplained());
        const bool outputOutgrows = large && m.outChars > 10 * small->outChars;
        const bool growthWithin = growth <= 10 || (outputOutgrows && growth <= 1.2 * extractGrowth);
        if (large && (m.Ratio() > 2 || !growthWithin || !m.MemoryWithinLimit())) {
            std::printf("  over its limits\n");
            withinLimits = false;
        }
        small = &m;
    }
    if (check && !withinLimits) {
        std::printf("explaining is over its limits\n");
        return 1;
    }
    return 0;
}
