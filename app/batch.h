#pragma once
// Batch mode: JSON Lines in, one {"result": ...} or {"error": ...} line out
// per request, in order. Texts go to the engine exactly as the JSON strings
// hold them.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quillon::cli {

struct BatchRequest {
    std::u16string source;
    std::u16string target;
};

// Reads one line (without its line break) as {"source": "...", "target":
// "..."}; other members are ignored. The error says what is wrong, without
// a line number.
std::variant<BatchRequest, std::string> ParseBatchLine(std::string_view line);

// True for a line of spaces, tabs and CRs only; such lines are skipped.
bool IsBlankBatchLine(std::string_view line);

struct BatchOutcome {
    std::string output;               // one JSON object and LF per request line
    std::vector<std::string> errors;  // "line N: ...", as in the {"error": ...} lines
};

// Runs every line of `input` (LF or CR LF separated). With `explain`, each
// result line also carries the reasons (see explain_output.h).
BatchOutcome RunBatch(std::string_view input, bool explain = false);

}  // namespace quillon::cli
