// quillon-extract --explain: the result unchanged, then the reasons, in the
// source's line breaks; in batch mode one JSON object per line with them.

#include "cli/explain_output.h"
#include "cli/extract_cli.h"
#include "text/text_bridge.h"
#include "tests/cli/moving_average.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace quillon::cli {
namespace {

// Runs RunExtract in this process on string streams, so a test sees the exact bytes of both
// outputs and the returned status without files or a shell.
Outcome Extract(const std::vector<std::string>& args, const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunExtract(args, in, out, err);
    return {status, out.str(), err.str()};
}

TEST(ExplainOption, ResultThenOneReasonPerLineThenTheDropped) {
    const Outcome run = Extract({"--target", kTarget, "--explain"}, kSourceLf);
    ASSERT_EQ(run.status, 0) << run.err;
    // The result has no final line break of its own, so one is put before the first heading;
    // without it the heading would run on from the target's line. The numbers in the reasons count
    // lines of the result, and the dropped statements are listed without their closing semicolon.
    EXPECT_EQ(run.out, std::string(kResultLf) +
                           "\n--- why each line stays ---\n"
                           "1: defines MA5, which line 3 uses\n"
                           "2: defines MA10, which line 3 uses\n"
                           "3: defines DIFF, which line 4 uses\n"
                           "4: the target\n"
                           "--- dropped ---\n"
                           "VOL5:=MA(VOL,5)  <- defines VOL5, which neither the target nor any later statement "
                           "the collection took uses\n"
                           "DRAWTEXT(CROSS(MA5,MA10),LOW,'X')  <- no ':' and its last word is no piece of a block "
                           "keyword: it defines no name the target could need\n");
}

TEST(ExplainOption, WithoutItTheOutputIsTheResultAlone) {
    const Outcome run = Extract({"--target", kTarget}, kSourceLf);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, kResultLf);
}

// The target ends in CR LF here, so the heading follows at once and no blank line appears. The
// headings and reasons take CR LF too.
TEST(ExplainOption, KeepsCrLfAndTheResultsOwnFinalLineBreak) {
    const Outcome run = Extract({"--target", "X:A;\r\n", "--explain"}, "A:=1;\r\nB:=2;\r\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "A:=1;\r\nX:A;\r\n--- why each line stays ---\r\n1: defines A, which line 2 uses\r\n2: the target\r\n"
              "--- dropped ---\r\nB:=2  <- defines B, which neither the target nor any later statement the "
              "collection took uses\r\n");
}

TEST(ExplainOption, BatchLinesCarryTheReasons) {
    // In a raw string \r\n stays as JSON escapes, so the request is one physical line and can be
    // sent twice. M is declared but unused, which is why the expected result has a shorter INPUT.
    const std::string request =
        R"({"source": "INPUT:N(1,1,9,1),M(2,2,9,2);\r\nA:=N;\r\nB:=1;", "target": "R:A;"})";
    const Outcome run = Extract({"--batch", "--explain"}, request + "\n" + request + "\n");
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        const nlohmann::json object = nlohmann::json::parse(line);
        EXPECT_EQ(object["result"], "INPUT:N(1,1,9,1);\r\nA:=N;\r\nR:A;");
        // The size is asserted first because an out-of-range index on a const array is undefined;
        // a failed ASSERT leaves the test before the reads below.
        ASSERT_EQ(object["lines"].size(), 3u);
        EXPECT_EQ(object["lines"][0]["reason"], "declaration");
        EXPECT_EQ(object["lines"][0]["uses"], nlohmann::json::parse(R"([{"name": "N", "line": 2}])"));
        EXPECT_EQ(object["lines"][1]["reason"], "needed-by");
        EXPECT_EQ(object["lines"][1]["name"], "A");
        EXPECT_EQ(object["lines"][1]["lines"], nlohmann::json::parse("[3]"));
        EXPECT_EQ(object["lines"][2]["reason"], "target");
        ASSERT_EQ(object["dropped"].size(), 1u);
        EXPECT_EQ(object["dropped"][0]["text"], "B:=1");
        EXPECT_EQ(object["dropped"][0]["reason"], "not-used");
    }
    // Without the count, a run that printed nothing would skip the loop and pass.
    EXPECT_EQ(count, 2);
}

TEST(ExplainOption, BatchWithoutItKeepsTheResultObjects) {
    const Outcome run = Extract({"--batch"}, R"({"source": "A:=1;", "target": "R:A;"})");
    ASSERT_EQ(run.status, 0) << run.err;
    // Texts without line breaks of their own get the platform's.
    const std::string lineBreak = kPlatformLineBreak == LineBreak::CrLf ? "\\r\\n" : "\\n";
    EXPECT_EQ(run.out, "{\"result\":\"A:=1;" + lineBreak + "R:A;\"}\n");
}

TEST(ExplainOption, BatchResultWithALoneSurrogateIsAnError) {
    // The escape names a high surrogate with no low one after it, which has no UTF-8 form, so no
    // result object can carry it.
    const Outcome run = Extract({"--batch", "--explain"}, R"({"source": "", "target": "R:\ud800;"})");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("\"error\""), std::string::npos);
}

TEST(ExplainOption, IsListedInTheHelp) {
    const Outcome run = Extract({"--help"}, "");
    EXPECT_NE(run.out.find("--explain"), std::string::npos);
}

}  // namespace
}  // namespace quillon::cli
