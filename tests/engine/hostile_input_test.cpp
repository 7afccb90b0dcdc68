// Whole extractions on texts nobody writes on purpose: a full editor of one
// character or one keyword, NUL characters, lone surrogates, lone CR and LF,
// one statement as long as the editor, and blocks that never close. Each
// must finish, keep the target where the rules put it and stay within a
// size the rules explain. The big inputs are as long as the editor holds,
// so that a pass that is quadratic in the text makes this program crawl.

#include "engine/explanation.h"
#include "engine/extractor.h"

#include "tests/engine/text_assertions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>

namespace quillon {
namespace {

using namespace std::string_literals;
using test::SameText;

constexpr std::size_t kEditorLength = 65530;

// `unit` repeated as often as it fits into `length` characters.
std::u16string Repeated(std::u16string_view unit, std::size_t length = kEditorLength) {
    std::u16string text;
    text.reserve(length);
    while (text.size() + unit.size() <= length) {
        text += unit;
    }
    return text;
}

std::u16string Times(std::u16string_view unit, std::size_t count) {
    std::u16string text;
    text.reserve(unit.size() * count);
    for (std::size_t i = 0; i < count; ++i) {
        text += unit;
    }
    return text;
}

// What any result must satisfy. The passes only drop, join or rewrite
// statements, adding at most a few characters of keywords and separators
// per source character; the write-out adds one CR LF per line and indents
// a line by at most one tab more than the line before it.
testing::AssertionResult WithinSaneBounds(std::u16string_view result, std::u16string_view source,
                                          std::u16string_view target) {
    constexpr std::size_t kGrowth = 8;
    const std::size_t textBound = kGrowth * (source.size() + target.size()) + 64;
    std::size_t text = 0;
    std::size_t line = 0;
    std::size_t previousTabs = 0;
    std::size_t lineStart = 0;
    while (lineStart <= result.size()) {
        std::size_t lineEnd = result.find(u"\r\n", lineStart);
        if (lineEnd == std::u16string_view::npos) {
            lineEnd = result.size();
        }
        const std::u16string_view content = result.substr(lineStart, lineEnd - lineStart);
        const std::size_t tabs = std::min(content.find_first_not_of(u'\t'), content.size());
        if (line > 0 && tabs > previousTabs + 1) {
            return testing::AssertionFailure()
                   << "line " << line << " has " << tabs << " tabs after a line with " << previousTabs;
        }
        if (line == 0 && tabs > 0) {
            return testing::AssertionFailure() << "the first line is indented";
        }
        previousTabs = tabs;
        text += content.size() - tabs;
        ++line;
        lineStart = lineEnd + 2;
    }
    if (text > textBound) {
        return testing::AssertionFailure()
               << text << " characters besides the indentation, more than " << textBound;
    }
    return testing::AssertionSuccess();
}

bool EndsWith(std::u16string_view text, std::u16string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

struct BigCase {
    const char* name;
    std::u16string source;
};

// Named in test listings by its name, not by its bytes.
void PrintTo(const BigCase& c, std::ostream* out) { *out << c.name; }

// The target uses A, holds no block keyword and so comes out unchanged at
// the very end of every result.
const std::u16string kTarget = u"R:A;";

class BigSourceTest : public testing::TestWithParam<BigCase> {};

TEST_P(BigSourceTest, FinishesWithTheTargetLast) {
    const BigCase& c = GetParam();
    const std::u16string result = ExtractIndicator(c.source, kTarget);
    EXPECT_TRUE(EndsWith(result, kTarget)) << "the result ends with "
                                           << test::Shown(result.substr(result.size() - std::min<std::size_t>(40, result.size())));
    EXPECT_TRUE(WithinSaneBounds(result, c.source, kTarget));
    // The explaining call gives the same text, and a reason for every line.
    const Explanation explained = ExplainExtraction(c.source, kTarget);
    EXPECT_TRUE(explained.result == result);
    EXPECT_EQ(explained.lines.back().reason.kind, KeptBecause::Target);
}

std::u16string HalfClosed() {
    // 2,000 levels opened, 1,000 of them closed again.
    return Times(u"IF A THEN BEGIN A:=A+1;", 2000) + Times(u"END;", 1000);
}

std::u16string MoreEndsThanBegins() {
    return Times(u"END;", 6000) + Times(u"IF A THEN BEGIN A:=A+1;END;END;", 1300);
}

std::u16string NestedEmpty(std::u16string_view opener, std::size_t levels) {
    return Times(opener, levels) + Times(u"END;", levels);
}

const BigCase kBigCases[] = {
    {"Semicolons", Repeated(u";")},
    {"Begins", Repeated(u"BEGIN;")},
    {"Ends", Repeated(u"END;")},
    {"BeginEndPairs", Repeated(u"BEGIN;END;")},
    {"IfThenHeaders", Repeated(u"IF A THEN ")},
    {"ElseWords", Repeated(u"ELSE ")},
    {"ThenWords", Repeated(u"THEN;")},
    {"IfThenElseChain", Repeated(u"IF A THEN A:=1 ELSE ")},
    {"ForHeaders", Repeated(u"FOR I=1 TO 2 DO ")},
    {"ForLoopsWithBodies", Repeated(u"FOR I=1 TO 2 DO BEGIN A:=A+I; END;")},
    {"Breaks", Repeated(u"BREAK;")},
    {"Exits", Repeated(u"EXIT;")},
    {"SelfAssignments", Repeated(u"A:=A;")},
    // Heads that are no plain name are searched for in what was collected.
    {"PunctuationHeads", Repeated(u"END;+:=1;")},
    {"HeadsWithSpaces", Repeated(u"A:=A;A B:=1;")},
    {"LineFeedHeads", Repeated(u"END;\n:=1;")},
    {"Inputs", Repeated(u"INPUT:N(1,1,1,1);")},
    {"InputParameters", u"INPUT:" + Repeated(u"N(1,1,1,1),", kEditorLength - 7) + u";"},
    {"Variables", Repeated(u"VARIABLE:V:=0;")},
    {"UnclosedComment", u"A:=1;{" + Repeated(u"B:=A;", kEditorLength - 6)},
    {"CommentPairs", Repeated(u"{A:=1;}")},
    {"LineComments", Repeated(u"A:=A;//\r\n")},
    {"Nuls", std::u16string(kEditorLength, u'\0')},
    {"NulsInStatements", Repeated(u"A:=A\0;"s)},
    {"LoneSurrogates", Repeated(u"\xD800\xDC00\xDC00\xD800\xD800")},
    {"LoneSurrogatesInStatements", Repeated(u"A:=A\xDC00;\xD800")},
    {"LoneCarriageReturns", std::u16string(kEditorLength, u'\r')},
    {"LoneLineFeeds", std::u16string(kEditorLength, u'\n')},
    {"ReversedLineBreaks", Repeated(u"A:=A;\n\r")},
    {"BareLineFeedStatements", Repeated(u"IF A THEN\nA:=A;\n")},
    {"StatementWithoutSpaces", u"A:=" + Repeated(u"B+", kEditorLength - 5) + u"B;"},
    {"StatementWithoutSpacesOrColon", std::u16string(kEditorLength, u'x')},
    {"NestedOpenOnly", Repeated(u"IF A THEN BEGIN A:=A+1;")},
    {"NestedHalfClosed", HalfClosed()},
    {"MoreEndsThanBegins", MoreEndsThanBegins()},
    {"NestedEmptyBlocks", NestedEmpty(u"IF A THEN BEGIN ", 3200)},
    {"NestedEmptyLoops", NestedEmpty(u"FOR I=1 TO 2 DO BEGIN ", 2500)},
};

INSTANTIATE_TEST_SUITE_P(EditorFull, BigSourceTest, testing::ValuesIn(kBigCases),
                         [](const testing::TestParamInfo<BigCase>& info) { return info.param.name; });

// Where the rules decide the whole result, it is checked exactly.
struct ExactCase {
    const char* why;
    std::u16string source;
    std::u16string target;
    std::u16string expected;
};

TEST(HostileInputTest, ExactResults) {
    const std::u16string longStatement = u"A:=" + Repeated(u"B+", kEditorLength - 5) + u"B;";
    const ExactCase cases[] = {
        {"nothing but semicolons", Repeated(u";"), kTarget, kTarget},
        {"nothing but NULs", std::u16string(kEditorLength, u'\0'), kTarget, kTarget},
        {"nothing but lone surrogates", Repeated(u"\xD800\xDC00\xDC00\xD800"), kTarget, kTarget},
        {"nothing but lone CRs", std::u16string(kEditorLength, u'\r'), kTarget, kTarget},
        {"one name without spaces or ':'", std::u16string(kEditorLength, u'x'), kTarget, kTarget},
        {"one statement as long as the editor", longStatement, kTarget, longStatement + u"\r\n" + kTarget},

        // A NUL is an ordinary character that no word runs through, and it
        // is written out as it came.
        {"NULs beside names", u"A:=1;\0\0\0;B:=A\0;"s, u"R:B\0;"s, u"A:=1;\r\nB:=A\0;\r\nR:B\0;"s},
        {"a NUL inside a name", u"A\0B:=1;"s, u"R:A\0B;"s, u"A\0B:=1;\r\nR:A\0B;"s},
        {"a head with a NUL is no name before it", u"A\0B:=1;"s, u"R:A;", u"R:A;"},

        // Surrogates are no identifier characters, alone, paired or in the
        // wrong order, and none of them is repaired or dropped.
        {"lone surrogates beside names", u"A:=1;B:=A\xD800;", u"R:B\xDC00;",
         u"A:=1;\r\nB:=A\xD800;\r\nR:B\xDC00;"},
        {"an odd pair ends a name", u"A:=1;B:=A\xDC00\xD800" u"C;", u"R:B;",
         u"A:=1;\r\nB:=A\xDC00\xD800" u"C;\r\nR:B;"},
        {"a proper pair ends a name", u"A:=1;B:=A\xD83D\xDE00;", u"R:B;",
         u"A:=1;\r\nB:=A\xD83D\xDE00;\r\nR:B;"},
        {"a head with a proper pair", u"E\xD83D\xDE00:=1;", u"R:E\xD83D\xDE00;",
         u"E\xD83D\xDE00:=1;\r\nR:E\xD83D\xDE00;"},
        {"a lone high surrogate ends the text", u"A:=1\xD800", u"R:A;", u"A:=1\xD800;\r\nR:A;"},

        // Only CR LF breaks a line; a lone CR or LF stays inside the
        // statement, where it is part of the head it stands in front of.
        {"a lone LF before a name", u"A:=1;\nB:=A;", u"R:B;", u"R:B;"},
        {"a lone CR before a name", u"A:=1;\rB:=A;", u"R:B;", u"R:B;"},
        {"CR LF before a name", u"A:=1;\r\nB:=A;", u"R:B;", u"A:=1;\r\nB:=A;\r\nR:B;"},
        {"LF CR is no line break", u"A:=1;\n\rB:=A;", u"R:B;", u"R:B;"},
        {"a lone CR after a use", u"A:=1;B:=A\r;", u"R:B;", u"A:=1;\r\nB:=A\r;\r\nR:B;"},
        {"a lone LF inside a name", u"A\nB:=1;", u"R:A\nB;", u"A\nB:=1;\r\nR:A\nB;"},
    };
    for (const ExactCase& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_PRED_FORMAT2(SameText, ExtractIndicator(c.source, c.target), c.expected);
    }
}

// The target is written as it came, whatever it holds.
TEST(HostileInputTest, HostileTargetsComeOutWhole) {
    const std::u16string targets[] = {
        u"R:A\0\0;"s,
        u"R:\xDC00\xD800\xD800;",
        u"R:A;\rS:A;\n",
        std::u16string(kEditorLength, u';'),
        std::u16string(kEditorLength, u'\0'),
        u"R:" + Repeated(u"A+", kEditorLength - 4) + u"A;",
    };
    const std::u16string source = u"A:=1;";
    for (const std::u16string& target : targets) {
        SCOPED_TRACE(test::Shown(target.substr(0, 20)));
        const std::u16string result = ExtractIndicator(source, target);
        EXPECT_TRUE(EndsWith(result, target));
        EXPECT_TRUE(WithinSaneBounds(result, source, target));
    }
}

}  // namespace
}  // namespace quillon
