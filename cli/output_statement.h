#pragma once
// Choosing the target by the names of its outputs, the way a command-line
// user thinks of it: each statement is cut out of the source and appended
// to the target, as dragging it into the window's target box does.

#include "engine/target_cut.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quillon::cli {

struct OutputCut {
    TargetCut cut;
    // One line for each name found inside a block, which is taken whole:
    // "T is defined inside an IF block (line 3): the whole block is the target".
    std::vector<std::string> notes;
};

// For each name, the last statement of `source` (line breaks CR LF) with
// that name, letter case ignored, from its first character outside comments
// and line breaks through its ';' (or to the end of the text when it has
// none); inside a block, the outermost block that holds it. Declarations
// are never chosen. The pieces join the target in source order. The error
// names what no statement defines.
std::variant<OutputCut, std::string> CutOutputStatements(std::u16string_view source,
                                                         const std::vector<std::u16string>& names);

// 'NAME' in UTF-8, for messages.
std::string QuotedName(std::u16string_view name);

}  // namespace quillon::cli
