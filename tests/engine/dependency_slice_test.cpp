/*
 * Runs SliceDependencies on short hand-written lists and compares the whole returned list with the
 * expected one. Each ListCase carries a name, the input lines and the lines wanted back; Lines
 * turns both into a StatementList. A dropped line is expected as an empty string in its old place,
 * so the expected list is as long as the input. One test body serves three groups: a worked
 * example, single rules about names and uses, and blocks or loops whose parts must stay together.
 */
#include "engine/dependency_slice.h"

#include "tests/engine/list_case.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using test::ListCase;
using test::Lines;

class SliceDependenciesTest : public testing::TestWithParam<ListCase> {};

TEST_P(SliceDependenciesTest, KeepsWhatLaterLinesUse) {
    const ListCase& c = GetParam();
    const StatementList input = Lines(c.input);
    EXPECT_EQ(SliceDependencies(input), Lines(c.expected)) << test::ShownList(input);
}

// No later line uses T, so its line is emptied. MA1 was used by that line alone and goes too. N is
// then used nowhere, yet the INPUT line stays, as declarations do.
INSTANTIATE_TEST_SUITE_P(WorkedExample, SliceDependenciesTest, testing::Values(
    ListCase{"EmptiedIfBlockTakesItsConditionsSources",
             {u"INPUT:N(12,1,100,1)", u"VARIABLE:CNT:=0", u"MA1:=MA(CLOSE,N)", u"T:=MA1*2", u"", u"", u"RES:CNT"},
             {u"INPUT:N(12,1,100,1)", u"VARIABLE:CNT:=0", u"", u"", u"", u"", u"RES:CNT"}}),
    test::CaseName);

// A name is the text before ':' and must be found as a whole word in a later line that stays. '_'
// ends a word while a letter does not: MY_X is found in MY_X_2 but not in MY_XY. A name that is
// only '_' follows the same edges, so (_) holds it and A_B does not. The last line stays whatever
// it is, even empty.
INSTANTIATE_TEST_SUITE_P(EdgeCases, SliceDependenciesTest, testing::Values(
    ListCase{"OneLineStays", {u"X:=1"}, {u"X:=1"}},
    ListCase{"EmptyListStaysEmpty", {}, {}},
    ListCase{"EmptyLastLineStaysAndUsesNothing", {u"A:=1", u""}, {u"", u""}},
    ListCase{"LastLineStaysWhateverItDefines", {u"A:=1", u"B:=A"}, {u"A:=1", u"B:=A"}},
    ListCase{"UseBeforeTheDefinitionDoesNotCount", {u"A:=B+1", u"B:=2", u"RES:A"}, {u"A:=B+1", u"", u"RES:A"}},
    ListCase{"NamesMatchIgnoringCase", {u"x:=1", u"RES:X+1"}, {u"x:=1", u"RES:X+1"}},
    ListCase{"NamesMatchAsWholeWords", {u"x:=1", u"RES:XY+1"}, {u"", u"RES:XY+1"}},
    ListCase{"EmptyNameIsNeverUsed", {u":=5", u"RES:X"}, {u"", u"RES:X"}},
    ListCase{"JoinedElseLineNeedsItsWholeName", {u"Else X:=1", u"RES:X"}, {u"", u"RES:X"}},
    ListCase{"JoinedElseLineWithItsWholeName", {u"Else X:=1", u"RES:Else X"}, {u"Else X:=1", u"RES:Else X"}},
    ListCase{"DeclarationsStay", {u"INPUT:N(1,1,5,1)", u"variable:V:=0", u"RES:1"},
             {u"INPUT:N(1,1,5,1)", u"variable:V:=0", u"RES:1"}},
    ListCase{"LaterAssignmentKeepsEarlierOne", {u"X:=1", u"X:=2", u"RES:X"}, {u"X:=1", u"X:=2", u"RES:X"}},
    ListCase{"UseInAnEmptiedLineDoesNotCount", {u"A:=1", u"B:=A", u"RES:C"}, {u"", u"", u"RES:C"}},
    ListCase{"IndexIsCutFromTheName", {u"X[I]:=0", u"RES:X"}, {u"X[I]:=0", u"RES:X"}},
    ListCase{"ControlLinesStay", {u"IF A>B Then Begin", u"End", u"RES:C"}, {u"IF A>B Then Begin", u"End", u"RES:C"}},
    ListCase{"UseInAControlLineCounts", {u"A:=C-O", u"IF A>0 Then Begin", u"End", u"RES:C"},
             {u"A:=C-O", u"IF A>0 Then Begin", u"End", u"RES:C"}},
    ListCase{"UnderscoreNameAsWholeWord", {u"MY_X:=1", u"RES:MY_X_2"}, {u"MY_X:=1", u"RES:MY_X_2"}},
    ListCase{"UnderscoreNameInsideLongerName", {u"MY_X:=1", u"RES:MY_XY"}, {u"", u"RES:MY_XY"}},
    ListCase{"NameWithoutIdentifierCharacters", {u"_:=1", u"W:=(_)", u"RES:W"}, {u"_:=1", u"W:=(_)", u"RES:W"}},
    ListCase{"NameWithoutIdentifierCharactersBetweenLetters", {u"_:=1", u"RES:A_B"}, {u"", u"RES:A_B"}}),
    test::CaseName);

// A header holding ':' would otherwise go as a statement nobody uses and
// leave its block or its single statement without a head; the statement
// of a loop over one statement would leave the loop taking the next one.
INSTANTIATE_TEST_SUITE_P(BlocksStayWhole, SliceDependenciesTest, testing::Values(
    ListCase{"BlockHeaderWithColon", {u"FOR I:=1 TO 5 Do Begin", u"S:=S+I", u"End", u"RES:S"},
             {u"FOR I:=1 TO 5 Do Begin", u"S:=S+I", u"End", u"RES:S"}},
    ListCase{"LoopHeaderWithColonOverOneStatement", {u"FOR I:=1 TO 3 Do", u"S:=S+I", u"RES:S"},
             {u"FOR I:=1 TO 3 Do", u"S:=S+I", u"RES:S"}},
    ListCase{"StatementOfALoopOverOneStatement", {u"FOR I=1 TO 3 Do", u"S:=S+I", u"RES:C"},
             {u"FOR I=1 TO 3 Do", u"S:=S+I", u"RES:C"}},
    ListCase{"StatementOfALoopBehindEmptyLines", {u"FOR I=1 TO 3 Do", u"", u"S:=S+I", u"RES:C"},
             {u"FOR I=1 TO 3 Do", u"", u"S:=S+I", u"RES:C"}},
    ListCase{"OnlyTheFirstStatementBelongsToTheLoop", {u"FOR I=1 TO 3 Do", u"S:=S+I", u"T:=S", u"RES:C"},
             {u"FOR I=1 TO 3 Do", u"S:=S+I", u"", u"RES:C"}}),
    test::CaseName);

}  // namespace
}  // namespace quillon
