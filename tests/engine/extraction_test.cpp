// Whole extractions: source and target text in, the reduced, re-indented
// formula out. ↵ is CR LF and ⇥ a TAB.

#include "engine/extractor.h"

#include "tests/engine/text_assertions.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using test::Expand;

struct Extraction {
    std::string_view name;
    std::u16string_view source;
    std::u16string_view target;
    std::u16string_view expected;
};

void PrintTo(const Extraction& e, std::ostream* os) { *os << e.name; }

class ExtractIndicatorTest : public testing::TestWithParam<Extraction> {};

TEST_P(ExtractIndicatorTest, GivesTheReducedFormula) {
    const Extraction& e = GetParam();
    EXPECT_PRED_FORMAT2(test::SameText, ExtractIndicator(Expand(e.source), Expand(e.target)), Expand(e.expected));
}

std::string ExtractionName(const testing::TestParamInfo<Extraction>& info) { return std::string(info.param.name); }

INSTANTIATE_TEST_SUITE_P(WorkedExamples, ExtractIndicatorTest, testing::Values(
    Extraction{"WholeRun",
               u"{moving averages}↵MA5:=MA(CLOSE,5);↵MA10:=MA(CLOSE,10);↵DIFF:=MA5-MA10; // gap↵VOL5:=MA(VOL,5);↵"
               u"DRAWTEXT(CROSS(MA5,MA10),LOW,'X');",
               u"SIG:IF(DIFF>0,1,0);",
               u"MA5:=MA(CLOSE,5);↵MA10:=MA(CLOSE,10);↵DIFF:=MA5-MA10;↵SIG:IF(DIFF>0,1,0);"},
    Extraction{"RunWithABlock", u"A:=C-O;↵IF A>0 THEN B:=1;↵X:=2;", u"R:B;",
               u"A:=C-O;↵IF A>0 Then Begin↵⇥B:=1;↵End;↵R:B;"},
    // The loop goes with its Break; M was used only by the loop line.
    Extraction{"ControlLineFormula",
               u"INPUT:N(12,1,100,1),M(5,1,50,1); VARIABLE:CNT:=0; MA1:=MA(CLOSE,N); IF MA1>CLOSE THEN CNT:=CNT+1; "
               u"FOR I=1 TO M DO BEGIN IF CNT>3 THEN BEGIN BREAK; END; END;",
               u"RES:CNT",
               u"INPUT:N(12,1,100,1);↵VARIABLE:CNT:=0;↵MA1:=MA(CLOSE,N);↵IF MA1>CLOSE Then Begin↵⇥CNT:=CNT+1;↵End;↵"
               u"RES:CNT"},
    // The IF block is empty, so the statements behind its condition go, and
    // then the INPUT parameter they used.
    Extraction{"SliceFormula",
               u"INPUT:N(12,1,100,1); VARIABLE:CNT:=0; MA1:=MA(CLOSE,N); T:=MA1*2; IF T>0 THEN X:=1;", u"RES:CNT",
               u"VARIABLE:CNT:=0;↵RES:CNT"},
    Extraction{"PruneFormula", u"INPUT:N(12,1,100,1),M(5,1,50,1),P(2,1,9,1);↵MA1:=MA(CLOSE,N);", u"RES:MA1+P",
               u"INPUT:N(12,1,100,1), P(2,1,9,1);↵MA1:=MA(CLOSE,N);↵RES:MA1+P"}),
    ExtractionName);

