#include "engine/extractor.h"

#include "engine/block_cleanup.h"
#include "engine/comments.h"
#include "engine/conditionals.h"
#include "engine/control_lines.h"
#include "engine/input_pruning.h"
#include "engine/keyword_semicolons.h"
#include "engine/line_facts.h"
#include "engine/loop_blocks.h"
#include "engine/reduction_loop.h"
#include "engine/run_index.h"
#include "engine/statement_collection.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace quillon {
namespace {

// Keeps the target's text in the result even when every element was removed.
void KeepTarget(StatementList& list, std::u16string_view target) {
    if (list.empty()) {
        list.emplace_back(target);
    }
}

}  // namespace

std::u16string ExtractIndicator(std::u16string_view source, std::u16string_view target) {
    return WriteFormula(ReduceFormula(source, target));
}

void ExtractIndicatorInPieces(std::u16string_view source, std::u16string_view target, const PieceSink& sink) {
    WriteFormulaInPieces(ReduceFormula(source, target), sink);
}

StatementList ReduceFormula(std::u16string_view source, std::u16string_view target, ExtractionTrace* trace) {
    std::u16string text = StripComments(source);
    text = WrapConditionals(std::move(text));
    // The ';' behind every block keyword, at which the statements are cut,
    // is not written into the text: the collection cuts there itself. A
    // whole-word Begin is found either way, as that pass only adds ';'
    // behind whole words and changes no letter but their case; the
    // collection, which walks over every keyword, tells whether there is one.
    bool reduced = false;
    RunIndex collectedRuns;
    StatementList list = CollectWrappedStatements(text, target, collectedRuns, trace, &reduced);
    // The text is read no more: it goes now, before the list passes need
    // their memory.
    text = std::u16string();
    std::vector<std::size_t> lineEnds;
    list = JoinControlLines(std::move(list), lineEnds, collectedRuns);
    if (trace != nullptr) {
        trace->reduced = reduced;
    }

    if (reduced) {
        // The joined lines' index, from the collected statements' one, and
        // the facts of the joined lines, each computed once for both passes.
        std::optional<RunIndex> runs(std::in_place, collectedRuns, lineEnds);
        // Kept only for the explanation.
        if (trace != nullptr) {
            trace->collectedRuns = std::move(collectedRuns);
        }
        collectedRuns = RunIndex();
        std::vector<LineFacts> facts = FactsOfLines(list, *runs);
        list = ResolveLoops(std::move(list), facts, runs, trace);
        // DropEmptyBlocks, SliceDependencies and CompactStatements until a
        // round removes nothing.
        list = ReduceBlocks(std::move(list), std::move(facts), std::move(runs), trace);
        KeepTarget(list, target);
    }

    if (!reduced && HasInputDeclaration(list)) {
        // The list is still the joined one.
        list = PruneInputs(std::move(list), RunIndex(collectedRuns, lineEnds), trace);
    } else {
        list = PruneInputs(std::move(list), std::nullopt, trace);
    }
    CompactStatements(list);
    KeepTarget(list, target);
    if (trace != nullptr) {
        trace->lineEnds = std::move(lineEnds);
        if (!reduced) {
            trace->collectedRuns = std::move(collectedRuns);
        }
    }
    return list;
}

}  // namespace quillon
