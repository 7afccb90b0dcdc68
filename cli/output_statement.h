#pragma once
// Choosing the target by the name of its output, the way a command-line
// user thinks of it: the statement is cut out of the source, as dragging it
// into the window's target box does.

#include <optional>
#include <string>
#include <string_view>

namespace quillon::cli {

struct CutStatement {
    std::u16string source;  // the source without the statement
    std::u16string target;  // the statement with its ';'
};

// The last statement of `source` (line breaks CR LF) whose name is `name`,
// letter case ignored: from its first character outside comments and line
// breaks through its ';' (or to the end of the text when it has none).
// Declarations are never chosen. Nothing when no statement has that name.
std::optional<CutStatement> CutOutputStatement(std::u16string_view source, std::u16string_view name);

}  // namespace quillon::cli
