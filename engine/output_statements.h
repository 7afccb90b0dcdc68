#pragma once
// The named statements of a formula as its reader sees them in the source
// text: where each stands, whether it draws an output (':') or assigns a
// value (':='), and the outermost block that holds it. This is what choosing
// a target by name rests on: a statement at the top level is taken on its
// own, one inside a block only with the whole block, since cut out of it
// alone it would leave a header without its statement in the source and
// lose its condition in the target.
//
// The text is read as the reduction reads it: comments and tabs do not
// count, ';' ends a statement, and Then, Else, Do, Begin and End (whole
// words, any letter case) end the statement before them.

#include "engine/target_cut.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

enum class BlockKind { None, If, Loop, Begin };

struct NamedStatement {
    std::u16string name;       // trimmed, cut before any '['
    std::size_t line = 1;      // 1-based; lines end in CR LF
    CutRange range;           // the statement, through its ';' when it has one
    CutRange cut;             // what choosing it takes: `range`, or its outermost block
    BlockKind block = BlockKind::None;  // the outermost block around it
    bool output = false;       // ':' rather than ':='

    friend bool operator==(const NamedStatement&, const NamedStatement&) = default;
};

// Every statement with a name, in source order; INPUT and VARIABLE
// declarations are not among them. `source` breaks lines with CR LF.
std::vector<NamedStatement> NamedStatements(std::u16string_view source);

// The output statements only: names defined with ':' and not ':='.
std::vector<NamedStatement> OutputStatements(std::u16string_view source);

// What a choice of names takes out of the source: for each name the last
// statement of that name (letter case ignored), as its `cut`; ranges that
// meet in one block are taken once. In source order.
struct NameChoice {
    std::vector<CutRange> cuts;
    std::vector<std::size_t> chosen;      // for each name found, its statement's index
    std::vector<std::u16string> missing;  // the names no statement has, as given
};
NameChoice ChooseByNames(const std::vector<NamedStatement>& statements,
                         const std::vector<std::u16string>& names);

// "an IF block", "a loop", "a BEGIN block"; empty for None.
std::u16string_view BlockKindText(BlockKind kind);

}  // namespace quillon
