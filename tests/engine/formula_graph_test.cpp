/*
 * Checks the line graph of a formula in three steps: a table of written-out formulas with their
 * exact lines, kept flags and uses; one case where a line is kept for only some of its statements;
 * and generated formulas, where the graph must agree with what ReduceFormula returns for the same
 * texts. A use is a pair of indexes into the graph's lines, and a target, when given, is the last
 * line. The table uses the ↵ notation and passes through Expand, while generated texts are used as
 * they are.
 */
#include "engine/formula_graph.h"

#include "engine/comments.h"
#include "engine/conditionals.h"
#include "engine/extractor.h"
#include "engine/statement_collection.h"
#include "engine/line_facts.h"
#include "engine/word_search.h"
#include "engine/input_pruning.h"
#include "tests/engine/formula_generators.h"
#include "tests/support/u16.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

void PrintTo(const GraphUse& use, std::ostream* os) { *os << use.used << " -> " << use.user; }

namespace {

using test::Expand;

// Holds only what the table states about a line. The target flag follows from the position and is
// checked apart.
struct ExpectedLine {
    std::u16string text;
    bool kept;
};

// Reduces the graph to the fields the table gives, so that one vector comparison covers the
// number, order, text and kept flag of the lines.
std::vector<ExpectedLine> LinesOf(const FormulaGraph& graph) {
    std::vector<ExpectedLine> lines;
    for (const GraphLine& line : graph.lines) {
        lines.push_back({line.text, line.kept});
    }
    return lines;
}

// The vector comparison in EXPECT_EQ needs this operator, as an aggregate has none of its own.
bool operator==(const ExpectedLine& a, const ExpectedLine& b) { return a.text == b.text && a.kept == b.kept; }
void PrintTo(const ExpectedLine& line, std::ostream* os) {
    *os << test::ToUtf8(line.text) << (line.kept ? " (kept)" : "");
}

struct GraphCase {
    const char* what;
    std::u16string_view source;  // notation of u16.h
    // Without a value the graph is built from the source alone, which is not the same as a target
    // with empty text.
    std::optional<std::u16string_view> target;
    std::vector<ExpectedLine> lines;
    // Compared as a vector, so the order counts: ascending by the used line, then by the line that
    // uses it.
    std::vector<GraphUse> uses;
};

TEST(GraphFormula, LinesUsesAndWhatTheTargetKeeps) {
    const GraphCase cases[] = {
        {"the whole formula: unnamed statements are lines too, nothing is kept",
         u"{averages}↵MA5:=MA(CLOSE,5);↵MA10:=MA(CLOSE,10);↵DIFF:=MA5-MA10; // gap↵"
         u"DRAWTEXT(CROSS(MA5,MA10),LOW,'X');",
         std::nullopt,
         {{u"MA5:=MA(CLOSE,5)", false},
          {u"MA10:=MA(CLOSE,10)", false},
          {u"DIFF:=MA5-MA10", false},
          {u"DRAWTEXT(CROSS(MA5,MA10),LOW,'X')", false}},
         {{0, 2}, {0, 3}, {1, 2}, {1, 3}}},
        {"a target marks what its reduction keeps, and is the last line",
         u"MA5:=MA(CLOSE,5);↵MA10:=MA(CLOSE,10);↵DIFF:=MA5-MA10;↵VOL5:=MA(VOL,5);↵",
         u"SIG:IF(DIFF>0,1,0);",
         {{u"MA5:=MA(CLOSE,5)", true},
          {u"MA10:=MA(CLOSE,10)", true},
          {u"DIFF:=MA5-MA10", true},
          {u"VOL5:=MA(VOL,5)", false},
          {u"SIG:IF(DIFF>0,1,0);", true}},
         {{0, 2}, {1, 2}, {2, 4}}},
        {"names in Chinese characters are found as whole words",
         u"涨幅:=(C-REF(C,1))/REF(C,1);↵涨幅大:=涨幅>0.05;↵量比:=V/MA(V,5);↵",
         u"信号:涨幅大;",
         {{u"涨幅:=(C-REF(C,1))/REF(C,1)", true},
          {u"涨幅大:=涨幅>0.05", true},
          {u"量比:=V/MA(V,5)", false},
          {u"信号:涨幅大;", true}},
         {{0, 1}, {1, 3}}},
        {"a name used inside an IF: the header and the block's statement use it",
         u"A:=C-O;↵B:=0;↵IF A>0 THEN BEGIN↵B:=A;↵END;↵X:=2;",
         u"R:B;",
         {{u"A:=C-O", true},
          {u"B:=0", true},
          {u"IF A>0 Then Begin", true},
          {u"B:=A", true},
          {u"End", true},
          {u"X:=2", false},
          {u"R:B;", true}},
         {{0, 2}, {0, 3}, {1, 3}, {1, 6}, {3, 6}}},
        {"a single statement after THEN becomes a block of its own",
         u"A:=C-O;↵IF A>0 THEN B:=1;↵",
         u"R:B;",
         {{u"A:=C-O", true}, {u"IF A>0 Then Begin", true}, {u"B:=1", true}, {u"End", true}, {u"R:B;", true}},
         {{0, 1}, {2, 4}}},
        {"a loop whose variable its body does not use is taken apart with its Break",
         u"INPUT:N(12,1,100,1),M(5,1,50,1);↵VARIABLE:CNT:=0;↵MA1:=MA(CLOSE,N);↵"
         u"IF MA1>CLOSE THEN BEGIN↵CNT:=CNT+1;↵END;↵FOR I=1 TO M DO BEGIN↵IF CNT>3 THEN BREAK;↵END;↵",
         u"RES:CNT;",
         {{u"INPUT:N(12,1,100,1),M(5,1,50,1)", true},
          {u"VARIABLE:CNT:=0", true},
          {u"MA1:=MA(CLOSE,N)", true},
          {u"IF MA1>CLOSE Then Begin", true},
          {u"CNT:=CNT+1", true},
          {u"End", true},
          {u"FOR I=1 TO M Do Begin", false},
          {u"IF CNT>3 Then Break", false},
          {u"End", false},
          {u"RES:CNT;", true}},
         // The declarations are used by the lines holding N and M, and CNT.
         {{0, 2}, {0, 6}, {1, 4}, {1, 7}, {1, 9}, {2, 3}, {4, 7}, {4, 9}}},
        {"a loop whose variable is used stays",
         u"S:=0;↵FOR I=1 TO 5 DO BEGIN↵S:=S+REF(C,I);↵END;↵",
         u"X:S;",
         {{u"S:=0", true},
          {u"FOR I=1 TO 5 Do Begin", true},
          {u"S:=S+REF(C,I)", true},
          {u"End", true},
          {u"X:S;", true}},
         {{0, 2}, {0, 4}, {2, 4}}},
        {"a Do loop's single statement is used like any other",
         u"S:=0;↵FOR I=1 TO 5 DO S:=S+I;↵",
         u"X:S;",
         {{u"S:=0", true}, {u"FOR I=1 TO 5 Do", true}, {u"S:=S+I", true}, {u"X:S;", true}},
         {{0, 2}, {0, 3}, {2, 3}}},
        {"every assignment of a used name is used by the later ones",
         u"A:=1;↵A:=A+1;↵B:=A*2;↵",
         u"X:A;",
         {{u"A:=1", true}, {u"A:=A+1", true}, {u"B:=A*2", false}, {u"X:A;", true}},
         {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}}},
        {"a statement used only before it is not used",
         u"A:=B+1;↵B:=2;↵",
         u"X:A;",
         {{u"A:=B+1", true}, {u"B:=2", false}, {u"X:A;", true}},
         {{0, 2}}},
        {"a target of several statements is one line",
         u"MA5:=MA(C,5);↵MA10:=MA(C,10);↵VOL5:=MA(V,5);↵",
         u"A:MA5;↵B:VOL5;",
         {{u"MA5:=MA(C,5)", true},
          {u"MA10:=MA(C,10)", false},
          {u"VOL5:=MA(V,5)", true},
          {u"A:MA5;↵B:VOL5;", true}},
         {{0, 3}, {2, 3}}},
        {"a target that closes a block keeps the block's header",
         u"IF C>O THEN BEGIN",
         u"END",
         {{u"IF C>O Then Begin", true}, {u"END", true}},
         {}},
        {"a block emptied by the reduction goes, and an INPUT target none of whose parameters is used stays",
         u"IF C>O THEN BEGIN END;",
         u"INPUT:N(1,1,2,1)",
         {{u"IF C>O Then Begin", false}, {u"End", false}, {u"INPUT:N(1,1,2,1)", true}},
         {}},
        {"an empty formula with a target is the target alone",
         u"",
         u"X:1;",
         {{u"X:1;", true}},
         {}},
    };
    for (const GraphCase& c : cases) {
        // All cases share one test, so a failure needs the description to show which case it
        // belongs to.
        SCOPED_TRACE(c.what);
        const std::u16string source = Expand(c.source);
        const FormulaGraph graph =
            c.target ? GraphFormula(source, Expand(*c.target)) : GraphFormula(source);
        EXPECT_EQ(graph.hasTarget, c.target.has_value());
        // The cases are const, so the notation is expanded in a copy.
        std::vector<ExpectedLine> expected = c.lines;
        for (ExpectedLine& line : expected) {
            line.text = Expand(line.text);
        }
        EXPECT_EQ(LinesOf(graph), expected);
        EXPECT_EQ(graph.uses, c.uses);
        for (std::size_t i = 0; i < graph.lines.size(); ++i) {
            EXPECT_EQ(graph.lines[i].target, c.target && i + 1 == graph.lines.size()) << "line " << i;
        }
    }
}

