// The list passes and the whole extraction against their step-by-step forms,
// on generated input: lists drawn from the lines that control-line joining
// produces (headers, Ends, Breaks, statements, declarations, the odd names
// holding begin, end or break), and formulas of every shape a user pastes,
// plus random runs of the language's keywords and punctuation.

#include "engine/block_cleanup.h"
#include "engine/dependency_slice.h"
#include "engine/explanation.h"
#include "engine/extractor.h"
#include "engine/input_pruning.h"
#include "engine/loop_blocks.h"
#include "engine/reduction_loop.h"
#include "engine/word_search.h"
#include "tests/engine/reference/extract_reference.h"
#include "tests/engine/reference/list_passes_reference.h"
#include "tests/engine/reference/word_search_reference.h"
#include "tests/engine/formula_generators.h"
#include "tests/engine/text_assertions.h"
#include "tests/support/u16.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace quillon {
namespace {

using Random = std::mt19937;

// Checks the engine's list passes and its whole extraction against reference forms on generated
// input. Pick drives the list generators, which draw lines from fixed tables, either freely or in
// nested blocks, and end each list with a target; Lists builds the lists once and the pass tests
// share them. The last test gives whole formulas to both forms and to the explaining call. The
// seeds are fixed and std::mt19937 yields the same numbers everywhere, so a failing list comes
// back on the next run. Pick needs a count above zero, since a remainder by zero is undefined.
std::size_t Pick(Random& random, std::size_t count) { return random() % count; }

std::string Shown(const StatementList& list) {
    std::string text = "{";
    for (const std::u16string& line : list) {
        text += " " + test::Shown(line);
    }
    return text + " }";
}

// Lines as they stand in the list after control-line joining; repeats make
// a line more frequent.
constexpr std::u16string_view kLines[] = {
    u"IF A>B Then Begin", u"IF A>B Then Begin", u"IF X>I Then Begin", u"if c>o then begin",
    u"End", u"End", u"End", u"END", u"end", u"End", u"End",
    u"Else Begin", u"Else Begin", u"Else IF A Then Begin", u"else begin",
    u"FOR I=1 TO 5 Do Begin", u"FOR I=1 TO 5 Do Begin", u"FOR J=1 TO I Do Begin", u"for k=1 to n do begin",
    u"FOR I:=1 TO 5 Do Begin", u"FOR I=1 TO 3 Do", u"FOR J=1 TO 3 Do", u"Else FOR I=1 TO 3 Do",
    u"FOR I=1 TO TRENDLEN Do Begin", u"FOR I=1 TO 5 Do EXIT", u"FOR =1 TO 5 Do Begin", u"FOR I TO 5 Do Begin",
    u"FOR 7=1 TO 5 Do Begin", u"FOR I J=1 TO 5 Do Begin", u"FOR FOR=1 TO 5 Do Begin",
    u"IF CNT>3 Then Begin Break End", u"IF S>I Then Begin Break End", u"IF C<O Then Break", u"Break",
    u"Else Break", u"IF I>5 Then Break", u"IF A Then EXIT", u"Begin", u"BEGIN",
    u"X:=X+1", u"X:=X+I", u"S:=S+I", u"S:=S+REF(CLOSE,J)", u"A:=B+1", u"B:=2", u"Y:=A*X", u"I:=I+1",
    u"CNT:=CNT+1", u"MA1:=MA(CLOSE,N)", u"T:=MA1*2", u"X[I]:=0", u"MY_X:=MY_X+1", u"Z:=MY_X",
    u"Else X:=1", u"Else X:=X+1", u":=5", u"A B:=1", u"Q:=A B", u"_:=1", u"W:=(_)",
    u"TREND:=MA(C,5)", u"BREAKOUT:=H>REF(H,1)", u"BEGINNER:=1", u"B2:=BEGINNER+TREND",
    u"INPUT:N(12,1,100,1),M(5,1,50,1)", u"INPUT:P(2,1,9,1), N(1,1,5,1)", u"input : K(3,1,9,1)",
    u"INPUT:", u"INPUT:N", u"INPUT:(1,2),N(1,MA(C,5),9,1)", u"INPUT:MY_P(1,1,2,1)",
    u"VARIABLE:CNT:=0", u"R:=N+P+K", u"U:=M+MY_P",
    u"", u"", u"X", u"7",
};

// One of these ends each list. A target of several lines, or one with a block in it, is still a
// single list element, and one target is empty. End as a target can close a block that the lines
// before it left open.
constexpr std::u16string_view kTargets[] = {
    u"RES:X+S", u"RES:CNT", u"R:Y+B2", u"RES:A+Q+W", u"RES:Z", u"End", u"INPUT:N(1,1,5,1)",
    u"RES:X;\r\nRES2:S;", u"IF A>0 THEN BEGIN X:=1; END;", u"", u"RES:R+U",
};

StatementList RandomList(Random& random, std::size_t maxLines) {
    StatementList list;
    // Pick returns 0 to maxLines here, so with 14 a list has between 1 and 15 elements once the
    // target is added, and is never empty.
    const std::size_t count = Pick(random, maxLines + 1);
    for (std::size_t i = 0; i < count; ++i) {
        list.emplace_back(kLines[Pick(random, std::size(kLines))]);
    }
    list.emplace_back(kTargets[Pick(random, std::size(kTargets))]);
    return list;
}

// Loops and blocks that nest properly, so that the loop analysis gets past
// its structural checks and into the verdicts.
void AppendNested(Random& random, StatementList& list, std::size_t depth) {
    const std::size_t count = 1 + Pick(random, 3);
    for (std::size_t i = 0; i < count; ++i) {
        // Kinds 0 to 2 are plain lines, 3 to 7 blocks and 8 a line ending in Do. From depth 3 on
        // only the plain kinds can come up, which ends the recursion.
        const std::size_t kind = Pick(random, depth > 2 ? 3 : 9);
        if (kind < 3) {
            list.emplace_back(kLines[Pick(random, std::size(kLines))]);
            // A drawn End would close the enclosing block early, so it is replaced, as an empty
            // line is. Headers from kLines are not replaced, so a list can still open a block
            // without closing it.
            if (list.back().empty() || list.back() == u"End" || list.back() == u"END" ||
                list.back() == u"end") {
                list.back() = u"X:=X+1";
            }
            continue;
        }
        static constexpr std::u16string_view kHeaders[] = {
            u"FOR I=1 TO 5 Do Begin", u"FOR J=1 TO I Do Begin", u"IF A>B Then Begin", u"FOR K=1 TO 9 Do Begin",
            u"IF X>I Then Begin", u"Begin",
        };
        if (kind == 8) {
            static constexpr std::u16string_view kSingle[] = {u"FOR I=1 TO 3 Do", u"FOR J=1 TO 3 Do",
                                                             u"Else FOR K=1 TO 3 Do"};
            list.emplace_back(kSingle[Pick(random, std::size(kSingle))]);
            if (Pick(random, 2) == 0) {
                list.emplace_back(u"S:=S+J");
                continue;
            }
        }
        list.emplace_back(kHeaders[Pick(random, std::size(kHeaders))]);
        AppendNested(random, list, depth + 1);
        list.emplace_back(u"End");
        if (Pick(random, 4) == 0) {
            list.emplace_back(u"Else Begin");
            AppendNested(random, list, depth + 1);
            list.emplace_back(u"End");
        }
    }
}

StatementList RandomNestedList(Random& random) {
    StatementList list;
    AppendNested(random, list, 0);
    list.emplace_back(kTargets[Pick(random, std::size(kTargets))]);
    return list;
}

// Built on the first call and then shared by reference: 3,000 free lists, 3,000 nested ones and 12
// of up to 150 lines before the target. One generator feeds all three loops, so changing an
// earlier count changes the lists after it.
const std::vector<StatementList>& Lists() {
    static const std::vector<StatementList> lists = [] {
        Random random(20240613);
        std::vector<StatementList> all;
        for (std::size_t i = 0; i < 3000; ++i) {
            all.push_back(RandomList(random, 14));
        }
        for (std::size_t i = 0; i < 3000; ++i) {
            all.push_back(RandomNestedList(random));
        }
        for (std::size_t i = 0; i < 12; ++i) {
            all.push_back(RandomList(random, 150));
        }
        return all;
    }();
    return lists;
}

TEST(ListPassesDifferentialTest, SliceDependenciesMatchesStepByStepForm) {
    for (const StatementList& list : Lists()) {
        ASSERT_EQ(SliceDependencies(list), reference::SliceDependencies(list)) << Shown(list);
    }
}

TEST(ListPassesDifferentialTest, DropEmptyBlocksAndCompactStatementsMatchStepByStepForms) {
    for (const StatementList& list : Lists()) {
        StatementList engine = DropEmptyBlocks(list);
        StatementList stepByStep = reference::DropEmptyBlocks(list);
        ASSERT_EQ(engine, stepByStep) << Shown(list);
        // CompactStatements changes its list in place and returns a flag. The lists are compared
        // before this call as well, so a failure shows which of the two passes differs. The flag
        // is checked too, because it decides whether the reduction loop goes on.
        const bool engineShorter = CompactStatements(engine);
        ASSERT_EQ(engineShorter, reference::CompactStatements(stepByStep)) << Shown(list);
        ASSERT_EQ(engine, stepByStep) << Shown(list);
    }
}

TEST(ListPassesDifferentialTest, PruneInputsMatchesStepByStepForm) {
    for (const StatementList& list : Lists()) {
        ASSERT_EQ(PruneInputs(list), reference::PruneInputs(list)) << Shown(list);
    }
}

TEST(ListPassesDifferentialTest, ResolveLoopsMatchesScanStartLoop) {
    for (const StatementList& list : Lists()) {
        ASSERT_EQ(ResolveLoops(list), reference::ResolveLoops(list)) << Shown(list);
    }
}

// The literal reduction loop of the driver, round by round.
StatementList ReduceStepByStep(StatementList list) {
    while (true) {
        list = reference::DropEmptyBlocks(list);
        list = reference::SliceDependencies(list);
        // Slicing can leave a block with nothing in it, which DropEmptyBlocks sees only in the
        // next round. The loop therefore goes on while a round removed something, and stops at
        // once on an empty list.
        const bool removed = reference::CompactStatements(list);
        if (list.empty() || !removed) {
            return list;
        }
    }
}

TEST(ListPassesDifferentialTest, ReduceBlocksMatchesTheLiteralLoop) {
    for (const StatementList& list : Lists()) {
        ASSERT_EQ(ReduceBlocks(list), ReduceStepByStep(list)) << Shown(list);
        // Resolved with the reference form, so a difference found here belongs to the reduction
        // and not to the engine's loop pass.
        const StatementList resolved = reference::ResolveLoops(list);
        ASSERT_EQ(ReduceBlocks(resolved), ReduceStepByStep(resolved)) << Shown(resolved);
    }
}

TEST(ExtractionDifferentialTest, EngineMatchesTheLiteralPassSequence) {
    Random random(7);
    using namespace test::formulas;
    for (const Generator generate : {Chain, Wide, Blocks, Garbage}) {
        for (std::size_t i = 0; i < 1200; ++i) {
            const Formula f = generate(random);
            const std::u16string expected = reference::ExtractIndicator(f.source, f.target);
            ASSERT_PRED_FORMAT2(test::SameText, ExtractIndicator(f.source, f.target), expected)
                << "source: " << test::Shown(f.source) << "\ntarget: " << test::Shown(f.target);
            // The explaining call gives the same text, and its lines are that text's lines.
            const Explanation explained = ExplainExtraction(f.source, f.target);
            ASSERT_PRED_FORMAT2(test::SameText, explained.result, expected) << "source: " << test::Shown(f.source);
            std::u16string rejoined;
            for (std::size_t i = 0; i < explained.lines.size(); ++i) {
                rejoined += std::u16string(explained.LineText(i)) + u"\r\n";
            }
            // The loop above puts CR LF after the last line too, which the text lacks unless the
            // target ends in one. For the lines A:=1; and X:A; the text has 11 characters and the
            // rejoined one 13, so the first 11 are compared.
            ASSERT_EQ(rejoined.substr(0, expected.size()), expected) << "source: " << test::Shown(f.source);
        }
    }
}

}  // namespace
}  // namespace quillon
