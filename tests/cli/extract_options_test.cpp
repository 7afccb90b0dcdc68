/*
 * Checks how ParseExtractOptions turns a list of arguments into either ExtractOptions or a
 * UsageError. Command lines that must be accepted go through the helper Parsed, which unwraps the
 * options and reports a refusal as a test failure. Command lines that must be refused sit in one
 * table, which is run against the parser directly and compared with the full message. The tests
 * create none of the files they name; they look at the returned value alone.
 */
#include "cli/extract_options.h"

#include <gtest/gtest.h>

namespace quillon::cli {
namespace {

using Args = std::vector<std::string>;

// Unwraps the parser's variant for command lines that must be accepted. A refusal is recorded as a
// non-fatal failure and default options come back, so the caller's checks still run and may fail
// as well; the usage error is the one to read first.
ExtractOptions Parsed(const Args& args) {
    auto parsed = ParseExtractOptions(args);
    if (auto* error = std::get_if<UsageError>(&parsed)) {
        // ADD_FAILURE can be used here where an ASSERT macro would not compile: that one returns
        // without a value, and this function has to return options.
        ADD_FAILURE() << "usage error: " << error->message;
        return {};
    }
    // Reached only when no UsageError is held; std::get would throw on the wrong alternative.
    return std::get<ExtractOptions>(parsed);
}

TEST(ParseExtractOptions, ReadsTargetsSourcesAndSwitches) {
    const ExtractOptions plain = Parsed({"--target", "X:A;"});
    // Extraction is the action when no option asks for another one.
    EXPECT_EQ(plain.action, Action::Extract);
    EXPECT_EQ(plain.targetText, "X:A;");
    EXPECT_EQ(plain.targetFile, std::nullopt);
    // Without a file name the source is "-", the same value that an explicit "-" gives further
    // down, so later code has one spelling of standard input to deal with.
    EXPECT_EQ(plain.sourceFile, "-");
    EXPECT_EQ(plain.encoding, std::nullopt);
    EXPECT_FALSE(plain.exact);

    // The source file stands before the options here and after them in other cases, and a value
    // may follow '=' or be the next argument. Both orders and both spellings have to keep working.
    const ExtractOptions full =
        Parsed({"f.txt", "--target-file=t.txt", "--encoding", "GBK", "--exact"});
    EXPECT_EQ(full.targetFile, "t.txt");
    EXPECT_EQ(full.sourceFile, "f.txt");
    // "GBK" in capitals is taken here and "gbk" in small letters further down, so the encoding
    // name must not be matched by exact case.
    EXPECT_EQ(full.encoding, Encoding::Gbk);
    EXPECT_TRUE(full.exact);

    // A target may start with '-' and may hold '='; "--" lets a file name start with '-'.
    EXPECT_EQ(Parsed({"--target", "-1"}).targetText, "-1");
    // Only the first '=' parts an option from its value: this splits into "--target" and "A:=B;".
    // Splitting at the last one would leave just "B;" as the target.
    EXPECT_EQ(Parsed({"--target=A:=B;"}).targetText, "A:=B;");
    // Without the "--" before it, "--odd.txt" would be refused as an unknown option.
    EXPECT_EQ(Parsed({"--target", "X", "--", "--odd.txt"}).sourceFile, "--odd.txt");
    EXPECT_EQ(Parsed({"--target", "X", "-"}).sourceFile, "-");
    // The target from standard input needs a source file.
    EXPECT_EQ(Parsed({"--target-file", "-", "f.txt"}).targetFile, "-");

    // --graph needs no target; it takes one to mark what it keeps.
    EXPECT_TRUE(Parsed({"--graph"}).graph);
    EXPECT_FALSE(Parsed({"--target", "X"}).graph);
    EXPECT_EQ(Parsed({"--graph", "f.txt"}).sourceFile, "f.txt");
    EXPECT_EQ(Parsed({"--graph", "--output", "SIG", "--exact"}).outputNames, std::vector<std::string>{"SIG"});

    EXPECT_EQ(Parsed({"--batch"}).action, Action::Batch);
    // The one pair of modes that may be combined: listOutputs is a flag beside the action. The
    // other pairings of --batch, --list-outputs, --each-output and --graph are refused in the
    // table below.
    EXPECT_TRUE(Parsed({"--batch", "--list-outputs"}).listOutputs);

    // --output gathers its names in the order given.
    EXPECT_EQ(Parsed({"--output", "SIG", "--output=信号", "--output", "SIG"}).outputNames,
              (std::vector<std::string>{"SIG", "信号", "SIG"}));
    const ExtractOptions listing = Parsed({"--list-outputs", "--encoding", "gbk", "f.txt"});
    EXPECT_TRUE(listing.listOutputs);
    EXPECT_EQ(listing.sourceFile, "f.txt");
    const ExtractOptions split = Parsed({"--each-output", "out", "--force", "--exact", "f.txt"});
    EXPECT_EQ(split.eachOutputDir, "out");
    EXPECT_TRUE(split.force);
    EXPECT_TRUE(split.exact);
    EXPECT_EQ(Parsed({"--batch", "--exact", "lines.jsonl"}).sourceFile, "lines.jsonl");
}

TEST(ParseExtractOptions, HelpAndVersionWinWhenSeen) {
    EXPECT_EQ(Parsed({"--help"}).action, Action::Help);
    EXPECT_EQ(Parsed({"-h"}).action, Action::Help);
    EXPECT_EQ(Parsed({"--version"}).action, Action::Version);
    // --target is refused with --batch, yet help wins, so the checks of options against each other
    // have to wait until the arguments have been read.
    EXPECT_EQ(Parsed({"--batch", "--target", "X", "--help"}).action, Action::Help);
    // The unknown option stands after --version and raises no error.
    EXPECT_EQ(Parsed({"--version", "--no-such-option"}).action, Action::Version);
}

TEST(ParseExtractOptions, RejectsWhatCannotBeRun) {
    // Which option a message blames follows a fixed rank, not the order typed: --list-outputs
    // stands before --each-output, then --graph, then --batch. So "--graph --batch" and "--batch
    // --graph" both say that --batch does not apply to --graph.
    const struct {
        // An empty list is a case of its own: with no arguments at all the parser refuses instead
        // of waiting for a source on standard input.
        Args args;
        std::string message;
    } cases[] = {
        {{}, "no target given: use --output NAME, --target TEXT, --target-file FILE, --list-outputs, --each-output DIR or --graph"},
        {{"f.txt"}, "no target given: use --output NAME, --target TEXT, --target-file FILE, --list-outputs, --each-output DIR or --graph"},
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--target=X", "-x"}, "unknown option '-x'"},
        {{"--target"}, "--target needs a value"},
        {{"--target", "X", "--encoding"}, "--encoding needs a value"},
        {{"--target", "X", "--encoding", "latin1"}, "unknown encoding 'latin1' (use utf-8 or gbk)"},
        {{"--target", "X", "--encoding=gbk", "--encoding=gbk"}, "--encoding given twice"},
        {{"--target", "X", "--target", "Y"}, "--target given twice"},
        {{"--target", "X", "--target-file", "t"},
         "give the target one way: --target, --target-file or --output (as often as needed)"},
        {{"--output", "SIG", "--target", "X"},
         "give the target one way: --target, --target-file or --output (as often as needed)"},
        // Listing and splitting look at every output: nothing to choose.
        {{"--list-outputs", "--output", "SIG"}, "--output does not apply to --list-outputs"},
        {{"--list-outputs", "--target", "X"}, "--target does not apply to --list-outputs"},
        {{"--list-outputs", "--explain"}, "--explain does not apply to --list-outputs"},
        {{"--list-outputs", "--exact"}, "--exact does not apply to --list-outputs"},
        {{"--list-outputs", "--list-outputs"}, "--list-outputs given twice"},
        {{"--list-outputs", "--each-output", "d"}, "--each-output does not apply to --list-outputs"},
        {{"--each-output", "d", "--target-file", "t"}, "--target-file does not apply to --each-output"},
        {{"--each-output", "d", "--explain"}, "--explain does not apply to --each-output"},
        {{"--each-output", "d", "--batch"}, "--batch does not apply to --each-output"},
        {{"--each-output", "d", "--each-output", "e"}, "--each-output given twice"},
        {{"--each-output"}, "--each-output needs a value"},
        {{"--force", "--output", "SIG"}, "--force applies to --each-output only"},
        {{"--batch", "--list-outputs", "--encoding", "gbk"},
         "--encoding does not apply to --batch: each JSON line holds its own texts, in UTF-8"},
        {{"--target", "X", "--exact=yes"}, "--exact takes no value"},
        {{"--target", "X", "a.txt", "b.txt"}, "more than one source file given"},
        {{"--target-file", "-"}, "standard input cannot hold both the source and the target"},
        {{"--target-file", "-", "-"}, "standard input cannot hold both the source and the target"},
        // One rule for --batch: what names or decodes the one input is refused.
        {{"--batch", "--target", "X"},
         "--target does not apply to --batch: each JSON line holds its own texts, in UTF-8"},
        {{"--batch", "--target-file", "t"},
         "--target-file does not apply to --batch: each JSON line holds its own texts, in UTF-8"},
        {{"--batch", "--output", "SIG"},
         "--output does not apply to --batch: each JSON line holds its own texts, in UTF-8"},
        {{"--batch", "--encoding", "gbk"},
         "--encoding does not apply to --batch: each JSON line holds its own texts, in UTF-8"},
        {{"--graph", "--batch"}, "--batch does not apply to --graph"},
        {{"--batch", "--graph"}, "--batch does not apply to --graph"},
        {{"--graph", "--output", "SIG", "--explain"}, "--explain does not apply to --graph"},
        {{"--graph", "--output", "SIG", "--target", "X"},
         "give the target one way: --target, --target-file or --output (as often as needed)"},
        {{"--graph=yes"}, "--graph takes no value"},
        {{"--graph", "--list-outputs"}, "--graph does not apply to --list-outputs"},
        {{"--each-output", "d", "--graph"}, "--graph does not apply to --each-output"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const auto parsed = ParseExtractOptions(c.args);
        // Fatal, because std::get on the next line would throw if the parser had accepted the
        // arguments. It also ends the test, so the rows after a wrongly accepted one are not run.
        ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));
        EXPECT_EQ(std::get<UsageError>(parsed).message, c.message);
    }
}

}  // namespace
}  // namespace quillon::cli
