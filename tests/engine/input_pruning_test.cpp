#include "engine/input_pruning.h"

#include "engine/text_utils.h"

#include "tests/engine/list_case.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using test::ListCase;
using test::Lines;

class PruneInputsTest : public testing::TestWithParam<ListCase> {};

TEST_P(PruneInputsTest, KeepsTheParametersInUse) {
    const ListCase& c = GetParam();
    const StatementList input = Lines(c.input);
    EXPECT_EQ(PruneInputs(input), Lines(c.expected)) << test::ShownList(input);
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, PruneInputsTest, testing::Values(
    ListCase{"UnusedMiddleParameterGoes",
             {u"INPUT:N(12,1,100,1),M(5,1,50,1),P(2,1,9,1)", u"MA1:=MA(CLOSE,N)", u"RES:MA1+P"},
             {u"INPUT:N(12,1,100,1), P(2,1,9,1)", u"MA1:=MA(CLOSE,N)", u"RES:MA1+P"}},
    ListCase{"DeclarationWithoutUsedParameterIsEmptied",
             {u"INPUT:N(12,1,100,1),M(5,1,50,1),P(2,1,9,1)", u"MA1:=MA(CLOSE,5)", u"RES:MA1"},
             {u"", u"MA1:=MA(CLOSE,5)", u"RES:MA1"}},
    ListCase{"EachDeclarationOnItsOwn",
             {u"INPUT:N(12,1,100,1)", u"INPUT:M(5,1,50,1),K(3,1,9,1)", u"X:=N+K", u"RES:X"},
             {u"INPUT:N(12,1,100,1)", u"INPUT:K(3,1,9,1)", u"X:=N+K", u"RES:X"}}),
    test::CaseName);

INSTANTIATE_TEST_SUITE_P(EdgeCases, PruneInputsTest, testing::Values(
    ListCase{"NoDeclaration", {u"X:=N", u"RES:X"}, {u"X:=N", u"RES:X"}},
    ListCase{"NothingAfterTheColon", {u"INPUT:", u"RES:1"}, {u"", u"RES:1"}},
    ListCase{"ParameterWithoutParentheses", {u"INPUT:N", u"RES:N"}, {u"", u"RES:N"}},
    ListCase{"PieceStartingWithParenthesis", {u"INPUT:(1,2,3,4)", u"RES:1"}, {u"", u"RES:1"}},
    ListCase{"UseInAnotherDeclarationCounts", {u"INPUT:N(1,1,5,1)", u"INPUT:M(N,1,5,1)", u"RES:M"},
             {u"INPUT:N(1,1,5,1)", u"INPUT:M(N,1,5,1)", u"RES:M"}},
    ListCase{"KeptPieceKeepsItsLeadingSpace", {u"INPUT:N(12,1,100,1), M(5,1,50,1)", u"RES:N+M"},
             {u"INPUT:N(12,1,100,1),␣␣M(5,1,50,1)", u"RES:N+M"}},
    ListCase{"LeadingSpaceOfTheFirstKeptPieceIsTrimmed", {u"INPUT:N(12,1,100,1), M(5,1,50,1)", u"RES:M"},
             {u"INPUT:M(5,1,50,1)", u"RES:M"}},
    // Its own output gives the same parameters; each run adds one space.
    ListCase{"RunningAgainKeepsTheSameParameters", {u"INPUT:N(12,1,100,1),␣␣M(5,1,50,1)", u"RES:N+M"},
             {u"INPUT:N(12,1,100,1),␣␣␣M(5,1,50,1)", u"RES:N+M"}},
    ListCase{"NestedParenthesesAreCutToo", {u"INPUT:N(1,MA(C,5),9,1)", u"RES:N"}, {u"INPUT:N(1,MA(C,5)", u"RES:N"}},
    ListCase{"HeadIsCopiedLetterForLetter", {u"input : N(1,1,5,1)", u"RES:N"}, {u"input :N(1,1,5,1)", u"RES:N"}},
    ListCase{"NamesMatchIgnoringCase", {u"INPUT:n(5,1,9,1)", u"RES:N"}, {u"INPUT:n(5,1,9,1)", u"RES:N"}},
    ListCase{"NamesMatchAsWholeWords", {u"INPUT:M(5,1,9,1)", u"RES:MA(C,5)"}, {u"", u"RES:MA(C,5)"}},
    ListCase{"IndexedHeadIsNoDeclaration", {u"INPUT[1]:N(5,1,9,1)", u"RES:1"}, {u"INPUT[1]:N(5,1,9,1)", u"RES:1"}},
    ListCase{"UnderscoreNames", {u"INPUT:MY_P(1,1,5,1),MY_Q(1,1,5,1)", u"RES:MY_P*2"},
             {u"INPUT:MY_P(1,1,5,1)", u"RES:MY_P*2"}},
    ListCase{"UnderscoreNameInsideLongerName", {u"INPUT:MY_P(1,1,5,1)", u"RES:MY_PX"}, {u"", u"RES:MY_PX"}}),
    test::CaseName);

