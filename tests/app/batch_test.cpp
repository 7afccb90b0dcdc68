/*
 * Tests the batch mode, which reads one JSON request per line and answers with one JSON object per
 * line. The parser tests look at single lines: the exact text taken over, and the message for each
 * kind of bad line. The run tests build requests with RequestLine, pass the whole input to
 * RunBatch and read the answers back through OutputLines, so they compare parsed values and not
 * raw bytes.
 */
#include "app/batch.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace quillon::cli {
namespace {

using nlohmann::json;

// The moving-average formula without comments; with CR LF breaks the
// target needs MA5, MA10 and DIFF.
constexpr char kSourceCrLf[] =
    "MA5:=MA(CLOSE,5);\r\nMA10:=MA(CLOSE,10);\r\nDIFF:=MA5-MA10;\r\nVOL5:=MA(VOL,5);\r\n"
    "DRAWTEXT(CROSS(MA5,MA10),LOW,'X');";
constexpr char kTarget[] = "SIG:IF(DIFF>0,1,0);";
// The target names only DIFF, and DIFF names MA5 and MA10, so this text shows that needs are
// followed through other statements. Nothing needed names VOL5, so it is dropped.
constexpr char kResultCrLf[] =
    "MA5:=MA(CLOSE,5);\r\nMA10:=MA(CLOSE,10);\r\nDIFF:=MA5-MA10;\r\nSIG:IF(DIFF>0,1,0);";

// dump() without an indent escapes CR and LF inside strings, so a source of many lines still makes
// one request line. Both strings must be valid UTF-8, or dump() throws.
std::string RequestLine(const std::string& source, const std::string& target) {
    return json{{"source", source}, {"target", target}}.dump();
}

std::vector<json> OutputLines(const std::string& output) {
    std::vector<json> lines;
    std::size_t start = 0;
    while (start < output.size()) {
        const std::size_t end = output.find('\n', start);
        EXPECT_NE(end, std::string::npos) << "output does not end with LF";
        // A line that is not JSON makes parse throw, which fails the test at once.
        lines.push_back(json::parse(output.substr(start, end - start)));
        start = end + 1;
    }
    return lines;
}

// The keys come in reverse order, with an unknown "id" beside them, and neither matters. Escapes
// become UTF-16 text, and spaces around a target are kept.
TEST(ParseBatchLine, ReadsSourceAndTargetExactly) {
    const auto parsed = ParseBatchLine(
        R"( {"target": "X:\u5747\u7EBF;\n", "source": "\u5747\u7EBF:=1;\r\n", "id": 7} )");
    // The streamed std::get runs only when the assertion fails, as the variant then holds the
    // message; on success it would throw.
    ASSERT_TRUE(std::holds_alternative<BatchRequest>(parsed)) << std::get<std::string>(parsed);
    EXPECT_EQ(std::get<BatchRequest>(parsed).source, u"均线:=1;\r\n");
    EXPECT_EQ(std::get<BatchRequest>(parsed).target, u"X:均线;\n");

    const auto emptySource = ParseBatchLine(R"({"source": "", "target": " X "})");
    ASSERT_TRUE(std::holds_alternative<BatchRequest>(emptySource));
    EXPECT_EQ(std::get<BatchRequest>(emptySource).target, u" X ");
}

TEST(ParseBatchLine, SaysWhatIsWrong) {
    // Byte positions count from 1, and an input that ends too early is reported one past its end:
    // the second case has 26 bytes and names byte 27. The 1e400 case is well-formed JSON with a
    // number out of range, so its message has no position.
    const struct {
        std::string line;
        std::string message;
    } cases[] = {
        {"source=A", "not valid JSON at byte 1: syntax error while parsing value - invalid literal"},
        {R"({"source": "A", "target": )",
         "not valid JSON at byte 27: syntax error while parsing value - unexpected end of input; "
         "expected '[', '{', or a literal"},
        {"{\"source\": \"\xFF\", \"target\": \"X\"}",
         "not valid JSON at byte 13: syntax error while parsing value - invalid string: ill-formed "
         "UTF-8 byte"},
        {R"({"source": "\ud800", "target": "X"})",
         "not valid JSON at byte 19: syntax error while parsing value - invalid string: surrogate "
         "U+D800..U+DBFF must be followed by U+DC00..U+DFFF"},
        {R"({"source": "A", "target": "X", "weight": 1e400})",
         "not valid JSON: number overflow parsing '1e400'"},
        {R"(["A", "X"])", "not a JSON object"},
        {R"("A")", "not a JSON object"},
        {R"({"target": "X"})", "missing \"source\""},
        {R"({"source": "A"})", "missing \"target\""},
        {R"({"source": 1, "target": "X"})", "\"source\" is not a string"},
        {R"({"source": null, "target": "X"})", "\"source\" is not a string"},
        {R"({"source": "A", "target": ["X"]})", "\"target\" is not a string"},
        {R"({"source": "A", "target": ""})", "\"target\" is empty or only spaces"},
        {R"({"source": "A", "target": "   "})", "\"target\" is empty or only spaces"},
        {R"({"source": "A", "target": "X"} {})",
         "not valid JSON at byte 32: syntax error while parsing value - unexpected '{'; expected end "
         "of input"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto parsed = ParseBatchLine(c.line);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
        EXPECT_EQ(std::get<std::string>(parsed), c.message);
    }
}

TEST(RunBatch, AnswersEveryRequestInOrderWithErrorsInPlace) {
    const std::string input = RequestLine(kSourceCrLf, kTarget) + "\n" +  //
                              "not json\n" +                              //
                              "\n" +                                      // skipped
                              "  \t \r\n" +                               // skipped
                              RequestLine("", "X:1;") + "\r\n" +          // CR LF framing
                              R"({"source": "A:=1;", "target": " "})" + "\n" +
                              RequestLine("A:=1;B:=2;", "X:A;");          // no final LF
    const BatchOutcome outcome = RunBatch(input);
    const std::vector<json> lines = OutputLines(outcome.output);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], json({{"result", kResultCrLf}}));
    // The first 23 characters stop just before the byte position, so this test does not depend on
    // the parser's own wording.
    EXPECT_EQ(lines[1]["error"].get<std::string>().substr(0, 23), "line 2: not valid JSON ");
    EXPECT_EQ(lines[2], json({{"result", "X:1;"}}));
    EXPECT_EQ(lines[3], json({{"error", "line 6: \"target\" is empty or only spaces"}}));
    // B is dropped though it shares a line with A: statements end at the semicolon, not at the
    // line break.
    EXPECT_EQ(lines[4], json({{"result", "A:=1;\r\nX:A;"}}));
    ASSERT_EQ(outcome.errors.size(), 2u);
    EXPECT_EQ(outcome.errors[1], "line 6: \"target\" is empty or only spaces");
}

