#include "engine/comments.h"

#include "tests/engine/reference/text_passes_reference.h"
#include "tests/engine/text_assertions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {

void PrintTo(const CutRange& range, std::ostream* os) { *os << "[" << range.begin << ", " << range.end << ")"; }

namespace {

using test::Expand;

struct CommentCase {
    std::u16string_view input;
    std::u16string_view expected;
};

void PrintTo(const CommentCase& c, std::ostream* os) { *os << test::Shown(c.input); }

class StripCommentsTest : public testing::TestWithParam<CommentCase> {};

TEST_P(StripCommentsTest, GivesTheExpectedText) {
    EXPECT_PRED_FORMAT2(test::SameText, StripComments(Expand(GetParam().input)), Expand(GetParam().expected));
}

// The worked table: ↵ is CR LF, ⇥ a TAB, ␣ a space.
INSTANTIATE_TEST_SUITE_P(WorkedTable, StripCommentsTest, testing::Values(
    CommentCase{u"A:=1;{note}B:=2;", u"A:=1;B:=2;"},
    CommentCase{u"A:=1;{x↵y}↵B:=2;", u"A:=1;↵B:=2;"},
    CommentCase{u"A{B}C{D}E", u"ACE"},
    CommentCase{u"A:=1;{a{b}c}B:=2;", u"A:=1;"},
    CommentCase{u"A:=1;{open↵B:=2;", u"A:=1;"},
    CommentCase{u"abc{", u"abc"},
    CommentCase{u"}x{y}z", u"}xz"},
    CommentCase{u"A:=1;{x//y}B:=2;", u"A:=1;B:=2;"},
    CommentCase{u"A:=1;␣// c1↵B:=2;", u"A:=1;␣↵B:=2;"},
    CommentCase{u"A:=1;␣//↵B:=2;", u"A:=1;␣↵B:=2;"},
    CommentCase{u"A:=1;␣// last", u"A:=1;␣"},
    CommentCase{u"x:=1;␣// {old↵y:=2;", u"x:=1;␣"},
    CommentCase{u"IF⇥X>1 THEN", u"IFX>1 THEN"},
    CommentCase{u"", u""}));

INSTANTIATE_TEST_SUITE_P(Consequences, StripCommentsTest, testing::Values(
    // A second '{' runs the comment to the end even when '}'s follow.
    CommentCase{u"A{x{y}z}B;↵C:=1;", u"A"},
    CommentCase{u"A}B}C", u"A}B}C"},
    CommentCase{u"{}{}A{}", u"A"},
    // Only the first "}" closes the comment.
    CommentCase{u"A{x}}B", u"A}B"},
    // Only CR LF ends a line comment: a lone CR or LF belongs to it.
    CommentCase{u"A;//x\rB;↵C;", u"A;↵C;"},
    CommentCase{u"A;//x\nB;", u"A;"},
    CommentCase{u"A;//x\r", u"A;"},
    // Every line comment of a text goes, and the next begins on its own line.
    CommentCase{u"A;//1↵B;//2↵//3↵C;", u"A;↵B;↵↵C;"},
    CommentCase{u"A;///x↵B;", u"A;↵B;"},
    CommentCase{u"A/B;", u"A/B;"},
    CommentCase{u"//", u""},
    // The TABs go last, so a TAB keeps "/⇥/" from being a comment and
    // "{" "}" on either side of a TAB still match.
    CommentCase{u"A/⇥/B;", u"A//B;"},
    CommentCase{u"⇥{⇥}⇥X", u"X"},
    CommentCase{u"⇥⇥", u""},
    // No quoting: a '{' or "//" in a string starts a comment.
    CommentCase{u"DRAWTEXT(C,L,'{');↵X:=1;", u"DRAWTEXT(C,L,'"},
    CommentCase{u"DRAWTEXT(C,L,'a//b');↵X:=1;", u"DRAWTEXT(C,L,'a↵X:=1;"},
    // Characters outside ASCII are ordinary text.
    CommentCase{u"均线:=1;{注释}量:=2;//说明↵", u"均线:=1;量:=2;↵"},
    // Line comments are found in what the brace comments leave: a "//" or a
    // CR LF that a brace comment splits counts, one inside a brace comment
    // does not.
    CommentCase{u"A/{x}/B;↵C;", u"A↵C;"},
    CommentCase{u"A;//x\r{y}\nB;", u"A;↵B;"},
    CommentCase{u"A;//x{↵}B;↵C;", u"A;↵C;"}));

// Long stretches without marks are passed over a block at a time: a mark is
// found at every position, next to a block's edge or not.
TEST(StripCommentsTest, FindsMarksAtEveryPositionOfALongText) {
    const struct {
        std::u16string_view mark;
        std::u16string_view left;
    } marks[] = {{u"{x}", u""}, {u"//x\r\n", u"\r\n"}, {u"\t", u""}, {u"/\t/", u"//"}};
    for (const auto& [mark, left] : marks) {
        for (std::size_t at = 0; at < 100; ++at) {
            const std::u16string before(at, u'A');
            const std::u16string after(70, u'B');
            const std::u16string text = before + std::u16string(mark) + after;
            EXPECT_PRED_FORMAT2(test::SameText, StripComments(text), before + std::u16string(left) + after);
        }
    }
}

TEST(CommentRangesTest, CoversEveryComment) {
    const struct {
        const char* name;
        std::u16string_view text;
        std::vector<CutRange> ranges;
    } cases[] = {
        {"no comment", u"A:=1;\r\nB:=2;", {}},
        {"the empty text", u"", {}},
        {"a brace comment", u"A;{x}B;", {{2, 5}}},
        {"comments that meet are one range", u"{a}{b}X{c}//d\r\n", {{0, 6}, {7, 13}}},
        {"an unclosed brace comment runs to the end", u"A;{x\r\nB;", {{2, 8}}},
        {"a second '{' runs it to the end", u"A{x{y}z}B;", {{1, 10}}},
        {"a lone '}' is text", u"}x", {}},
        {"a line comment stops before the CR LF", u"A;//c\r\nB;", {{2, 5}}},
        {"a line comment at the end of the text", u"A;//c", {{2, 5}}},
        {"a lone CR or LF belongs to the line comment", u"A;//c\rB;\nD;\r\nE;", {{2, 11}}},
        {"no quoting", u"X:='//';\r\nY:='{';", {{4, 8}, {14, 17}}},
        {"a TAB is no comment and keeps two '/' apart", u"A/\t/B;\t", {}},
        {"a '{' in a line comment opens a brace comment", u"A;//{\r\nB;", {{2, 9}}},
        {"a \"//\" that a brace comment splits", u"A/{x}/B\r\nC", {{1, 7}}},
        {"a CR LF inside a brace comment does not end a line comment", u"A//x{\r\n}B\r\nC", {{1, 9}}},
        {"a CR LF that a brace comment splits ends a line comment", u"A//x\r{y}\nB", {{1, 4}, {5, 8}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CommentRanges(c.text), c.ranges);
    }
}

// Every text of up to seven characters of the marks, line-break halves, a TAB
// and a letter: the ranges, then the TABs, taken out give what the
// step-by-step form strips, and each range is a comment of its own.
TEST(CommentRangesTest, TakenOutGiveTheStrippedTextForEveryShortText) {
    constexpr char16_t kAlphabet[] = {u'{', u'}', u'/', u'\r', u'\n', u'\t', u'a'};
    constexpr std::size_t kLetters = std::size(kAlphabet);
    for (std::size_t length = 0; length <= 7; ++length) {
        std::vector<std::size_t> digits(length, 0);
        while (true) {
            std::u16string text;
            for (const std::size_t d : digits) {
                text += kAlphabet[d];
            }
            std::u16string left;
            std::size_t kept = 0;
            for (const CutRange& range : CommentRanges(text)) {
                ASSERT_LT(range.begin, range.end) << test::Shown(text);
                ASSERT_TRUE(kept == 0 || range.begin > kept) << test::Shown(text) << ": ranges meet or overlap";
                ASSERT_TRUE(text[range.begin] == u'{' || text[range.begin] == u'/') << test::Shown(text);
                left += text.substr(kept, range.begin - kept);
                kept = range.end;
            }
            ASSERT_LE(kept, text.size()) << test::Shown(text);
            left += text.substr(kept);
            std::erase(left, u'\t');
            ASSERT_PRED_FORMAT2(test::SameText, left, reference::StripComments(text)) << "input: " << test::Shown(text);
            std::size_t d = 0;
            while (d < length && ++digits[d] == kLetters) {
                digits[d++] = 0;
            }
            if (d == length) {
                break;
            }
        }
    }
}

}  // namespace
}  // namespace quillon
