#pragma once
// A formula as a graph: its statements as the reduction reads them, joined
// into the lines the list passes work on, which line uses which statement
// by the rules that keep statements (the dependency slice's later holders
// of a name, the INPUT pruning's other lines holding a parameter; a
// VARIABLE's names alike), and for
// a target which lines its reduction keeps.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

struct GraphLine {
    std::u16string text;  // as the list passes read it (comments gone, lines joined)
    // Its statements in the source, counted from 0 as the collection cuts
    // them (an explanation's statement numbers); the target's line may also
    // hold the target, which is none of them.
    std::uint32_t firstStatement = 0;
    std::uint32_t statementCount = 0;
    bool target = false;  // holds the target
    bool kept = false;    // the target's reduction keeps it or one of its statements; never without a target
};

// Line `user` holds a name that line `used` defines (or, for a
// declaration, one of the names it declares).
struct GraphUse {
    std::uint32_t used = 0;
    std::uint32_t user = 0;

    friend bool operator==(const GraphUse&, const GraphUse&) = default;
};

struct FormulaGraph {
    std::vector<GraphLine> lines;  // source order, the target's line last
    std::vector<GraphUse> uses;    // by used line, then user line
    bool hasTarget = false;
    // For each statement of the source, whether the target's reduction
    // keeps it (it may join it with others than here); empty without one.
    std::vector<bool> keptStatements;
};

// The whole formula, no target: no line is kept.
FormulaGraph GraphFormula(std::u16string_view source);
// The formula with `target` (cut out of the source, as for ExtractIndicator)
// as its last line, each line marked with whether the reduction keeps it.
FormulaGraph GraphFormula(std::u16string_view source, std::u16string_view target);

}  // namespace quillon
