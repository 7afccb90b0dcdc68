// Where a pass has a fast way and a general one, the fast way must be the
// one taken on ordinary formulas, and the general one only where the fast
// way cannot answer: both give the same result, so a broken guard would
// otherwise only cost time. Each case says which way it must go.

#include "engine/comments.h"
#include "engine/conditionals.h"
#include "engine/control_lines.h"
#include "engine/dependency_graph.h"
#include "engine/keyword_semicolons.h"
#include "engine/loop_resolver.h"
#include "engine/statement_collection.h"
#include "engine/usage_index.h"
#include "tests/engine/formula_generators.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

struct LoopCase {
    const char* name;
    StatementList list;
    std::size_t exactChecks;    // loops decided entry by entry
    std::size_t scanMatchings;  // matchings of Begin entries redone
};

void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class LoopPathTest : public testing::TestWithParam<LoopCase> {};

TEST_P(LoopPathTest, CountsWhereItCan) {
    const LoopCase& c = GetParam();
    StatementList list = c.list;
    LoopResolver resolver(list);
    resolver.Run();
    EXPECT_EQ(resolver.ExactChecks(), c.exactChecks);
    EXPECT_EQ(resolver.ScanMatchings(), c.scanMatchings);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, LoopPathTest,
    testing::Values(
        LoopCase{"UsedVariable", {u"VARIABLE:S:=0", u"FOR I=1 TO 5 Do Begin", u"S:=S+REF(CLOSE,I)", u"End", u"RES:S"}, 0, 0},
        LoopCase{"ResolvedWithItsBreak",
                 {u"FOR I=1 TO 9 Do Begin", u"CNT:=CNT+1", u"IF CNT>3 Then Begin Break End", u"End", u"RES:CNT"}, 0, 0},
        LoopCase{"Nested",
                 {u"FOR I=1 TO 10 Do Begin", u"FOR J=1 TO 5 Do Begin", u"S:=S+REF(CLOSE,J)",
                  u"IF S>100 Then Begin Break End", u"End", u"End", u"X:S"},
                 0, 0},
        LoopCase{"IfBlocksInside",
                 {u"FOR I=1 TO 5 Do Begin", u"IF A>B Then Begin", u"X:=X+1", u"End", u"Else Begin", u"Y:=I", u"End",
                  u"End", u"R:X+Y"},
                 0, 0},
        LoopCase{"OverOneStatement", {u"FOR I=1 TO 3 Do", u"S:=S+1", u"RES:S"}, 0, 0},
        // A variable of two runs, or with a space, is looked for in the
        // block's text entry by entry.
        LoopCase{"VariableOfTwoRuns", {u"FOR MY_I=1 TO 5 Do Begin", u"S:=S+MY_I", u"End", u"RES:S"}, 1, 0},
        LoopCase{"VariableWithASpace", {u"FOR I J=1 TO 5 Do Begin", u"S:=S+1", u"End", u"RES:S"}, 1, 0},
        // A Begin entry that is also a Break entry changes the body text.
        LoopCase{"BeginEntryHoldingBreak",
                 {u"FOR I=1 TO 5 Do Begin", u"IF BREAKOUT Then Begin", u"X:=1", u"End", u"End", u"RES:X"}, 1, 0},
        // A block opener holding end (TRENDLEN) is no Begin entry: the
        // scan's matching is no longer the openers' one.
        LoopCase{"OpenerHoldingEnd",
                 {u"FOR J=1 TO TRENDLEN Do Begin", u"X:=J", u"End", u"FOR I=1 TO 5 Do Begin", u"S:=S+I", u"End",
                  u"RES:S+X"},
                 0, 1}),
    [](const testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

// The joined list the loop analysis gets for a formula.
StatementList JoinedList(const test::formulas::Formula& f) {
    const std::u16string prepared =
        ToggleKeywordSemicolons(WrapConditionals(StripComments(f.source)), true, true);
    return JoinControlLines(CollectStatements(prepared, f.target));
}

// The formulas users write: blocks, loops over variables of one name with
// their Breaks, nested at random.
TEST(LoopPathTest, OrdinaryFormulasAreAllCounted) {
    test::formulas::Random random(5);
    std::size_t loops = 0;
    for (int i = 0; i < 600; ++i) {
        StatementList list = JoinedList(test::formulas::Blocks(random));
        for (const std::u16string& line : list) {
            loops += line.starts_with(u"FOR ") ? 1 : 0;
        }
        LoopResolver resolver(list);
        resolver.Run();
        ASSERT_EQ(resolver.ExactChecks(), 0u) << "formula " << i;
        ASSERT_EQ(resolver.ScanMatchings(), 0u) << "formula " << i;
    }
    EXPECT_GT(loops, 600u);
}

TEST(UsageIndexPathTest, NamesOfOneRunNeedNoSearch) {
    StatementList texts{u"R:A+B", u"A:=MA(C,5)", u"MY_X:=A B"};
    UsageIndex index(texts);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        index.AddNext();
    }
    EXPECT_TRUE(index.Uses(u"A"));
    EXPECT_TRUE(index.Uses(u"b"));
    EXPECT_FALSE(index.Uses(u"Q"));
    EXPECT_FALSE(index.Uses(u"MA5"));
    EXPECT_EQ(index.SearchedTexts(), 0u);
    // A name with characters outside its runs is confirmed in the texts
    // that hold its runs.
    EXPECT_TRUE(index.Uses(u"MY_X"));
    EXPECT_TRUE(index.Uses(u"A B"));
    EXPECT_GT(index.SearchedTexts(), 0u);
}

TEST(DependencyGraphPathTest, OnlyNamesOfSeveralRunsAreSearched) {
    const StatementList plain{u"X:=1", u"Y:=X+1", u"IF Y>0 Then Begin", u"Z:=Y", u"End", u"R:Z"};
    EXPECT_EQ(DependencyGraph(plain).SearchedNames(), 0u);
    const StatementList underscored{u"MY_X:=1", u"X:=MY_X", u"MY_Y:=2", u"R:X"};
    EXPECT_EQ(DependencyGraph(underscored).SearchedNames(), 2u);
}

}  // namespace
}  // namespace quillon
