// The words of the reasons: both languages have a text for every phrase,
// with the same placeholders, so that the window and the command line say
// the same thing; and the Chinese reasons of a few formulas as the window
// shows them.

#include "engine/reason_wording.h"

#include "engine/explanation.h"
#include "tests/engine/text_assertions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace quillon {
namespace {

using test::ToUtf8;

TEST(ReasonWordingTest, BothLanguagesFillTheSamePlaceholders) {
    for (std::size_t p = 0; p < kPhraseCount; ++p) {
        const auto phrase = static_cast<Phrase>(p);
        EXPECT_FALSE(EnglishReasonWords()[phrase].empty()) << p;
        EXPECT_FALSE(ChineseReasonWords()[phrase].empty()) << p;
        // Each placeholder once, in any order.
        std::u16string english = PlaceholdersOf(EnglishReasonWords()[phrase]);
        std::u16string chinese = PlaceholdersOf(ChineseReasonWords()[phrase]);
        std::sort(english.begin(), english.end());
        std::sort(chinese.begin(), chinese.end());
        EXPECT_EQ(ToUtf8(english), ToUtf8(chinese)) << "phrase " << p << ": "
                                                    << ToUtf8(EnglishReasonWords()[phrase]);
    }
}

struct WordingCase {
    std::u16string_view source;
    std::u16string_view target;
    std::vector<std::string> lines;  // each line's reason with the pointed line's note
    std::vector<std::string> dropped;
};

// How a case is named in the test lists: its target and the number of lines
// of its formula, without the ';' that would cut a CTest name in two (the
// bytes of the views would name it by address, new at every build).
void PrintTo(const WordingCase& c, std::ostream* out) {
    std::string target = ToUtf8(c.target);
    std::erase(target, ';');
    const auto lines = std::count(c.source.begin(), c.source.end(), u'\n') + 1;
    *out << target << ", " << lines << (lines == 1 ? " line" : " lines");
}

class ChineseReasonsTest : public testing::TestWithParam<WordingCase> {};

TEST_P(ChineseReasonsTest, SayWhatTheEnglishSays) {
    const WordingCase& c = GetParam();
    const Explanation explanation = ExplainExtraction(c.source, c.target);
    const ReasonWords& words = ChineseReasonWords();
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < explanation.lines.size(); ++i) {
        lines.push_back(ToUtf8(KeptReasonText(explanation, i, words) + PointedLineNote(explanation, i, words)));
    }
    EXPECT_EQ(lines, c.lines);
    std::vector<std::string> dropped;
    for (std::size_t d = 0; d < explanation.dropped.size(); ++d) {
        dropped.push_back(ToUtf8(DroppedReasonText(explanation, d, words)));
    }
    EXPECT_EQ(dropped, c.dropped);
}

INSTANTIATE_TEST_SUITE_P(Window, ChineseReasonsTest, testing::Values(
    WordingCase{u"S:=0;\r\nFOR I=1 TO 5 DO BEGIN\r\nS:=S+C;\r\nIF S>REF(C,I) THEN BREAK;\r\nEND;", u"R:S;",
         {"定义 S，第 2 行用到它\n第 2 行：S:=S+C;", "定义 S，第 3 行用到它\n第 3 行：R:S;", "目标语句"},
         {"拆除 FOR 循环：循环体只在 Break 行中含有循环变量 I，分析循环时不计这些行",
          "FOR 循环 “FOR I=1 TO 5 Do Begin” 的 Break，随循环拆除", "FOR 循环 “FOR I=1 TO 5 Do Begin” 的 End，随循环拆除"}},
    WordingCase{u"FOR I=1 TO 5 DO BEGIN\r\nX:=REF(C,I);\r\nY:=X AND B;\r\nIF C>REF(C,I) THEN BREAK;\r\nEND;", u"R:C;",
         {"循环保留：分析循环时 “X:=REF(C,I)” 用到循环变量 I；那一行后来被删去；包含第 2 行",
          "控制语句，在第 1 行开始的块中；没有 ':' 的行总是保留\n第 1 行：FOR I=1 TO 5 Do Begin",
          "结束第 1 行开始的块\n第 1 行：FOR I=1 TO 5 Do Begin", "目标语句"},
         {"定义 X；后面用到它的行都已删去，最后一行是 “Y:=X AND B”",
          "只因末尾的词 B 是块关键字或其一部分才被收集；后面没有一行用到 Y"}},
    WordingCase{u"V0:=1;\r\nW1:=V0;\r\nIF C>O THEN BEGIN\r\nW1:=0;\r\nEND;", u"R:W1;",
         {"定义 V0，第 2 行用到它\n第 2 行：W1:=V0;",
          "定义 W1，第 4 行再次给它赋值：后面的行写到这个名字时，前面的赋值保留\n第 4 行：W1:=0;",
          "块首，包含第 4 行", "定义 W1，第 6 行用到它\n第 6 行：R:W1;",
          "结束第 3 行开始的块\n第 3 行：IF C>O Then Begin", "目标语句"},
         {}},
    WordingCase{u"X:=5;Y:=X;", u"R:1;", {"目标语句"},
         {"定义 X，目标语句和收集到的后面的语句都没有用到它", "定义 Y，目标语句和收集到的后面的语句都没有用到它"}}
));

}  // namespace
}  // namespace quillon