TEST(RunBatch, HandsLineBreaksToTheEngineUnchanged) {
    // With bare LF the LF stays glued to each head, so no statement's name is
    // found in the target and only the target is left.
    std::string sourceLf = kSourceCrLf;
    // Each round erases one CR and leaves its LF, so the loop ends when no pair is left.
    for (std::size_t at = sourceLf.find("\r\n"); at != std::string::npos; at = sourceLf.find("\r\n")) {
        sourceLf.erase(at, 1);
    }
    const BatchOutcome outcome =
        RunBatch(RequestLine(kSourceCrLf, kTarget) + "\n" + RequestLine(sourceLf, kTarget) + "\n");
    const std::vector<json> lines = OutputLines(outcome.output);
    ASSERT_EQ(lines.size(), 2u);
    // The first request is the control: same formula and target, differing from the second only in
    // its line breaks.
    EXPECT_EQ(lines[0], json({{"result", kResultCrLf}}));
    EXPECT_EQ(lines[1], json({{"result", kTarget}}));
    EXPECT_TRUE(outcome.errors.empty());
}

TEST(RunBatch, TakesLinesFarLongerThanAFormula) {
    std::string source;
    // Each copy is 18 bytes, so the loop stops after 55,556 copies, at 1,000,008 bytes.
    while (source.size() < 1'000'000) {
        source += "VOL5:=MA(VOL,5);\r\n";
    }
    // The one statement the target needs stands last, so a line cut short anywhere before it would
    // lose it from the result.
    source += "均线:=MA(CLOSE,5);";
    const BatchOutcome outcome = RunBatch(RequestLine(source, "X:均线;") + "\n");
    const std::vector<json> lines = OutputLines(outcome.output);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], json({{"result", "均线:=MA(CLOSE,5);\r\nX:均线;"}}));
}

// Blank lines are not requests, so they yield neither an answer nor an error.
TEST(RunBatch, EmptyInputGivesNoOutput) {
    EXPECT_EQ(RunBatch("").output, "");
    EXPECT_EQ(RunBatch("\n\n").output, "");
    EXPECT_TRUE(RunBatch("\n").errors.empty());
}

}  // namespace
}  // namespace quillon::cli
