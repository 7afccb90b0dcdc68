/*
 * Carries one command line from its arguments to an exit status. RunExtract parses the options,
 * answers help and version itself, and otherwise hands over to one mode: batch, a pass over the
 * output statements, the graph or a single extraction. The loading helpers return either a text or
 * a message, and the mode functions say the message on `err` and return 1. Where there is a target
 * it is loaded before the source, and both may come from the same `in`. Batch mode differs in that
 * it opens its input and lets the batch code read it line by line.
 */
#include "cli/extract_cli.h"

#include "cli/batch.h"
#include "cli/each_output.h"
#include "cli/extraction_case.h"
#include "cli/extract_options.h"
#include "cli/graph_case.h"
#include "cli/input_reading.h"
#include "cli/output_listing.h"
#include "cli/output_writing.h"
#include "text/text_bridge.h"
#include "text/text_codec.h"

#include <istream>
#include <ostream>
#include <string_view>

namespace quillon::cli {
namespace {

// These match the exit statuses that end kDescription: 2 is for options that do not parse, 1 for
// what goes wrong after that. RunEachOutput and the batch runs return the same 1 without this
// name.
constexpr int kFailure = 1;
constexpr int kUsageFailure = 2;

// Kept apart from kDescription because a usage error shows this part alone, while --help shows
// both.
constexpr std::string_view kSynopsis =
    "Usage: quillon-extract --output NAME [--output NAME ...] [--encoding ENC] [--exact] [--explain] [FILE]\n"
    "       quillon-extract --target TEXT [--encoding ENC] [--exact] [--explain] [FILE]\n"
    "       quillon-extract --target-file TARGET [--encoding ENC] [--exact] [--explain] [FILE]\n"
    "       quillon-extract --list-outputs [--encoding ENC] [FILE]\n"
    "       quillon-extract --each-output DIR [--force] [--encoding ENC] [--exact] [FILE]\n"
    "       quillon-extract --batch [--exact] [--explain] [FILE]\n"
    "       quillon-extract --batch --list-outputs [FILE]\n"
    "       quillon-extract --graph [--output NAME ... | --target TEXT | --target-file TARGET]\n"
    "                       [--encoding ENC] [--exact] [FILE]\n"
    "       quillon-extract --help | --version\n";

// HelpText replaces @BREAK@ before this is shown. The text repeats rules that are kept in code
// elsewhere, such as the cut at 60 characters and the device names in SafeFileNames or the two
// headings of ExplanationText, so a change there needs one here.
constexpr std::string_view kDescription =
    "\n"
    "Reduces the indicator formula in FILE (standard input when FILE is absent\n"
    "or \"-\") to the statements one output needs and writes it to standard output.\n"
    "\n"
    "  --output NAME         the output wanted: the last statement named NAME (letter\n"
    "                        case ignored) is cut out of FILE and becomes the target;\n"
    "                        inside a block (IF, a loop, BEGIN ... END) the whole\n"
    "                        outermost block does, and a line on standard error\n"
    "                        says so. Given again, each statement is cut out and\n"
    "                        the target holds them in source order, as dragging\n"
    "                        them one after another into the window's target box\n"
    "                        does\n"
    "  --target TEXT         the target statement or statements (UTF-8); TEXT must\n"
    "                        already be cut out of FILE, or it comes out twice\n"
    "  --target-file TARGET  read the target from a file (\"-\": standard input, then\n"
    "                        FILE is needed), decoded like the source; cut out of FILE\n"
    "  --encoding ENC        read files without a byte order mark as utf-8 or gbk;\n"
    "                        without it, valid UTF-8 is UTF-8 and other text GBK,\n"
    "                        unless it is refused as broken UTF-8 (see Input)\n"
    "  --exact               hand the text to the engine unchanged (it knows only CR LF\n"
    "                        as a line break) and the result back unchanged\n"
    "  --explain             after the result, a line \"--- why each line stays ---\", one\n"
    "                        \"N: reason\" line per result line, then \"--- dropped ---\" and\n"
    "                        each dropped statement with its reason; with --batch, each\n"
    "                        output object also holds \"lines\" and \"dropped\" arrays\n"
    "  --list-outputs        list the output statements (NAME:..., not NAME:=...) in\n"
    "                        source order, one \"LINE<TAB>NAME\" line each (UTF-8),\n"
    "                        with \"<TAB>inside an IF block\" (a loop, a BEGIN block)\n"
    "                        for those inside a block; with --batch, read JSON Lines\n"
    "                        {\"source\": ...} and answer {\"outputs\": [{\"line\": N,\n"
    "                        \"name\": ...}, ...]}, with \"block\": \"IF\", \"loop\" or\n"
    "                        \"BEGIN\" for those inside a block\n"
    "  --each-output DIR     write one reduced formula per output name into DIR (made\n"
    "                        when missing), as --output NAME gives it, named NAME and\n"
    "                        FILE's extension (.txt for standard input), in FILE's\n"
    "                        encoding and line breaks; prints \"NAME<TAB>PATH\" for\n"
    "                        each. Names are made safe for Windows and Linux:\n"
    "                        <>:\"/\\|?* and controls become _, a name is cut to 60\n"
    "                        characters, trailing dots and spaces go, CON, NUL, COM1\n"
    "                        and the like get a _, and a name that meets an earlier\n"
    "                        one with letter case ignored gets ~2, ~3 ...\n"
    "  --force               let --each-output overwrite files; without it nothing is\n"
    "                        written when any of the files exists\n"
    "  --batch               read JSON Lines {\"source\": ..., \"target\": ...} or\n"
    "                        {\"source\": ..., \"output\": NAME} (or [NAME, ...]) and\n"
    "                        write one {\"result\": ...} or {\"error\": ...} line for\n"
    "                        each at once\n"
    "  --graph               write the formula's dependency graph in Graphviz's DOT\n"
    "                        language instead (UTF-8, LF line breaks, whatever FILE's\n"
    "                        encoding): a node per statement, named by its name or\n"
    "                        its text; an edge A -> B when B uses what A defines; a\n"
    "                        cluster per IF, ELSE or FOR block. With a target, what\n"
    "                        it keeps is filled and the target has a double border;\n"
    "                        without one, the whole formula. From the source tree:\n"
    "                          quillon-extract --graph --output SIG \\\n"
    "                            samples/ma_cross_whole.txt | dot -Tsvg -o sig.svg\n"
    "  -h, --help            show this text\n"
    "  --version             show the version\n"
    "\n"
    "Input: UTF-8 with or without a byte order mark, UTF-16LE or UTF-16BE with a\n"
    "byte order mark, and GBK (code page 936). Text that is not valid UTF-8 but\n"
    "holds UTF-8 characters of three or four bytes (as Chinese ones are) is refused,\n"
    "with the offset of its first bad byte, when they are at least as many as the\n"
    "places where it breaks, or when GBK would join an ASCII byte into a character:\n"
    "only --encoding makes it GBK. Input with NUL bytes or other\n"
    "control characters (below U+0020 but TAB, LF and CR, and U+007F to U+009F),\n"
    "text that looks like UTF-16 without a byte order mark, and input over 64 MiB\n"
    "are refused.\n"
    "\n"
    "Line breaks: CR LF, LF and a lone CR are all line breaks, as in the window.\n"
    "The result is written in the source's encoding (with its byte order mark) and\n"
    "with the source's line breaks when they are all of one kind; a source without\n"
    "any follows the target, and otherwise the result uses this system's (@BREAK@).\n"
    "On a terminal the result ends with a line break; files and pipes get it exact.\n"
    "\n"
    "With --batch, --exact applies to every line; --target, --target-file, --output\n"
    "and --encoding do not, since each JSON line holds its own texts, in UTF-8.\n"
    "Blank lines are skipped; a line over 64 MiB ends the run.\n"
    "\n"
    "Exit status: 0 done, 1 failed (or a batch line failed), 2 wrong command line.\n";

#ifndef QUILLON_VERSION
#error "QUILLON_VERSION must come from the build"
#endif

// Adds the program's name and the line break, so messages are passed without either.
void Complain(std::ostream& err, std::string_view message) {
    err << "quillon-extract: " << message << '\n';
}

// For output that is ready as one piece of bytes. The flush belongs to the test: a stream may hold
// the bytes in its buffer and fail only when they are pushed out, as on a full disk, and status 0
// would then be wrong.
int Emit(std::ostream& out, std::ostream& err, std::string_view bytes) {
    if (!WriteOutput(out, bytes) || !out.flush()) {
        Complain(err, "cannot write to standard output");
        return kFailure;
    }
    return 0;
}

std::string HelpText() {
    std::string help = std::string(kSynopsis) + std::string(kDescription);
    const std::string_view placeholder = "@BREAK@";
    // The placeholder has to be in the text, since replace throws when find gives npos. One
    // occurrence is replaced; a second would be shown as it stands.
    help.replace(help.find(placeholder), placeholder.size(),
                 kPlatformLineBreak == LineBreak::CrLf ? "CR LF" : "LF");
    return help;
}

// With `engineText`, the text is decoded as the engine takes it
// (DecodeEngineText).
std::variant<DecodedText, std::string> LoadText(const std::string& path, std::istream& in,
                                                std::optional<Encoding> encoding,
                                                std::string_view what, bool engineText = false) {
    auto bytes = ReadInput(path, in);
    // A read failure's message goes back unchanged, while a decoding error below gets `what` and
    // the input's name put in front of it.
    if (auto* failure = std::get_if<ReadFailure>(&bytes)) {
        return std::move(failure->message);
    }
    // The view owns no bytes, so `bytes` has to live until the decoding is done.
    const std::string_view read = std::get<InputBytes>(bytes).View();
    auto decoded = engineText ? DecodeEngineText(read, encoding) : DecodeText(read, encoding);
    if (auto* error = std::get_if<CodecError>(&decoded)) {
        return std::string(what) + InputName(path) + " " + error->message;
    }
    return std::move(std::get<DecodedText>(decoded));
}

// An argument is UTF-8 whatever --encoding says, since it comes from the
// command line.
std::variant<std::u16string, std::string> ArgumentText(const std::string& argument, bool outputName) {
    // `outputName` changes the wording alone; both kinds of argument go through the same three
    // checks, and the first that fails gives the message.
    const std::string_view option = outputName ? "--output" : "--target";
    std::optional<std::u16string> text = Utf8ToUtf16(argument);
    if (!text) {
        // The hint is for a target only, because an output name has no option that reads it from a
        // file.
        return std::string(option) + " is not valid UTF-8" +
               (outputName ? "" : "; put the target in a file and use --target-file");
    }
    if (const std::optional<std::size_t> control = FirstControlCharacter(*text)) {
        return std::string(option) + " holds the control character " + CodePointText((*text)[*control]);
    }
    if (IsBlankTarget(*text)) {
        return std::string(outputName ? "the output name" : "the target") + " is empty or only spaces";
    }
    return std::move(*text);
}

// Where the target comes from. A file is decoded like the source.
std::variant<TargetChoice, std::string> LoadTarget(const ExtractOptions& options, std::istream& in) {
    // Output names come first, then the target text, and what remains is taken to be a target
    // file. That last step dereferences targetFile without a test, so one of the three must be
    // set: RunGraphMode checks this before the call, while RunSingle counts on the parsed options.
    if (!options.outputNames.empty()) {
        OutputNames names;
        // The names keep the order of the command line, repeated ones included, and the first one
        // that is refused ends the loop.
        for (const std::string& argument : options.outputNames) {
            auto text = ArgumentText(argument, true);
            if (auto* message = std::get_if<std::string>(&text)) {
                return std::move(*message);
            }
            names.names.push_back(std::move(std::get<std::u16string>(text)));
        }
        return TargetChoice(std::move(names));
    }
    if (options.targetText) {
        auto text = ArgumentText(*options.targetText, false);
        if (auto* message = std::get_if<std::string>(&text)) {
            return std::move(*message);
        }
        return TargetChoice(TargetText{std::move(std::get<std::u16string>(text))});
    }
    auto loaded = LoadText(*options.targetFile, in, options.encoding, "the target file ");
    if (auto* message = std::get_if<std::string>(&loaded)) {
        return std::move(*message);
    }
    std::u16string text = std::move(std::get<DecodedText>(loaded).text);
    // A file does not pass through ArgumentText, so the test for a blank target is made here.
    if (IsBlankTarget(text)) {
        return std::string("the target is empty or only spaces");
    }
    return TargetChoice(TargetText{std::move(text)});
}

// --list-outputs and --each-output: the source alone.
int RunOverOutputs(const ExtractOptions& options, std::istream& in, std::ostream& out, std::ostream& err) {
    // Decoded without `engineText`, because both ways on from here apply ToEngineText themselves:
    // the listing below and RunEachOutput, which also needs source.text as it was decoded for
    // PrepareCase.
    auto loaded = LoadText(options.sourceFile, in, options.encoding, "");
    if (auto* message = std::get_if<std::string>(&loaded)) {
        Complain(err, *message);
        return kFailure;
    }
    DecodedText& source = std::get<DecodedText>(loaded);
    if (options.eachOutputDir) {
        // RunEachOutput takes the whole DecodedText, since each file is written with the source's
        // encoding and byte order mark. Its return value is already the exit status.
        return RunEachOutput(options, std::move(source), out, err);
    }
    return Emit(out, err, OutputListText(OutputStatements(ToEngineText(source.text))));
}

int RunSingle(const ExtractOptions& options, std::istream& in, std::ostream& out, std::ostream& err,
              OutputKind outputKind) {
    // Loaded before the source, so a bad target is reported without the source being read.
    auto target = LoadTarget(options, in);
    if (auto* message = std::get_if<std::string>(&target)) {
        Complain(err, *message);
        return kFailure;
    }
    // A reference into `target`, which must therefore stay alive and unmoved until PrepareCase has
    // run.
    const TargetChoice& choice = std::get<TargetChoice>(target);

    // Without --exact the text is decoded straight into the form the engine takes, and
    // source.engineBreaks goes along with it to PrepareCase below. With --exact it is decoded
    // plainly.
    auto loaded = LoadText(options.sourceFile, in, options.encoding, "", !options.exact);
    if (auto* message = std::get_if<std::string>(&loaded)) {
        Complain(err, *message);
        return kFailure;
    }
    DecodedText& source = std::get<DecodedText>(loaded);
    // The result holds only the source's and the target's characters and
    // ASCII, so a target that fits the source's encoding makes a result
    // that fits: checked before anything is written.
    if (const auto* given = std::get_if<TargetText>(&choice)) {
        // The encoded bytes are dropped; what counts is whether encoding works. With a GBK source,
        // a target holding a character that GBK lacks ends here with nothing written to `out`.
        // Output names need no such test, as their statements are cut out of the source itself.
        auto encoded = EncodeText(given->text, source.encoding);
        if (auto* error = std::get_if<CodecError>(&encoded)) {
            Complain(err, "the target cannot be written in " + std::string(EncodingName(source.encoding)) +
                              ", the source's encoding: " + error->message);
            return kFailure;
        }
    }

    // Only the text is moved out of `source`; its encoding and byte order mark are still read
    // below.
    auto prepared = PrepareCase(std::move(source.text), choice, options.exact, source.engineBreaks);
    if (auto* message = std::get_if<std::string>(&prepared)) {
        Complain(err, InputName(options.sourceFile) + ": " + *message);
        return kFailure;
    }
    // Notes go to `err`, so a result sent to a file or pipe stays free of them.
    for (const std::string& note : std::get<PreparedCase>(prepared).notes) {
        Complain(err, note);
    }
    const bool console = outputKind == OutputKind::Console;
    // A console gets UTF-8 without a byte order mark, the form ConsoleTextBuffer takes; any other
    // output gets the source's encoding and mark. A GBK source thus comes out as GBK in a file and
    // as UTF-8 on a console.
    TextEncoder encoder(console ? Encoding::Utf8 : source.encoding, !console && source.byteOrderMark);
    // The flag after TextForm::Plain is true for everything but a file or pipe, so a terminal that
    // is not OutputKind::Console counts as one here while still getting the source's encoding.
    auto error = WriteResult(out, std::get<PreparedCase>(prepared), encoder, TextForm::Plain,
                             outputKind != OutputKind::FileOrPipe, options.explain);
    // `error` holds a value on failure, so the text is finished only when the result was written
    // in full.
    if (!error) {
        error = FinishText(out, encoder);
    }
    if (error) {
        Complain(err, error->message);
        return kFailure;
    }
    return 0;
}

// --graph: the target is optional, and the DOT text is UTF-8 whatever the
// source's encoding.
int RunGraphMode(const ExtractOptions& options, std::istream& in, std::ostream& out, std::ostream& err) {
    // Stays empty when no target option is given, which asks for the graph of the whole formula.
    // The test below names the same three sources that LoadTarget knows, so a new one has to be
    // added in both places.
    std::optional<TargetChoice> choice;
    if (options.targetText || options.targetFile || !options.outputNames.empty()) {
        auto target = LoadTarget(options, in);
        if (auto* message = std::get_if<std::string>(&target)) {
            Complain(err, *message);
            return kFailure;
        }
        choice = std::move(std::get<TargetChoice>(target));
    }
    auto loaded = LoadText(options.sourceFile, in, options.encoding, "");
    if (auto* message = std::get_if<std::string>(&loaded)) {
        Complain(err, *message);
        return kFailure;
    }
    auto graph = GraphCaseDot(std::move(std::get<DecodedText>(loaded).text), choice, options.exact);
    if (auto* message = std::get_if<std::string>(&graph)) {
        Complain(err, InputName(options.sourceFile) + ": " + *message);
        return kFailure;
    }
    // The bytes go out as they are, without a TextEncoder, so the source's encoding has no part in
    // them.
    return Emit(out, err, std::get<GraphDot>(graph).bytes);
}

int RunBatchMode(const ExtractOptions& options, std::istream& in, std::ostream& out,
                 std::ostream& err) {
    // Opened rather than loaded with LoadText, so that each request can be answered as soon as its
    // line is read, before the input has ended.
    auto opened = Input::Open(options.sourceFile, in);
    if (auto* failure = std::get_if<ReadFailure>(&opened)) {
        Complain(err, failure->message);
        return kFailure;
    }
    // Listing takes neither `exact` nor `explain`, as no formula is reduced. Both batch runs
    // return the exit status themselves.
    if (options.listOutputs) {
        return RunListBatch(std::get<Input>(opened), out, err);
    }
    return RunBatch(std::get<Input>(opened), options.exact, options.explain, out, err);
}

}  // namespace

int RunExtract(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err, OutputKind outputKind) {
    auto parsed = ParseExtractOptions(args);
    if (auto* usage = std::get_if<UsageError>(&parsed)) {
        Complain(err, usage->message);
        err << kSynopsis << "Try 'quillon-extract --help' for more.\n";
        return kUsageFailure;
    }
    // A reference into `parsed`, which lives until the chosen mode has returned.
    const ExtractOptions& options = std::get<ExtractOptions>(parsed);
    // There is no default, so a compiler that checks switches over enumerations can point out an
    // action added without a case. Extract alone leaves the switch, and the flags below then
    // choose its mode.
    switch (options.action) {
        case Action::Help:
            return Emit(out, err, HelpText());
        case Action::Version:
            // The version is joined to the text as neighbouring string literals, so
            // QUILLON_VERSION has to be defined as a quoted string.
            return Emit(out, err, "quillon-extract " QUILLON_VERSION "\n");
        // Returns before listOutputs is tested below, so --batch with --list-outputs is sorted out
        // in RunBatchMode.
        case Action::Batch:
            return RunBatchMode(options, in, out, err);
        case Action::Extract:
            break;
    }
    if (options.listOutputs || options.eachOutputDir) {
        return RunOverOutputs(options, in, out, err);
    }
    if (options.graph) {
        return RunGraphMode(options, in, out, err);
    }
    // The one mode that is told the kind of output, since it alone fits its encoding and last line
    // break to a terminal.
    return RunSingle(options, in, out, err, outputKind);
}

}  // namespace quillon::cli
