/*
 * Exercises the batch mode, which reads one JSON request a line and answers each with one JSON
 * line holding a result or an error. ParseBatchLine turns a line into a request or a message,
 * ParsePlainBatchLine is a quicker reading that may decline, LineReader cuts input into lines
 * under a length limit, and RunBatch works through a whole input and returns a status. The tests
 * mostly build input with RequestLine, run it in memory with RunLines and take the answers apart
 * with OutputLines. Two stream buffers defined here watch when RunBatch reads and how large its
 * writes are.
 */
#include "cli/batch.h"

#include "cli/extract_cli.h"
#include "tests/cli/moving_average.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>
#include <type_traits>
#include <streambuf>
#include <vector>

namespace quillon::cli {
namespace {

using nlohmann::json;

// dump() escapes the CR and LF inside a source as \r and \n, so a formula of many lines still
// makes one line of input. The caller adds the line end, which lets a test choose LF, CR LF or
// none.
std::string RequestLine(const std::string& source, const std::string& target) {
    return json{{"source", source}, {"target", target}}.dump();
}

std::string WithoutCr(std::string text) {
    std::erase(text, '\r');
    return text;
}

Outcome RunLines(std::istream& in, bool exact = false) {
    std::ostringstream out;
    std::ostringstream err;
    // The name "-" makes Input read the given stream. If Open gave back anything but an Input,
    // std::get below throws and the test fails.
    auto input = Input::Open("-", in);
    const int status = RunBatch(std::get<Input>(input), exact, false, out, err);
    return {status, out.str(), err.str()};
}

Outcome RunLines(const std::string& lines, bool exact = false) {
    std::istringstream in(lines);
    return RunLines(in, exact);
}

// Each line is parsed by itself, so an empty or malformed answer makes json::parse throw. An index
// into the result counts answers, not input lines.
std::vector<json> OutputLines(const std::string& output) {
    std::vector<json> lines;
    std::size_t start = 0;
    while (start < output.size()) {
        const std::size_t end = output.find('\n', start);
        EXPECT_NE(end, std::string::npos) << "output does not end with LF";
        lines.push_back(json::parse(output.substr(start, end - start)));
        start = end + 1;
    }
    return lines;
}

TEST(ParseBatchLine, ReadsSourceAndTargetOrOutput) {
    const auto parsed =
        ParseBatchLine(R"( {"target": "X:\u5747\u7EBF;\n", "source": "\u5747\u7EBF:=1;\r\n"} )");
    ASSERT_TRUE(std::holds_alternative<BatchRequest>(parsed)) << std::get<std::string>(parsed);
    EXPECT_EQ(std::get<BatchRequest>(parsed).source, u"均线:=1;\r\n");
    EXPECT_EQ(std::get<TargetText>(std::get<BatchRequest>(parsed).choice).text, u"X:均线;\n");

    // An empty source is a valid request, unlike an empty target, and the spaces around X are
    // kept, not trimmed.
    const auto emptySource = ParseBatchLine(R"({"source": "", "target": " X "})");
    ASSERT_TRUE(std::holds_alternative<BatchRequest>(emptySource));
    EXPECT_EQ(std::get<TargetText>(std::get<BatchRequest>(emptySource).choice).text, u" X ");

    const auto byName = ParseBatchLine(R"({"output": "SIG", "source": "SIG:1;"})");
    ASSERT_TRUE(std::holds_alternative<BatchRequest>(byName));
    EXPECT_EQ(std::get<OutputNames>(std::get<BatchRequest>(byName).choice).names,
              std::vector<std::u16string>{u"SIG"});

    const auto byNames = ParseBatchLine(R"({"output": ["SIG", "\u4FE1\u53F7"], "source": "SIG:1;"})");
    ASSERT_TRUE(std::holds_alternative<BatchRequest>(byNames)) << std::get<std::string>(byNames);
    EXPECT_EQ(std::get<OutputNames>(std::get<BatchRequest>(byNames).choice).names,
              (std::vector<std::u16string>{u"SIG", u"信号"}));
}

TEST(ParseBatchLine, SaysWhatIsWrong) {
    // Parser errors count the bytes of the line from 1: in the second row the text ends after 26
    // bytes, so the error is at byte 27. Control characters are counted in the decoded value from
    // 0: A:=1; fills characters 0 to 4, so the escaped U+0000 is character 5.
    const struct {
        std::string line;
        // Some rows break two rules and fix which message wins: 1e400 is refused by the parser
        // before its unknown key is looked at, and "Source" is reported as unknown rather than
        // "source" as missing.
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
        {R"({"source": "A"})", "missing \"target\" (or \"output\")"},
        {R"({"source": "A", "target": "X:1;", "output": "X"})", "give \"target\" or \"output\", not both"},
        {R"({"source": "A", "target": "X", "source": "B"})", "key \"source\" given twice"},
        {R"({"source": "A", "target": "X", "target": "Y", "source": "B"})",
         "keys \"target\", \"source\" given twice"},
        {R"({"source": "A", "target": "X", "id": 7})",
         "unknown key \"id\" (the keys are \"source\", and \"target\" or \"output\")"},
        {R"({"Source": "A", "target": "X", "tag": {"source": 1}})",
         "unknown keys \"Source\", \"tag\" (the keys are \"source\", and \"target\" or \"output\")"},
        {R"({"source": 1, "target": "X"})", "\"source\" is not a string"},
        {R"({"source": null, "target": "X"})", "\"source\" is not a string"},
        {R"({"source": "A", "target": ["X"]})", "\"target\" is not a string"},
        {R"({"source": "A", "target": ""})", "\"target\" is empty or only spaces"},
        {R"({"source": "A", "target": "   "})", "\"target\" is empty or only spaces"},
        {R"({"source": "A", "output": " "})", "\"output\" is empty or only spaces"},
        {R"({"source": "A", "output": []})", "\"output\" is an empty list"},
        {R"({"source": "A", "output": ["X", 1]})", "\"output[1]\" is not a string"},
        {R"({"source": "A", "output": ["X", "  "]})", "\"output[1]\" is empty or only spaces"},
        {R"({"source": "A", "output": ["\u0007"]})",
         "\"output[0]\" holds the control character U+0007 at character 0"},
        {R"({"source": "A", "output": {"name": "X"}})", "\"output\" is not a string"},
        {R"({"source": "A:=1;\u0000B:=A;", "target": "X:B;"})",
         "\"source\" holds the control character U+0000 at character 5"},
        {R"({"source": "A", "target": "X:\u001bB;"})",
         "\"target\" holds the control character U+001B at character 2"},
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

// True only if both readings succeeded and agree. An error on one side or nullopt on the other
// gives false, so two failures never count as the same.
bool SameRequest(const std::variant<BatchRequest, std::string>& a, const std::optional<BatchRequest>& b) {
    const auto* request = std::get_if<BatchRequest>(&a);
    if (!request || !b) {
        return false;
    }
    // Brings either kind of choice to one comparable pair. The flag keeps a target text apart from
    // a list of names with the same joined text: the target "SIG" plus LF and the single name SIG
    // both give "SIG" plus LF.
    const auto text = [](const TargetChoice& choice) {
        return std::visit([](const auto& given) -> std::pair<bool, std::u16string> {
            if constexpr (std::is_same_v<std::decay_t<decltype(given)>, TargetText>) {
                return {true, given.text};
            } else {
                std::u16string joined;
                for (const std::u16string& name : given.names) {
                    // The LF after each name keeps lists apart: the one name AB gives AB LF, the
                    // two names A and B give A LF B LF.
                    joined += name + u'\n';
                }
                return {false, joined};
            }
        }, choice);
    };
    return request->source == b->source && text(request->choice) == text(b->choice);
}

TEST(ParseBatchLine, PlainRequestsAreReadWithoutTheParser) {
    // Lines as programs write them: the fast reading takes them, and gives
    // what the whole reading gives.
    const std::string plain[] = {
        RequestLine(kSourceCrLf, kTarget),
        R"({"output":"SIG","source":"SIG:1;"})",
        R"( { "source" : "\u5747\u7EBF:=1;\r\n" , "target" : "X:\u5747\u7ebf;\t\"\\\/" } )",
        "{\"source\": \"均线:=1;😀\", \"target\": \"X:均线;\"}",
        R"({"source":"","target":" X "})",
    };
    for (const std::string& line : plain) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(SameRequest(ParseBatchLine(line), ParsePlainBatchLine(line)));
    }
    // Lines the fast reading leaves to the parser: errors, which it words,
    // and valid requests written in ways seldom seen.
    const std::string others[] = {
        R"({"\u0073ource":"A:=1;","target":"X:A;"})",
        "\xEF\xBB\xBF{\"source\":\"A:=1;\",\"target\":\"X:A;\"}",
        R"({"source":"A","target":"X","source":"B"})",
        R"({"source":"A","target":"X","id":"7"})",
        R"({"source":"A","target":"X","output":"Y"})",
        R"({"source":"A"})",
        R"({"source":"A","target":"  "})",
        R"({"source":"A\u0001","target":"X"})",
        R"({"source":"A","target":"X\u009f"})",
        R"({"source":1,"target":"X"})",
    };
    for (const std::string& line : others) {
        SCOPED_TRACE(line);
        // nullopt means left to the full parser; it does not by itself mean an error, as the first
        // two rows show.
        EXPECT_EQ(ParsePlainBatchLine(line), std::nullopt);
    }
    // These two checks go by position, so the escaped key and the byte order mark must stay the
    // first two rows.
    EXPECT_TRUE(std::holds_alternative<BatchRequest>(ParseBatchLine(others[0])));
    EXPECT_TRUE(std::holds_alternative<BatchRequest>(ParseBatchLine(others[1])));
}

TEST(RunBatch, AnswersEveryRequestInOrderWithErrorsInPlace) {
    const std::string input = RequestLine(kSourceCrLf, kTarget) + "\n" +  //
                              "not json\n" +                              //
                              "\n" +                                      // skipped
                              "  \t \r\n" +                               // skipped
                              RequestLine("", "X:1;") + "\r\n" +          // CR LF framing
                              R"({"source": "A:=1;", "target": " "})" + "\n" +
                              R"({"source": "A:=1;", "output": "Y"})" + "\n" +
                              R"({"source": "A:=1;\r\nX:A;", "output": "x"})" + "\n" +
                              RequestLine("A:=1;B:=2;", "X:A;");          // no final LF
    const Outcome run = RunLines(input);
    // Failed requests make the status 1, yet those after them are still answered.
    EXPECT_EQ(run.status, 1);
    const std::vector<json> lines = OutputLines(run.out);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], json({{"result", kResultCrLf}}));
    EXPECT_EQ(lines[1]["error"].get<std::string>().substr(0, 23), "line 2: not valid JSON ");
    EXPECT_EQ(lines[2], json({{"result", "X:1;"}}));
    EXPECT_EQ(lines[3], json({{"error", "line 6: \"target\" is empty or only spaces"}}));
    EXPECT_EQ(lines[4], json({{"error", "line 7: no statement defines output 'Y'"}}));
    // The name x finds the statement X, so case does not matter here.
    EXPECT_EQ(lines[5], json({{"result", "A:=1;\r\nX:A;"}}));
    // Without line breaks of its own the result takes the platform's.
    EXPECT_EQ(lines[6], json({{"result", kPlatformLineBreak == LineBreak::Lf ? "A:=1;\nX:A;"
                                                                             : "A:=1;\r\nX:A;"}}));
    // An error goes to both streams: as a JSON answer in its place and as a plain message under
    // the program's name.
    EXPECT_NE(run.err.find("quillon-extract: line 6: \"target\" is empty or only spaces\n"),
              std::string::npos)
        << run.err;
}

