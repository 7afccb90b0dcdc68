// Why each line of a result is there and what was dropped, on small
// formulas. Each reason is written in a short notation so a row reads as
// the result it explains: lines count from 1 as a user counts them. ↵ is
// CR LF and ⇥ a TAB.

#include "engine/explanation.h"

#include "engine/extractor.h"
#include "tests/engine/text_assertions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

using test::Expand;
using test::ToUtf8;

std::string Line(std::size_t line) { return line == kNoLine ? std::string("-") : std::to_string(line + 1); }

std::string Noted(const LineReason& r) {
    switch (r.kind) {
    case KeptBecause::Target:
        return "target";
    case KeptBecause::NeededBy:
        return ToUtf8(r.name) + " needed by " + Line(r.line);
    case KeptBecause::Declaration: {
        std::string noted = ToUtf8(r.name);
        for (const NameUse& use : r.uses) {
            noted += " " + ToUtf8(use.name) + "@" + Line(use.line);
        }
        for (const std::u16string& dropped : r.droppedNames) {
            noted += " -" + ToUtf8(dropped);
        }
        return noted;
    }
    case KeptBecause::HoldsLines:
        return "holds " + Line(r.line) + "-" + Line(r.lastLine);
    case KeptBecause::ClosesBlock:
        return "closes " + Line(r.line);
    case KeptBecause::LoopVariableUsed:
        return "loop " + ToUtf8(r.name) + " used by " + Line(r.uses.at(0).line) + ", holds " + Line(r.line) + "-" +
               Line(r.lastLine);
    case KeptBecause::LoopBody:
        return "body of " + Line(r.line);
    case KeptBecause::ControlStatement:
        return "control in " + Line(r.line);
    case KeptBecause::KeywordLike:
        return "keyword-like " + ToUtf8(r.name);
    case KeptBecause::UserRemoved:
        return ToUtf8(r.name) + " user removed";
    }
    return "?";
}

std::string Noted(const DroppedStatement& d) {
    static constexpr const char* kWhy[] = {"no name",      "not used",     "loop without body", "no longer used",
                                           "empty block",  "loop resolved", "no parameter used"};
    std::string noted = ToUtf8(d.text) + " | " + kWhy[static_cast<int>(d.kind)];
    return d.name.empty() ? noted : noted + " " + ToUtf8(d.name);
}

struct Case {
    std::string_view name;
    std::u16string_view source;
    std::u16string_view target;
    std::vector<std::string> lines;    // "result line | reason"
    std::vector<std::string> dropped;  // "statement | reason"
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ExplanationTest : public testing::TestWithParam<Case> {};

TEST_P(ExplanationTest, GivesEachLineItsReason) {
    const Case& c = GetParam();
    const Explanation explanation = ExplainExtraction(Expand(c.source), Expand(c.target));
    EXPECT_PRED_FORMAT2(test::SameText, explanation.result, ExtractIndicator(Expand(c.source), Expand(c.target)));
    std::vector<std::string> lines;
    for (const ExplainedLine& line : explanation.lines) {
        lines.push_back(ToUtf8(Expand(line.text)) + " | " + Noted(line.reason));
    }
    std::vector<std::string> expected;
    for (const std::string& line : c.lines) {
        expected.push_back(ToUtf8(Expand(test::FromUtf8(line))));
    }
    EXPECT_EQ(lines, expected);
    std::vector<std::string> dropped;
    for (const DroppedStatement& statement : explanation.dropped) {
        dropped.push_back(Noted(statement));
    }
    EXPECT_EQ(dropped, c.dropped);
}

std::string Name(const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); }

