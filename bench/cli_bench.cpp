// Times quillon-extract as a function (reading, decoding, the line-break
// bridge, the engine, encoding and writing to a sink that drops the bytes)
// against what it wraps, on the formulas of every shape at 8,000 and 65,000
// characters. Each iteration runs both sides back to back, so that a busy
// machine slows them alike:
//
//   cli/<text>/<breaks>/<shape>/<size>: a single-file run (`--target T -`)
//       against ExtractIndicator alone on the same formula ("x_engine").
//       <text> is "ascii" (the shape as it is, in UTF-8), "utf8" or "gbk"
//       (a Chinese brace comment behind every ';', so that decoding and
//       encoding meet multi-byte characters; GBK is found by detection);
//       <breaks> is "crlf" or "lf" (an LF file goes through the bridge both
//       ways).
//   batch/<mode>/<shape>/<size>: one --batch line against a single-file run
//       with the same options on the same texts ("x_single"); <mode> is
//       "exact" (--exact, CR LF), "crlf" or "lf".
//   codec/<encode|decode>/<text>/<shape>: the codecs on a 65,000-
//       character formula's result (encode) or source (decode) against ICU
//       alone converting the whole text in one call ("x_icu"); the codecs
//       copy ASCII themselves and hand ICU the rest.
//
// "out_chars" is the size of the result.
//
//   quillon-cli-bench [Google Benchmark flags]

#include "bench/formula_shapes.h"
#include "cli/extract_cli.h"
#include "engine/extractor.h"
#include "text/text_bridge.h"
#include "text/text_codec.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <unicode/ucnv.h>

#include <chrono>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using quillon::LineBreak;
using quillon::bench::Formula;
using quillon::bench::Shape;
using quillon::bench::Shapes;
using quillon::cli::Encoding;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kSizes[] = {8000, 65000};

// Standard output that forgets what it gets, so that writing costs what the
// conversion to bytes costs and no more.
class NullBuffer : public std::streambuf {
protected:
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

// Standard input over bytes that are already in memory, without a copy.
class ViewBuffer : public std::streambuf {
public:
    explicit ViewBuffer(std::string_view bytes) {
        char* data = const_cast<char*>(bytes.data());
        setg(data, data, data + bytes.size());
    }
};

std::string Encoded(std::u16string_view text, Encoding encoding) {
    return std::get<std::string>(quillon::cli::EncodeText(text, encoding));
}

std::string Utf8(std::u16string_view text) { return Encoded(text, Encoding::Utf8); }

// A Chinese comment behind every ';' of the source.
std::u16string WithChineseComments(std::u16string_view source) {
    std::u16string out;
    for (const char16_t c : source) {
        out += c;
        if (c == u';') {
            out += u"{均线指标}";
        }
    }
    return out;
}

// One quillon-extract run on `input`; the exit status.
int Run(const std::vector<std::string>& args, std::string_view input) {
    static NullBuffer sink;
    static std::ostream out(&sink);
    static std::ostream err(&sink);
    ViewBuffer buffer(input);
    std::istream in(&buffer);
    return quillon::cli::RunExtract(args, in, out, err);
}

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs `measured` and `reference` back to back in every iteration, so that
// a busy machine slows both alike; the benchmark's time is the measured
// run's. `measured` says false when it failed. The counters: the
// reference's time per run in ms as `reference_ms` and the measured
// time over the reference's as `ratio`.
template <typename Measured, typename Reference>
void SideBySide(benchmark::State& state, Measured&& measured, Reference&& reference, const char* ratio,
                const char* referenceMs) {
    double measuredTotal = 0;
    double referenceTotal = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        if (!measured()) {
            state.SkipWithError("the run failed");
            return;
        }
        const double once = Seconds(start);
        measuredTotal += once;
        state.SetIterationTime(once);
        start = Clock::now();
        reference();
        referenceTotal += Seconds(start);
    }
    state.counters[referenceMs] = referenceTotal / static_cast<double>(state.iterations()) * 1e3;
    state.counters[ratio] = measuredTotal / referenceTotal;
}

struct TextVariant {
    std::string_view name;
    bool chinese;
    Encoding encoding;
};
constexpr TextVariant kTexts[] = {
    {"ascii", false, Encoding::Utf8},
    {"utf8", true, Encoding::Utf8},
    {"gbk", true, Encoding::Gbk},
};

struct BreakVariant {
    std::string_view name;
    LineBreak style;
};
constexpr BreakVariant kBreaks[] = {{"crlf", LineBreak::CrLf}, {"lf", LineBreak::Lf}};

void BM_CliOverEngine(benchmark::State& state, const Shape* shape, std::size_t size, TextVariant text,
                      BreakVariant breaks) {
    Formula formula = shape->make(size);
    if (text.chinese) {
        formula.source = WithChineseComments(formula.source);
    }
    const std::u16string engineSource = quillon::ToEngineText(formula.source);
    const std::string input = Encoded(quillon::WithLineBreaks(formula.source, breaks.style), text.encoding);
    const std::vector<std::string> args{"--target", Utf8(formula.target), "-"};
    std::size_t outChars = 0;
    SideBySide(
        state, [&] { return Run(args, input) == 0; },
        [&] {
            // Giving the result back counts, as it does in the command.
            const std::u16string result = quillon::ExtractIndicator(engineSource, formula.target);
            outChars = result.size();
            benchmark::DoNotOptimize(result.data());
        },
        "x_engine", "engine_ms");
    state.counters["chars"] = static_cast<double>(formula.source.size());
    state.counters["out_chars"] = static_cast<double>(outChars);
}

