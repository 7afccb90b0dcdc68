#pragma once

#include "engine/statement_list.h"

#include <string>
#include <string_view>

namespace quillon {

// Reduces `source` to what `target` needs and re-indents it with tabs.
// Line breaks are CR LF on both sides.
std::u16string ExtractIndicator(std::u16string_view source, std::u16string_view target);

// What the collection and the joining gave on the way, for looking back on
// why each line of the result is there.
struct ExtractionStages {
    std::u16string prepared;  // the text after the first three passes
    StatementList collected;  // CollectStatements' list, target first
    StatementList joined;     // after JoinControlLines, source order, target last
};

// The driver without its write-out: the final list, which WriteFormula turns
// into exactly ExtractIndicator's result. With `stages`, the earlier lists
// are kept there as well.
StatementList ReduceFormula(std::u16string_view source, std::u16string_view target,
                            ExtractionStages* stages = nullptr);

// Whether a part whose last word is `lastWord` is taken as a control line:
// the word occurs anywhere in the block-keyword text, letter case aside.
bool IsControlLineWord(std::u16string_view lastWord);

// Splits the prepared text at ';' and collects, walking backwards, what the
// target can need: element 0 is the target, then the statements last-to-first.
StatementList CollectStatements(std::u16string_view text, std::u16string_view target);

// Writes the list out with tab indentation, ';' and CR LF.
std::u16string IndentStatements(const StatementList& list);

// The driver's last two steps in one: IndentStatements, then the ';' taken
// away again after Then, Begin, Else and Do.
std::u16string WriteFormula(const StatementList& list);

}  // namespace quillon
