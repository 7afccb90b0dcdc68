// Why each line of a result is there and what was dropped, on small
// formulas, in the English words the command line writes: each row reads
// as the result it explains, lines counted from 1 as a user counts them.
// ↵ is CR LF and ⇥ a TAB.

#include "engine/explanation.h"

#include "engine/extractor.h"
#include "engine/reason_wording.h"
#include "tests/engine/text_assertions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

using test::Expand;
using test::ToUtf8;

// Runs ExplainExtraction on small formulas and checks the sentence given for each line kept and
// each statement dropped. A case holds a source, a target and two lists of expected rows; the
// parameterized test expands the signs for line breaks and tabs, calls the engine, puts each
// reason into English and compares the rows as whole lists. The explained text must also equal
// what ExtractIndicator returns for the same input. Three plain tests after the table cover a
// target that ends in a line break, an empty result and the places of dropped statements in the
// source.
struct ExplanationCase {
    // Becomes the last part of the test's name through Name below, so it has to be unique within
    // the table and made up of letters, digits or underscores, as GoogleTest requires; a name with
    // a space or a hyphen is rejected when the tests are registered.
    std::string_view name;
    // Written with ↵ and ⇥ and expanded only when the test runs. A view is enough because the
    // table passes string literals, which live as long as the program; a view of a temporary
    // string would dangle by the time the test body reads it.
    std::u16string_view source;
    // Keeps its own wording in the result, apart from any tabs put in front. The target IF A>0
    // THEN BEGIN X:=1; END; keeps its capitals and stays one line, while such a block in a source
    // comes out as Then Begin over several lines. A target with a line break inside takes one row
    // for each of its lines.
    std::u16string_view target;
    std::vector<std::string> lines;    // "result line | reason"
    // Rows in source order, without the semicolon that ends a kept line. A dropped statement has
    // no line number, so a reason that points at one quotes its text instead. A block header
    // stands joined, as IF C>O Then Begin, and its End gets a separate row. An empty list asserts
    // that nothing was dropped.
    std::vector<std::string> dropped;  // "statement | reason"
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// ExplanationCase. Without it a failing case would be shown as a dump of the struct's bytes, since
// the type has no stream operator.
void PrintTo(const ExplanationCase& c, std::ostream* os) { *os << c.name; }

// The rows are UTF-8, as the test compares them, while Expand works on UTF-16 text, hence the way
// there and back. Order and number of rows stay the same.
std::vector<std::string> Expanded(const std::vector<std::string>& rows) {
    std::vector<std::string> expanded;
    for (const std::string& row : rows) {
        expanded.push_back(ToUtf8(Expand(test::FromUtf8(row))));
    }
    return expanded;
}

// Adds nothing to the GoogleTest base. Each case gets a fresh fixture object and its only input is
// the parameter, so the cases share no state here and can run alone or in any order.
class ExplanationTest : public testing::TestWithParam<ExplanationCase> {};

TEST_P(ExplanationTest, GivesEachLineItsReason) {
    const ExplanationCase& c = GetParam();
    const Explanation explanation = ExplainExtraction(Expand(c.source), Expand(c.target));
    // Holds the explaining call to the plain one: whatever the rows say, the text they explain has
    // to be the text a user gets. This compares two engine calls and no fixed text; the fixed
    // expectation comes from the rows below, whose first halves spell out the result line by line.
    EXPECT_PRED_FORMAT2(test::SameText, explanation.result, ExtractIndicator(Expand(c.source), Expand(c.target)));
    const ReasonWords& words = EnglishReasonWords();
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < explanation.lines.size(); ++i) {
        lines.push_back(ToUtf8(explanation.LineText(i)) + " | " + ToUtf8(KeptReasonText(explanation, i, words)));
    }
    // Compares whole lists, so a missing, extra or misplaced line fails as well as a wrong word.
    // EXPECT lets the test go on, and one run then reports differences in the kept lines and in
    // the dropped statements together.
    EXPECT_EQ(lines, Expanded(c.lines));
    std::vector<std::string> dropped;
    for (std::size_t d = 0; d < explanation.dropped.size(); ++d) {
        // Nothing is sorted here, so the rows also test the order the engine delivers.
        // NestedEmptyBlocksInSourceOrder depends on it: its three End rows have the same text
        // before the bar, and their reasons must come in the order inner IF, FOR, outer IF.
        dropped.push_back(ToUtf8(explanation.DroppedText(d)) + " | " +
                          ToUtf8(DroppedReasonText(explanation, d, words)));
    }
    EXPECT_EQ(dropped, Expanded(c.dropped));
}

