#pragma once
// The driver's collection: the prepared text cut into statements and,
// walking back from the end, those kept that the target can need by name,
// the control lines and the declarations.

#include "engine/extraction_trace.h"
#include "engine/run_index.h"
#include "engine/statement_list.h"

#include <string_view>

namespace quillon {

// Splits the prepared text at ';' and collects, walking backwards, what the
// target can need: element 0 is the target, then the statements last-to-first.
StatementList CollectStatements(std::u16string_view text, std::u16string_view target);
// The same, also giving the run index of the collected list (line k:
// element k), built on the way.
StatementList CollectStatements(std::u16string_view text, std::u16string_view target, RunIndex& runs);
// CollectStatements(ToggleKeywordSemicolons(wrapped, true, true), target,
// runs), for the text before that pass, without writing the toggled text:
// the pieces are cut at ';' and behind every block keyword. With `trace`,
// why each statement was taken or passed over goes there. With
// `holdsBegin`, whether the text holds the word begin (FindWord from
// position 1 finds it), which the walk over the keywords tells on the way.
StatementList CollectWrappedStatements(std::u16string_view wrapped, std::u16string_view target, RunIndex& runs,
                                      ExtractionTrace* trace = nullptr, bool* holdsBegin = nullptr);

// Every statement the collection walks over in `wrapped` (the text before
// ToggleKeywordSemicolons), each as CollectWrappedStatements would take it,
// from the last to the first: the pieces, the empty ones left out, that it
// counts and that the trace's positions and an explanation's statement
// numbers count.
StatementList EveryWrappedStatement(std::u16string_view wrapped);

// Whether a part whose last word is `lastWord` is taken as a control line:
// the word occurs anywhere in the block-keyword text, letter case aside.
bool IsControlLineWord(std::u16string_view lastWord);
// Whether `word` is one of the eight block keywords, letter case aside.
bool IsBlockKeyword(std::u16string_view word);

}  // namespace quillon
