/*
 * Checks the tabs, trimming and line ends of the text written from a list of statements, whose
 * last element is the target. Hand-worked lists fix the expected text first; then
 * PlainIndentStatements works it out again for nested and generated lists, and the two must agree.
 * That plain text, put through the reference semicolon pass, is also the yardstick for
 * WriteFormula, which in turn is the yardstick for the pieces. The random lists come from fixed
 * seeds, so a failing list comes back on the next run.
 */
#include "engine/extractor.h"

#include "tests/engine/reference/text_passes_reference.h"
#include "tests/engine/reference/word_search_reference.h"
#include "tests/engine/text_assertions.h"
#include "tests/support/u16.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace quillon {
namespace {

// A statement beside the line it must become, so one table gives both the input and the expected
// text. The line holds its own tabs and ';'; the last row is the target, which gets no ';' added.
struct Row {
    std::u16string element;
    std::u16string line;  // as written, before the ';' after Begin is taken away again
};

std::u16string Output(const std::vector<Row>& rows) {
    std::u16string out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        out += rows[i].line;
        if (i + 1 < rows.size()) {
            out += u"\r\n";
        }
    }
    return out;
}

StatementList Elements(const std::vector<Row>& rows) {
    StatementList list;
    for (const Row& row : rows) {
        list.push_back(row.element);
    }
    return list;
}

// The first three rows form one run of statements that hold or follow a Begin. The opener stays at
// the margin and each later one adds a tab, giving 0, 1, 2. Each End takes one back, so the target
// is at the margin again.
TEST(IndentStatementsTest, LoopNestedAsFirstStatementOfABlock) {
    const std::vector<Row> rows = {
        {u"IF C>O Then Begin", u"IF C>O Then Begin;"},
        {u"FOR I=1 TO 5 Do Begin", u"\tFOR I=1 TO 5 Do Begin;"},
        {u"N:=N+REF(C,I)", u"\t\tN:=N+REF(C,I);"},
        {u"End", u"\tEnd;"},
        {u"End", u"End;"},
        {u"X:N;", u"X:N;"},
    };
    EXPECT_EQ(IndentStatements(Elements(rows)), Output(rows));
}

// A:=1 follows a Begin and the next IF holds one, so the run is not broken between them and the
// tabs go 0, 1, 2, 3. Two Ends take back only two, which leaves the target at one tab.
TEST(IndentStatementsTest, BlockAfterTheFirstStatementKeepsAnExtraTab) {
    const std::vector<Row> rows = {
        {u"IF C>O Then Begin", u"IF C>O Then Begin;"},
        {u"A:=1", u"\tA:=1;"},
        {u"IF A>0 Then Begin", u"\t\tIF A>0 Then Begin;"},
        {u"B:=2", u"\t\t\tB:=2;"},
        {u"End", u"\t\tEnd;"},
        {u"End", u"\tEnd;"},
        {u"X:B;", u"\tX:B;"},
    };
    EXPECT_EQ(IndentStatements(Elements(rows)), Output(rows));
}

TEST(IndentStatementsTest, Cases) {
    const struct {
        const char* why;
        StatementList list;
        std::u16string expected;
    } cases[] = {
        {"an empty list", {}, u""},
        {"only the target, unchanged", {u" X:1; "}, u" X:1; "},
        {"the last element is not trimmed", {u"A:=1 ", u" X:A; "}, u"A:=1;\r\n X:A; "},
        {"the others are trimmed", {u"  A:=1  ", u"X:A;"}, u"A:=1;\r\nX:A;"},
        {"a target that ends with a line break", {u"A:=1", u"X:A;\r\n"}, u"A:=1;\r\nX:A;\r\n"},
        {"a block inside the target at the outermost level",
         {u"A:=C-O", u"IF A>0 THEN BEGIN X:=1; END;"},
         u"A:=C-O;\r\nIF A>0 THEN BEGIN X:=1; END;"},
        {"an End at the outermost level", {u"End", u"X:1"}, u"End;\r\nX:1"},
        {"an empty block changes nothing", {u"IF A Then Begin", u"End", u"X:1"}, u"IF A Then Begin;\r\nEnd;\r\nX:1"},
        {"a simple block", {u"IF A Then Begin", u"B:=1", u"End", u"X:1"},
         u"IF A Then Begin;\r\n\tB:=1;\r\nEnd;\r\nX:1"},
        {"letter case is ignored", {u"if a then begin", u"b:=1", u"end", u"x"},
         u"if a then begin;\r\n\tb:=1;\r\nend;\r\nx"},
        {"begin and end as whole words only", {u"BEGINNING:=1", u"ENDS:=2", u"X:1"}, u"BEGINNING:=1;\r\nENDS:=2;\r\nX:1"},
        {"a one-line block directly after a begin does not close the level",
         {u"IF A Then Begin", u"IF B Then Begin X:=1 End", u"X:1"},
         u"IF A Then Begin;\r\n\tIF B Then Begin X:=1 End;\r\n\t\tX:1"},
        {"empty elements are not written", {u"A:=1", u"", u"X:A"}, u"A:=1;\r\nX:A"},
        {"an empty element inside a block", {u"IF A Then Begin", u"", u"B:=1", u"End", u"X"},
         u"IF A Then Begin;\r\n\tB:=1;\r\nEnd;\r\nX"},
        {"an empty last element", {u"A:=1", u""}, u"A:=1;\r\n"},
    };
    for (const auto& c : cases) {
        // EXPECT_EQ lets the loop go on after a mismatch, so this trace is what tells which case
        // failed.
        SCOPED_TRACE(c.why);
        EXPECT_EQ(IndentStatements(c.list), c.expected);
    }
}

