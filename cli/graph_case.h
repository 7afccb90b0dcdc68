#pragma once
// --graph as the command line runs it: the source through the text bridge
// (or exactly, with --exact), the target given or cut out by its output
// name, and the formula's graph in DOT.

#include "cli/extraction_case.h"

#include <optional>
#include <string>
#include <variant>

namespace quillon::cli {

struct GraphDot {
    std::string bytes;
};

// The DOT text in UTF-8 with LF line breaks, whatever the source's encoding
// and line breaks; without a target, the graph of the whole formula. The
// error is PrepareCase's.
std::variant<GraphDot, std::string> GraphCaseDot(std::u16string source, const std::optional<TargetChoice>& choice,
                                       bool exact);

}  // namespace quillon::cli