TEST(RunBatch, WritesEachAnswerAsNlohmannWouldWriteIt) {
    // Results with indentation, quotes, backslashes and characters beyond
    // ASCII, and errors that quote keys: the bytes, not only the values.
    const std::string source =
        "X:=1;\r\nIF X>0 THEN BEGIN\r\nIF X>1 THEN BEGIN\r\nY:='\"均\\线😀\u00a0';\r\nEND;\r\nEND;";
    const Outcome run = RunLines(RequestLine(source, "R:Y;") + "\n" + R"({"source":"A","target":"X","\u0022k\\":1})" +
                                 "\n" + RequestLine("A:=1;\r\n", "R:A+\t1;") + "\n");
    std::istringstream lines(run.out);
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    const json first = json::parse(line);
    // Parsing and dumping again gives the library's own spelling, so a needless escape, which
    // comparing parsed values would hide, shows as a difference.
    EXPECT_EQ(line, first.dump());
    EXPECT_NE(first["result"].get<std::string>().find("\r\n\t\tY:='\"均\\线😀\u00a0';\r\n"), std::string::npos) << line;
    ASSERT_TRUE(std::getline(lines, line));
    // The key decodes to a quote, k and a backslash. The message quotes it with both of them
    // escaped, and dump() then escapes that text once more.
    EXPECT_EQ(line, json({{"error", "line 2: unknown key \"\\\"k\\\\\" (the keys are \"source\", and \"target\" or "
                                     "\"output\")"}})
                        .dump());
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, json({{"result", "A:=1;\r\nR:A+\t1;"}}).dump());
    EXPECT_FALSE(std::getline(lines, line));
}

