#include "engine/comments.h"

#include "tests/engine/text_assertions.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using test::Expand;

struct Case {
    std::u16string_view input;
    std::u16string_view expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << test::Shown(c.input); }

class StripCommentsTest : public testing::TestWithParam<Case> {};

TEST_P(StripCommentsTest, GivesTheExpectedText) {
    EXPECT_PRED_FORMAT2(test::SameText, StripComments(Expand(GetParam().input)), Expand(GetParam().expected));
}

// The worked table: ↵ is CR LF, ⇥ a TAB, ␣ a space.
INSTANTIATE_TEST_SUITE_P(WorkedTable, StripCommentsTest, testing::Values(
    Case{u"A:=1;{note}B:=2;", u"A:=1;B:=2;"},
    Case{u"A:=1;{x↵y}↵B:=2;", u"A:=1;↵B:=2;"},
    Case{u"A{B}C{D}E", u"ACE"},
    Case{u"A:=1;{a{b}c}B:=2;", u"A:=1;"},
    Case{u"A:=1;{open↵B:=2;", u"A:=1;"},
    Case{u"abc{", u"abc"},
    Case{u"}x{y}z", u"}xz"},
    Case{u"A:=1;{x//y}B:=2;", u"A:=1;B:=2;"},
    Case{u"A:=1;␣// c1↵B:=2;", u"A:=1;␣↵B:=2;"},
    Case{u"A:=1;␣//↵B:=2;", u"A:=1;␣↵B:=2;"},
    Case{u"A:=1;␣// last", u"A:=1;␣"},
    Case{u"x:=1;␣// {old↵y:=2;", u"x:=1;␣"},
    Case{u"IF⇥X>1 THEN", u"IFX>1 THEN"},
    Case{u"", u""}));

INSTANTIATE_TEST_SUITE_P(Consequences, StripCommentsTest, testing::Values(
    // A second '{' runs the comment to the end even when '}'s follow.
    Case{u"A{x{y}z}B;↵C:=1;", u"A"},
    Case{u"A}B}C", u"A}B}C"},
    Case{u"{}{}A{}", u"A"},
    // Only the first "}" closes the comment.
    Case{u"A{x}}B", u"A}B"},
    // Only CR LF ends a line comment: a lone CR or LF belongs to it.
    Case{u"A;//x\rB;↵C;", u"A;↵C;"},
    Case{u"A;//x\nB;", u"A;"},
    Case{u"A;//x\r", u"A;"},
    // Every line comment of a text goes, and the next begins on its own line.
    Case{u"A;//1↵B;//2↵//3↵C;", u"A;↵B;↵↵C;"},
    Case{u"A;///x↵B;", u"A;↵B;"},
    Case{u"A/B;", u"A/B;"},
    Case{u"//", u""},
    // The TABs go last, so a TAB keeps "/⇥/" from being a comment and
    // "{" "}" on either side of a TAB still match.
    Case{u"A/⇥/B;", u"A//B;"},
    Case{u"⇥{⇥}⇥X", u"X"},
    Case{u"⇥⇥", u""},
    // No quoting: a '{' or "//" in a string starts a comment.
    Case{u"DRAWTEXT(C,L,'{');↵X:=1;", u"DRAWTEXT(C,L,'"},
    Case{u"DRAWTEXT(C,L,'a//b');↵X:=1;", u"DRAWTEXT(C,L,'a↵X:=1;"},
    // Characters outside ASCII are ordinary text.
    Case{u"均线:=1;{注释}量:=2;//说明↵", u"均线:=1;量:=2;↵"}));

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

}  // namespace
}  // namespace quillon
