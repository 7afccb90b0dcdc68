#include "engine/keyword_semicolons.h"

#include "tests/engine/text_assertions.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using test::Expand;

struct Flags {
    bool add;
    bool allKeywords;
};

constexpr Flags kAddAll{true, true};
constexpr Flags kRemoveStopAtEnd{false, false};
constexpr Flags kRemoveAll{false, true};
constexpr Flags kAddStopAtEnd{true, false};

struct SemicolonCase {
    Flags flags;
    std::u16string_view input;
    std::u16string_view expected;
};

void PrintTo(const SemicolonCase& c, std::ostream* os) {
    *os << (c.flags.add ? "add" : "remove") << (c.flags.allKeywords ? ", all: " : ", stop at End: ")
        << test::Shown(c.input);
}

class ToggleKeywordSemicolonsTest : public testing::TestWithParam<SemicolonCase> {};

TEST_P(ToggleKeywordSemicolonsTest, GivesTheExpectedText) {
    const SemicolonCase& c = GetParam();
    EXPECT_PRED_FORMAT2(test::SameText, ToggleKeywordSemicolons(Expand(c.input), c.flags.add, c.flags.allKeywords), Expand(c.expected));
}

// The worked table: ↵ is CR LF, ⇥ a TAB.
INSTANTIATE_TEST_SUITE_P(WorkedTable, ToggleKeywordSemicolonsTest, testing::Values(
    SemicolonCase{kAddAll, u"IF A>B Then Begin X:=1;END;↵", u"IF A>B Then; Begin; X:=1;End;;↵"},
    SemicolonCase{kAddAll, u"FOR I=1 TO 10 DO BEGIN S:=S+I; IF S>5 THEN BREAK; END;",
         u"FOR I=1 TO 10 Do; Begin; S:=S+I; IF S>5 Then; Break;; End;;"},
    SemicolonCase{kAddAll, u"then begin else do end break", u"Then; Begin; Else; Do; End; Break;"},
    SemicolonCase{kAddAll, u"ENDX:=1; XEND:=2;", u"ENDX:=1; XEND:=2;"},
    SemicolonCase{kRemoveStopAtEnd, u"Then; Begin; Else; Do; End; Break;", u"Then Begin Else Do End; Break;"},
    SemicolonCase{kRemoveStopAtEnd, u"IF A Then;↵Begin;↵⇥X:=1;↵End;↵", u"IF A Then↵Begin↵⇥X:=1;↵End;↵"},
    SemicolonCase{kRemoveStopAtEnd, u"THEN;", u"Then"},
    SemicolonCase{kRemoveStopAtEnd, u"Then;;", u"Then;"},
    SemicolonCase{kRemoveStopAtEnd, u"Then;X", u"Then;X"},
    SemicolonCase{kRemoveAll, u"Begin;End;", u"Begin;End"},
    SemicolonCase{kAddAll, u"", u""},
    SemicolonCase{kAddStopAtEnd, u"", u""},
    SemicolonCase{kRemoveAll, u"", u""},
    SemicolonCase{kRemoveStopAtEnd, u"", u""}));

INSTANTIATE_TEST_SUITE_P(Consequences, ToggleKeywordSemicolonsTest, testing::Values(
    // Stopping at End leaves End and Break alone when adding, too.
    SemicolonCase{kAddStopAtEnd, u"then begin else do end break", u"Then; Begin; Else; Do; end break"},
    SemicolonCase{kRemoveAll, u"Then; Begin; Else; Do; End; Break;", u"Then Begin Else Do End Break"},
    // Every keyword is written in the list's form, in either mode.
    SemicolonCase{kAddAll, u"tHeN bEgIn", u"Then; Begin;"},
    SemicolonCase{kRemoveAll, u"eNd; bReAk;", u"End Break"},
    // Adding does not look behind the keyword.
    SemicolonCase{kAddAll, u"END;;", u"End;;;"},
    SemicolonCase{kAddAll, u"Then;Then", u"Then;;Then;"},
    // Removing takes exactly one ';' and wants a non-identifier character
    // behind it: the first "Then;" is rejected because of the 'T', and the
    // search goes on behind it.
    SemicolonCase{kRemoveAll, u"Then;;;", u"Then;;"},
    SemicolonCase{kRemoveAll, u"Then;Then;", u"Then;Then"},
    SemicolonCase{kRemoveAll, u"Then ;", u"Then ;"},
    SemicolonCase{kRemoveAll, u"Then;_x", u"Then_x"},
    SemicolonCase{kRemoveAll, u"Then;5", u"Then;5"},
    // Whole words only: identifier characters on either side reject.
    SemicolonCase{kAddAll, u"DOUBLE:=1; REDO:=2; DO2:=3; #DO", u"DOUBLE:=1; REDO:=2; DO2:=3; #DO"},
    SemicolonCase{kAddAll, u"均线DO 均线 DO", u"均线DO 均线 Do;"},
    SemicolonCase{kAddAll, u"X.do_(END)", u"X.Do;_(End;)"},
    // Line breaks and TABs are neighbours like any other separator.
    SemicolonCase{kAddAll, u"⇥END↵BEGIN⇥", u"⇥End;↵Begin;⇥"},
    // Each keyword's ';' is in place before the next keyword is handled, so
    // "Begin;" gets its second ';' only once Begin's own turn comes.
    SemicolonCase{kAddAll, u"Then Begin;", u"Then; Begin;;"},
    SemicolonCase{kRemoveStopAtEnd, u"Then;Begin;", u"Then;Begin"}));

// The driver adds after the conditional pass and removes at the very end;
// End and Break keep the ';' they got.
TEST(ToggleKeywordSemicolonsTest, RemovingAfterAddingKeepsOnlyEndAndBreakSemicolons) {
    const std::u16string added =
        ToggleKeywordSemicolons(Expand(u"IF A Then Begin X:=1; BREAK;END;↵"), true, true);
    EXPECT_PRED_FORMAT2(test::SameText, added, Expand(u"IF A Then; Begin; X:=1; Break;;End;;↵"));
    EXPECT_PRED_FORMAT2(test::SameText, ToggleKeywordSemicolons(added, false, false), Expand(u"IF A Then Begin X:=1; Break;;End;;↵"));
}

// A keyword far beyond the first 32,767 characters is handled like any other.
TEST(ToggleKeywordSemicolonsTest, HandlesKeywordsPastSixteenBitPositions) {
    std::u16string text(40000, u'X');
    text += u" THEN X END";
    EXPECT_PRED_FORMAT2(test::SameText, ToggleKeywordSemicolons(text, true, true), std::u16string(40000, u'X') + u" Then; X End;");
}

}  // namespace
}  // namespace quillon