// Names the cases of the suite. Without it GoogleTest would number them 0, 1, 2 and so on, and a
// case added in the middle would rename those after it. The explicit std::string is needed because
// a string_view does not convert to one by itself.
std::string Name(const testing::TestParamInfo<ExplanationCase>& info) { return std::string(info.param.name); }

INSTANTIATE_TEST_SUITE_P(SmallFormulas, ExplanationTest, testing::Values(
    ExplanationCase{"NeededByName",
         u"{moving averages}↵MA5:=MA(CLOSE,5);↵MA10:=MA(CLOSE,10);↵DIFF:=MA5-MA10; // gap↵VOL5:=MA(VOL,5);↵"
         u"DRAWTEXT(CROSS(MA5,MA10),LOW,'X');",
         u"SIG:IF(DIFF>0,1,0);",
         {"MA5:=MA(CLOSE,5); | defines MA5, which line 3 uses", "MA10:=MA(CLOSE,10); | defines MA10, which line 3 uses",
          "DIFF:=MA5-MA10; | defines DIFF, which line 4 uses", "SIG:IF(DIFF>0,1,0); | the target"},
         {"VOL5:=MA(VOL,5) | defines VOL5, which neither the target nor any later statement the collection took uses",
          "DRAWTEXT(CROSS(MA5,MA10),LOW,'X') | no ':' and its last word is no piece of a block keyword: it defines "
          "no name the target could need"}},
    ExplanationCase{"ConditionalBlock", u"A:=C-O;↵IF A>0 THEN B:=1;↵X:=2;", u"R:B;",
         {"A:=C-O; | defines A, which line 2 uses", "IF A>0 Then Begin | block header holding line 3",
          "⇥B:=1; | defines B, which line 5 uses", "End; | closes the block opened on line 2", "R:B; | the target"},
         {"X:=2 | defines X, which neither the target nor any later statement the collection took uses"}},
    ExplanationCase{"IfAndElseBlocks", u"IF C>O THEN BEGIN↵X:=1;↵END ELSE BEGIN↵Y:=2;↵END;", u"RES:X+Y;",
         {"IF C>O Then Begin | block header holding line 2", "⇥X:=1; | defines X, which line 7 uses",
          "End; | closes the block opened on line 1", "Else Begin | block header holding line 5",
          "⇥Y:=2; | defines Y, which line 7 uses", "End; | closes the block opened on line 4",
          "RES:X+Y; | the target"},
         {}},
    ExplanationCase{"EmptyThenBlockStaysBeforeItsElse", u"IF C>O THEN BEGIN↵Y:=1;↵END ELSE X:=1;", u"R:X;",
         {"IF C>O Then Begin | header of an empty block, kept because an Else block follows its End",
          "End; | closes the block opened on line 1", "Else Begin | block header holding line 4",
          "⇥X:=1; | defines X, which line 6 uses", "End; | closes the block opened on line 3", "R:X; | the target"},
         {"Y:=1 | defines Y, which neither the target nor any later statement the collection took uses"}},
    ExplanationCase{"EmptiedBlockGoes", u"IF C>O THEN BEGIN↵X:=1;↵END;", u"RES:2;",
         {"RES:2; | the target"},
         {"IF C>O Then Begin | block header whose block was left with nothing in it; goes with its End",
          "X:=1 | defines X, which neither the target nor any later statement the collection took uses",
          "End | End of the block \"IF C>O Then Begin\", which was left with nothing in it"}},
    ExplanationCase{"LoopWhoseVariableIsUsed", u"S:=0;↵FOR I=1 TO 5 DO BEGIN↵S:=S+REF(CLOSE,I);↵END;", u"RES:S;",
         {"S:=0; | defines S, which line 3 uses",
          "FOR I=1 TO 5 Do Begin | loop kept: line 3 uses its variable I; holds line 3",
          "⇥S:=S+REF(CLOSE,I); | defines S, which line 5 uses", "End; | closes the block opened on line 2",
          "RES:S; | the target"},
         {}},
    ExplanationCase{"LoopWithItsBreak", u"FOR I=1 TO 9 DO BEGIN↵S:=S+I;↵IF S>5 THEN BREAK;↵END;", u"RES:S;",
         {"FOR I=1 TO 9 Do Begin | loop kept: line 2 uses its variable I; holds lines 2-3",
          "⇥S:=S+I; | defines S, which line 3 uses",
          "⇥IF S>5 Then Break; | control line in the block opened on line 1; lines without ':' always stay",
          "End; | closes the block opened on line 1", "RES:S; | the target"},
         {}},
    ExplanationCase{"ResolvedLoopLeavesItsBody", u"S:=0;↵FOR I=1 TO 9 DO BEGIN↵S:=S+CLOSE;↵IF S>5 THEN BREAK;↵END;", u"RES:S;",
         {"S:=0; | defines S, which line 2 uses", "S:=S+CLOSE; | defines S, which line 3 uses", "RES:S; | the target"},
         {"FOR I=1 TO 9 Do Begin | FOR loop taken apart: its variable I does not occur in its body, which stays as "
          "plain statements",
          "IF S>5 Then Break | the Break of the FOR loop \"FOR I=1 TO 9 Do Begin\", taken apart with it",
          "End | End of the FOR loop \"FOR I=1 TO 9 Do Begin\", taken apart with it"}},
    // The loop's variable is only in its Break: the loop was resolved and
    // its Break went with it; the block held a statement that stays.
    ExplanationCase{"LoopVariableOnlyInItsBreak", u"S:=0;↵FOR I=1 TO 5 DO BEGIN↵S:=S+C;↵IF S>REF(C,I) THEN BREAK;↵END;",
         u"R:S;",
         {"S:=0; | defines S, which line 2 uses", "S:=S+C; | defines S, which line 3 uses", "R:S; | the target"},
         {"FOR I=1 TO 5 Do Begin | FOR loop taken apart: its variable I occurs in its body only in Break lines, "
          "which the loop analysis leaves out",
          "IF S>REF(C,I) Then Break | the Break of the FOR loop \"FOR I=1 TO 5 Do Begin\", taken apart with it",
          "End | End of the FOR loop \"FOR I=1 TO 5 Do Begin\", taken apart with it"}},
    // The loop stays because X:=REF(C,I) used I when the loops were
    // analysed, not because of the Break; that line went afterwards, as did
    // Y:=X AND B, taken only for its last word and used by nothing.
    ExplanationCase{"LoopKeptForALineRemovedLater",
         u"FOR I=1 TO 5 DO BEGIN↵X:=REF(C,I);↵Y:=X AND B;↵IF C>REF(C,I) THEN BREAK;↵END;", u"R:C;",
         {"FOR I=1 TO 5 Do Begin | loop kept: its variable I was used by \"X:=REF(C,I)\" when the loops were "
          "analysed; that line went later; holds line 2",
          "⇥IF C>REF(C,I) Then Break; | control line in the block opened on line 1; lines without ':' always stay",
          "End; | closes the block opened on line 1", "R:C; | the target"},
         {"X:=REF(C,I) | defines X; every later line that used it was removed, the last of them \"Y:=X AND B\"",
          "Y:=X AND B | taken only because its last word B is a block keyword or a piece of one; no later line uses "
          "Y"}},
    ExplanationCase{"NameHoldingBreakTakenAsTheBreak", u"FOR I=1 TO 5 DO BEGIN↵BREAKX:=C;↵END;", u"R:BREAKX;",
         {"R:BREAKX; | the target"},
         {"FOR I=1 TO 5 Do Begin | FOR loop taken apart: its variable I does not occur in its body, which stays as "
          "plain statements",
          "BREAKX:=C | holds break inside a word, so the loop analysis took it as the Break of the FOR loop \"FOR "
          "I=1 TO 5 Do Begin\" and removed it with the loop",
          "End | End of the FOR loop \"FOR I=1 TO 5 Do Begin\", taken apart with it"}},
    // The declaration took the Begin after it and went as an empty block,
    // not for want of a use.
    ExplanationCase{"InputThatTookABegin", u"INPUT:N(5,1,9,1);BEGIN X:=1; END;", u"R:N;",
         {"R:N; | the target"},
         {"INPUT:N(5,1,9,1) Begin | block header whose block was left with nothing in it; goes with its End",
          "X:=1 | defines X, which neither the target nor any later statement the collection took uses",
          "End | End of the block \"INPUT:N(5,1,9,1) Begin\", which was left with nothing in it"}},
    ExplanationCase{"ElseStatementSlicedForItsJoinedName", u"IF A THEN BEGIN Y:=1; END ELSE X:=1;BREAK;", u"R:X;",
         {"Break; | control line; lines without ':' always stay", "R:X; | the target"},
         {"IF A Then Begin | block header whose block was left with nothing in it; goes with its End",
          "Y:=1 | defines Y, which neither the target nor any later statement the collection took uses",
          "End | End of the block \"IF A Then Begin\", which was left with nothing in it",
          "Else X:=1 | a statement joined onto the control line before it: its name now reads \"Else X\", which no "
          "later line holds"}},
    ExplanationCase{"BareThenHeader", u"IF C>O THEN X:=1;BREAK;", u"R:X;",
         {"IF C>O Then | IF header ending in Then; lines without ':' always stay",
          "X:=1; | defines X, which line 4 uses", "Break; | control line; lines without ':' always stay",
          "R:X; | the target"},
         {}},
    // Inside a loop taken apart, the IF block went as an empty block, its
    // header and its End alike; the Ends are listed as they stand.
    ExplanationCase{"EmptyBlockInsideAResolvedLoop",
         u"S:=0;↵FOR I=1 TO 5 DO BEGIN↵IF C>O THEN BEGIN↵X:=1;↵END;↵S:=S+1;↵END;", u"R:S;",
         {"S:=0; | defines S, which line 2 uses", "S:=S+1; | defines S, which line 3 uses", "R:S; | the target"},
         {"FOR I=1 TO 5 Do Begin | FOR loop taken apart: its variable I does not occur in its body, which stays as "
          "plain statements",
          "IF C>O Then Begin | block header whose block was left with nothing in it; goes with its End",
          "X:=1 | defines X, which neither the target nor any later statement the collection took uses",
          "End | End of the block \"IF C>O Then Begin\", which was left with nothing in it",
          "End | End of the FOR loop \"FOR I=1 TO 5 Do Begin\", taken apart with it"}},
    ExplanationCase{"NestedEmptyBlocksInSourceOrder",
         u"IF A THEN BEGIN↵FOR I=1 TO 3 DO BEGIN↵IF B THEN BEGIN↵Y:=I;↵END;↵END;↵END;↵X:=1;", u"R:X;",
         {"X:=1; | defines X, which line 2 uses", "R:X; | the target"},
         {"IF A Then Begin | block header whose block was left with nothing in it; goes with its End",
          "FOR I=1 TO 3 Do Begin | FOR loop taken apart: its variable I does not occur in its body, which stays as "
          "plain statements",
          "IF B Then Begin | block header whose block was left with nothing in it; goes with its End",
          "Y:=I | defines Y, which neither the target nor any later statement the collection took uses",
          "End | End of the block \"IF B Then Begin\", which was left with nothing in it",
          "End | End of the FOR loop \"FOR I=1 TO 3 Do Begin\", taken apart with it",
          "End | End of the block \"IF A Then Begin\", which was left with nothing in it"}},
    // Y:=X uses X, but it was dropped itself: X is used by no statement the
    // collection took.
    ExplanationCase{"UsedOnlyByADroppedStatement", u"X:=5;Y:=X;", u"R:1;",
         {"R:1; | the target"},
         {"X:=5 | defines X, which neither the target nor any later statement the collection took uses",
          "Y:=X | defines Y, which neither the target nor any later statement the collection took uses"}},
    // W1:=0 holds W1 only as its own name.
    ExplanationCase{"KeptForALaterAssignment", u"V0:=1;↵W1:=V0;↵IF C>O THEN BEGIN↵W1:=0;↵END;", u"R:W1;",
         {"V0:=1; | defines V0, which line 2 uses",
          "W1:=V0; | defines W1, which line 4 assigns again: an assignment stays while a later line names it",
          "IF C>O Then Begin | block header holding line 4", "⇥W1:=0; | defines W1, which line 6 uses",
          "End; | closes the block opened on line 3", "R:W1; | the target"},
         {}},
    ExplanationCase{"StatementNeededOnlyByAResolvedLoop", u"FOR J=1 TO 3 DO T:=T+1;↵FOR I=1 TO T DO BEGIN↵S:=S+1;↵END;",
         u"RES:S;",
         {"S:=S+1; | defines S, which line 2 uses", "RES:S; | the target"},
         {"FOR J=1 TO 3 Do | FOR loop taken apart: its variable J does not occur in its body, which stays as plain "
          "statements",
          "T:=T+1 | defines T; every later line that used it was removed, the last of them \"FOR I=1 TO T Do Begin\"",
          "FOR I=1 TO T Do Begin | FOR loop taken apart: its variable I does not occur in its body, which stays as "
          "plain statements",
          "End | End of the FOR loop \"FOR I=1 TO T Do Begin\", taken apart with it"}},
    ExplanationCase{"SingleStatementLoop", u"FOR I=1 TO 3 DO S:=S+I;", u"RES:S;",
         {"FOR I=1 TO 3 Do | loop kept: loops are taken apart only in a formula that holds the word Begin; holds "
          "line 2",
          "S:=S+I; | defines S, which line 3 uses", "RES:S; | the target"},
         {}},
    ExplanationCase{"SingleStatementLoopAnalysed", u"FOR I=1 TO 3 DO S:=S+I;↵Q:=BEGIN;", u"RES:S;",
         {"FOR I=1 TO 3 Do | loop kept: line 2 uses its variable I; holds line 2",
          "S:=S+I; | defines S, which line 3 uses", "RES:S; | the target"},
         {"Q:=Begin | defines Q, which neither the target nor any later statement the collection took uses"}},
    ExplanationCase{"SingleStatementLoopWithoutItsStatement", u"FOR I=1 TO 3 DO Z:=I;", u"RES:1;",
         {"RES:1; | the target"},
         {"FOR I=1 TO 3 Do | ends in Do, and the statement after it was dropped",
          "Z:=I | defines Z, which neither the target nor any later statement the collection took uses"}},
    ExplanationCase{"LoopStatementWhoseUserWasPruned", u"FOR J=1 TO 3 DO K:=K+1;↵INPUT:N(K,1,9,1);", u"RES:1;",
         {"FOR J=1 TO 3 Do | loop kept: loops are taken apart only in a formula that holds the word Begin; holds "
          "line 2",
          "K:=K+1; | defines K; only \"INPUT:N(K,1,9,1)\" used it, an INPUT declaration the last step, the parameter "
          "pruning, removed",
          "RES:1; | the target"},
         {"INPUT:N(K,1,9,1) | INPUT declaration none of whose parameters another line uses"}},
    // K:=K+I went on standing when the only line that used K went: the
    // slice never takes the statement of a line ending in Do.
    ExplanationCase{"DoStatementKeptByItsLine", u"FOR I=1 TO 3 DO K:=K+I;↵FOR J=1 TO K DO BEGIN↵S:=S+1;↵END;", u"RES:S;",
         {"FOR I=1 TO 3 Do | loop kept: line 2 uses its variable I; holds line 2",
          "K:=K+I; | the single statement of the line ending in Do on line 1, which keeps it",
          "S:=S+1; | defines S, which line 4 uses", "RES:S; | the target"},
         {"FOR J=1 TO K Do Begin | FOR loop taken apart: its variable J does not occur in its body, which stays as "
          "plain statements",
          "End | End of the FOR loop \"FOR J=1 TO K Do Begin\", taken apart with it"}},
    ExplanationCase{"UserPrunedFromAKeptDeclaration", u"K2:=5;↵INPUT:P(K2,1,9,1),QQ(1,1,9,1);", u"R:QQ;",
         {"K2:=5; | defines K2; only the INPUT declaration on line 2 used it, in a parameter the last step, the "
          "parameter pruning, removed",
          "INPUT:QQ(1,1,9,1); | INPUT declaration: QQ used by line 3; dropped, as no other line uses them: P",
          "R:QQ; | the target"},
         {}},
    ExplanationCase{"JoinedStatementWithoutSlicing", u"IF A THEN EXIT;ELSE X:=2;EXIT;", u"R:X;",
         {"IF A Then EXIT; | control line; lines without ':' always stay",
          "Else X:=2 EXIT; | kept as the collection took it; without the word Begin in the formula no later step "
          "removes statements",
          "R:X; | the target"},
         {}},
    ExplanationCase{"LoopInsideADoLine", u"FOR J=1 TO 3 DO FOR I=1 TO J DO S:=S+I;↵Q:=BEGIN;", u"R:S;",
         {"FOR J=1 TO 3 Do | loop kept: line 2 uses its variable J; holds line 2",
          "FOR I=1 TO J Do | loop kept: it is the single statement of the line ending in Do on line 1; holds line 3",
          "S:=S+I; | defines S, which line 4 uses", "R:S; | the target"},
         {"Q:=Begin | defines Q, which neither the target nor any later statement the collection took uses"}},
    ExplanationCase{"LoopWithoutVariable", u"FOR I TO 5 DO BEGIN X:=X+1; END;", u"R:X;",
         {"FOR I TO 5 Do Begin | loop kept: it has no '=' after FOR, so no loop variable; holds line 2",
          "⇥X:=X+1; | defines X, which line 4 uses", "End; | closes the block opened on line 1", "R:X; | the target"},
         {}},
    ExplanationCase{"LoopClosedByTheTarget", u"FOR K=1 TO 3 DO BEGIN↵X:=X+1;", u"END",
         {"FOR K=1 TO 3 Do Begin | loop kept: the line that closes it is the target", "END | the target"},
         {"X:=X+1 | defines X, which neither the target nor any later statement the collection took uses"}},
    ExplanationCase{"LoopWhoseBreakGovernsAnElse", u"FOR I=1 TO 3 DO BEGIN IF C>O THEN BREAK ELSE X:=1; END;", u"R:X;",
         {"FOR I=1 TO 3 Do Begin | loop kept: taking its Break away would part an Else from its IF or a Do line from "
          "its statement; holds lines 2-5",
          "⇥IF C>O Then Break; | control line in the block opened on line 1; lines without ':' always stay",
          "⇥⇥Else Begin | block header holding line 4", "⇥⇥⇥X:=1; | defines X, which line 7 uses",
          "⇥⇥End; | closes the block opened on line 3", "⇥End; | closes the block opened on line 1",
          "⇥R:X; | the target"},
         {}},
    ExplanationCase{"LoopKeptForAParameterPrunedSince", u"FOR I=1 TO 3 DO BEGIN INPUT:P(I,1,9,1),QQ(1,1,9,1); END;", u"R:QQ;",
         {"FOR I=1 TO 3 Do Begin | loop kept: line 2 used its variable I before its unused parameters were removed; "
          "holds line 2",
          "⇥INPUT:QQ(1,1,9,1); | INPUT declaration: QQ used by line 4; dropped, as no other line uses them: P",
          "End; | closes the block opened on line 1", "R:QQ; | the target"},
         {}},
    ExplanationCase{"InputParameters", u"INPUT:N(12,1,100,1),M(5,1,50,1),P(2,1,9,1);↵MA1:=MA(CLOSE,N);", u"RES:MA1+P;",
         {"INPUT:N(12,1,100,1), P(2,1,9,1); | INPUT declaration: N used by line 2, P used by line 3; dropped, as no "
          "other line uses them: M",
          "MA1:=MA(CLOSE,N); | defines MA1, which line 3 uses", "RES:MA1+P; | the target"},
         {}},
    // K(N,...) held N when N was checked; it went itself afterwards.
    ExplanationCase{"ParameterUsedByALaterDeclarationOnly", u"INPUT:N(1,1,9,1);↵INPUT:K(N,1,9,1);", u"RES:1;",
         {"INPUT:N(1,1,9,1); | INPUT declaration: N used by \"INPUT:K(N,1,9,1)\", an INPUT declaration removed after "
          "it was checked",
          "RES:1; | the target"},
         {"INPUT:K(N,1,9,1) | INPUT declaration none of whose parameters another line uses"}},
    ExplanationCase{"InputWithoutUsedParameters", u"INPUT:N(12,1,100,1);↵A:=1;", u"RES:A;",
         {"A:=1; | defines A, which line 2 uses", "RES:A; | the target"},
         {"INPUT:N(12,1,100,1) | INPUT declaration none of whose parameters another line uses"}},
    ExplanationCase{"InputWithoutParameters", u"INPUT:N;↵A:=1;", u"RES:A;",
         {"A:=1; | defines A, which line 2 uses", "RES:A; | the target"},
         {"INPUT:N | INPUT declaration without a parameter written as name(...)"}},
    ExplanationCase{"VariableDeclaration", u"VARIABLE:CNT:=0,S:=0;", u"RES:CNT;",
         {"VARIABLE:CNT:=0,S:=0; | VARIABLE declaration, always kept: CNT used by line 2, S unused",
          "RES:CNT; | the target"},
         {}},
    ExplanationCase{"LastWordLikeAKeyword", u"X:=A AND B;", u"RES:1;",
         {"X:=A AND B; | its last word B is a block keyword or a piece of one, so it was taken as a control line; "
          "without the word Begin in the formula no later step removes statements",
          "RES:1; | the target"},
         {}},
    ExplanationCase{"UserPrunedAway", u"K:=5;↵INPUT:N(K,1,9,1);", u"RES:1;",
         {"K:=5; | defines K; only \"INPUT:N(K,1,9,1)\" used it, an INPUT declaration the last step, the parameter "
          "pruning, removed",
          "RES:1; | the target"},
         {"INPUT:N(K,1,9,1) | INPUT declaration none of whose parameters another line uses"}},
    ExplanationCase{"EmptyName", u":=5;", u"RES:1;", {"RES:1; | the target"},
         {":=5 | nothing stands before its ':', so it names nothing the target could need"}},
    ExplanationCase{"TargetOfSeveralLines", u"A:=1;↵B:=2;", u"X:A;↵Y:B;",
         {"A:=1; | defines A, which line 3 uses", "B:=2; | defines B, which line 4 uses", "X:A; | the target",
          "Y:B; | the target"},
         {}},
    ExplanationCase{"TargetHoldingABlock", u"A:=C-O;", u"IF A>0 THEN BEGIN X:=1; END;",
         {"A:=C-O; | defines A, which line 2 uses", "IF A>0 THEN BEGIN X:=1; END; | the target"},
         {}},
    ExplanationCase{"EmptySource", u"", u"RES:1;", {"RES:1; | the target"}, {}}
), Name);