TEST(RunBatch, LineBreaksFollowTheOneRuleUnlessExact) {
    // With --exact a bare LF stays glued to each head, so no statement's
    // name is found in the target and only the target is left.
    const std::string lines = RequestLine(kSourceCrLf, kTarget) + "\n" +
                              RequestLine(WithoutCr(kSourceCrLf), kTarget) + "\n";
    const std::vector<json> bridged = OutputLines(RunLines(lines).out);
    ASSERT_EQ(bridged.size(), 2u);
    EXPECT_EQ(bridged[0], json({{"result", kResultCrLf}}));
    EXPECT_EQ(bridged[1], json({{"result", kResultLf}}));

    const Outcome exact = RunLines(lines, true);
    // Finding none of the statements is no error in this mode, so the status stays 0.
    EXPECT_EQ(exact.status, 0);
    const std::vector<json> exactLines = OutputLines(exact.out);
    ASSERT_EQ(exactLines.size(), 2u);
    EXPECT_EQ(exactLines[0], json({{"result", kResultCrLf}}));
    EXPECT_EQ(exactLines[1], json({{"result", kTarget}}));
}

TEST(RunBatch, TakesLinesFarLongerThanAFormula) {
    std::string source;
    // Each round adds 18 bytes, so 55,556 rounds make 1,000,008 bytes of statements that the
    // target does not use. In the request each CR LF takes four bytes as \r\n, which makes the
    // input line longer still.
    while (source.size() < 1'000'000) {
        source += "VOL5:=MA(VOL,5);\r\n";
    }
    source += "均线:=MA(CLOSE,5);";
    const Outcome run = RunLines(RequestLine(source, "X:均线;") + "\n");
    const std::vector<json> lines = OutputLines(run.out);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], json({{"result", "均线:=MA(CLOSE,5);\r\nX:均线;"}}));
}

