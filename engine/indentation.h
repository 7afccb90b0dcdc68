#pragma once
// The driver's write-out: the final list as text, indented with tabs, each
// statement ended by ';' and CR LF.

#include "engine/statement_list.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// Writes the list out with tab indentation, ';' and CR LF.
std::u16string IndentStatements(const StatementList& list);

// The driver's last two steps in one: IndentStatements, then the ';' taken
// away again after Then, Begin, Else and Do. With `layout`, where each
// element was written goes there, one entry per element.
struct WrittenElement {
    std::uint32_t line;  // where its tabs begin; an empty element writes nothing there
    std::uint32_t text;  // where its text begins
};
std::u16string WriteFormula(const StatementList& list, std::vector<WrittenElement>* layout = nullptr);

// Takes one piece of a text written piece by piece; false stops the writing.
using PieceSink = std::function<bool(std::u16string_view piece)>;
// WriteFormula's text handed to `sink` in pieces of some thousands of
// units, in order, each but the last ending in CR LF: a result of millions
// of characters is never whole in memory, and each piece is still in the
// cache when the sink reads it.
void WriteFormulaInPieces(const StatementList& list, const PieceSink& sink);

}  // namespace quillon
