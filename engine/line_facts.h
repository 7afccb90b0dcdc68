#pragma once
// What the list passes after control-line joining ask about one line of the
// list, computed once per line: the block structure (a line ending in Begin
// opens, a line that is End closes), the loop analysis's entry tests, and a
// statement's name. All tests ignore letter case.

#include "engine/run_index.h"
#include "engine/statement_list.h"

#include <optional>
#include <string_view>
#include <vector>

namespace quillon {

struct LineFacts {
    bool blank = true;        // the empty line, which counts as deleted
    bool opener = false;      // last word BEGIN
    bool closer = false;      // the whole line is END
    bool endsInDo = false;    // last word DO: the next statement belongs to it
    bool elseLine = false;    // first word ELSE
    bool loopLine = false;    // first word FOR
    bool beginEntry = false;  // holds begin (also inside a word) and no end
    bool endEntry = false;    // holds end and no begin
    bool breakEntry = false;  // holds break
    bool forEnd = false;      // holds for_end

    friend bool operator==(const LineFacts&, const LineFacts&) = default;
};

LineFacts FactsOf(std::u16string_view line);
// The facts of every line of the list: computed once after control-line
// joining and kept current by the passes that blank lines.
std::vector<LineFacts> FactsOfLines(const StatementList& list);
// The same, given the run index of the list (line k: element k), from
// which the words the entry tests search for are read.
std::vector<LineFacts> FactsOfLines(const StatementList& list, const RunIndex& runs);

// For each line, whether the non-empty line before it ends in Do, which
// makes it (the start of) the single statement of that line.
std::vector<bool> FollowsDoLine(const StatementList& list);
std::vector<bool> FollowsDoLine(const std::vector<LineFacts>& facts);

// The text before the first ':', trimmed, cut before the first '[' (not
// trimmed again); nothing when the line holds no ':'.
std::optional<std::u16string_view> StatementName(std::u16string_view line);

// INPUT and VARIABLE declarations, which the slices always keep.
bool IsDeclarationName(std::u16string_view name);

// The names a VARIABLE declaration sets: the text before ':' of each
// comma-separated piece after the first ':', trimmed, cut before '['.
std::vector<std::u16string_view> VariableNames(std::u16string_view declaration);

}  // namespace quillon
