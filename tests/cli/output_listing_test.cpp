/*
 * Checks how a formula's outputs are listed and how sources arrive for it. OutputStatements finds
 * the outputs, and OutputListText and OutputListJson render that one result as tab-separated lines
 * or a JSON object. ParseSourceLine turns a JSON line into either a source or a message, and
 * RunListBatch answers a whole input line by line.
 */
#include "cli/output_listing.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quillon::cli {
namespace {

// Five outputs, one of them twice, two inside blocks, and assignments around them.
constexpr char16_t kFiveOutputs[] =
    u"INPUT:N(5,1,100,1);\r\n"
    u"MA5:=MA(CLOSE,N);\r\n"
    u"均线:MA5;\r\n"
    u"SIG:IF(CLOSE>MA5,1,0);\r\n"
    u"IF SIG THEN T:MA5*2;\r\n"
    u"FOR I=1 TO 3 DO BEGIN\r\n"
    u"  S:=S+I;\r\n"
    u"  LOOPOUT:S;\r\n"
    u"END;\r\n"
    u"sig:SIG*2;\r\n"
    u"X : 1;";

// Assignments with := and the INPUT declaration are left out, but their lines count. SIG and sig
// are both listed, in their own spelling, and the block field appears only for outputs inside a
// block.
TEST(OutputList, OneLineOrObjectPerOutputInSourceOrder) {
    const std::vector<NamedStatement> outputs = OutputStatements(kFiveOutputs);
    EXPECT_EQ(OutputListText(outputs),
              "3\t均线\n"
              "4\tSIG\n"
              "5\tT\tinside an IF block\n"
              "8\tLOOPOUT\tinside a loop\n"
              "10\tsig\n"
              "11\tX\n");
    EXPECT_EQ(OutputListJson(outputs),
              "{\"outputs\":[{\"line\":3,\"name\":\"均线\"},{\"line\":4,\"name\":\"SIG\"},"
              "{\"line\":5,\"name\":\"T\",\"block\":\"IF\"},{\"line\":8,\"name\":\"LOOPOUT\",\"block\":\"loop\"},"
              "{\"line\":10,\"name\":\"sig\"},{\"line\":11,\"name\":\"X\"}]}");
    EXPECT_EQ(OutputListText({}), "");
    EXPECT_EQ(OutputListJson({}), "{\"outputs\":[]}");
}

TEST(ParseSourceLine, TakesOneSourceAndNothingElse) {
    EXPECT_EQ(std::get<std::u16string>(ParseSourceLine(R"({"source": "A:1;\n"})")), u"A:1;\n");
    const struct {
        std::string line;
        std::string message;
    } cases[] = {
        {"{", "not valid JSON at byte 2"},
        {"[]", "not a JSON object"},
        {"{}", "missing \"source\""},
        {R"({"source": 1})", "\"source\" is not a string"},
        {R"({"source": "A", "target": "X"})",
         "unknown key \"target\" (with --list-outputs the only key is \"source\")"},
        {R"({"source": "A\u0001"})", "\"source\" holds the control character U+0001 at character 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto parsed = ParseSourceLine(c.line);
        // std::get throws on the wrong alternative, so the test stops here if a source came back.
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
        EXPECT_EQ(std::get<std::string>(parsed), c.message);
    }
}

TEST(RunListBatch, AnswersEachLineWithErrorsInPlace) {
    std::istringstream in("{\"source\": \"A:1;\\nIF A THEN B:2;\"}\n\n[]\r\n{\"source\": \"Q:=1;\"}\n");
    auto opened = Input::Open("-", in);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunListBatch(std::get<Input>(opened), out, err), 1);
    EXPECT_EQ(out.str(),
              "{\"outputs\":[{\"line\":1,\"name\":\"A\"},{\"line\":2,\"name\":\"B\",\"block\":\"IF\"}]}\n"
              "{\"error\":\"line 3: not a JSON object\"}\n"
              "{\"outputs\":[]}\n");
    EXPECT_EQ(err.str(), "quillon-extract: line 3: not a JSON object\n");
}

}  // namespace
}  // namespace quillon::cli