INSTANTIATE_TEST_SUITE_P(Mixes, ExtractIndicatorTest, testing::Values(
    Extraction{"EmptyThenBlockBeforeElseStays", u"VARIABLE:X:=0;↵IF C>O THEN Y:=1; ELSE X:=2;↵", u"RES:X;",
               u"VARIABLE:X:=0;↵IF C>O Then Begin↵End;↵Else Begin↵⇥X:=2;↵End;↵RES:X;"},
    Extraction{"BothBranchesEmptyGo", u"IF C>O THEN Y:=1; ELSE Z:=2;↵", u"RES:X;", u"RES:X;"},
    // The loop's one statement is not needed: the loop line goes with it
    // instead of taking S:=S+1 as its body.
    Extraction{"DoLoopWithoutNeededStatementGoes", u"S:=0;↵FOR I=1 TO 5 DO T:=T+I;↵S:=S+1;", u"RES:S;",
               u"S:=0;↵S:=S+1;↵RES:S;"},
    Extraction{"DoLoopWithNeededStatementStays", u"S:=0;↵FOR I=1 TO 5 DO S:=S+I;", u"RES:S;",
               u"S:=0;↵FOR I=1 TO 5 Do↵S:=S+I;↵RES:S;"},
    Extraction{"NestedEmptyBlocksAndTheirConditionsGo",
               u"A:=C;↵IF A>B THEN BEGIN↵IF A>1 THEN BEGIN↵Y:=1;↵END;↵END;", u"RES:X;", u"RES:X;"},
    // The outer loop's variable is unused: its line and End go, the inner
    // loop with its Break stays.
    Extraction{"NestedLoopsWithBreak",
               u"VARIABLE:S:=0,CNT:=0;↵FOR I=1 TO 10 DO BEGIN↵FOR J=1 TO 5 DO BEGIN↵S:=S+REF(CLOSE,J);↵"
               u"IF S>100 THEN BEGIN BREAK; END;↵END;↵END;",
               u"X:S;",
               u"VARIABLE:S:=0,CNT:=0;↵FOR J=1 TO 5 Do Begin↵⇥S:=S+REF(CLOSE,J);↵⇥IF S>100 Then Begin Break End;↵"
               u"⇥End;↵⇥X:S;"},
    Extraction{"InputsOfAResolvedLoopGo",
               u"INPUT:N(12,1,100,1),M(5,1,50,1);↵VARIABLE:CNT:=0;↵FOR I=1 TO M DO BEGIN↵CNT:=CNT+1;↵"
               u"IF CNT>N THEN BREAK;↵END;",
               u"RES:CNT;", u"VARIABLE:CNT:=0;↵CNT:=CNT+1;↵RES:CNT;"},
    Extraction{"InputsOfALoopThatStaysStay",
               u"INPUT:N(12,1,100,1),M(5,1,50,1);↵VARIABLE:CNT:=0;↵FOR I=1 TO M DO BEGIN↵CNT:=CNT+REF(CLOSE,I);↵"
               u"IF CNT>N THEN BREAK;↵END;",
               u"RES:CNT;",
               u"INPUT:N(12,1,100,1), M(5,1,50,1);↵VARIABLE:CNT:=0;↵FOR I=1 TO M Do Begin↵⇥CNT:=CNT+REF(CLOSE,I);↵"
               u"⇥IF CNT>N Then Break;↵End;↵RES:CNT;"},
    // A loop without a variable name cannot use it: the loop goes, its body
    // stays.
    Extraction{"LoopWithoutVariableResolved", u"X:=0;↵FOR =1 TO 5 DO BEGIN↵X:=X+1;↵END;", u"RES:X;",
               u"X:=0;↵X:=X+1;↵RES:X;"},
    Extraction{"SingleStatementLoopResolved",
               u"VARIABLE:S:=0;↵FOR I=1 TO 3 DO S:=S+1;↵IF S>0 THEN BEGIN X:=S; END;", u"RES:X;",
               u"VARIABLE:S:=0;↵S:=S+1;↵IF S>0 Then Begin↵⇥X:=S;↵End;↵RES:X;"},
    // Its statement stays although the emptied IF block was its only use:
    // without it the loop would run over the target.
    Extraction{"SingleStatementLoopKeepsItsStatement",
               u"VARIABLE:S:=0;↵FOR I=1 TO 3 DO S:=S+I;↵IF S>0 THEN BEGIN X:=1; END;", u"RES:C;",
               u"VARIABLE:S:=0;↵FOR I=1 TO 3 Do↵S:=S+I;↵RES:C;"}),
    ExtractionName);

INSTANTIATE_TEST_SUITE_P(TargetNeverVanishes, ExtractIndicatorTest, testing::Values(
    Extraction{"UnusedInputTarget", u"VARIABLE:V:=0;", u"INPUT:N(1,1,5,1);", u"VARIABLE:V:=0;↵INPUT:N(1,1,5,1);"},
    Extraction{"TargetEndClosingAnEmptyBlock", u"X:=1;IF A>B THEN BEGIN", u"End", u"IF A>B Then Begin↵End"}),
    ExtractionName);

}  // namespace
}  // namespace quillon
