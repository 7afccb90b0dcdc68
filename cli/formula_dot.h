#pragma once
// --graph: a formula's graph (engine/formula_graph.h) written in Graphviz's
// DOT language, for `dot -Tsvg` and the like.

#include "engine/formula_graph.h"

#include <string>
#include <string_view>

namespace quillon::cli {

// A DOT string: `text` in double quotes, with '"' and '\' escaped and every
// line break (CR LF, CR or LF) written as \n; other control characters
// become spaces and a lone surrogate U+FFFD, so that the text always
// converts to UTF-8.
std::u16string DotQuoted(std::u16string_view text);

// The graph as one digraph, lines ending in LF: a node per line (its name,
// or its text when it has none; the whole text as the tooltip), an edge
// from each statement to every line that uses it, each block (a line
// ending in Begin to its End, a line ending in Do with its statement) a
// cluster. With a target, what its reduction keeps is filled and the target
// has a double border; a comment and the graph's label say so.
std::u16string FormulaDot(const FormulaGraph& graph);

}  // namespace quillon::cli