// A line break at the end of the target closes its last line and does not start an empty one.
// Splitting the result at every CR LF would give three pieces here, the last of them empty, and
// that piece would then need a reason of its own.
TEST(ExplanationTest, TargetEndingInALineBreakOpensNoLine) {
    const Explanation explanation = ExplainExtraction(u"A:=1;", u"X:A;\r\n");
    // The break belongs to the target and stays in the result, so the next check is about how
    // lines are counted and not about text that was trimmed.
    EXPECT_EQ(explanation.result, u"A:=1;\r\nX:A;\r\n");
    // ASSERT and not EXPECT, because the next statement reads lines[1] and would run past the end
    // of a shorter list.
    ASSERT_EQ(explanation.lines.size(), 2u);
    // Checks the kind of the reason directly, without the English words, so a change of wording
    // cannot break this test.
    EXPECT_EQ(explanation.lines[1].reason.kind, KeptBecause::Target);
}

// With both texts empty there is no line at all, not one empty line. The table's EmptySource
// differs: there the target still gives one line.
TEST(ExplanationTest, EmptyResultHasNoLines) {
    const Explanation explanation = ExplainExtraction(u"", u"");
    EXPECT_EQ(explanation.result, u"");
    EXPECT_TRUE(explanation.lines.empty());
    EXPECT_TRUE(explanation.dropped.empty());
}