// A bare Else takes the statement after it into its line; when the
// reduction drops that statement, the Else stays (joined with what follows).
TEST(GraphFormula, KeepsALineWhenOneOfItsStatementsStays) {
    // The target reads Y, so X:=1 is not needed, but it shares a line with the bare Else.
    const FormulaGraph graph = GraphFormula(Expand(u"IF C>O THEN BEGIN Y:=1; END ELSE X:=1;BREAK;↵"), u"R:Y;");
    // The five source lines hold 2, 1, 1, 2 and 1 statements, which gives the seven flags checked
    // below; the target has no flag. Statement 5, X:=1, is false while its line stays kept because
    // of statement 4, Else.
    const std::vector<ExpectedLine> expected = {{u"IF C>O Then Begin", true}, {u"Y:=1", true}, {u"End", true},
                                                {u"Else X:=1", true},        {u"Break", true}, {u"R:Y;", true}};
    EXPECT_EQ(LinesOf(graph), expected);
    // IF C>O Then, Begin, Y:=1, End, Else, X:=1, Break.
    EXPECT_EQ(graph.keptStatements, (std::vector<bool>{true, true, true, true, true, false, true}));
}

// Lines joined as the list passes join them, INPUT declarations (which the
// pruning rewrites) left out.
std::u16string SpaceJoined(const std::vector<std::u16string_view>& lines) {
    // Line borders vanish in the result: "IF C>O Then" and "Begin" as two entries give the same
    // text as the single entry "IF C>O Then Begin". Two lists split differently can therefore be
    // compared.
    std::u16string joined;
    for (const std::u16string_view line : lines) {
        // A kept statement still has all its parameters here, while the reduced list may have lost
        // the unused ones.
        if (!IsInputDeclaration(line)) {
            joined += joined.empty() ? u"" : u" ";
            joined += line;
        }
    }
    return joined;
}

