/*
 * Makes the DOT bytes along one of two routes: with a target choice, PrepareCase yields the source
 * and target to graph or a message that ends the work; without one, the whole source is graphed.
 */
#include "cli/graph_case.h"

#include "cli/formula_dot.h"
#include "engine/formula_graph.h"
#include "text/text_bridge.h"
#include "text/text_codec.h"

#include <utility>

namespace quillon::cli {

std::variant<GraphDot, std::string> GraphCaseDot(std::u16string source, const std::optional<TargetChoice>& choice,
                                       bool exact) {
    FormulaGraph graph;
    if (choice) {
        auto prepared = PrepareCase(std::move(source), *choice, exact);
        if (auto* message = std::get_if<std::string>(&prepared)) {
            return std::move(*message);
        }
        const PreparedCase& ready = std::get<PreparedCase>(prepared);
        graph = GraphFormula(ready.source, ready.target);
    } else {
        if (!exact) {
            // The survey has to be complete before the source is given up to the call below.
            const LineBreakSurvey survey = SurveyLineBreaks(source);
            source = MoveToEngineText(std::move(source), survey);
        }
        graph = GraphFormula(source);
    }
    // DotQuoted leaves no lone surrogate, so the conversion cannot fail.
    return GraphDot{Utf16ToUtf8(FormulaDot(graph)).value_or(std::string())};
}

}  // namespace quillon::cli