// The dropped statements carry their place in the source, so that equal
// texts (most often End) are told apart and listed in order.
TEST(ExplanationTest, DroppedStatementsCarryTheirPlaceInTheSource) {
    // The source splits into eight pieces, numbered from 0: IF A Then, Begin, End, X:=1, FOR I=1
    // TO 2 Do, Begin, End, Y:=2. Number 3 is X:=1, which the target needs, so it is missing from
    // the expected places. Numbers 1 and 5 are missing too, as each Begin is joined to its header
    // and has no entry of its own.
    const Explanation explanation = ExplainExtraction(
        u"IF A THEN BEGIN\r\nEND;\r\nX:=1;\r\nFOR I=1 TO 2 DO BEGIN\r\nEND;\r\nY:=2;", u"R:X;");
    std::vector<std::uint32_t> places;
    for (const DroppedStatement& dropped : explanation.dropped) {
        // A joined header carries the place of its first piece, so IF A Then Begin gives 0 and the
        // FOR line gives 4. The two End entries, equal in text, are told apart by 2 and 6. The
        // places are compared unsorted, which tests the order as well.
        places.push_back(dropped.statement);
    }
    // IF A Then, Begin, End | X:=1 | FOR ... Do, Begin, End | Y:=2
    EXPECT_EQ(places, (std::vector<std::uint32_t>{0, 2, 4, 6, 7}));
}

}  // namespace
}  // namespace quillon
