/*
 * Checks the pass that dissolves FOR loops whose variable plays no part in their body. Each
 * ListCase row holds a list before and after, and one parameterised test expands both and compares
 * them, so a new case is a new row. Resolved lines become empty strings instead of being erased,
 * which keeps the indices of the other lines valid. The CheckLoopBlock tests pass one block
 * directly and check both the result and the list. On long random lists ResolveLoops is compared
 * with a reference implementation.
 */
#include "engine/loop_blocks.h"

#include "tests/engine/list_case.h"
#include "tests/engine/reference/list_passes_reference.h"

#include <gtest/gtest.h>

#include <random>

namespace quillon {
namespace {

using test::ListCase;
using test::Lines;

// The lines before the loop in the examples of a loop with a Break.
std::vector<std::u16string_view> Prefix(std::vector<std::u16string_view> loop) {
    // These six lines take indices 0 to 5, so a loop passed in starts at index 6. The block
    // written out in ResolvesTheWorkedBlock counts on that; a line added here shifts its numbers.
    std::vector<std::u16string_view> lines = {
        u"INPUT:N(12,1,100,1),M(5,1,50,1)", u"VARIABLE:CNT:=0", u"MA1:=MA(CLOSE,N)", u"IF MA1>CLOSE Then Begin",
        u"CNT:=CNT+1", u"End",
    };
    lines.insert(lines.end(), loop.begin(), loop.end());
    return lines;
}

// The fixture holds no state. Two suites may both have a row ResolvedWithItsBreak because the
// suite prefix is part of the test name; within one suite the names must differ.
class ResolveLoopsTest : public testing::TestWithParam<ListCase> {};

TEST_P(ResolveLoopsTest, TakesAwayLoopsWhoseVariableIsUnused) {
    const ListCase& c = GetParam();
    // Kept for the failure message, which shows the expanded lines; printing the case itself gives
    // only its name.
    const StatementList input = Lines(c.input);
    EXPECT_EQ(ResolveLoops(input), Lines(c.expected)) << test::ShownList(input);
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, ResolveLoopsTest, testing::Values(
    ListCase{"ResolvedWithItsBreak",
             Prefix({u"FOR I=1 TO M Do Begin", u"IF CNT>3 Then Begin Break End", u"End", u"RES:CNT"}),
             Prefix({u"", u"", u"", u"RES:CNT"})},
    ListCase{"ResolvedWithoutBreak", {u"FOR I=1 TO N Do Begin", u"S:=S+CLOSE", u"End", u"RES:S"},
             {u"", u"S:=S+CLOSE", u"", u"RES:S"}},
    ListCase{"Stays",
             Prefix({u"FOR I=1 TO M Do Begin", u"CNT:=CNT+REF(CLOSE,I)", u"IF CNT>3 Then Begin Break End", u"End",
                     u"RES:CNT"}),
             Prefix({u"FOR I=1 TO M Do Begin", u"CNT:=CNT+REF(CLOSE,I)", u"IF CNT>3 Then Begin Break End", u"End",
                     u"RES:CNT"})},
    ListCase{"NestedOuterGoesInnerStays",
             {u"S:=0", u"FOR I=1 TO 10 Do Begin", u"FOR J=1 TO 5 Do Begin", u"S:=S+REF(CLOSE,J)",
              u"IF S>100 Then Begin Break End", u"End", u"End", u"X:S"},
             {u"S:=0", u"", u"FOR J=1 TO 5 Do Begin", u"S:=S+REF(CLOSE,J)", u"IF S>100 Then Begin Break End",
              u"End", u"", u"X:S"}}),
    test::CaseName);

INSTANTIATE_TEST_SUITE_P(EdgeCases, ResolveLoopsTest, testing::Values(
    ListCase{"NoLoopLine", {u"IF A Then Begin", u"X:=1", u"End", u"RES:X"},
             {u"IF A Then Begin", u"X:=1", u"End", u"RES:X"}},
    ListCase{"VariableOnlyInItsBreak", {u"FOR I=1 TO 5 Do Begin", u"X:=X+1", u"IF I>5 Then Break", u"End", u"RES:X"},
             {u"", u"X:=X+1", u"", u"", u"RES:X"}},
    ListCase{"VariableInANestedLoopLine",
             {u"FOR I=1 TO 5 Do Begin", u"FOR J=1 TO I Do Begin", u"X:=X+J", u"End", u"End", u"RES:X"},
             {u"FOR I=1 TO 5 Do Begin", u"FOR J=1 TO I Do Begin", u"X:=X+J", u"End", u"End", u"RES:X"}},
    ListCase{"LettersOfOtherWordsAreNoUse",
             {u"FOR I=1 TO 5 Do Begin", u"IF MAX1>0 Then Begin", u"X:=1", u"End", u"End", u"RES:X"},
             {u"", u"IF MAX1>0 Then Begin", u"X:=1", u"End", u"", u"RES:X"}},
    ListCase{"BreakInsideAName",
             {u"FOR I=1 TO 5 Do Begin", u"X:=X+1", u"BREAKOUT:=H>REF(H,1)", u"End", u"RES:X"},
             {u"", u"X:=X+1", u"", u"", u"RES:X"}},
    ListCase{"LowestOfSeveralBreaks",
             {u"FOR I=1 TO 5 Do Begin", u"IF A Then Break", u"X:=X+1", u"IF B Then Break", u"End", u"RES:X"},
             {u"", u"IF A Then Break", u"X:=X+1", u"", u"", u"RES:X"}},
    ListCase{"FirstBreakWhenANestedLoopEndsBelow",
             {u"FOR I=1 TO 5 Do Begin", u"IF A Then Break", u"FOR J=1 TO 3 Do Begin", u"X:=X+J", u"IF B Then Break",
              u"End", u"End", u"RES:X"},
             {u"", u"", u"FOR J=1 TO 3 Do Begin", u"X:=X+J", u"IF B Then Break", u"End", u"", u"RES:X"}},
    // The IF block's End is tagged FOR_ and the inner loop's IF_, so the
    // inner loop's Break is taken for the outer loop's own.
    ListCase{"CrosswiseTags",
             {u"FOR I=1 TO 5 Do Begin", u"IF A Then Begin", u"X:=1", u"End", u"FOR J=1 TO 3 Do Begin", u"S:=S+J",
              u"IF S>9 Then Break", u"End", u"End", u"RES:S+X"},
             {u"", u"IF A Then Begin", u"X:=1", u"End", u"FOR J=1 TO 3 Do Begin", u"S:=S+J", u"", u"End", u"",
              u"RES:S+X"}},
    // TREND holds end: no closing entry, but an End entry that takes the tag
    // meant for the inner loop's End.
    ListCase{"EndInsideANameTakesATag",
             {u"FOR I=1 TO 5 Do Begin", u"FOR J=1 TO 3 Do Begin", u"S:=S+J", u"IF S>9 Then Break", u"End",
              u"TREND:=MA(CLOSE,5)", u"End", u"RES:S+TREND"},
             {u"", u"FOR J=1 TO 3 Do Begin", u"S:=S+J", u"", u"End", u"TREND:=MA(CLOSE,5)", u"", u"RES:S+TREND"}},
    ListCase{"VariableWithColon", {u"FOR I:=1 TO 5 Do Begin", u"X:=X+I", u"End", u"RES:X"},
             {u"", u"X:=X+I", u"", u"RES:X"}},
    ListCase{"EmptyVariableNeverFound", {u"FOR =1 TO 5 Do Begin", u"X:=1", u"End", u"RES:X"},
             {u"", u"X:=1", u"", u"RES:X"}},
    ListCase{"EmptyVariableWithItsBreak",
             {u"FOR  =1 TO 5 Do Begin", u"IF X>3 Then Break", u"X:=X+1", u"End", u"RES:X"},
             {u"", u"", u"X:=X+1", u"", u"RES:X"}},
    ListCase{"VariableWithColonFound", {u"FOR I:=1 TO 5 Do Begin", u"I:=I+1", u"End", u"RES:X"},
             {u"FOR I:=1 TO 5 Do Begin", u"I:=I+1", u"End", u"RES:X"}},
    ListCase{"ElseTakesNoLoopLine",
             {u"IF A Then Begin", u"End", u"Else FOR I=1 TO 5 Do Begin", u"X:=1", u"End", u"RES:X"},
             {u"IF A Then Begin", u"End", u"Else FOR I=1 TO 5 Do Begin", u"X:=1", u"End", u"RES:X"}},
    ListCase{"NestedLoopExaminedAfterTheOuterOne",
             {u"FOR I=1 TO 5 Do Begin", u"FOR J=1 TO 3 Do Begin", u"X:=X+1", u"End", u"End", u"RES:X"},
             {u"", u"", u"X:=X+1", u"", u"", u"RES:X"}}),
    test::CaseName);

// Loops whose extent or variable cannot be told, or whose resolution would
// cut a construct apart, stay as they are.
INSTANTIATE_TEST_SUITE_P(KeptAsTheyStand, ResolveLoopsTest, testing::Values(
    ListCase{"NoEquals", {u"FOR I TO 5 Do Begin", u"X:=1", u"End", u"RES:X"},
             {u"FOR I TO 5 Do Begin", u"X:=1", u"End", u"RES:X"}},
    ListCase{"NeverClosed", {u"FOR I=1 TO 5 Do Begin", u"X:=1", u"RES:X"}, {u"FOR I=1 TO 5 Do Begin", u"X:=1", u"RES:X"}},
    ListCase{"ClosedByTheTarget", {u"FOR I=1 TO 5 Do Begin", u"X:=1", u"End"}, {u"FOR I=1 TO 5 Do Begin", u"X:=1", u"End"}},
    ListCase{"ScanClosesElsewhereThanTheBlock",
             {u"FOR I=1 TO 5 Do Begin", u"BEGINX:=1", u"End", u"End", u"RES:X"},
             {u"FOR I=1 TO 5 Do Begin", u"BEGINX:=1", u"End", u"End", u"RES:X"}},
    ListCase{"BreakThatOpensABlock",
             {u"FOR I=1 TO 5 Do Begin", u"IF BREAKX>0 Then Begin", u"X:=1", u"End", u"End", u"RES:X"},
             {u"FOR I=1 TO 5 Do Begin", u"IF BREAKX>0 Then Begin", u"X:=1", u"End", u"End", u"RES:X"}},
    ListCase{"BreakThatIsALoopLine",
             {u"FOR I=1 TO 5 Do Begin", u"X:=1", u"FOR J=1 TO BREAKN Do", u"Y:=Y+J", u"End", u"RES:X+Y"},
             {u"FOR I=1 TO 5 Do Begin", u"X:=1", u"FOR J=1 TO BREAKN Do", u"Y:=Y+J", u"End", u"RES:X+Y"}},
    ListCase{"BreakBeforeAnElse",
             {u"FOR I=1 TO 5 Do Begin", u"IF A Then Break", u"Else Begin", u"X:=X+1", u"End", u"End", u"RES:X"},
             {u"FOR I=1 TO 5 Do Begin", u"IF A Then Break", u"Else Begin", u"X:=X+1", u"End", u"End", u"RES:X"}},
    ListCase{"BreakThatIsTheStatementOfAnotherLoop",
             {u"FOR I=1 TO 5 Do Begin", u"FOR J=1 TO 3 Do", u"IF S>J Then Break", u"S:=S+1", u"End", u"RES:S"},
             {u"FOR I=1 TO 5 Do Begin", u"", u"", u"S:=S+1", u"End", u"RES:S"}},
    ListCase{"LoopThatIsTheStatementOfAnotherLoop",
             {u"FOR I=1 TO 3 Do", u"FOR J=1 TO 3 Do Begin", u"S:=S+I", u"X:=X+1", u"End", u"RES:S+X"},
             {u"FOR I=1 TO 3 Do", u"FOR J=1 TO 3 Do Begin", u"S:=S+I", u"X:=X+1", u"End", u"RES:S+X"}},
    ListCase{"LineEndingInExit", {u"FOR I=1 TO 5 Do EXIT", u"RES:S"}, {u"FOR I=1 TO 5 Do EXIT", u"RES:S"}},
    ListCase{"LoopLineHoldingEnd", {u"FOR I=1 TO TRENDLEN Do Begin", u"S:=S+1", u"End", u"RES:S"},
             {u"FOR I=1 TO TRENDLEN Do Begin", u"S:=S+1", u"End", u"RES:S"}}),
    test::CaseName);

// A loop line ending in Do loops over the one statement after it; only the
// loop line, and its own Break, can go.
INSTANTIATE_TEST_SUITE_P(SingleStatementLoops, ResolveLoopsTest, testing::Values(
    ListCase{"Resolved", {u"FOR I=1 TO 3 Do", u"S:=S+1", u"RES:S"}, {u"", u"S:=S+1", u"RES:S"}},
    ListCase{"Stays", {u"FOR I=1 TO 3 Do", u"S:=S+I", u"RES:S"}, {u"FOR I=1 TO 3 Do", u"S:=S+I", u"RES:S"}},
    ListCase{"ResolvedWithItsBreak", {u"FOR I=1 TO 3 Do", u"IF S>3 Then Break", u"RES:S"}, {u"", u"", u"RES:S"}},
    ListCase{"BlockStatementRunsToItsEnd",
             {u"FOR I=1 TO 3 Do", u"IF C>0 Then Begin", u"X:=1", u"S:=S+I", u"End", u"RES:S"},
             {u"FOR I=1 TO 3 Do", u"IF C>0 Then Begin", u"X:=1", u"S:=S+I", u"End", u"RES:S"}},
    ListCase{"UseAfterTheStatementDoesNotCount",
             {u"FOR I=1 TO 3 Do", u"IF C>0 Then Begin", u"S:=S+1", u"End", u"X:=I", u"RES:S+X"},
             {u"", u"IF C>0 Then Begin", u"S:=S+1", u"End", u"X:=I", u"RES:S+X"}},
    ListCase{"ElseBelongsToTheStatement",
             {u"FOR I=1 TO 3 Do", u"IF C>0 Then Begin", u"S:=S+1", u"End", u"Else Begin", u"S:=S-I", u"End",
              u"RES:S"},
             {u"FOR I=1 TO 3 Do", u"IF C>0 Then Begin", u"S:=S+1", u"End", u"Else Begin", u"S:=S-I", u"End",
              u"RES:S"}},
    ListCase{"ElseAfterAOneLineIfBelongsToTheStatement",
             {u"FOR I=1 TO 3 Do", u"IF C>0 Then EXIT", u"Else Begin", u"S:=S-I", u"End", u"RES:S"},
             {u"FOR I=1 TO 3 Do", u"IF C>0 Then EXIT", u"Else Begin", u"S:=S-I", u"End", u"RES:S"}},
    ListCase{"NestedLoopOverOneStatement", {u"FOR I=1 TO 3 Do", u"FOR J=1 TO 3 Do", u"S:=S+I", u"RES:S"},
             {u"FOR I=1 TO 3 Do", u"FOR J=1 TO 3 Do", u"S:=S+I", u"RES:S"}},
    ListCase{"OuterGoesInnerStays", {u"FOR I=1 TO 3 Do", u"FOR J=1 TO 3 Do", u"S:=S+J", u"RES:S"},
             {u"", u"FOR J=1 TO 3 Do", u"S:=S+J", u"RES:S"}},
    ListCase{"StatementWouldBeTheTarget", {u"FOR I=1 TO 3 Do", u"RES:S"}, {u"FOR I=1 TO 3 Do", u"RES:S"}},
    ListCase{"NoStatement", {u"X:=1", u"FOR I=1 TO 3 Do"}, {u"X:=1", u"FOR I=1 TO 3 Do"}},
    ListCase{"UnmatchedBlock", {u"FOR I=1 TO 3 Do", u"IF A Then Begin", u"S:=1", u"RES:S"},
             {u"FOR I=1 TO 3 Do", u"IF A Then Begin", u"S:=1", u"RES:S"}}),
    test::CaseName);

// CheckLoopBlock changes the caller's list in place and returns whether it resolved the block.
TEST(CheckLoopBlockTest, ResolvesTheWorkedBlock) {
    StatementList list = Lines(Prefix({u"FOR I=1 TO M Do Begin", u"IF CNT>3 Then Begin Break End", u"End", u"RES:CNT"}));
    // An entry is the line's text, a blank and its index in the list: after the prefix the loop
    // line is 6, the Break 7 and the End 8. The closing entry also carries the tag FOR_, which the
    // End in the list does not have.
    const LoopBlock block = {u"FOR I=1 TO M Do Begin 6", u"IF CNT>3 Then Begin Break End 7", u"FOR_End 8"};
    EXPECT_TRUE(CheckLoopBlock(list, block));
    EXPECT_EQ(list, Lines(Prefix({u"", u"", u"", u"RES:CNT"})));
}

// REF(C,I) in entry 1 uses I, so the answer is false, and the loop line and the End must stay
// although their indices are valid.
TEST(CheckLoopBlockTest, UsedVariableChangesNothing) {
    const StatementList before = Lines({u"FOR I=1 TO 5 Do Begin", u"X:=REF(C,I)", u"End", u"RES:X"});
    StatementList list = before;
    EXPECT_FALSE(CheckLoopBlock(list, {u"FOR I=1 TO 5 Do Begin 0", u"X:=REF(C,I) 1", u"FOR_End 2"}));
    EXPECT_EQ(list, before);
}

// The tags are part of the body text: a variable named like a tag word is
// found in it.
TEST(CheckLoopBlockTest, TagsArePartOfTheBodyText) {
    const StatementList before = Lines({u"FOR IF=1 TO 5 Do Begin", u"X:=1", u"End", u"RES:X"});
    StatementList list = before;
    // X:=1 does not hold the variable IF. The only match in the body is the tag of IF_End, where
    // the underscore does not prevent it, so the loop counts as used and stays.
    EXPECT_FALSE(CheckLoopBlock(list, {u"FOR IF=1 TO 5 Do Begin 0", u"X:=1 1", u"IF_End 2"}));
    EXPECT_EQ(list, before);
}

TEST(CheckLoopBlockTest, BlockWithoutIndicesChangesNothing) {
    const StatementList before = Lines({u"FOR I=1 TO 5 Do Begin", u"X:=1", u"End", u"RES:X"});
    StatementList list = before;
    EXPECT_FALSE(CheckLoopBlock(list, {u"FOR I=1 TO 5 Do Begin", u"X:=1", u"End"}));
    // The list has indices 0 to 3, so 9 lies past its end. Index 0 is valid, yet that line must
    // not be emptied: a block is resolved as a whole or not at all.
    EXPECT_FALSE(CheckLoopBlock(list, {u"FOR I=1 TO 5 Do Begin 0", u"X:=1 1", u"FOR_End 9"}));
    EXPECT_EQ(list, before);
}

// Long lists of loops one after another, as a pasted formula repeats them:
// loops sharing a variable or taking turns, bodies that use it or not, own
// and nested Breaks, loops inside loops, and blocks the analysis must skip.
StatementList ManyLoops(std::mt19937& random) {
    static constexpr std::u16string_view kHeads[] = {
        u"FOR I=1 TO 5 Do Begin", u"FOR I=1 TO 5 Do Begin", u"FOR J=1 TO 3 Do Begin", u"for i=1 to n do begin",
        u"FOR K=1 TO I Do Begin", u"FOR I=1 TO 3 Do", u"FOR J=1 TO 3 Do",
    };
    // Block openers and End are drawn independently, so blocks may stay open, close early or pair
    // with another loop's End. Both implementations must agree on such lists too.
    static constexpr std::u16string_view kBodies[] = {
        u"S:=S+I", u"S:=S+1", u"X:=REF(C,J)", u"CNT:=CNT+1", u"IF CNT>3 Then Begin Break End", u"IF C>I Then Break",
        u"Break", u"IF A>B Then Begin", u"End", u"Else Begin", u"X:=K",
    };
    StatementList list;
    // This gives 20 to 79 loops. With a loop line, one to three body lines and at most one End
    // each, plus the last line, a list has 41 to 396 lines.
    const std::size_t loops = 20 + random() % 60;
    // Counts the loops whose End was put off. End lines drawn from kBodies are not counted, so
    // this is not the real nesting depth.
    std::size_t open = 0;
    for (std::size_t loop = 0; loop < loops; ++loop) {
        const std::u16string_view head = kHeads[random() % std::size(kHeads)];
        list.emplace_back(head);
        // The comparison is case-sensitive, so the lower-case head needs its own test. Heads
        // ending in Do get no End.
        const bool block = head.ends_with(u"Begin") || head.ends_with(u"begin");
        const std::size_t body = 1 + random() % 3;
        for (std::size_t k = 0; k < body; ++k) {
            list.emplace_back(kBodies[random() % std::size(kBodies)]);
        }
        // One block loop in four stays open. For other loops the short circuit skips the draw, so
        // swapping the conditions would change the lists made from the same seed.
        if (block && random() % 4 == 0) {
            ++open;  // the next loops nest in this one
            continue;
        }
        if (block) {
            list.emplace_back(u"End");
        }
        // One waiting loop may get its End here. Testing open first keeps the unsigned counter
        // from wrapping below zero.
        if (open > 0 && random() % 2 == 0) {
            list.emplace_back(u"End");
            --open;
        }
    }
    for (; open > 0; --open) {
        list.emplace_back(u"End");
    }
    // The last line plays the target. It has to follow the End lines added above, because a loop
    // that only the target could close is kept, as the row ClosedByTheTarget shows.
    list.emplace_back(random() % 2 == 0 ? u"RES:S+X" : u"RES:CNT");
    return list;
}

TEST(ResolveLoopsOnLongListsTest, MatchesScanStartLoop) {
    // The fixed seed makes a failing round repeatable. The rounds share one engine, so the list of
    // a round depends on all the draws before it.
    std::mt19937 random(1117);
    for (int round = 0; round < 300; ++round) {
        const StatementList list = ManyLoops(random);
        ASSERT_EQ(ResolveLoops(list), reference::ResolveLoops(list)) << test::ShownList(list);
    }
}

}  // namespace
}  // namespace quillon