// Standard input that, each time it is asked for more, notes how much
// output there is by then.
class WatchingInput : public std::streambuf {
public:
    WatchingInput(std::vector<std::string> pieces, const std::ostringstream& out)
        : pieces_(std::move(pieces)), out_(out) {}
    std::vector<std::size_t> outputSizes;

protected:
    // Called when the read area is used up, so each entry in outputSizes marks one request for
    // more input, the one that meets the end included.
    int_type underflow() override {
        outputSizes.push_back(out_.str().size());
        if (next_ == pieces_.size()) {
            return traits_type::eof();
        }
        // The read area points straight into the stored string, so pieces_ must not change while
        // the stream is in use. A piece must not be empty, as its first byte is returned.
        std::string& piece = pieces_[next_++];
        setg(piece.data(), piece.data(), piece.data() + piece.size());
        return traits_type::to_int_type(piece[0]);
    }

private:
    std::vector<std::string> pieces_;
    std::size_t next_ = 0;
    const std::ostringstream& out_;
};

TEST(RunBatch, WritesEachResultBeforeReadingOn) {
    std::ostringstream out;
    std::ostringstream err;
    WatchingInput watching({RequestLine(kSourceCrLf, kTarget) + "\n", "{}\n"}, out);
    std::istream in(&watching);
    auto input = Input::Open("-", in);
    EXPECT_EQ(RunBatch(std::get<Input>(input), false, false, out, err), 1);
    ASSERT_GE(watching.outputSizes.size(), 3u);
    EXPECT_EQ(watching.outputSizes[0], 0u);
    const std::string firstLine = json({{"result", kResultCrLf}}).dump() + "\n";
    // Had RunBatch asked for the second line before writing the first answer, this size would
    // still be 0.
    EXPECT_EQ(watching.outputSizes[1], firstLine.size());
    EXPECT_EQ(out.str().substr(0, firstLine.size()), firstLine);
}

