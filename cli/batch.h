#pragma once
// Batch mode: JSON Lines in, one {"result": ...} or {"error": ...} line out
// per request, in order, each written as soon as it is done. A request
// holds "source" and either "target" or "output" (the name of the output
// whose statement is cut out of the source, or a list of names, as --output
// given again); the texts go through the same line-break rule as a single
// run, or exactly with --exact.

#include "cli/extraction_case.h"
#include "cli/input_reading.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>

namespace quillon::cli {

struct BatchRequest {
    std::u16string source;
    TargetChoice choice;
};

// Reads one line (without its line break). The error says what is wrong,
// without a line number: bad JSON, a missing, doubled or unknown key, a
// blank target, a control character in a text.
std::variant<BatchRequest, std::string> ParseBatchLine(std::string_view line);

// The same for a line that plainly holds a request (one object of string
// members, with the keys as written here, nothing doubled, unknown, empty
// or holding a control character), read without the full parser: the fast
// path of ParseBatchLine. Nothing for any other line, even a valid one.
std::optional<BatchRequest> ParsePlainBatchLine(std::string_view line);

// True for a line of spaces, tabs and CRs only; such lines are skipped.
bool IsBlankBatchLine(std::string_view line);

// What answering one batch line came to.
enum class LineAnswer { Answered, Failed, CannotWrite };
using BatchAnswer = std::function<LineAnswer(std::size_t lineNumber, std::string_view line)>;

// Reads `input` line by line and hands each line that is not blank, without
// its CR, to `answer` as soon as it is read; a line longer than the input
// limit ends the run with an error line. Returns 0 when every line was
// Answered, 1 otherwise.
int AnswerBatchLines(Input& input, std::ostream& out, std::ostream& err, const BatchAnswer& answer);

// The {"error": "line N: ..."} answer, also said on `err`.
void WriteErrorLine(std::ostream& out, std::ostream& err, std::size_t lineNumber, const std::string& message);

// Runs every line of `input`, writing to `out` and saying on `err`
// ("quillon-extract: line N: ...") what failed. A line longer than the
// input limit ends the run. With `explain`, each result line also carries
// the reasons (explain_output.h). Returns the exit status: 0 when every
// line gave a result, 1 otherwise.
int RunBatch(Input& input, bool exact, bool explain, std::ostream& out, std::ostream& err);

}  // namespace quillon::cli
