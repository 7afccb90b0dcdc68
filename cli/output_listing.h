#pragma once
// --list-outputs: the output statements of a formula, one line each with
// its line number and name, in source order; those inside a block are
// marked with the block's kind. With --batch, one {"outputs": [...]} answer
// per JSON line {"source": ...}.

#include "cli/input_reading.h"
#include "engine/output_statements.h"

#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quillon::cli {

// "7\tSIG\n", "12\tT\tinside an IF block\n": UTF-8 with LF.
std::string OutputListText(const std::vector<NamedStatement>& outputs);

// {"outputs":[{"line":7,"name":"SIG"},{"line":12,"name":"T","block":"IF"}]}
// without a line break; "block" is "IF", "loop" or "BEGIN".
std::string OutputListJson(const std::vector<NamedStatement>& outputs);

// A batch line for the listing: an object with a "source" string and no
// other key. The error reads like those of the extracting batch.
std::variant<std::u16string, std::string> ParseSourceLine(std::string_view line);

// Answers every line of `input` with its outputs, or with {"error": ...};
// the source goes through the text bridge (CR LF, LF and a lone CR are
// line breaks). Returns 0 when every line was answered with its outputs.
int RunListBatch(Input& input, std::ostream& out, std::ostream& err);

}  // namespace quillon::cli
