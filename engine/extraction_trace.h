#pragma once
// What the passes of one extraction decided, recorded while they run, so
// that the explanation can tell why each line stays or goes from what the
// pass that decided it saw, not by guessing afterwards. A pass given no
// trace records nothing and costs nothing more.

#include "engine/run_index.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// Why the collection took a statement.
enum class CollectedAs : std::uint8_t {
    Declaration,   // INPUT or VARIABLE
    ControlWord,   // its last word is a whole block keyword
    KeywordPiece,  // its last word is only a piece of one (the B of Begin)
    NameUsed,      // the target or a statement taken after it uses its name
};

// Why the collection passed a statement over.
enum class CollectionDrop : std::uint8_t {
    NoName,              // no ':' and no keyword-like last word
    NotUsed,             // its name is in neither the target nor a statement taken after it
    DoWithoutStatement,  // its last word is Do and the statement after it was passed over
};

// Which pass took a joined line out, and by which rule.
enum class RemovedBy : std::uint8_t {
    LoopLine,    // the loop analysis took the loop apart
    LoopEnd,     // ... and its End (`with`: the loop line)
    LoopBreak,   // ... and the entry it took as the loop's Break (`with`: the loop line)
    EmptyBlock,  // a block header and its End with nothing between (`with`: the other one)
    Slice,       // the dependency slice: no later standing line holds its name
    Pruning,     // an INPUT declaration none of whose parameters is used
};

// What the loop analysis said of one loop line.
enum class LoopVerdict : std::uint8_t {
    Resolved,             // taken apart, with its Break if `detail` is a line
    VariableUsed,         // `detail`: the body line that holds the variable
    VariableIsLineNumber, // the variable is the number written behind body line `detail`
    VariableInTag,        // found in the End tag put before line `detail`
    VariableIsFor,        // FOR, as the loop's own End is tagged FOR_End
    VariableInBodyText,   // a variable with spaces found in the body text as a whole
    InDoStatement,        // the single statement of the line ending in Do before it (`detail`)
    Unclosed,             // its Begin is not closed before the end of the list
    EndIsTarget,          // the line that closes it is the target
    Mismatched,           // Begin entries and block openers pair it with different Ends
    NoSingleStatement,    // a Do loop whose single statement cannot be taken out whole
    NotABlock,            // neither a block (Begin entry ending in Begin) nor ending in Do
    NoVariable,           // no '=' after its 4th character
    BreakUndecided,       // none of its Break entries could be taken as its own
    BreakWouldCutApart,   // blanking its Break (`detail`) would cut an Else or a Do line apart
};

inline constexpr std::uint32_t kNoTraceLine = static_cast<std::uint32_t>(-1);

struct ExtractionTrace {
    // The collection, in the order it walks the statements: the last
    // statement of the source first. Positions count the non-empty
    // statements walked.
    std::uint32_t statementsWalked = 0;
    // For each collected element after the target (element k + 1): where in
    // the walk it was met, and why it was taken.
    std::vector<std::uint32_t> collectedAt;
    std::vector<CollectedAs> collectedAs;
    // Their texts are back to back at the start of `texts`, in the order
    // walked.
    struct PassedStatement {
        std::uint32_t at;
        std::uint32_t length : 30;
        std::uint32_t why : 2;  // a CollectionDrop
    };
    std::vector<PassedStatement> passed;
    // The texts of the statements passed over and, behind them, those of
    // the joined lines taken out, in the order they went: one buffer, which
    // the explanation takes over as it is.
    std::u16string texts;

    // Whether the word begin was found, so that the block passes ran.
    bool reduced = false;
    // The joining: line k of the joined list took the collected elements
    // from the last to the first, those before lineEnds[k] in that order.
    std::vector<std::size_t> lineEnds;
    // The run index of the collected elements, from which that of the
    // joined lines follows without reading their texts again.
    RunIndex collectedRuns;

    // Joined lines taken out, in the order they went, with their texts in
    // `texts`, behind the passed-over statements'.
    struct Removal {
        std::uint32_t line;
        std::uint32_t with;
        std::uint32_t textBegin;
        std::uint32_t textLength;
        RemovedBy by;
    };
    std::vector<Removal> removals;

    struct Loop {
        std::uint32_t line;
        LoopVerdict verdict;
        std::uint32_t detail;
        std::uint32_t end;  // the last line of its body, once that was found
    };
    std::vector<Loop> loops;

    // INPUT declarations the pruning rebuilt or emptied, as they were
    // before (emptied ones are in `removals`).
    struct Rebuilt {
        std::uint32_t line;
        std::u16string original;
    };
    std::vector<Rebuilt> rebuilt;

    void Collected(std::uint32_t at, CollectedAs as) {
        collectedAt.push_back(at);
        collectedAs.push_back(as);
    }
    void PassedOver(std::uint32_t at, CollectionDrop why, std::u16string_view text) {
        passed.push_back({at, static_cast<std::uint32_t>(text.size()), static_cast<std::uint32_t>(why)});
        texts += text;
    }
    void Removed(std::size_t line, RemovedBy by, std::size_t with, std::u16string_view text) {
        removals.push_back({static_cast<std::uint32_t>(line), static_cast<std::uint32_t>(with),
                            static_cast<std::uint32_t>(texts.size()), static_cast<std::uint32_t>(text.size()), by});
        texts += text;
    }
    std::u16string_view RemovedText(const Removal& removal) const {
        return std::u16string_view(texts).substr(removal.textBegin, removal.textLength);
    }
    void Judged(std::size_t line, LoopVerdict verdict, std::size_t detail, std::size_t end) {
        loops.push_back({static_cast<std::uint32_t>(line), verdict, static_cast<std::uint32_t>(detail),
                         static_cast<std::uint32_t>(end)});
    }
};

}  // namespace quillon