struct BatchMode {
    std::string_view name;
    bool exact;
    LineBreak style;
};
constexpr BatchMode kBatchModes[] = {
    {"exact", true, LineBreak::CrLf},
    {"crlf", false, LineBreak::CrLf},
    {"lf", false, LineBreak::Lf},
};

void BM_BatchOverSingle(benchmark::State& state, const Shape* shape, std::size_t size, BatchMode mode) {
    const Formula formula = shape->make(size);
    const std::string source = Utf8(quillon::WithLineBreaks(formula.source, mode.style));
    const std::string target = Utf8(formula.target);
    const std::string line = nlohmann::json{{"source", source}, {"target", target}}.dump() + "\n";
    std::vector<std::string> singleArgs{"--target", target, "-"};
    std::vector<std::string> batchArgs{"--batch", "-"};
    if (mode.exact) {
        singleArgs.insert(singleArgs.begin(), "--exact");
        batchArgs.insert(batchArgs.begin(), "--exact");
    }
    SideBySide(
        state, [&] { return Run(batchArgs, line) == 0; },
        [&] { benchmark::DoNotOptimize(Run(singleArgs, source)); }, "x_single", "single_ms");
    state.counters["chars"] = static_cast<double>(formula.source.size());
}

const char* IcuName(Encoding encoding) { return encoding == Encoding::Utf8 ? "UTF-8" : "windows-936"; }

// ICU alone: one converter, the whole text in one call.
struct IcuAlone {
    explicit IcuAlone(Encoding encoding) {
        UErrorCode status = U_ZERO_ERROR;
        converter = ucnv_open(IcuName(encoding), &status);
    }
    ~IcuAlone() { ucnv_close(converter); }
    IcuAlone(const IcuAlone&) = delete;
    IcuAlone& operator=(const IcuAlone&) = delete;
    UConverter* converter;
};

void BM_Codec(benchmark::State& state, const Shape* shape, bool encode, TextVariant text) {
    Formula formula = shape->make(65000);
    if (text.chinese) {
        formula.source = WithChineseComments(formula.source);
    }
    const std::u16string source = quillon::ToEngineText(formula.source);
    const std::u16string units = encode ? quillon::ExtractIndicator(source, formula.target) : source;
    const std::string bytes = Encoded(units, text.encoding);
    IcuAlone icu(text.encoding);
    std::string icuBytes(bytes.size() + 8, '\0');
    std::u16string icuUnits(units.size() + 8, u'\0');
    SideBySide(
        state,
        [&] {
            if (encode) {
                quillon::cli::TextEncoder encoder(text.encoding, false);
                std::string out;
                for (std::size_t at = 0; at < units.size(); at += 8192) {
                    out.clear();
                    benchmark::DoNotOptimize(encoder.Encode(std::u16string_view(units).substr(at, 8192), false, out));
                }
                return !encoder.Encode({}, true, out);
            }
            quillon::cli::TextDecoder decoder(text.encoding);
            std::u16string out;
            return !decoder.Decode(bytes, true, out);
        },
        [&] {
            UErrorCode status = U_ZERO_ERROR;
            if (encode) {
                ucnv_resetFromUnicode(icu.converter);
                benchmark::DoNotOptimize(ucnv_fromUChars(icu.converter, icuBytes.data(),
                                                         static_cast<int32_t>(icuBytes.size()), units.data(),
                                                         static_cast<int32_t>(units.size()), &status));
            } else {
                ucnv_resetToUnicode(icu.converter);
                benchmark::DoNotOptimize(ucnv_toUChars(icu.converter, icuUnits.data(),
                                                       static_cast<int32_t>(icuUnits.size()), bytes.data(),
                                                       static_cast<int32_t>(bytes.size()), &status));
            }
        },
        "x_icu", "icu_ms");
    state.counters["units"] = static_cast<double>(units.size());
}

}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Freed memory stays with the allocator instead of going back to the
    // system after each run: otherwise every run pays page faults for what
    // the run before it gave back, and which of two runs pays more depends
    // on their order, not on their work.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
#endif
    for (const Shape& shape : Shapes()) {
        for (const std::size_t size : kSizes) {
            const std::string suffix = std::string(shape.name) + "/" + std::to_string(size);
            for (const TextVariant& text : kTexts) {
                for (const BreakVariant& breaks : kBreaks) {
                    const std::string name =
                        "cli/" + std::string(text.name) + "/" + std::string(breaks.name) + "/" + suffix;
                    benchmark::RegisterBenchmark(name.c_str(), BM_CliOverEngine, &shape, size, text, breaks)
                        ->UseManualTime()
                        ->Unit(benchmark::kMillisecond);
                }
            }
            for (const BatchMode& mode : kBatchModes) {
                const std::string name = "batch/" + std::string(mode.name) + "/" + suffix;
                benchmark::RegisterBenchmark(name.c_str(), BM_BatchOverSingle, &shape, size, mode)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    for (const Shape& shape : Shapes()) {
        if (shape.name != "one_deep_nest" && shape.name != "chain" && shape.name != "comment_heavy") {
            continue;
        }
        for (const bool encode : {true, false}) {
            for (const TextVariant& text : kTexts) {
                const std::string name = std::string("codec/") + (encode ? "encode/" : "decode/") +
                                         std::string(text.name) + "/" + std::string(shape.name);
                benchmark::RegisterBenchmark(name.c_str(), BM_Codec, &shape, encode, text)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