// The indentation rules written out plainly, with the step-by-step
// whole-word search for Begin and End.
std::u16string PlainIndentStatements(const StatementList& list) {
    std::u16string out;
    std::size_t tabs = 0;
    // Length of the current run of statements that hold Begin or directly follow one that does.
    // The first of a run adds no tab, each later one adds one.
    std::size_t runCount = 0;
    bool previousHasBegin = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::u16string& element = list[i];
        const bool hasBegin = reference::FindWord(1, element, u"BEGIN") != 0;
        const bool hasEnd = reference::FindWord(1, element, u"END") != 0;
        // The element is compared untrimmed: after IF A Then Begin, an End with spaces around it
        // counts as a body statement and adds a tab, while a bare End resets the run.
        if (ToUpper(element) != u"END" && (previousHasBegin || hasBegin)) {
            ++runCount;
            if (runCount > 1) {
                ++tabs;
            }
        } else {
            runCount = 0;
        }
        // Comes after the step above, so an element with both words can gain a tab and lose it at
        // once: IF A Then Begin, X:=1, End Else Begin, Y:=1 get 0, 1, 1, 1 tabs. The test for zero
        // keeps the unsigned count from wrapping at a stray End.
        if (!previousHasBegin && hasEnd) {
            runCount = 0;
            if (tabs > 0) {
                --tabs;
            }
        }
        // Set last, because both steps above need the value of the element before.
        previousHasBegin = hasBegin;
        // An empty element writes nothing but has already moved the state: right after IF A Then
        // Begin it takes the tab that the next statement then keeps.
        if (!element.empty()) {
            out += std::u16string(tabs, u'\t');
            out += i + 1 == list.size() ? std::u16string(element) : std::u16string(TrimSpaces(element)) + u";\r\n";
        }
    }
    return out;
}

// Pieces of generated elements: block keywords in varied case, with and
// without ';', words that only contain them, characters whose upper case is
// an ASCII letter ("Begın" is Begin), spaces and other separators.
constexpr std::u16string_view kPieces[] = {
    u"IF A>B", u"Then", u"THEN;", u"then", u"Begin", u"BEGIN;", u"begin", u"Beg\u0131n;", u"End",
    u"END;", u"end", u"Else", u"ELSE;", u"Do", u"do;", u"Break;", u"X:=1", u"MA(C,5)", u";", u";;",
    u";X", u" ", u" ", u"  ", u"\t", u"\r\n", u"(", u")", u"均线", u"_", u"#", u"5", u"THENX",
    u"XEND", u"BEGINS", u"DOUBLE", u"\u0131",
};

// Whole elements the passes before leave alone as one statement.
constexpr std::u16string_view kElements[] = {
    u"", u"End", u"END", u" End ", u"IF A Then Begin", u"FOR I=1 TO 3 Do Begin", u"Else Begin",
    u"End Else Begin", u"X:=1",
};

// Gives 0 to maxElements statements, about a third of them whole elements and the rest 0 to 6
// pieces strung together. The draws are reduced with % because the standard distributions may give
// other values in another library.
StatementList GeneratedList(std::mt19937& random, std::size_t maxElements) {
    StatementList list(random() % (maxElements + 1));
    for (std::u16string& element : list) {
        if (random() % 3 == 0) {
            element = kElements[random() % std::size(kElements)];
            continue;
        }
        for (std::size_t count = random() % 7; count > 0; --count) {
            element += kPieces[random() % std::size(kPieces)];
        }
    }
    return list;
}

