#pragma once

#include "engine/indentation.h"
#include "engine/statement_collection.h"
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

}  // namespace quillon
