#pragma once
// Why each line of an extraction's result is there, and which statements of
// the source did not make it, each told by the pass and the rule that
// decided it. The result is ExtractIndicator's text, byte for byte: the
// passes record what they decide as they run (extraction_trace.h) and never
// steer by it. Texts are held once: a line or a name is a stretch of the
// result or of the explanation's own texts, not a copy.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// Lines are counted from 0, as the result's CR LF separated lines; the
// dropped statements from 0 in their list.
inline constexpr std::uint32_t kNoLine = static_cast<std::uint32_t>(-1);

// A stretch of the result or of Explanation::texts, as the field says.
struct TextSpan {
    std::uint32_t begin = 0;
    std::uint32_t length = 0;

    bool empty() const { return length == 0; }
    friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

enum class KeptBecause : std::uint8_t {
    Target,          // the line holds (part of) the target text
    NeededBy,        // defines `name`, which line `line` holds (detail: NeededHow)
    Declaration,     // INPUT or VARIABLE (detail: DeclarationKind); `other`: its entry in `declarations`
    BlockHeader,     // ends in Begin; its block holds lines `line` to `lastLine`
    EmptyBlockKept,  // ends in Begin and its End comes next (detail: EmptyBlockStays); `line` as the detail says
    UnclosedBlock,   // ends in Begin and no End closes it: holds `line` to `lastLine`, the last line, if any
    ClosesBlock,     // the End of the block opened on `line`
    UnmatchedEnd,    // an End with no block open before it
    LoopKept,        // a FOR line the loop analysis left (detail: LoopStays); `name`: its variable; holds
                     // `line` to `lastLine` if anything; `other` as the detail says
    DoHeader,        // ends in Do: its single statement is line `line`, if any
    DoStatement,     // the single statement of the line ending in Do on `line`
    ControlLine,     // no ':' (Break, Exit, IF ... Then Break, IF ... Then); in the block opened on `line`, if
                     // any (detail: ControlKind)
    KeywordPiece,    // taken only because its last word `name` is a piece of a block keyword (detail: PieceKept)
    UserPruned,      // defines `name`; what used it lost it to the INPUT pruning (detail: PrunedUse), `other`
    Collected,       // kept as the collection took it: without the word Begin no later step removes
                     // a statement
};

enum class NeededHow : std::uint8_t {
    Uses,       // line `line` uses the name
    Reassigns,  // line `line` holds it only as its own name: a later assignment keeps the earlier ones
};

enum class DeclarationKind : std::uint8_t { Input, Variable };

enum class EmptyBlockStays : std::uint8_t {
    ElseFollows,  // an Else block follows its End
    DoStatement,  // it is the single statement of the line ending in Do on `line`
    EndIsTarget,  // its End is the target
};

enum class LoopStays : std::uint8_t {
    VariableUsed,          // line `other` uses its variable
    VariableUsedByRemoved, // dropped statement `other` used it when the loops were analysed
    VariableUsedEarlier,   // line `other` used it before its unused INPUT parameters were removed
    VariableIsLineNumber,  // the variable is the number the analysis writes behind line `other`
    VariableInTag,         // the variable is in the mark the analysis puts before line `other`, an End
    VariableIsFor,         // FOR, found in the mark the analysis puts before the loop's own End
    VariableInBodyText,    // a variable with spaces, found in the analysis's text of the body
    NoLoopAnalysis,        // the formula holds no Begin, so no loop is analysed
    InDoStatement,         // the single statement of the line ending in Do on `other`
    Unclosed,              // its Begin is closed by no End
    EndIsTarget,           // the line that closes it is the target
    Mismatched,            // a name holding begin or end pairs its Begin with another End
    NoSingleStatement,     // a Do loop whose statement cannot be taken out whole
    NotABlock,             // neither a Begin block (begin and no end in the line) nor a Do loop
    NoVariable,            // no '=' after FOR
    BreakUndecided,        // none of its Breaks could be taken as its own
    BreakWouldCutApart,    // taking its Break away would cut an Else or a Do line from what it governs
};

enum class ControlKind : std::uint8_t {
    Plain,       // Break, Exit and the like
    EndsInThen,  // an IF header whose last word is Then
};

enum class PieceKept : std::uint8_t {
    NoColon,  // no ':': no step removes a control line
    NoSlice,  // a statement, but without the word Begin in the formula nothing is sliced
};

enum class PrunedUse : std::uint8_t {
    Removed,  // `other`: the dropped INPUT declaration that used it
    Earlier,  // `other`: the line whose INPUT declaration used it before its parameters were pruned
};

// A kept line's reason. The name it speaks of (`name` above) is read off
// the line: ReasonName.
struct LineReason {
    KeptBecause kind = KeptBecause::Target;
    std::uint8_t detail = 0;  // the kind's own detail, as above
    std::uint32_t line = kNoLine;
    std::uint32_t lastLine = kNoLine;
    std::uint32_t other = kNoLine;
};

struct ExplainedLine {
    TextSpan text;  // in the result, without the CR LF
    LineReason reason;
};

// A name a kept declaration declares, and who uses it.
struct NameUse {
    TextSpan name;                     // in the result
    std::uint32_t line = kNoLine;      // the first other line of the result that uses it
    std::uint32_t removed = kNoLine;   // otherwise: the dropped statement that used it when it was checked
    std::uint32_t earlier = kNoLine;   // otherwise: the line whose declaration used it before its own pruning
};

struct DeclarationReason {
    std::uint32_t firstUse = 0;  // in Explanation::uses
    std::uint32_t useCount = 0;
    std::uint32_t firstPruned = 0;  // in Explanation::prunedNames
    std::uint32_t prunedCount = 0;
};

enum class DroppedBecause : std::uint8_t {
    NoName,              // collection: no ':' and no keyword-like last word
    NotUsed,             // collection: neither the target nor a later collected statement uses `name`
    EmptyName,           // collection: nothing before its ':'
    DoWithoutStatement,  // collection: ends in Do, and the statement after it was dropped
    LoopTakenApart,      // loop analysis: its variable `name` is not in its body (detail: LoopBody)
    LoopEnd,             // loop analysis: the End of the loop `other`
    LoopBreak,           // loop analysis: taken as the Break of the loop `other` (detail: BreakKind)
    EmptyBlock,          // empty block: a header or End (detail: BlockPart) of a block left empty; `other` the other
    NoLongerUsed,        // dependency slice: every later line that used `name` went; `other` the last
    NameNeverUsed,       // dependency slice: no later line holds `name` (detail: UnusedName)
    NoParameterUsed,     // input pruning: no other line uses any of its parameters
    NoParameters,        // input pruning: no parameter written name(...)
};

enum class LoopBody : std::uint8_t {
    VariableAbsent,        // the variable occurs nowhere in the body
    VariableOnlyInBreaks,  // only in Break lines, which the analysis leaves out of the body
};

enum class BreakKind : std::uint8_t {
    Break,      // the line holds the word Break
    HoldsBreak, // it holds break inside a longer word
};

enum class BlockPart : std::uint8_t { Header, End };

enum class UnusedName : std::uint8_t {
    Plain,         // no later line holds the name
    KeywordPiece,  // taken only because its last word is a piece of a block keyword
    JoinedName,    // joined onto a control line, its name reads differently
    EmptyName,     // nothing before its ':'
};

// A dropped statement and why. The name it speaks of is read off its text:
// DroppedName.
struct DroppedStatement {
    TextSpan text;  // in Explanation::texts: as the engine read it (comments gone, lines joined)
    DroppedBecause kind = DroppedBecause::NoName;
    std::uint8_t detail = 0;
    // Its place among the source's statements, counted from 0 as the
    // collection cuts them (the first of a joined line's statements).
    std::uint32_t statement = 0;
    // The last statement of the source it holds: of a joined line, that of
    // its last piece (the statements between, if any, are dropped too).
    std::uint32_t lastStatement = 0;
    std::uint32_t other = kNoLine;  // a dropped statement it points at
};

struct Explanation {
    std::u16string result;  // exactly ExtractIndicator(source, target)
    std::vector<ExplainedLine> lines;
    std::vector<DroppedStatement> dropped;  // in source order
    // The dropped statements' texts, and the declarations the pruned names
    // were cut from.
    std::u16string texts;
    std::vector<DeclarationReason> declarations;
    std::vector<NameUse> uses;
    std::vector<TextSpan> prunedNames;  // in `texts`

    std::u16string_view InResult(TextSpan span) const {
        return std::u16string_view(result).substr(span.begin, span.length);
    }
    std::u16string_view InTexts(TextSpan span) const {
        return std::u16string_view(texts).substr(span.begin, span.length);
    }
    std::u16string_view LineText(std::size_t line) const { return InResult(lines[line].text); }
    std::u16string_view DroppedText(std::size_t dropped) const { return InTexts(this->dropped[dropped].text); }
};

Explanation ExplainExtraction(std::u16string_view source, std::u16string_view target);

// The name line `line`'s reason speaks of: the name it defines, the loop's
// variable, the keyword-like last word; empty for the other kinds.
std::u16string_view ReasonName(const Explanation& explanation, std::size_t line);
// The same for a dropped statement: its name, or a loop's variable.
std::u16string_view DroppedName(const Explanation& explanation, std::size_t dropped);

}  // namespace quillon
