// Times quillon-extract as a function (reading, decoding, the line-break
// bridge, the engine, encoding and writing to a sink that drops the bytes)
// next to ExtractIndicator alone on the same formula, at 8,000 and 65,000
// characters of every shape, from a CR LF file and from an LF one. The
// "x_engine" counter is the whole run's time over the engine's; "out_chars"
// is the size of the result.
//
//   quillon-cli-bench [Google Benchmark flags]

#include "cli/extract_cli.h"
#include "text/text_bridge.h"
#include "bench/formula_shapes.h"
#include "bench/timing.h"
#include "engine/extractor.h"

#include <benchmark/benchmark.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

namespace {

using quillon::bench::Formula;
using quillon::bench::Shape;
using quillon::bench::Shapes;
using quillon::bench::MedianSeconds;

constexpr std::size_t kSizes[] = {8000, 65000};

// Standard output that counts and forgets, so writing costs what the
// conversion to bytes costs and no more.
class NullBuffer : public std::streambuf {
protected:
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

std::string Utf8(const std::u16string& text) {
    std::string out;
    icu::UnicodeString(false, text.data(), static_cast<int32_t>(text.size())).toUTF8String(out);
    return out;
}

// `style` is the line breaks of the file: CR LF passes straight through,
// LF (a file from Unix) is converted on the way in and out.
void BM_Cli(benchmark::State& state, const Shape* shape, std::size_t size, quillon::LineBreak style) {
    const Formula formula = shape->make(size);
    const std::u16string source = quillon::ToEngineText(formula.source);
    const std::string sourceBytes = Utf8(quillon::WithLineBreaks(formula.source, style));
    const std::vector<std::string> args{"--target", Utf8(formula.target), "-"};
    NullBuffer sink;
    std::ostream out(&sink);
    std::ostringstream err;
    const auto runCli = [&] {
        std::istringstream in(sourceBytes);
        benchmark::DoNotOptimize(quillon::cli::RunExtract(args, in, out, err));
    };
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        runCli();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    std::size_t outChars = 0;
    const double engine = MedianSeconds(
        [&] {
            const std::u16string result = quillon::ExtractIndicator(source, formula.target);
            outChars = result.size();
            benchmark::DoNotOptimize(result.data());
        },
        5);
    state.counters["chars"] = static_cast<double>(formula.source.size());
    state.counters["out_chars"] = static_cast<double>(outChars);
    state.counters["x_engine"] = total / static_cast<double>(state.iterations()) / engine;
}

}  // namespace

int main(int argc, char** argv) {
    for (const Shape& shape : Shapes()) {
        for (const std::size_t size : kSizes) {
            for (const auto& [style, label] :
                 {std::pair{quillon::LineBreak::CrLf, "crlf"}, std::pair{quillon::LineBreak::Lf, "lf"}}) {
                const std::string name =
                    "cli/" + std::string(label) + "/" + std::string(shape.name) + "/" + std::to_string(size);
                benchmark::RegisterBenchmark(name.c_str(), BM_Cli, &shape, size, style)
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
