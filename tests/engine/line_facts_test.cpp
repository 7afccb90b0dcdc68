#include "engine/line_facts.h"

#include "engine/run_index.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace quillon {
namespace {

TEST(LineFactsTest, EntryTestsSearchInsideWords) {
    const struct {
        std::u16string_view line;
        LineFacts expected;
    } cases[] = {
        {u"IF A THEN BEGIN", {.blank = false, .opener = true, .beginEntry = true}},
        {u"END", {.blank = false, .closer = true, .endEntry = true}},
        {u"XBEGINY:=1", {.blank = false, .beginEntry = true}},
        {u"Legend:=1", {.blank = false, .endEntry = true}},
        {u"BEGIN END", {.blank = false}},
        {u"FOR I=1 TO 3 DO", {.blank = false, .endsInDo = true, .loopLine = true}},
        {u"ELSE BREAK", {.blank = false, .elseLine = true, .breakEntry = true}},
        {u"XFOR_ENDX:=1", {.blank = false, .endEntry = true, .forEnd = true}},
        {u"FOR_ :=END", {.blank = false, .endEntry = true}},
        {u"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FactsOf(c.line), c.expected) << ::testing::PrintToString(std::u16string(c.line));
    }
}

// Reading the searched words from the run index must give the facts the
// text search gives, also where a word is cut by a character that is no
// identifier character or made of letters that only upper-case to ASCII.
TEST(LineFactsTest, FactsFromTheRunIndexEqualThoseFromTheText) {
    const std::u16string pieces[] = {u"BEGIN", u"begin", u"BEG", u"IN", u"END", u"eNd", u"BREAK", u"brea",
                                     u"FOR", u"for", u"_", u"FOR_END", u"_END", u"Do", u"ELSE", u"X",
                                     u" ", u":=", u";", u"\u0131", u"\u017f", u"\u4e2d", u"1", u"#"};
    std::mt19937 random(29);
    for (int round = 0; round < 3000; ++round) {
        StatementList lines(1 + random() % 4);
        for (std::u16string& line : lines) {
            for (std::size_t k = random() % 7; k-- > 0;) {
                line += pieces[random() % std::size(pieces)];
            }
        }
        ASSERT_EQ(FactsOfLines(lines, RunIndex(lines)), FactsOfLines(lines))
            << ::testing::PrintToString(lines);
    }
}

}  // namespace
}  // namespace quillon
