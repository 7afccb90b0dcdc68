#include "engine/conditionals.h"

#include "tests/engine/reference/text_passes_reference.h"
#include "tests/engine/text_assertions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace quillon {
namespace {

using test::Expand;

struct ConditionalCase {
    std::u16string_view input;
    std::u16string_view expected;  // empty: the text stays as it is
};

void PrintTo(const ConditionalCase& c, std::ostream* os) { *os << test::Shown(c.input); }

class WrapConditionalsTest : public testing::TestWithParam<ConditionalCase> {};

TEST_P(WrapConditionalsTest, GivesTheExpectedText) {
    const ConditionalCase& c = GetParam();
    const std::u16string input = Expand(c.input);
    EXPECT_PRED_FORMAT2(test::SameText, WrapConditionals(input), c.expected.empty() ? input : Expand(c.expected));
}

// The worked table: ↵ is CR LF.
INSTANTIATE_TEST_SUITE_P(WorkedTable, WrapConditionalsTest, testing::Values(
    ConditionalCase{u"IF A>B THEN X:=1;", u"IF A>B Then Begin X:=1;END;↵"},
    ConditionalCase{u"IF A>B THEN↵  X:=1;↵Y:=2;", u"IF A>B Then Begin↵  X:=1;END;↵↵Y:=2;"},
    ConditionalCase{u"IF A then x:=1;", u"IF A Then Begin x:=1;END;↵"},
    ConditionalCase{u"IF A>B THEN BEGIN↵  X:=1;↵END;", {}},
    ConditionalCase{u"IF A>B THEN↵BEGIN X:=1; END;", {}},
    ConditionalCase{u"IF A>B THEN↵↵BEGIN X:=1; END;", {}},
    ConditionalCase{u"IF A THEN↵↵  BEGIN X:=1; END;", u"IF A Then Begin↵↵  BEGIN X:=1;END;↵ END;"},
    ConditionalCase{u"IF A>B THEN BREAK;", {}},
    ConditionalCase{u"IF A>B THEN EXIT;", {}},
    ConditionalCase{u"IF A THEN X:=1;BREAK;", {}},
    ConditionalCase{u"IF A THEN IF B THEN X:=1;", u"IF A Then Begin IF B Then Begin X:=1;END;↵END;↵"},
    ConditionalCase{u"IF A THEN FOR I=1 TO 3 DO S:=S+I;", u"IF A Then Begin FOR I=1 TO 3 DO S:=S+I;END;↵"},
    ConditionalCase{u"IF A THEN X:=1; ELSE Y:=2;", u"IF A Then Begin X:=1;END;↵ Else Begin Y:=2;END;↵"},
    ConditionalCase{u"IF A THEN X:=1 ELSE Y:=2;", u"IF A Then Begin X:=1 Else Begin Y:=2;END;↵END;↵"},
    ConditionalCase{u"IF A THEN BEGIN X:=1; END ELSE Y:=2;", u"IF A THEN BEGIN X:=1; END Else Begin Y:=2;END;↵"},
    ConditionalCase{u"IF A THEN BEGIN X:=1; END ELSE IF B THEN Y:=2;",
         u"IF A THEN BEGIN X:=1; END ELSE IF B Then Begin Y:=2;END;↵"},
    ConditionalCase{u"IF A THEN BEGIN X:=1; END↵ELSE↵FOR I=1 TO 3 DO S:=S+I;", {}},
    ConditionalCase{u"IF A THEN BEGIN X:=1; END ELSE BEGIN Y:=2; END;", {}},
    ConditionalCase{u"IF A THEN;", u"IF A Then Begin;END;↵"},
    ConditionalCase{u"THENX:=1; ELSEWHERE:=2;", {}}));

// A branch with no ';' at or after its keyword is closed at the end of the
// text, and that closing ';' is the first ';' for the branches after it.
INSTANTIATE_TEST_SUITE_P(BranchWithoutSemicolon, WrapConditionalsTest, testing::Values(
    ConditionalCase{u"IF A THEN X:=1", u"IF A Then Begin X:=1;END;↵"},
    ConditionalCase{u"IF A THEN", u"IF A Then Begin;END;↵"},
    ConditionalCase{u"IF A THEN␣␣", u"IF A Then Begin␣␣;END;↵"},
    ConditionalCase{u"IF A THEN↵", u"IF A Then Begin↵;END;↵"},
    ConditionalCase{u"IF A THEN IF B THEN X:=1", u"IF A Then Begin IF B Then Begin X:=1;END;↵END;↵"},
    ConditionalCase{u"IF A THEN X:=1; IF B THEN Y:=2", u"IF A Then Begin X:=1;END;↵ IF B Then Begin Y:=2;END;↵"},
    ConditionalCase{u"IF A THEN X:=1; ELSE Y:=2", u"IF A Then Begin X:=1;END;↵ Else Begin Y:=2;END;↵"},
    // The Then branch is closed at the end first; the Else branch then finds
    // that ';' and nests inside it, as with a ';' of its own.
    ConditionalCase{u"IF A THEN X:=1 ELSE Y:=2", u"IF A Then Begin X:=1 Else Begin Y:=2;END;↵END;↵"},
    // A stop word still keeps the branch as it is.
    ConditionalCase{u"IF A THEN BREAK", {}},
    ConditionalCase{u"IF A THEN BEGIN X:=1", {}}));

INSTANTIATE_TEST_SUITE_P(Consequences, WrapConditionalsTest, testing::Values(
    // Nested single-statement branches share one ';' and close inside out.
    ConditionalCase{u"IF A THEN IF B THEN IF C THEN X:=1;Y:=2;",
         u"IF A Then Begin IF B Then Begin IF C Then Begin X:=1;END;↵END;↵END;↵Y:=2;"},
    // The END lines the outer branch already put behind the ';' end the
    // inner look-ahead word at their CR LF, so the inner BREAK is not seen...
    ConditionalCase{u"IF A THEN IF B THEN X:=1;BREAK;", u"IF A Then Begin IF B Then Begin X:=1;END;↵END;↵BREAK;"},
    // ...unless a line break right after the keyword was the first CR LF,
    // which makes theirs part of the word.
    ConditionalCase{u"IF A THEN IF B THEN↵X:=1;BREAK;", u"IF A Then Begin IF B THEN↵X:=1;END;↵BREAK;"},
    // Only the first line break after the keyword counts as a space: when
    // it comes right after the keyword, the next one is inside the word.
    ConditionalCase{u"IF A THEN X:=1;↵BREAK;", u"IF A Then Begin X:=1;END;↵↵BREAK;"},
    ConditionalCase{u"IF A THEN↵X:=1;↵BREAK;", {}},
    // A lone CR or LF is not a line break.
    ConditionalCase{u"IF A THEN\nBEGIN X:=1; END;", {}},
    ConditionalCase{u"IF A THEN\rBEGIN X:=1; END;", {}},
    ConditionalCase{u"IF A THEN\n X:=1;", u"IF A Then Begin\n X:=1;END;↵"},
    // The stop words are whole words of the look-ahead word; case is ignored.
    ConditionalCase{u"IF A THEN BREAKX:=1;", u"IF A Then Begin BREAKX:=1;END;↵"},
    ConditionalCase{u"IF A THEN X:=1;exit;", {}},
    ConditionalCase{u"IF A THEN Begin_X:=1;", {}},
    // Then and Else differ on IF and For.
    ConditionalCase{u"IF A THEN BEGIN X:=1; END ELSE for I=1 TO 3 DO S:=S+I;", {}},
    ConditionalCase{u"IF A THEN FOR I=1 TO 3 DO S:=S+I; ELSE X:=1;",
         u"IF A Then Begin FOR I=1 TO 3 DO S:=S+I;END;↵ Else Begin X:=1;END;↵"},
    // Every Then is wrapped before the first Else is looked at: the Else
    // branch below nests inside the END lines of the Then branch.
    ConditionalCase{u"IF A THEN IF B THEN X:=1 ELSE Y:=2;",
         u"IF A Then Begin IF B Then Begin X:=1 Else Begin Y:=2;END;↵END;↵END;↵"},
    // The END lines of a Then branch end the look-ahead word of an Else at
    // their CR LF, as those of an enclosing Else would...
    ConditionalCase{u"IF A THEN ELSE X;BREAK;", u"IF A Then Begin Else Begin X;END;↵END;↵BREAK;"},
    ConditionalCase{u"IF A THEN ELSE↵X;BREAK;", u"IF A Then Begin ELSE↵X;END;↵BREAK;"},
    // ...and the space in front of the Begin of a wrapped Then ends it too.
    ConditionalCase{u"ELSE↵X;THEN(Y)↵BREAK;", u"Else Begin↵X;END;↵Then Begin(Y)↵BREAK;END;↵"},
    // Keywords are whole words; a Chinese neighbour is an identifier character.
    ConditionalCase{u"IF A THEN均线:=1;", {}},
    ConditionalCase{u"IF 均线 THEN 均线:=1;", u"IF 均线 Then Begin 均线:=1;END;↵"},
    ConditionalCase{u"IF A THEN(X):=1;", u"IF A Then Begin(X):=1;END;↵"},
    ConditionalCase{u"", {}},
    ConditionalCase{u"X:=1;", {}}));

// Keyword positions beyond the 16-bit range are handled like any other.
TEST(WrapConditionalsTest, WrapsBranchesPastSixteenBitPositions) {
    const std::u16string head = Expand(u"X:=1;↵").append(std::u16string(40000, u'A')) + u";";
    EXPECT_PRED_FORMAT2(test::SameText, WrapConditionals(head + u"IF A THEN Y:=2; ELSE Y:=3;"),
              head + Expand(u"IF A Then Begin Y:=2;END;↵ Else Begin Y:=3;END;↵"));
}

// Texts without spaces: the look-ahead word can reach to the end of the text.
TEST(WrapConditionalsTest, JudgesLookAheadWordsThatRunToTheEnd) {
    std::u16string text;
    for (int i = 0; i < 200; ++i) {
        text += u"IF(A)THEN(X):=1;";
    }
    // Every look-ahead word holds the BREAK at the very end.
    text += u"BREAK";
    EXPECT_PRED_FORMAT2(test::SameText, WrapConditionals(text), text);
}

// Tokens for texts dense in branches: keywords and stop words in varied
// case (also with letters that upper-case to ASCII ones), keywords glued to
// brackets, ';', spaces and line breaks, so that look-ahead words often run
// across other branches, their ';' and the END lines put behind it.
constexpr std::u16string_view kBranchTokens[] = {
    u"IF", u"THEN", u"Then", u"then", u"ELSE", u"Else", u"else", u"el\u017Fe", u"BEGIN", u"Begin",
    u"BREAK", u"Break", u"EXIT", u"Exit", u"\u0131f", u"FOR", u"For", u"END", u"THEN(", u"ELSE(",
    u"X", u"(Y)", u"A>B", u"均线", u";", u";", u";", u" ", u" ", u" ", u"\r\n", u"\r\n", u"\r", u"\n",
};

// Whole texts against wrapping one branch at a time, rebuilding the text
// each time; the last branches often have no ';' of their own.
TEST(WrapConditionalsTest, MatchesWrappingOneBranchAtATime) {
    std::mt19937 random(20261224);
    for (int i = 0; i < 20000; ++i) {
        std::u16string text;
        const std::size_t count = random() % 40;
        for (std::size_t k = 0; k < count; ++k) {
            text += kBranchTokens[random() % std::size(kBranchTokens)];
        }
        ASSERT_PRED_FORMAT2(test::SameText, WrapConditionals(text), reference::WrapConditionals(text))
            << "input: " << test::Shown(text);
    }
}

}  // namespace
}  // namespace quillon
