/*
 * Checks how a formula's text is split into named statements and how chosen ones are moved out of
 * it. NamedStatements yields each statement's name, line, block and kind, its own range and the
 * larger cut that must go with it. ChooseByNames turns requested names into cuts, and
 * MoveIntoTarget removes such cuts from the source and appends them to the target. A random test
 * joins the first and last step: after one cut, the remaining statements must read as before.
 */
#include "engine/output_statements.h"
#include "tests/engine/formula_generators.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

// One statement as the tests write it: name, line, block, output or not.
struct Seen {
    std::u16string name;
    // Counted from 1; a CR LF ends a line, a lone LF does not.
    std::size_t line;
    // The outermost block around the statement: an assignment in an IF inside a FOR is seen as
    // Loop.
    BlockKind block;
    // True for a name followed by ':', false for ':='.
    bool output;

    friend bool operator==(const Seen&, const Seen&) = default;
    friend void PrintTo(const Seen& s, std::ostream* os) {
        *os << "{" << ::testing::PrintToString(s.name) << ", line " << s.line << ", block "
            << static_cast<int>(s.block) << (s.output ? ", output}" : ", assignment}");
    }
};

// Leaves out range and cut, so the rows need no text positions; RangesAndCuts checks those.
std::vector<Seen> SeenIn(std::u16string_view source) {
    std::vector<Seen> seen;
    for (const NamedStatement& s : NamedStatements(source)) {
        seen.push_back({s.name, s.line, s.block, s.output});
    }
    return seen;
}

constexpr BlockKind kTop = BlockKind::None;