// Standard output that notes the size of every write.
class NotedWrites : public std::stringbuf {
public:
    std::vector<std::streamsize> sizes;

protected:
    // Catches the block writes an ostream makes for strings and write(). Single characters put
    // with sputc do not pass through here, so the sizes need not add up to the whole output.
    std::streamsize xsputn(const char* bytes, std::streamsize count) override {
        sizes.push_back(count);
        return std::stringbuf::xsputn(bytes, count);
    }
};

TEST(RunBatch, WritesALongResultPieceByPieceAsASingleRunWritesIt) {
    // A nest 300 levels deep: its result is some 90,000 tabs of
    // indentation, twice as many bytes in a JSON string.
    std::string opening;
    std::string closing;
    for (int level = 0; level < 300; ++level) {
        const std::string d = std::to_string(level);
        opening += "IF C>REF(C," + d + ") THEN BEGIN\r\n  X:=X+" + d + ";\r\n";
        // Inserted at the front, so the innermost level closes first: after level 1 the text holds
        // the end of level 1, then that of level 0.
        closing.insert(0, "END ELSE BEGIN\r\n  Y:=Y-" + d + ";\r\nEND;\r\n");
    }
    const std::string source = "VARIABLE:X:=0,Y:=0;\r\n" + opening + closing;
    std::istringstream singleIn(source);
    std::ostringstream single;
    std::ostringstream err;
    ASSERT_EQ(RunExtract({"--target", "RES:X+Y;", "-"}, singleIn, single, err), 0) << err.str();

    NotedWrites written;
    std::ostream out(&written);
    std::istringstream in(RequestLine(source, "RES:X+Y;") + "\n");
    auto input = Input::Open("-", in);
    ASSERT_EQ(RunBatch(std::get<Input>(input), false, false, out, err), 0) << err.str();
    EXPECT_EQ(written.str(), json({{"result", single.str()}}).dump() + "\n");
    // Never whole in memory: written in pieces of the engine's size.
    EXPECT_GT(written.str().size(), 180'000u);
    EXPECT_GT(written.sizes.size(), 5u);
    // 1 << 16 is 65,536 bytes, so more than 180,000 bytes would take at least three writes even at
    // the largest size.
    EXPECT_LE(*std::max_element(written.sizes.begin(), written.sizes.end()), 1 << 16);
}

TEST(RunBatch, EmptyInputGivesNoOutput) {
    EXPECT_EQ(RunLines("").out, "");
    EXPECT_EQ(RunLines("\n\n").out, "");
    EXPECT_EQ(RunLines("\n").status, 0);
}

TEST(LineReader, StopsAtALineOverTheLimit) {
    std::istringstream in("abcd\nabcde\nabc\n");
    auto input = Input::Open("-", in);
    // The limit counts the bytes before the LF: abcd just fits in 4, abcde does not.
    LineReader reader(std::get<Input>(input), 4);
    std::string_view line;
    ASSERT_EQ(reader.Next(line), LineReader::Status::Line);
    EXPECT_EQ(line, "abcd");
    EXPECT_EQ(reader.Next(line), LineReader::Status::TooLong);

    // No LF ever comes, yet the answer is TooLong and not a line of 100 bytes.
    std::istringstream endless(std::string(100, '\0'));
    auto endlessInput = Input::Open("-", endless);
    LineReader endlessReader(std::get<Input>(endlessInput), 10);
    EXPECT_EQ(endlessReader.Next(line), LineReader::Status::TooLong);

    std::istringstream unended("a\nb");
    auto unendedInput = Input::Open("-", unended);
    LineReader unendedReader(std::get<Input>(unendedInput), 10);
    ASSERT_EQ(unendedReader.Next(line), LineReader::Status::Line);
    // The last line counts even without an LF, and End follows only on the next call.
    ASSERT_EQ(unendedReader.Next(line), LineReader::Status::Line);
    EXPECT_EQ(line, "b");
    EXPECT_EQ(unendedReader.Next(line), LineReader::Status::End);
}

}  // namespace
}  // namespace quillon::cli
