// Every list of up to a few lines over small alphabets of line kinds, and
// every formula of up to a few pieces, against the step-by-step forms. The
// random pools find the shapes a user pastes; these walks make sure no
// short combination of the lines that steer a guard is left out: loop lines
// whose variable holds '_', digits (with a leading zero) or nothing, Begin,
// End, Else and Do lines, names holding begin, end or break, INPUT lines and
// the target.

#include "engine/block_cleanup.h"
#include "engine/dependency_slice.h"
#include "engine/extractor.h"
#include "engine/input_pruning.h"
#include "engine/loop_blocks.h"
#include "engine/reduction_loop.h"
#include "tests/engine/list_case.h"
#include "tests/engine/reference/extract_reference.h"
#include "tests/engine/reference/list_passes_reference.h"
#include "tests/engine/text_assertions.h"

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {
namespace {

using Alphabet = std::span<const std::u16string_view>;

// The sanitizer builds run every walk one line shorter: they look for memory
// faults, which short lists reach as well, at many times the cost per list.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kSanitizerShortening = 1;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr std::size_t kSanitizerShortening = 1;
#else
constexpr std::size_t kSanitizerShortening = 0;
#endif
#else
constexpr std::size_t kSanitizerShortening = 0;
#endif

// Calls `visit` with every list of 0 to `maxLines` lines drawn from `lines`,
// each followed by one of `targets`; stops at the first false.
void ForEachList(Alphabet lines, std::size_t maxLines, Alphabet targets,
                 const std::function<bool(const StatementList&)>& visit) {
    for (std::size_t length = 0; length + kSanitizerShortening <= maxLines; ++length) {
        std::vector<std::size_t> digits(length, 0);
        while (true) {
            for (const std::u16string_view target : targets) {
                StatementList list;
                list.reserve(length + 1);
                for (const std::size_t d : digits) {
                    list.emplace_back(lines[d]);
                }
                list.emplace_back(target);
                if (!visit(list)) {
                    return;
                }
            }
            std::size_t position = 0;
            while (position < length && ++digits[position] == lines.size()) {
                digits[position++] = 0;
            }
            if (position == length) {
                break;
            }
        }
    }
}

// The lines that steer the loop analysis. The variables FOR_End and IF_End
// are what an End tag writes into the body text; 01 and 2 look like the
// indices the block entries end with.
constexpr std::u16string_view kLoopLines[] = {
    u"FOR I=1 TO 5 Do Begin", u"FOR FOR_End=1 TO 5 Do Begin", u"FOR IF_End=1 TO 5 Do Begin",
    u"FOR 01=1 TO 5 Do Begin", u"FOR 2=1 TO 5 Do Begin", u"FOR =1 TO 5 Do Begin", u"FOR J=1 TO 3 Do",
    u"IF A>I Then Begin", u"Else Begin", u"End", u"IF C>I Then Break", u"IF X Then Begin Break End",
    u"X:=X+I", u"TREND:=J", u"BEGINNER:=1", u"Else X:=1",
};
constexpr std::u16string_view kLoopTargets[] = {u"RES:X", u"End"};

// Fewer kinds, longer lists: nested blocks and loops with their Breaks.
constexpr std::u16string_view kNestingLines[] = {
    u"FOR I=1 TO 5 Do Begin", u"FOR J=1 TO I Do Begin", u"IF A>B Then Begin", u"End",
    u"IF C>3 Then Break", u"X:=X+J", u"FOR K=1 TO 3 Do",
};
constexpr std::u16string_view kNestingTargets[] = {u"RES:X"};

// A tag puts the Begin entry's first word and "_" in front of an End entry,
// so a variable holding '_' can meet an End entry that does not start with
// End (X:=TREND becomes IF_X:=TREND) only in the body text, and FOR meets
// the FOR_End of the loop's own End. A loop line holding break is a Break
// entry as well.
constexpr std::u16string_view kTagLines[] = {
    u"FOR IF_X=1 TO 5 Do Begin", u"FOR I=1 TO 5 Do Begin", u"FOR FOR=1 TO 5 Do Begin", u"FOR J=1 TO 3 Do Begin",
    u"FOR J=1 TO BREAKN Do Begin", u"FOR J=1 TO BREAKN Do", u"IF A>I Then Begin", u"End", u"X:=TREND", u"IF C>I Then Break", u"X:=X+I",
};

// The lines that steer the slice, the block clean-up and the input pruning.
constexpr std::u16string_view kStatementLines[] = {
    u"IF A>B Then Begin", u"End", u"Else Begin", u"FOR I=1 TO 3 Do", u"A:=B+1", u"B:=2", u"X[I]:=A",
    u"INPUT:N(1,1,5,1),M(2,1,9,1)", u"VARIABLE:B:=0", u"Q:=N", u"TREND:=M", u"",
};
constexpr std::u16string_view kStatementTargets[] = {u"RES:A", u"RES:X+Q", u"End"};

bool SameList(const StatementList& input, const StatementList& engine, const StatementList& stepByStep) {
    EXPECT_EQ(engine, stepByStep) << test::ShownList(input);
    return engine == stepByStep;
}

bool SameLoopsResolved(const StatementList& list) {
    return SameList(list, ResolveLoops(list), reference::ResolveLoops(list));
}

TEST(ExhaustiveListsTest, ResolveLoopsMatchesScanStartLoopOnLoopLines) {
    ForEachList(kLoopLines, 4, kLoopTargets, SameLoopsResolved);
}

TEST(ExhaustiveListsTest, ResolveLoopsMatchesScanStartLoopOnNestedBlocks) {
    ForEachList(kNestingLines, 6, kNestingTargets, SameLoopsResolved);
}

TEST(ExhaustiveListsTest, ResolveLoopsMatchesScanStartLoopOnTaggedEnds) {
    ForEachList(kTagLines, 5, kNestingTargets, SameLoopsResolved);
}

TEST(ExhaustiveListsTest, ReductionAfterLoopsMatchesTheLiteralLoop) {
    ForEachList(kLoopLines, 4, kLoopTargets, [](const StatementList& list) {
        StatementList stepByStep = reference::ResolveLoops(list);
        while (true) {
            stepByStep = reference::DropEmptyBlocks(stepByStep);
            stepByStep = reference::SliceDependencies(stepByStep);
            if (!reference::CompactStatements(stepByStep) || stepByStep.empty()) {
                break;
            }
        }
        return SameList(list, ReduceBlocks(ResolveLoops(list)), stepByStep);
    });
}

TEST(ExhaustiveListsTest, SliceDependenciesMatchesStepByStepForm) {
    ForEachList(kStatementLines, 4, kStatementTargets, [](const StatementList& list) {
        return SameList(list, SliceDependencies(list), reference::SliceDependencies(list));
    });
}

TEST(ExhaustiveListsTest, DropEmptyBlocksAndCompactStatementsMatchStepByStepForms) {
    ForEachList(kStatementLines, 4, kStatementTargets, [](const StatementList& list) {
        StatementList engine = DropEmptyBlocks(list);
        StatementList stepByStep = reference::DropEmptyBlocks(list);
        const bool engineShorter = CompactStatements(engine);
        const bool stepByStepShorter = reference::CompactStatements(stepByStep);
        EXPECT_EQ(engineShorter, stepByStepShorter) << test::ShownList(list);
        return SameList(list, engine, stepByStep) && engineShorter == stepByStepShorter;
    });
}

TEST(ExhaustiveListsTest, PruneInputsMatchesStepByStepForm) {
    constexpr std::u16string_view kInputLines[] = {
        u"INPUT:N(1,1,5,1),M(2,1,9,1)", u"input : P(3,1,9,1)", u"INPUT:", u"INPUT:(1,2),N(1,MA(C,5),9,1)",
        u"Q:=N", u"R:=M+P", u"X:=1", u"",
    };
    constexpr std::u16string_view kInputTargets[] = {u"RES:Q", u"RES:N+P", u"INPUT:N(1,1,5,1)"};
    ForEachList(kInputLines, 4, kInputTargets, [](const StatementList& list) {
        return SameList(list, PruneInputs(list), reference::PruneInputs(list));
    });
}

// Formulas of up to four pieces, each a statement or a keyword as the text
// passes meet them, through the whole driver.
TEST(ExhaustiveListsTest, ExtractionMatchesTheLiteralPassSequence) {
    constexpr std::u16string_view kPieces[] = {
        u"IF A>I THEN ", u"BEGIN ", u"END;", u"ELSE ", u"FOR I=1 TO 3 DO ", u"FOR 01=1 TO 3 DO BEGIN ",
        u"A:=B+I;", u"B:=2;\r\n", u"INPUT:N(1,1,5,1);", u"BREAK;", u"X:=N;", u"{I}",
    };
    constexpr std::u16string_view kTargets[] = {u"RES:A+X;", u"RES:B;"};
    ForEachList(kPieces, 4, kTargets, [](const StatementList& pieces) {
        std::u16string source;
        for (std::size_t k = 0; k + 1 < pieces.size(); ++k) {
            source += pieces[k];
        }
        const std::u16string& target = pieces.back();
        const std::u16string engine = ExtractIndicator(source, target);
        const std::u16string stepByStep = reference::ExtractIndicator(source, target);
        EXPECT_PRED_FORMAT2(test::SameText, engine, stepByStep)
            << "source: " << test::Shown(source) << "\ntarget: " << test::Shown(target);
        return engine == stepByStep;
    });
}

}  // namespace
}  // namespace quillon
