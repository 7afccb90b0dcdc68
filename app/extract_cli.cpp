/*
 * Runs the whole command: RunExtract parses the arguments, then prints help or the version, or
 * hands over to RunSingle or RunBatchMode. A single run loads the target, reads and decodes the
 * source, gives both to the engine with CR LF line breaks unless told otherwise, and encodes the
 * result the way the source was encoded. Output is built completely in memory and passes through
 * Emit once, so a run that fails earlier writes nothing to standard output. Messages go to the
 * error stream through Complain, and the return value is the exit status.
 */
#include "app/extract_cli.h"

#include "app/batch.h"
#include "app/explain_output.h"
#include "app/extract_options.h"
#include "app/input_reading.h"
#include "app/line_breaks.h"
#include "app/text_codec.h"
#include "engine/explanation.h"
#include "engine/extractor.h"

#include <istream>
#include <ostream>
#include <string_view>

namespace quillon::cli {
namespace {

// The help text below spells out these two statuses, so a change here needs one there.
constexpr int kFailure = 1;
constexpr int kUsageFailure = 2;

// Printed alone after a usage error and in front of kDescription for --help, which is why
// kDescription opens with an empty line.
constexpr std::string_view kSynopsis =
    "Usage: quillon-extract --target TEXT [--encoding ENC] [--exact] [--explain] [FILE]\n"
    "       quillon-extract --target-file TARGET [--encoding ENC] [--exact] [--explain] [FILE]\n"
    "       quillon-extract --batch [--explain] [FILE]\n";

constexpr std::string_view kDescription =
    "\n"
    "Reduces the indicator formula in FILE (standard input when FILE is absent\n"
    "or \"-\") to the statements the target needs and writes it to standard output.\n"
    "\n"
    "  --target TEXT         the target statement or statements (UTF-8)\n"
    "  --target-file TARGET  read the target from a file (\"-\": standard input, then\n"
    "                        FILE is needed), decoded like the source\n"
    "  --encoding ENC        read the files as utf-8 or gbk; without it, bytes that\n"
    "                        are valid UTF-8 are UTF-8 and others are GBK (code page 936)\n"
    "  --exact               hand line breaks to the engine unchanged (it knows only CR LF)\n"
    "  --explain             after the result, a line \"--- why each line stays ---\", one\n"
    "                        \"N: reason\" line per result line, then \"--- dropped ---\" and\n"
    "                        each dropped statement with its reason; with --batch, each\n"
    "                        output object also holds \"lines\" and \"dropped\" arrays\n"
    "  --batch               read JSON Lines {\"source\": ..., \"target\": ...} and write one\n"
    "                        {\"result\": ...} or {\"error\": ...} line for each, texts exact\n"
    "  -h, --help            show this text\n"
    "  --version             show the version\n"
    "\n"
    "The result is written in the source's encoding, with a UTF-8 byte order mark\n"
    "when the source had one. Bare LF line breaks become CR LF for the engine; the\n"
    "result uses LF when every line break of the source was a bare LF, and CR LF\n"
    "when the source had any CR LF. A source without line breaks follows the\n"
    "target's, and CR LF when neither has any. The target is used as given, so a\n"
    "line break at the end of a target file ends the result too. Blank lines in\n"
    "batch input are skipped.\n"
    "\n"
    "Exit status: 0 done, 1 failed (or a batch line failed), 2 wrong command line.\n";

#ifndef QUILLON_VERSION
#error "QUILLON_VERSION must come from the build"
#endif

// Adds the program name and the line end, so callers pass the bare message.
void Complain(std::ostream& err, std::string_view message) {
    err << "quillon-extract: " << message << '\n';
}

// Writes the finished output in one go; a failed write (a full disk, a
// closed pipe) still fails the run.
int Emit(std::ostream& out, std::ostream& err, std::string_view bytes, int status) {
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes may fail only when they are flushed, so the stream is tested after this and
    // not before.
    out.flush();
    if (!out) {
        Complain(err, "cannot write to standard output");
        // Replaces the caller's status: even a run that was otherwise successful ends with 1 when
        // its output is lost.
        return kFailure;
    }
    return status;
}

bool IsBlankTarget(std::u16string_view target) {
    return target.find_first_not_of(u' ') == std::u16string_view::npos;
}

// The target as text: the argument is UTF-8 whatever --encoding says, since
// it comes from the command line; a file is decoded like the source.
std::variant<std::u16string, std::string> LoadTarget(const ExtractOptions& options,
                                                     std::istream& in) {
    // Text from the command line wins over a file. Without it targetFile must be set, since it is
    // dereferenced below with no check.
    if (options.targetText) {
        std::optional<std::u16string> text = Utf8ToUtf16(*options.targetText);
        if (!text) {
            return std::string(
                "--target is not valid UTF-8; put the target in a file and use --target-file");
        }
        return std::move(*text);
    }
    // For "-" this reads standard input to its end, so nothing is left there for the source.
    auto bytes = ReadInput(*options.targetFile, in);
    if (auto* failure = std::get_if<ReadFailure>(&bytes)) {
        return std::move(failure->message);
    }
    auto decoded = DecodeText(std::get<std::string>(bytes), options.encoding);
    if (auto* error = std::get_if<CodecError>(&decoded)) {
        // Codec messages start with the verb, so the parts join into "the target file 'a.txt' is
        // not valid UTF-8 at byte offset 5".
        return "the target file " + InputName(*options.targetFile) + " " + error->message;
    }
    // Only the text is kept. The target's encoding and byte order mark have no effect on the
    // output; the source's decide.
    return std::move(std::get<DecodedText>(decoded).text);
}

// The target is loaded and checked before the source is read, so with both at fault only the
// target is reported.
int RunSingle(const ExtractOptions& options, std::istream& in, std::ostream& out,
              std::ostream& err) {
    auto target = LoadTarget(options, in);
    if (auto* message = std::get_if<std::string>(&target)) {
        Complain(err, *message);
        return kFailure;
    }
    std::u16string targetText = std::move(std::get<std::u16string>(target));
    if (IsBlankTarget(targetText)) {
        Complain(err, "the target is empty or only spaces");
        return kFailure;
    }

    auto bytes = ReadInput(options.sourceFile, in);
    if (auto* failure = std::get_if<ReadFailure>(&bytes)) {
        Complain(err, failure->message);
        return kFailure;
    }
    auto decoded = DecodeText(std::get<std::string>(bytes), options.encoding);
    if (auto* error = std::get_if<CodecError>(&decoded)) {
        Complain(err, InputName(options.sourceFile) + " " + error->message);
        return kFailure;
    }
    // Refers into decoded, which has to stay alive: the encoding and the byte order mark are
    // needed again when the result is encoded.
    DecodedText& source = std::get<DecodedText>(decoded);

    // With --explain the reasons follow the result, in its line breaks.
    auto extract = [&options](std::u16string_view sourceText, std::u16string_view target) {
        if (!options.explain) {
            return ExtractIndicator(sourceText, target);
        }
        const Explanation explanation = ExplainExtraction(sourceText, target);
        return explanation.result + ExplanationText(explanation);
    };
    std::u16string result;
    if (options.exact) {
        result = extract(source.text, targetText);
    } else {
        // Has to look at the texts before the conversion below, after which every LF would be part
        // of a CR LF. Source "a\nb" gives Lf, "a\r\nb\nc" gives CrLf; source "a" with target "x\n"
        // gives Lf, and with target "x" CrLf.
        const LineBreaks style = DetectLineBreaks(source.text)
                                     .value_or(DetectLineBreaks(targetText).value_or(LineBreaks::CrLf));
        result = extract(BareLfToCrLf(source.text), BareLfToCrLf(targetText));
        if (style == LineBreaks::Lf) {
            // Covers the appended explanation as well, so both parts end up with the same line
            // breaks.
            result = CrLfToLf(result);
        }
    }

    // Can fail although both inputs decoded: a UTF-8 target may bring a character such as U+1F600
    // into the result of a GBK source, which has no form there.
    auto encoded = EncodeText(result, source.encoding, source.byteOrderMark);
    if (auto* error = std::get_if<CodecError>(&encoded)) {
        Complain(err, "the result cannot be written in " + std::string(EncodingName(source.encoding)) +
                          ", the source's encoding: " + error->message);
        return kFailure;
    }
    return Emit(out, err, std::get<std::string>(encoded), 0);
}

// Reads neither the encoding nor the exact option: the bytes go to the JSON parser as they are,
// and the texts reach the engine without line break changes.
int RunBatchMode(const ExtractOptions& options, std::istream& in, std::ostream& out,
                 std::ostream& err) {
    auto bytes = ReadInput(options.sourceFile, in);
    if (auto* failure = std::get_if<ReadFailure>(&bytes)) {
        Complain(err, failure->message);
        return kFailure;
    }
    const BatchOutcome outcome = RunBatch(std::get<std::string>(bytes), options.explain);
    for (const std::string& error : outcome.errors) {
        Complain(err, error);
    }
    // One failed line makes the status 1, but the answers to the other lines are still written.
    return Emit(out, err, outcome.output, outcome.errors.empty() ? 0 : kFailure);
}

}  // namespace

int RunExtract(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err) {
    auto parsed = ParseExtractOptions(args);
    if (auto* usage = std::get_if<UsageError>(&parsed)) {
        Complain(err, usage->message);
        err << kSynopsis << "Try 'quillon-extract --help' for more.\n";
        return kUsageFailure;
    }
    // Refers into parsed, so parsed must outlive the run.
    const ExtractOptions& options = std::get<ExtractOptions>(parsed);
    switch (options.action) {
        case Action::Help:
            return Emit(out, err, std::string(kSynopsis) + std::string(kDescription), 0);
        case Action::Version:
            // Adjacent literals are joined at compile time, so the build must define
            // QUILLON_VERSION as a quoted string.
            return Emit(out, err, "quillon-extract " QUILLON_VERSION "\n", 0);
        case Action::Batch:
            return RunBatchMode(options, in, out, err);
        case Action::Extract:
            break;
    }
    return RunSingle(options, in, out, err);
}

}  // namespace quillon::cli
