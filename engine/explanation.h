#pragma once
// Why each line of an extraction's result is there, and which statements of
// the source did not make it. The result is ExtractIndicator's text, byte for
// byte: the reasons are read off the driver's final list afterwards and
// never steer it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// Lines are counted from 0, as the result's CR LF separated lines.
inline constexpr std::size_t kNoLine = static_cast<std::size_t>(-1);

enum class KeptBecause {
    Target,            // the line holds (part of) the target text
    NeededBy,          // defines `name`, which line `line` uses
    Declaration,       // INPUT or VARIABLE; `uses` says who uses each name
    HoldsLines,        // a block header (IF, ELSE, BEGIN, a loop): holds `line` to `lastLine`
    ClosesBlock,       // the End of the block opened on `line`
    LoopVariableUsed,  // a FOR header whose variable `name` line `line` uses; holds to `lastLine`
    LoopBody,          // the single statement of the Do loop on `line`
    ControlStatement,  // Break, Exit, a one-line IF ... Break: in the block opened on `line`
    KeywordLike,       // its last word `name` is a piece of a block keyword to the collection
    UserRemoved,       // defines `name`; the line that needed it was removed later
};

struct NameUse {
    std::u16string name;
    std::size_t line = kNoLine;  // the first other line of the result that uses it
};

struct LineReason {
    KeptBecause kind = KeptBecause::Target;
    std::u16string name;
    std::size_t line = kNoLine;
    std::size_t lastLine = kNoLine;
    std::vector<NameUse> uses;                 // Declaration: its parameters or variables
    std::vector<std::u16string> droppedNames;  // Declaration: INPUT parameters pruned away
};

struct ExplainedLine {
    std::u16string text;  // the result line without its CR LF
    LineReason reason;
};

enum class DroppedBecause {
    NoName,           // no ':' and no block keyword: a call such as a drawing statement
    NotUsed,          // defines `name`, which neither the target nor a later statement uses
    LoopWithoutBody,  // a Do loop line whose single statement was dropped
    NoLongerUsed,     // defines `name`; the lines that used it were removed later
    EmptyBlock,       // a block header or End whose block keeps nothing
    LoopResolved,     // header, End or own Break of a loop whose variable `name` nothing uses
    NoParameterUsed,  // an INPUT declaration none of whose parameters is used
};

struct DroppedStatement {
    std::u16string text;  // as the engine read it: comments gone, lines joined
    DroppedBecause kind = DroppedBecause::NoName;
    std::u16string name;
};

struct Explanation {
    std::u16string result;  // exactly ExtractIndicator(source, target)
    std::vector<ExplainedLine> lines;
    std::vector<DroppedStatement> dropped;  // in source order
};

Explanation ExplainExtraction(std::u16string_view source, std::u16string_view target);

}  // namespace quillon
