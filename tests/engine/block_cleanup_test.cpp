/*
 * Checks how blocks and statements that do nothing are taken out of a list whose last line is the
 * target. DropEmptyBlocks blanks a Begin line and the End directly below it but leaves the list at
 * its length; CompactStatements then takes the blank lines out, which can bring the next outer
 * Begin and End together. ReduceBlocks repeats both, with dependency slicing in between, until a
 * round removes nothing. Single-pass cases therefore expect u"" where a line went, while the loop
 * cases expect a shorter list.
 */
#include "engine/block_cleanup.h"

#include "engine/reduction_loop.h"
#include "tests/engine/list_case.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using test::ListCase;
using test::Lines;

class DropEmptyBlocksTest : public testing::TestWithParam<ListCase> {};

TEST_P(DropEmptyBlocksTest, EmptiesInnermostEmptyPairs) {
    const ListCase& c = GetParam();
    const StatementList input = Lines(c.input);
    // The input is const and printed on failure, so the message shows the lines as they were
    // before the pass.
    EXPECT_EQ(DropEmptyBlocks(input), Lines(c.expected)) << test::ShownList(input);
}

// A pair is a line whose last word is Begin and a line that is just End, directly below it, in any
// letter case. One call does not cascade: in the nested case the FOR line and its End turn blank,
// and those two blanks now separate the IF line from its own End, so that pair stays.
INSTANTIATE_TEST_SUITE_P(EdgeCases, DropEmptyBlocksTest, testing::Values(
    ListCase{"NestedPairsGoInnermostFirst",
             {u"IF A>B Then Begin", u"FOR I=1 TO 5 Do Begin", u"End", u"End", u"RES:X"},
             {u"IF A>B Then Begin", u"", u"", u"End", u"RES:X"}},
    ListCase{"EndAtTheStartHasNoPair", {u"End", u"RES:X"}, {u"End", u"RES:X"}},
    ListCase{"AnyCase", {u"Else begin", u"end", u"RES:X"}, {u"", u"", u"RES:X"}},
    ListCase{"EndMustBeTheWholeLine", {u"IF A Then Begin", u"End End", u"RES:X"},
             {u"IF A Then Begin", u"End End", u"RES:X"}},
    ListCase{"EndWithMoreInTheLine", {u"IF A Then Begin", u"End X", u"RES:X"},
             {u"IF A Then Begin", u"End X", u"RES:X"}},
    ListCase{"BeginMustBeTheLastWord", {u"X:=BEGIN+1 Y", u"End", u"RES:X"}, {u"X:=BEGIN+1 Y", u"End", u"RES:X"}},
    ListCase{"OneLineBlockOpensNothing", {u"IF A Then Begin Break End", u"End", u"RES:X"},
             {u"IF A Then Begin Break End", u"End", u"RES:X"}},
    ListCase{"SecondEndWaitsForTheNextRound", {u"Begin", u"End", u"End", u"RES:X"}, {u"", u"", u"End", u"RES:X"}},
    ListCase{"EmptyLineBetweenIsNoPair", {u"IF A Then Begin", u"", u"End", u"RES:X"},
             {u"IF A Then Begin", u"", u"End", u"RES:X"}}),
    test::CaseName);

// Here an empty pair must stay because removing it would change what the rest means. An Else
// behind it, even past blank lines, would lose its IF, and a loop header ending in Do would take
// RES:X as its body. An End that is the last line is the target itself.
INSTANTIATE_TEST_SUITE_P(SoundFormulaStays, DropEmptyBlocksTest, testing::Values(
    ListCase{"TargetEndStays", {u"IF A Then Begin", u"End"}, {u"IF A Then Begin", u"End"}},
    ListCase{"EmptyThenBlockBeforeElse",
             {u"IF A Then Begin", u"End", u"Else Begin", u"X:=1", u"End", u"RES:X"},
             {u"IF A Then Begin", u"End", u"Else Begin", u"X:=1", u"End", u"RES:X"}},
    ListCase{"EmptyThenBlockBeforeElseBehindEmptyLine",
             {u"IF A Then Begin", u"End", u"", u"else IF B Then Begin", u"X:=1", u"End", u"RES:X"},
             {u"IF A Then Begin", u"End", u"", u"else IF B Then Begin", u"X:=1", u"End", u"RES:X"}},
    ListCase{"EmptyElseBlockGoesFirst", {u"IF A Then Begin", u"End", u"Else Begin", u"End", u"RES:X"},
             {u"IF A Then Begin", u"End", u"", u"", u"RES:X"}},
    ListCase{"ElseMustBeTheFirstWord", {u"IF A Then Begin", u"End", u"ElseX:=1", u"RES:X"},
             {u"", u"", u"ElseX:=1", u"RES:X"}},
    ListCase{"BlockThatIsTheStatementOfALoop",
             {u"FOR I=1 TO 5 Do", u"IF C>REF(C,I) Then Begin", u"End", u"RES:X"},
             {u"FOR I=1 TO 5 Do", u"IF C>REF(C,I) Then Begin", u"End", u"RES:X"}}),
    test::CaseName);