INSTANTIATE_TEST_SUITE_P(SmallFormulas, ExplanationTest, testing::Values(
    Case{"NeededByName",
         u"{moving averages}↵MA5:=MA(CLOSE,5);↵MA10:=MA(CLOSE,10);↵DIFF:=MA5-MA10; // gap↵VOL5:=MA(VOL,5);↵"
         u"DRAWTEXT(CROSS(MA5,MA10),LOW,'X');",
         u"SIG:IF(DIFF>0,1,0);",
         {"MA5:=MA(CLOSE,5); | MA5 needed by 3", "MA10:=MA(CLOSE,10); | MA10 needed by 3",
          "DIFF:=MA5-MA10; | DIFF needed by 4", "SIG:IF(DIFF>0,1,0); | target"},
         {"VOL5:=MA(VOL,5) | not used VOL5", "DRAWTEXT(CROSS(MA5,MA10),LOW,'X') | no name"}},
    Case{"ConditionalBlock", u"A:=C-O;↵IF A>0 THEN B:=1;↵X:=2;", u"R:B;",
         {"A:=C-O; | A needed by 2", "IF A>0 Then Begin | holds 3-3", "⇥B:=1; | B needed by 5",
          "End; | closes 2", "R:B; | target"},
         {"X:=2 | not used X"}},
    Case{"IfAndElseBlocks", u"IF C>O THEN BEGIN↵X:=1;↵END ELSE BEGIN↵Y:=2;↵END;", u"RES:X+Y;",
         {"IF C>O Then Begin | holds 2-2", "⇥X:=1; | X needed by 7", "End; | closes 1", "Else Begin | holds 5-5",
          "⇥Y:=2; | Y needed by 7", "End; | closes 4", "RES:X+Y; | target"},
         {}},
    Case{"EmptiedBlockGoes", u"IF C>O THEN BEGIN↵X:=1;↵END;", u"RES:2;",
         {"RES:2; | target"},
         {"IF C>O Then Begin | empty block", "X:=1 | not used X", "End | empty block"}},
    Case{"LoopWhoseVariableIsUsed", u"S:=0;↵FOR I=1 TO 5 DO BEGIN↵S:=S+REF(CLOSE,I);↵END;", u"RES:S;",
         {"S:=0; | S needed by 3", "FOR I=1 TO 5 Do Begin | loop I used by 3, holds 3-3",
          "⇥S:=S+REF(CLOSE,I); | S needed by 5", "End; | closes 2", "RES:S; | target"},
         {}},
    Case{"LoopWithItsBreak", u"FOR I=1 TO 9 DO BEGIN↵S:=S+I;↵IF S>5 THEN BREAK;↵END;", u"RES:S;",
         {"FOR I=1 TO 9 Do Begin | loop I used by 2, holds 2-3", "⇥S:=S+I; | S needed by 3",
          "⇥IF S>5 Then Break; | control in 1", "End; | closes 1", "RES:S; | target"},
         {}},
    Case{"ResolvedLoopLeavesItsBody", u"S:=0;↵FOR I=1 TO 9 DO BEGIN↵S:=S+CLOSE;↵IF S>5 THEN BREAK;↵END;", u"RES:S;",
         {"S:=0; | S needed by 2", "S:=S+CLOSE; | S needed by 3", "RES:S; | target"},
         {"FOR I=1 TO 9 Do Begin | loop resolved I", "IF S>5 Then Break | loop resolved I", "End | loop resolved I"}},
    Case{"StatementNeededOnlyByAResolvedLoop", u"FOR J=1 TO 3 DO T:=T+1;↵FOR I=1 TO T DO BEGIN↵S:=S+1;↵END;",
         u"RES:S;",
         {"S:=S+1; | S needed by 2", "RES:S; | target"},
         {"FOR J=1 TO 3 Do | loop resolved J", "T:=T+1 | no longer used T", "FOR I=1 TO T Do Begin | loop resolved I",
          "End | loop resolved I"}},
    Case{"SingleStatementLoop", u"FOR I=1 TO 3 DO S:=S+I;", u"RES:S;",
         {"FOR I=1 TO 3 Do | loop I used by 2, holds 2-2", "S:=S+I; | S needed by 3", "RES:S; | target"},
         {}},
    Case{"SingleStatementLoopWithoutItsStatement", u"FOR I=1 TO 3 DO Z:=I;", u"RES:1;",
         {"RES:1; | target"},
         {"FOR I=1 TO 3 Do | loop without body", "Z:=I | not used Z"}},
    Case{"LoopBodyWhoseUserWasPruned", u"FOR J=1 TO 3 DO K:=K+1;↵INPUT:N(K,1,9,1);", u"RES:1;",
         {"FOR J=1 TO 3 Do | holds 2-2", "K:=K+1; | body of 1", "RES:1; | target"},
         {"INPUT:N(K,1,9,1) | no parameter used"}},
    Case{"InputParameters", u"INPUT:N(12,1,100,1),M(5,1,50,1),P(2,1,9,1);↵MA1:=MA(CLOSE,N);", u"RES:MA1+P;",
         {"INPUT:N(12,1,100,1), P(2,1,9,1); | INPUT N@2 P@3 -M", "MA1:=MA(CLOSE,N); | MA1 needed by 3",
          "RES:MA1+P; | target"},
         {}},
    Case{"InputWithoutUsedParameters", u"INPUT:N(12,1,100,1);↵A:=1;", u"RES:A;",
         {"A:=1; | A needed by 2", "RES:A; | target"},
         {"INPUT:N(12,1,100,1) | no parameter used"}},
    Case{"VariableDeclaration", u"VARIABLE:CNT:=0,S:=0;", u"RES:CNT;",
         {"VARIABLE:CNT:=0,S:=0; | VARIABLE CNT@2 S@-", "RES:CNT; | target"},
         {}},
    Case{"LastWordLikeAKeyword", u"X:=A AND B;", u"RES:1;",
         {"X:=A AND B; | keyword-like B", "RES:1; | target"},
         {}},
    Case{"UserPrunedAway", u"K:=5;↵INPUT:N(K,1,9,1);", u"RES:1;",
         {"K:=5; | K user removed", "RES:1; | target"},
         {"INPUT:N(K,1,9,1) | no parameter used"}},
    Case{"TargetOfSeveralLines", u"A:=1;↵B:=2;", u"X:A;↵Y:B;",
         {"A:=1; | A needed by 3", "B:=2; | B needed by 4", "X:A; | target", "Y:B; | target"},
         {}},
    Case{"TargetHoldingABlock", u"A:=C-O;", u"IF A>0 THEN BEGIN X:=1; END;",
         {"A:=C-O; | A needed by 2", "IF A>0 THEN BEGIN X:=1; END; | target"},
         {}},
    Case{"EmptySource", u"", u"RES:1;", {"RES:1; | target"}, {}}
), Name);

TEST(ExplanationTest, TargetEndingInALineBreakOpensNoLine) {
    const Explanation explanation = ExplainExtraction(u"A:=1;", u"X:A;\r\n");
    EXPECT_EQ(explanation.result, u"A:=1;\r\nX:A;\r\n");
    ASSERT_EQ(explanation.lines.size(), 2u);
    EXPECT_EQ(explanation.lines[1].reason.kind, KeptBecause::Target);
}

TEST(ExplanationTest, EmptyResultHasNoLines) {
    const Explanation explanation = ExplainExtraction(u"", u"");
    EXPECT_EQ(explanation.result, u"");
    EXPECT_TRUE(explanation.lines.empty());
    EXPECT_TRUE(explanation.dropped.empty());
}

}  // namespace
}  // namespace quillon
