#pragma once
// The extraction driver: the passes in their fixed order, from the source
// text and the target text to the reduced, re-indented formula.

#include "engine/extraction_trace.h"
#include "engine/indentation.h"
#include "engine/statement_collection.h"
#include "engine/statement_list.h"

#include <string>
#include <string_view>

namespace quillon {

// Reduces `source` to what `target` needs and re-indents it with tabs.
// Line breaks are CR LF on both sides.
std::u16string ExtractIndicator(std::u16string_view source, std::u16string_view target);
// The same result handed to `sink` piece by piece (WriteFormulaInPieces).
void ExtractIndicatorInPieces(std::u16string_view source, std::u16string_view target, const PieceSink& sink);

// The driver without its write-out: the final list, which WriteFormula turns
// into exactly ExtractIndicator's result. With `trace`, what each pass
// decided is recorded there as well.
StatementList ReduceFormula(std::u16string_view source, std::u16string_view target,
                            ExtractionTrace* trace = nullptr);

}  // namespace quillon