// A later declaration's parameters are looked for in the earlier ones as
// they were rebuilt: kept whole (with the separators rewritten), or without
// the pieces that went, with the uses those pieces held.
INSTANTIATE_TEST_SUITE_P(EarlierDeclarationsAsRebuilt, PruneInputsTest, testing::Values(
    ListCase{"EveryPieceKeptKeepsItsUses", {u"INPUT:N(1,1,5,1),M(K,1,5,1)", u"INPUT:K(3,1,9,1)", u"RES:N+M"},
             {u"INPUT:N(1,1,5,1),␣M(K,1,5,1)", u"INPUT:K(3,1,9,1)", u"RES:N+M"}},
    ListCase{"DroppedPieceTakesItsUse", {u"INPUT:N(1,1,5,1),M(K,1,5,1)", u"INPUT:K(3,1,9,1)", u"RES:N"},
             {u"INPUT:N(1,1,5,1)", u"", u"RES:N"}},
    ListCase{"PieceWithoutParenthesesTakesItsUse", {u"INPUT:N(1,1,5,1),K", u"INPUT:K(3,1,9,1)", u"RES:N"},
             {u"INPUT:N(1,1,5,1)", u"", u"RES:N"}},
    ListCase{"UnchangedDeclarationKeepsItsUses", {u"INPUT:M(K,1,5,1)", u"INPUT:K(3,1,9,1)", u"RES:M"},
             {u"INPUT:M(K,1,5,1)", u"INPUT:K(3,1,9,1)", u"RES:M"}},
    ListCase{"EmptiedDeclarationLosesItsUses", {u"INPUT:M(K,1,5,1)", u"INPUT:K(3,1,9,1)", u"RES:1"},
             {u"", u"", u"RES:1"}}),
    test::CaseName);

// The target line stays whole when none of its parameters is used; it is
// pruned like any other declaration otherwise.
INSTANTIATE_TEST_SUITE_P(TargetDeclaration, PruneInputsTest, testing::Values(
    ListCase{"NothingUsedLeavesItAsItStands", {u"VARIABLE:V:=0", u"␣INPUT:N(1,1,5,1);␣"},
             {u"VARIABLE:V:=0", u"␣INPUT:N(1,1,5,1);␣"}},
    ListCase{"AloneInTheList", {u"INPUT:N(1,1,5,1)"}, {u"INPUT:N(1,1,5,1)"}},
    ListCase{"UsedParametersAreKept", {u"X:=N", u"INPUT:N(1,1,5,1),M(1,1,5,1)"}, {u"X:=N", u"INPUT:N(1,1,5,1)"}},
    // A name holding a line break is searched across the joined lines: here
    // it runs from the line break after X:=(1) into M:=2.
    ListCase{"NameAcrossTwoJoinedLines", {u"X:=(1)", u"M:=2", u"INPUT:N(1,1,5,1),↵M(2,1,5,1)"},
             {u"X:=(1)", u"M:=2", u"INPUT:↵M(2,1,5,1)"}},
    ListCase{"NameAcrossTwoJoinedLinesNeedsAWordBoundary", {u"X:=1", u"M:=2", u"INPUT:N(1,1,5,1),↵M(2,1,5,1)"},
             {u"X:=1", u"M:=2", u"INPUT:N(1,1,5,1),↵M(2,1,5,1)"}}),
    test::CaseName);

// A declaration is a line whose text before the first ':', trimmed of
// spaces, is INPUT in any letter case: every line of up to five pieces.
TEST(IsInputDeclarationTest, TheTrimmedHeadIsInput) {
    const std::u16string_view pieces[] = {u" ", u"INPUT", u"input", u"INPU", u"T", u":", u"X", u"\t", u"\u0131"};
    std::u16string line;
    const auto all = [&](auto&& self, int depth) -> void {
        const std::size_t colon = line.find(u':');
        const bool expected = colon != std::u16string::npos && EqualsUpper(TrimSpaces(std::u16string_view(line).substr(0, colon)), u"INPUT");
        ASSERT_EQ(IsInputDeclaration(line), expected) << ::testing::PrintToString(line);
        if (depth == 5) {
            return;
        }
        for (const std::u16string_view piece : pieces) {
            const std::size_t size = line.size();
            line += piece;
            self(self, depth + 1);
            line.resize(size);
        }
    };
    all(all, 0);
}

}  // namespace
}  // namespace quillon