TEST(NamedStatements, NamesLinesAndBlocks) {
    const struct {
        const char* name;
        std::u16string source;
        std::vector<Seen> seen;
    } cases[] = {
        {"outputs and assignments", u"A:=1;\r\nSIG:A;\r\nB : A;",
         {{u"A", 1, kTop, false}, {u"SIG", 2, kTop, true}, {u"B", 3, kTop, true}}},
        {"declarations and unnamed statements are not named",
         u"INPUT:N(5,1,9,1);\r\nVARIABLE:V:=0;\r\nDRAWTEXT(C>O,L,'X');", {}},
        {"comments hide statements and count their lines", u"{X:1;\r\nY:2;}\r\nZ:3; // W:4;\r\nV:5;",
         {{u"Z", 3, kTop, true}, {u"V", 4, kTop, true}}},
        {"an index is cut off", u"BUF[2]:C;", {{u"BUF", 1, kTop, true}}},
        {"Chinese names", u"均线:=MA(C,5);\r\n信号:均线>C;", {{u"均线", 1, kTop, false}, {u"信号", 2, kTop, true}}},
        {"a name defined twice is seen twice", u"S:1;\r\nS:2;", {{u"S", 1, kTop, true}, {u"S", 2, kTop, true}}},
        {"single-statement IF, Then and Else", u"IF A THEN X:1 ELSE Y:=2;\r\nZ:3;",
         {{u"X", 1, BlockKind::If, true}, {u"Y", 1, BlockKind::If, false}, {u"Z", 2, kTop, true}}},
        {"Else after the ';' stays in the IF", u"IF A THEN X:1;\r\nELSE Y:2;\r\nZ:3;",
         {{u"X", 1, BlockKind::If, true}, {u"Y", 2, BlockKind::If, true}, {u"Z", 3, kTop, true}}},
        {"nested blocks: the outermost counts",
         u"FOR I=1 TO 3 DO BEGIN\r\n IF C>O THEN BEGIN\r\n  N:=N+1;\r\n END;\r\n M:N;\r\nEND;\r\nR:M;",
         {{u"N", 3, BlockKind::Loop, false}, {u"M", 5, BlockKind::Loop, true}, {u"R", 7, kTop, true}}},
        {"a bare BEGIN block", u"BEGIN\r\nB:1;\r\nEND;\r\nC:2;", {{u"B", 2, BlockKind::Begin, true}, {u"C", 4, kTop, true}}},
        {"keywords in any case, not inside words", u"if a then x:1;\r\nTHENX:2;\r\nENDING:3;",
         {{u"x", 1, BlockKind::If, true}, {u"THENX", 2, kTop, true}, {u"ENDING", 3, kTop, true}}},
        {"a keyword in a comment opens nothing", u"{IF A THEN} X:1;", {{u"X", 1, kTop, true}}},
        {"the IF function opens nothing", u"SIG:IF(C>O,1,0);\r\nX:1;", {{u"SIG", 1, kTop, true}, {u"X", 2, kTop, true}}},
        {"a block that never closes runs to the end", u"IF A THEN BEGIN X:1;\r\nY:2;",
         {{u"X", 1, BlockKind::If, true}, {u"Y", 2, BlockKind::If, true}}},
        {"lone LF is no line break", u"A:1;\nB:2;\r\nC:3;", {{u"A", 1, kTop, true}, {u"B", 1, kTop, true}, {u"C", 2, kTop, true}}},
        {"a \"//\" that a brace comment splits is a line comment", u"X:1;/{c}/Y:2;\r\nZ:3;",
         {{u"X", 1, kTop, true}, {u"Z", 2, kTop, true}}},
        {"a CR LF inside a brace comment does not end a line comment", u"X:1; // a{\r\n}Y:2;\r\nZ:3;",
         {{u"X", 1, kTop, true}, {u"Z", 3, kTop, true}}},
        {"a CR LF that a brace comment splits ends a line comment", u"X:1; // a\r{c}\nY:2;\r\nZ:3;",
         {{u"X", 1, kTop, true}, {u"Y", 1, kTop, true}, {u"Z", 2, kTop, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SeenIn(c.source), c.seen);
    }
}

TEST(NamedStatements, RangesAndCuts) {
    const std::u16string source = u"A:=1;\r\nIF A THEN BEGIN\r\n T:1;\r\nEND;\r\nX:A ";
    const std::vector<NamedStatement> found = NamedStatements(source);
    // The checks below index found up to 2, so a wrong count must stop the test here.
    ASSERT_EQ(found.size(), 3u);
    const auto text = [&](CutRange range) { return source.substr(range.begin, range.end - range.begin); };
    EXPECT_EQ(text(found[0].range), u"A:=1;");
    EXPECT_EQ(found[0].cut, found[0].range);
    EXPECT_EQ(text(found[1].range), u"T:1;");
    // Taking T alone would leave an IF with an empty block, so its cut spans the whole outermost
    // block up to and including "END;".
    EXPECT_EQ(text(found[1].cut), u"IF A THEN BEGIN\r\n T:1;\r\nEND;");
    EXPECT_EQ(text(found[2].range), u"X:A");  // no ';': the layout after it stays
    // T and X; the assignment A is no output.
    EXPECT_EQ(OutputStatements(source).size(), 2u);
}

TEST(MoveIntoTarget, AppendsEachPieceInTurn) {
    const struct {
        const char* name;
        std::u16string source;
        std::u16string target;
        // Half-open positions in the unchanged source. In the third row {12, 16} still means
        // "C:3;" although four characters before it are taken as well.
        std::vector<CutRange> ranges;
        std::u16string left;
        std::u16string joined;
    } cases[] = {
        {"nothing moves", u"A:1;", u"X;", {}, u"A:1;", u"X;"},
        {"one piece onto a target", u"A:1;B:2;", u"X;", {{4, 8}}, u"A:1;", u"X;B:2;"},
        {"pieces joined without a separator", u"A:1;\r\nB:2;\r\nC:3;", u"", {{0, 4}, {12, 16}}, u"\r\nB:2;\r\n",
         u"A:1;C:3;"},
        {"the whole source", u"A:1;", u"", {{0, 4}}, u"", u"A:1;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TargetCut cut = MoveIntoTarget(c.source, c.target, c.ranges);
        EXPECT_EQ(cut.source, c.left);
        EXPECT_EQ(cut.target, c.joined);
    }
}

// The statements have indices A 0, B 1, A 2, D 3 and E 4. The name e finds E regardless of case,
// and A takes its last definition, so chosen is 4, 2, 3 in the order asked. D and E share the IF
// block and give one cut, {12, 42}; it touches {8, 12} but is not joined to it.
TEST(ChooseByNames, LastOfEachNameMergedInSourceOrder) {
    const std::vector<NamedStatement> found = NamedStatements(u"A:1;B:2;A:3;IF C THEN BEGIN D:4; E:5; END;");
    const NameChoice choice = ChooseByNames(found, {u"e", u"A", u"D", u"Q"});
    EXPECT_EQ(choice.cuts, (std::vector<CutRange>{{8, 12}, {12, 42}}));
    EXPECT_EQ(choice.chosen, (std::vector<std::size_t>{4, 2, 3}));
    EXPECT_EQ(choice.missing, (std::vector<std::u16string>{u"Q"}));
}

// What choosing a statement takes leaves the rest of the formula as it was:
// every other statement keeps its name, its kind and its block, so a cut
// never takes half a block or part of a statement beside it.
TEST(NamedStatements, CuttingOneLeavesTheOthersAsTheyWere) {
    using namespace test::formulas;
    Random random(26);
    for (int round = 0; round < 3000; ++round) {
        // The rounds take the three generators in turn, 1000 formulas from each.
        const Formula formula = round % 3 == 0 ? Blocks(random) : round % 3 == 1 ? Oddities(random) : Garbage(random);
        const std::vector<NamedStatement> all = NamedStatements(formula.source);
        for (const NamedStatement& chosen : all) {
            SCOPED_TRACE(::testing::PrintToString(formula.source) + " cutting " + ::testing::PrintToString(chosen.name));
            ASSERT_LE(chosen.cut.begin, chosen.range.begin);
            ASSERT_LE(chosen.range.end, chosen.cut.end);
            ASSERT_LE(chosen.cut.end, formula.source.size());
            EXPECT_EQ(chosen.block == BlockKind::None, chosen.cut == chosen.range);
            std::vector<Seen> expected;
            for (const NamedStatement& other : all) {
                // Only statements wholly outside the cut are expected to survive; ranges are
                // half-open, so touching it counts as outside. The chosen statement and others in
                // its block drop out.
                if (other.range.end <= chosen.cut.begin || other.range.begin >= chosen.cut.end) {
                    // Lines are set to 0 on both sides, because a cut that holds line breaks moves
                    // up everything after it.
                    expected.push_back({other.name, 0, other.block, other.output});
                }
            }
            const std::u16string rest = MoveIntoTarget(formula.source, u"", std::span(&chosen.cut, 1)).source;
            std::vector<Seen> left = SeenIn(rest);
            for (Seen& seen : left) {
                seen.line = 0;
            }
            EXPECT_EQ(left, expected);
        }
    }
}

}  // namespace
}  // namespace quillon
