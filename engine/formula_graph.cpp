#include "engine/formula_graph.h"

#include "engine/comments.h"
#include "engine/conditionals.h"
#include "engine/control_lines.h"
#include "engine/dependency_graph.h"
#include "engine/explanation.h"
#include "engine/extractor.h"
#include "engine/input_pruning.h"
#include "engine/line_facts.h"
#include "engine/run_index.h"
#include "engine/statement_collection.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

namespace quillon {
namespace {

// The lines of every statement, and of the target when there is one, as
// the reduction would join them had the collection taken everything.
FormulaGraph JoinedLines(std::u16string_view source, std::optional<std::u16string_view> target) {
    StatementList collected = EveryWrappedStatement(WrapConditionals(StripComments(source)));
    const std::size_t statements = collected.size();
    if (target) {
        collected.insert(collected.begin(), std::u16string(*target));
    }
    std::vector<std::size_t> lineEnds;
    const RunIndex runs(collected);
    StatementList lines = JoinControlLines(std::move(collected), lineEnds, runs);

    FormulaGraph graph;
    graph.hasTarget = target.has_value();
    graph.lines.reserve(lines.size());
    // Line j takes the collected elements from the last to the first, those
    // before lineEnds[j]: in source order, statements lineEnds[j - 1] on.
    std::size_t taken = 0;
    for (std::size_t j = 0; j < lines.size(); ++j) {
        GraphLine line;
        line.text = std::move(lines[j]);
        line.firstStatement = static_cast<std::uint32_t>(taken);
        line.statementCount =
            static_cast<std::uint32_t>(std::min(lineEnds[j], statements) - std::min(taken, statements));
        line.target = target && lineEnds[j] > statements;
        taken = lineEnds[j];
        graph.lines.push_back(std::move(line));
    }
    return graph;
}

void AddUses(FormulaGraph& graph) {
    StatementList lines;
    lines.reserve(graph.lines.size());
    for (const GraphLine& line : graph.lines) {
        lines.push_back(line.text);
    }
    const RunIndex runs(lines);
    const std::vector<LineFacts> facts = FactsOfLines(lines, runs);
    const std::vector<bool> followsDo = FollowsDoLine(facts);
    const DependencyGraph slice(lines, facts, followsDo, runs);
    auto textOf = [&](std::size_t k) -> std::u16string_view { return lines[k]; };
    for (std::size_t used = 0; used < lines.size(); ++used) {
        std::vector<std::size_t> users = slice.LaterHolders(used);
        // The slice never takes a Do line's statement, so it keeps no uses
        // of it; the later lines holding its name use it all the same.
        const std::optional<std::u16string_view> name = StatementName(lines[used]);
        if (followsDo[used] && name && !IsDeclarationName(*name)) {
            runs.ForEachHolder(*name, used + 1, lines.size(), textOf, [&](std::size_t k) {
                users.push_back(k);
                return true;
            });
        }
        if (name && IsDeclarationName(*name)) {
            // A declaration's names are used by any other line holding them:
            // the pruning keeps an INPUT parameter so, and the explanation
            // tells a VARIABLE's use so.
            const bool input = IsInputDeclaration(lines[used]);
            for (const std::u16string_view declared :
                 input ? InputParameterNames(lines[used]) : VariableNames(lines[used])) {
                runs.ForEachHolder(declared, 0, lines.size(), textOf, [&](std::size_t k) {
                    if (k != used) {
                        users.push_back(k);
                    }
                    return true;
                });
            }
            std::sort(users.begin(), users.end());
            users.erase(std::unique(users.begin(), users.end()), users.end());
        }
        for (const std::size_t user : users) {
            graph.uses.push_back({static_cast<std::uint32_t>(used), static_cast<std::uint32_t>(user)});
        }
    }
}

// The statements the explanation does not list as dropped stay; a line
// stays with any of them.
void MarkKept(FormulaGraph& graph, std::u16string_view source, std::u16string_view target) {
    const std::size_t statements = graph.lines.back().firstStatement + graph.lines.back().statementCount;
    const Explanation explanation = ExplainExtraction(source, target);
    // When every line went, the target's included, the reduction gives the
    // target back alone, and the explanation lists nothing as dropped.
    const bool allGone = explanation.dropped.empty() && graph.lines.size() > 1 &&
                         ReduceFormula(source, target).size() == 1;
    graph.keptStatements.assign(statements, !allGone);
    for (const DroppedStatement& dropped : explanation.dropped) {
        for (std::size_t k = dropped.statement; k <= dropped.lastStatement && k < statements; ++k) {
            graph.keptStatements[k] = false;
        }
    }
    for (GraphLine& line : graph.lines) {
        const auto first = graph.keptStatements.begin() + line.firstStatement;
        line.kept = line.target || std::find(first, first + line.statementCount, true) != first + line.statementCount;
    }
}

}  // namespace

FormulaGraph GraphFormula(std::u16string_view source) {
    FormulaGraph graph = JoinedLines(source, std::nullopt);
    AddUses(graph);
    return graph;
}

FormulaGraph GraphFormula(std::u16string_view source, std::u16string_view target) {
    FormulaGraph graph = JoinedLines(source, target);
    AddUses(graph);
    MarkKept(graph, source, target);
    return graph;
}

}  // namespace quillon
