// Times ExtractIndicator on generated formulas of every shape at three sizes,
// next to two baselines: one FindWord scan of the same text for a word that
// does not occur, and a fresh string of the result's size written once. The
// "x_scan" and "x_write" counters are the extraction's time over each
// baseline's; "ns_per_out" is its time per character of the result. On the
// console, a table of the fastest repetitions follows the runs, with the
// growth from 8,000 to 65,000 characters.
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
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using quillon::bench::Formula;
using quillon::bench::Shape;
using quillon::bench::Shapes;
using quillon::bench::Fastest;
using quillon::bench::Seconds;
using quillon::bench::WriteOnce;

constexpr std::size_t kSizes[] = {1000, 8000, 65000};

// Each iteration times one extraction, then one scan and one write of the
// result's size: the baselines are measured in the same moments as the
// extraction. The figures are the fastest of each, as the load of a shared
// machine only ever adds time, and the quickest call is the one it touched
// least: the medians of a busy machine moved by up to a half from run to
// run. The benchmark's own time is the extraction's alone.
void BM_Extract(benchmark::State& state, const Shape* shape, std::size_t size) {
    const Formula formula = shape->make(size);
    const std::size_t outputSize = quillon::ExtractIndicator(formula.source, formula.target).size();
    std::vector<double> extract;
    std::vector<double> scan;
    std::vector<double> write;
    for (auto _ : state) {
        const double seconds = Seconds([&] {
            const std::u16string result = quillon::ExtractIndicator(formula.source, formula.target);
            benchmark::DoNotOptimize(result.data());
        });
        state.SetIterationTime(seconds);
        extract.push_back(seconds);
        scan.push_back(Seconds([&] { benchmark::DoNotOptimize(quillon::FindWord(1, formula.source, u"QZXNOWORD")); }));
        write.push_back(Seconds([&] { WriteOnce(outputSize); }));
    }
    const double seconds = Fastest(extract);
    state.counters["chars"] = static_cast<double>(formula.source.size());
    state.counters["out_chars"] = static_cast<double>(outputSize);
    state.counters["extract_us"] = seconds * 1e6;
    state.counters["scan_us"] = Fastest(scan) * 1e6;
    state.counters["write_us"] = Fastest(write) * 1e6;
    // The cost per character written, for the shapes whose output dwarfs
    // their input.
    state.counters["ns_per_out"] = seconds * 1e9 / static_cast<double>(std::max<std::size_t>(outputSize, 1));
    state.counters["x_scan"] = seconds / Fastest(scan);
    state.counters["x_write"] = seconds / Fastest(write);
}

// The window's call: the same result with every line's reason.
void BM_Explain(benchmark::State& state, const Shape* shape, std::size_t size) {
    const Formula formula = shape->make(size);
    for (auto _ : state) {
        benchmark::DoNotOptimize(quillon::ExplainExtraction(formula.source, formula.target));
    }
    state.counters["chars"] = static_cast<double>(formula.source.size());
}

// The console output followed by the table bench/README.md shows: per shape
// and size the fastest of the repetitions' extraction, scan and write (each
// repetition's fastest call; the extraction's time over each baseline's),
// and the growth from 8,000 to 65,000 characters, of the whole and of the
// extraction's own work beyond its write.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.run_name.function_name;
            if (run.error_occurred || !name.starts_with("extract/") ||
                (run.run_type == Run::RT_Aggregate && run.aggregate_name != "min") ||
                (run.run_type != Run::RT_Aggregate && run.repetitions > 1)) {
                continue;
            }
            const std::size_t cut = name.rfind('/');
            Row& row = rows_[{name.substr(8, cut - 8), std::stoul(name.substr(cut + 1))}];
            row.seconds = Counter(run, "extract_us") / 1e6;
            row.chars = Counter(run, "chars");
            row.outChars = Counter(run, "out_chars");
            row.scan = Counter(run, "scan_us") / 1e6;
            row.write = Counter(run, "write_us") / 1e6;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        if (rows_.empty()) {
            return;
        }
        std::printf("\n| shape | size (chars) | output (chars) | extract | scan | extract / scan | write | "
                    "extract / write | growth 8K to 65K | beyond the write |\n");
        std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
        for (const Shape& shape : Shapes()) {
            for (const std::size_t size : kSizes) {
                const auto found = rows_.find({std::string(shape.name), size});
                if (found == rows_.end()) {
                    continue;
                }
                const Row& row = found->second;
                std::string growth = "";
                std::string ownGrowth = "";
                const auto small = rows_.find({std::string(shape.name), kSizes[1]});
                if (size == kSizes[2] && small != rows_.end()) {
                    growth = Fixed(row.seconds / small->second.seconds, 1);
                    ownGrowth = Fixed((row.seconds - row.write) / (small->second.seconds - small->second.write), 1);
                }
                std::printf("| %.*s | %.0f | %.0f | %s | %s | %s | %s | %s | %s | %s |\n",
                            static_cast<int>(shape.name.size()), shape.name.data(), row.chars, row.outChars,
                            Time(row.seconds).c_str(), Time(row.scan).c_str(), Fixed(row.seconds / row.scan, 1).c_str(),
                            Time(row.write).c_str(), Fixed(row.seconds / row.write, 2).c_str(), growth.c_str(),
                            ownGrowth.c_str());
            }
        }
    }

private:
    struct Row {
        double seconds = 0;
        double chars = 0;
        double outChars = 0;
        double scan = 0;
        double write = 0;
    };

    static double Counter(const Run& run, const char* name) {
        const auto found = run.counters.find(name);
        return found == run.counters.end() ? 0 : found->second.value;
    }
    static std::string Fixed(double value, int decimals) {
        char text[32];
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
        return text;
    }
    // Three significant digits, in the unit that suits.
    static std::string Time(double seconds) {
        const double us = seconds * 1e6;
        char text[32];
        if (us >= 100) {
            std::snprintf(text, sizeof text, "%.0f µs", us);
        } else if (us >= 10) {
            std::snprintf(text, sizeof text, "%.1f µs", us);
        } else if (us >= 1) {
            std::snprintf(text, sizeof text, "%.2f µs", us);
        } else {
            std::snprintf(text, sizeof text, "%.0f ns", us * 1000);
        }
        return text;
    }

    std::map<std::pair<std::string, std::size_t>, Row> rows_;
};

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
    quillon::bench::KeepFreedMemory();
    std::vector<char*> args(argv, argv + argc);
    bool console = true;
    for (auto it = args.begin() + 1; it != args.end(); ++it) {
        if (std::strcmp(*it, "--dump-dir") == 0 && it + 1 != args.end()) {
            Dump(*(it + 1));
            return 0;
        }
        const std::string_view arg = *it;
        console = console && (!arg.starts_with("--benchmark_format=") || arg == "--benchmark_format=console");
    }
    for (const Shape& shape : Shapes()) {
        for (const std::size_t size : kSizes) {
            const std::string suffix = std::string(shape.name) + "/" + std::to_string(size);
            benchmark::RegisterBenchmark(("extract/" + suffix).c_str(), BM_Extract, &shape, size)
                ->UseManualTime()
                ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("explain/" + suffix).c_str(), BM_Explain, &shape, size)
                ->Unit(benchmark::kMicrosecond);
        }
    }
    int benchArgc = static_cast<int>(args.size());
    benchmark::Initialize(&benchArgc, args.data());
    if (console) {
        TableReporter table;
        benchmark::RunSpecifiedBenchmarks(&table);
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