// The lines hold every statement the reduction counts, in order, and the
// kept ones are the reduction's result (the reduction may join lines that
// stood apart around a dropped statement); every use is a line holding the
// name (or a name the declaration declares) of the line it uses.
TEST(GraphFormula, AgreesWithTheReductionOnGeneratedFormulas) {
    const test::formulas::Generator generators[] = {test::formulas::Chain, test::formulas::Wide,
                                                    test::formulas::Blocks, test::formulas::Oddities,
                                                    test::formulas::Garbage};
    // One engine with a fixed seed serves all the generators in turn, so a change to their order
    // or to the number of rounds changes the formulas that come after it.
    test::formulas::Random random(26);
    for (const test::formulas::Generator generate : generators) {
        for (int round = 0; round < 200; ++round) {
            const test::formulas::Formula f = generate(random);
            // Puts both texts into the failure message, so a failing formula can be copied into a
            // case of its own.
            SCOPED_TRACE(test::ToUtf8(f.source) + " / " + test::ToUtf8(f.target));
            ExtractionTrace trace;
            const StatementList reduced = ReduceFormula(f.source, f.target, &trace);
            const FormulaGraph graph = GraphFormula(f.source, f.target);
            // Fatal, because back() below must not be called on an empty vector.
            ASSERT_FALSE(graph.lines.empty());
            // The statement the next line must begin with. Lines have to follow each other without
            // gap or overlap: counts of 2, 1, 1, 2 and 1 require first statements 0, 2, 3, 4 and
            // 6.
            std::uint32_t next = 0;
            for (const GraphLine& line : graph.lines) {
                EXPECT_EQ(line.firstStatement, next);
                next += line.statementCount;
            }
            EXPECT_EQ(next, trace.statementsWalked);
            EXPECT_TRUE(graph.lines.back().target && graph.lines.back().kept);
            // The kept statements, in source order, and the target.
            StatementList statements = EveryWrappedStatement(WrapConditionals(StripComments(f.source)));
            // After the reversal, index k means the same statement here and in keptStatements.
            std::reverse(statements.begin(), statements.end());
            // Fatal, since the loop below indexes both by the same k.
            ASSERT_EQ(graph.keptStatements.size(), statements.size());
            // Views into `statements` and `f`, which must stay unchanged until the comparison is
            // done.
            std::vector<std::u16string_view> kept;
            for (std::size_t k = 0; k < statements.size(); ++k) {
                if (graph.keptStatements[k]) {
                    kept.push_back(statements[k]);
                }
            }
            // The target has no entry in keptStatements but ends the reduced list, so it is added
            // by hand.
            kept.push_back(f.target);
            EXPECT_EQ(SpaceJoined(kept), SpaceJoined(std::vector<std::u16string_view>(reduced.begin(), reduced.end())));
            for (const GraphUse& use : graph.uses) {
                ASSERT_LT(use.user, graph.lines.size());
                const std::u16string_view used = graph.lines[use.used].text;
                const std::u16string_view user = graph.lines[use.user].text;
                bool holds = false;
                const std::optional<std::u16string_view> usedName = StatementName(used);
                // For a declaration the words to look for are the parameters or variables it
                // declares: INPUT:N(12,1,100,1) is used by a line that holds N.
                if (usedName && IsDeclarationName(*usedName)) {
                    for (const std::u16string_view name :
                         IsInputDeclaration(used) ? InputParameterNames(used) : VariableNames(used)) {
                        // The search starts at position 1, and a result of 0 means the word was
                        // not found.
                        holds = holds || FindWord(1, user, name) != 0;
                    }
                }
                // Any line not matched through declared names must be used through its own
                // statement name, and then it has to stand before its user. A used line without a
                // name fails here.
                if (!holds) {
                    EXPECT_LT(use.used, use.user);
                    holds = usedName && FindWord(1, user, *usedName) != 0;
                }
                EXPECT_TRUE(holds) << test::ToUtf8(user) << " does not use " << test::ToUtf8(used);
            }
        }
    }
}

}  // namespace
}  // namespace quillon