struct CompactCase {
    std::string_view name;
    std::vector<std::u16string_view> input;
    std::vector<std::u16string_view> expected;
    // Expected return value: true when at least one line was removed, so an empty list gives
    // false.
    bool shorter;
};

TEST(CompactStatementsTest, KeepsNonEmptyLinesAndSaysWhetherAnyWent) {
    const CompactCase cases[] = {
        {"NothingEmpty", {u"A:=1", u"RES:A"}, {u"A:=1", u"RES:A"}, false},
        {"OneEmpty", {u"A:=1", u"", u"RES:A"}, {u"A:=1", u"RES:A"}, true},
        {"SpacesAreNotEmpty", {u"␣␣", u"RES:A"}, {u"␣␣", u"RES:A"}, false},
        {"AllEmpty", {u"", u""}, {}, true},
        {"EmptyList", {}, {}, false},
    };
    for (const CompactCase& c : cases) {
        StatementList list = Lines(c.input);
        // This call also edits the list in place, so it must come before the comparison of the
        // contents.
        EXPECT_EQ(CompactStatements(list), c.shorter) << c.name;
        EXPECT_EQ(list, Lines(c.expected)) << c.name;
    }
}

// The reduction loop: DropEmptyBlocks, SliceDependencies and
// CompactStatements until a round removes nothing.
class ReduceBlocksTest : public testing::TestWithParam<ListCase> {};

TEST_P(ReduceBlocksTest, RepeatsUntilNothingGoes) {
    const ListCase& c = GetParam();
    const StatementList input = Lines(c.input);
    EXPECT_EQ(ReduceBlocks(input), Lines(c.expected)) << test::ShownList(input);
}

// These cases need several rounds, since one removal makes the next possible. With Else X:=1
// before RES:Y, nothing uses X, so slicing removes that line; only then is the empty IF block
// without an Else and free to go. In the nested case, round one leaves the IF line directly above
// its End, and round two removes both. A header that stays keeps what it reads: A:=1 survives
// under a target End because IF A>0 still uses A.
INSTANTIATE_TEST_SUITE_P(Rounds, ReduceBlocksTest, testing::Values(
    ListCase{"NestedEmptyBlocksOneLevelARound",
             {u"IF A>B Then Begin", u"FOR I=1 TO 5 Do Begin", u"End", u"End", u"RES:X"}, {u"RES:X"}},
    ListCase{"StatementsUsedOnlyByEmptiedHeadersGo",
             {u"A:=C", u"B:=A", u"IF B>0 Then Begin", u"IF A>1 Then Begin", u"End", u"End", u"RES:X"},
             {u"RES:X"}},
    ListCase{"EmptyElseBlockThenTheIfBlock", {u"IF A Then Begin", u"End", u"Else Begin", u"End", u"RES:X"},
             {u"RES:X"}},
    ListCase{"ElseStatementGoneLeavesIfBlockFree",
             {u"IF A Then Begin", u"End", u"Else X:=1", u"RES:Y"}, {u"RES:Y"}},
    // MY_X is a name of two runs: its uses are found by search, not by key,
    // and its statement must still go with the header that used it.
    ListCase{"NameOfSeveralRunsUsedOnlyByAnEmptiedHeaderGoes",
             {u"A:=1", u"MY_X:=A", u"IF MY_X>0 Then Begin", u"Z:=1", u"End", u"RES:B"}, {u"RES:B"}},
    ListCase{"EmptiesLeftByTheLoopAnalysisGo", {u"", u"X:=1", u"", u"RES:X"}, {u"X:=1", u"RES:X"}},
    ListCase{"NothingToRemove", {u"A:=1", u"IF A>0 Then Begin", u"B:=A", u"End", u"RES:B"},
             {u"A:=1", u"IF A>0 Then Begin", u"B:=A", u"End", u"RES:B"}},
    ListCase{"TargetEndKeepsItsBlock", {u"A:=1", u"IF A>0 Then Begin", u"End"},
             {u"A:=1", u"IF A>0 Then Begin", u"End"}},
    ListCase{"EmptyTargetLeavesNothing", {u"IF A Then Begin", u"End", u""}, {}}),
    test::CaseName);

}  // namespace
}  // namespace quillon
