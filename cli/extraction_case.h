#pragma once
// One extraction as the command line runs it, in single and batch mode
// alike: the texts through the text bridge (or exactly, with --exact), the
// target given or cut out of the source by its output name, the result
// streamed out.

#include "cli/output_writing.h"
#include "text/text_bridge.h"
#include "text/text_codec.h"

#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace quillon::cli {

struct PreparedCase {
    std::u16string source;            // as the engine takes it
    std::u16string target;
    std::optional<LineBreak> style;   // the result's line breaks; none: exact
    std::vector<std::string> notes;   // what choosing outputs by name took whole
};

// Where the target comes from: its text, or the names of the outputs whose
// statements are cut out of the source.
struct TargetText {
    std::u16string text;
};
struct OutputNames {
    std::vector<std::u16string> names;
};
using TargetChoice = std::variant<TargetText, OutputNames>;

// The source is taken over, so that it does not stay beside its engine
// form. With `engineBreaks` (not with `exact`), the source is the engine's
// text already, decoded so (DecodeEngineText), and that is the survey of
// its line breaks as they were. The error says what is wrong ("no
// statement defines output 'X'").
std::variant<PreparedCase, std::string> PrepareCase(std::u16string source, const TargetChoice& choice,
                                                    bool exact,
                                                    const std::optional<LineBreakSurvey>& engineBreaks = std::nullopt);

// Runs the engine and writes the result in `form`; `endWithLineBreak`
// adds a line break when the result does not end with one. With `explain`
// the reasons follow the result, in its line breaks (explain_output.h).
std::optional<WriteError> WriteResult(std::ostream& out, const PreparedCase& prepared,
                                      TextEncoder& encoder, TextForm form, bool endWithLineBreak,
                                      bool explain = false);

// The result with its reasons as one JSON object (explain_output.h), the
// result in the case's line breaks; nothing when a text is not valid Unicode.
std::optional<std::string> ExplainedCaseJson(const PreparedCase& prepared);

}  // namespace quillon::cli