// Deep nests, where the indentation is most of the output.
std::vector<StatementList> NestedLists(std::initializer_list<std::size_t> depths = {1, 2, 40}) {
    std::vector<StatementList> lists;
    for (const std::size_t depth : depths) {
        StatementList list;
        for (std::size_t i = 0; i < depth; ++i) {
            list.insert(list.end(), {u"IF A Then Begin", u"X:=X+1 "});
        }
        // Each group takes back one tab in all: End removes one, Else Begin starts a run without
        // adding, Y:=1; adds one and the last End removes it. Depth 40 climbs to 79 tabs and
        // leaves the target at 39.
        for (std::size_t i = 0; i < depth; ++i) {
            list.insert(list.end(), {u"End", u"Else Begin", u"Y:=1;", u"End"});
        }
        list.emplace_back(u"X:X;");
        lists.push_back(list);
    }
    return lists;
}

std::vector<StatementList> NestedAndRandomLists() {
    std::mt19937 random(20261224);
    std::vector<StatementList> lists = NestedLists();
    for (int i = 0; i < 20000; ++i) {
        lists.push_back(GeneratedList(random, 12));
    }
    for (int i = 0; i < 50; ++i) {
        lists.push_back(GeneratedList(random, 300));
    }
    return lists;
}

// WriteFormula walks the statements once for both steps; it must give what
// the two steps give one after the other.
TEST(IndentStatementsTest, MatchesPlainFormsOnGeneratedLists) {
    for (const StatementList& list : NestedAndRandomLists()) {
        const std::u16string indented = PlainIndentStatements(list);
        ASSERT_PRED_FORMAT2(test::SameText, IndentStatements(list), indented);
        // With both flags false, the ';' behind Then, Begin, Else and Do goes, while End and Break
        // keep theirs.
        ASSERT_PRED_FORMAT2(test::SameText, WriteFormula(list), reference::ToggleKeywordSemicolons(indented, false, false))
            << "indented: " << test::Shown(indented);
    }
}

// The pieces, one after the other, are WriteFormula's text, on lists whose
// output is short, a few pieces long (deep nests: mostly tabs) and ends in
// an empty element; every piece but the last ends a line, so a line break
// is never cut in two; a sink that says stop is given nothing more.
TEST(IndentStatementsTest, PiecesMakeTheWholeText) {
    std::mt19937 random(20261226);
    std::vector<StatementList> lists = NestedLists({1, 40, 150, 400});
    for (int i = 0; i < 2000; ++i) {
        lists.push_back(GeneratedList(random, 300));
    }
    StatementList endsEmpty = NestedLists({150}).front();
    // The former target X:X; is now an ordinary statement and gets its own ';' and CR LF, so the
    // text ends in a line break.
    endsEmpty.emplace_back();
    lists.push_back(endsEmpty);
    for (const StatementList& list : lists) {
        std::vector<std::u16string> pieces;
        WriteFormulaInPieces(list, [&](std::u16string_view piece) {
            pieces.emplace_back(piece);
            return true;
        });
        std::u16string joined;
        for (std::size_t p = 0; p < pieces.size(); ++p) {
            ASSERT_FALSE(pieces[p].empty());
            if (p + 1 < pieces.size()) {
                ASSERT_TRUE(pieces[p].ends_with(u"\r\n")) << "piece " << p << " of " << pieces.size();
            }
            joined += pieces[p];
        }
        ASSERT_PRED_FORMAT2(test::SameText, joined, WriteFormula(list));
        // With a single piece, a sink that says stop looks the same as one that goes on, so this
        // needs at least two.
        if (pieces.size() > 1) {
            std::size_t given = 0;
            WriteFormulaInPieces(list, [&](std::u16string_view) {
                ++given;
                return false;
            });
            EXPECT_EQ(given, 1U);
        }
    }
}

// The extraction's pieces make its whole result.
TEST(IndentStatementsTest, ExtractionInPiecesGivesTheResult) {
    std::u16string source;
    for (int i = 0; i < 300; ++i) {
        source += u"IF C>" + test::FromUtf8(std::to_string(i)) + u" THEN BEGIN\r\nX:=X+1;\r\n";
    }
    for (int i = 0; i < 300; ++i) {
        source += u"END;\r\n";
    }
    // The first target uses the X assigned at all 300 levels, the second uses no name at all.
    for (const std::u16string_view target : {u"R:X;", u"R:1;"}) {
        std::u16string joined;
        ExtractIndicatorInPieces(source, target, [&](std::u16string_view piece) {
            joined += piece;
            return true;
        });
        EXPECT_PRED_FORMAT2(test::SameText, joined, ExtractIndicator(source, target));
    }
}

}  // namespace
}  // namespace quillon
