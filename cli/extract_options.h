#pragma once
// The command line of quillon-extract, parsed into what to do.

#include "text/text_codec.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quillon::cli {

enum class Action { Extract, Batch, Help, Version };

struct ExtractOptions {
    Action action = Action::Extract;
    std::optional<std::string> targetText;  // --target, UTF-8 from the command line
    std::optional<std::string> targetFile;  // --target-file; "-" is standard input
    std::vector<std::string> outputNames;   // --output, each UTF-8 from the command line
    bool listOutputs = false;               // --list-outputs
    std::optional<std::string> eachOutputDir;  // --each-output, UTF-8
    bool force = false;                     // --force: --each-output may overwrite
    std::string sourceFile = "-";           // "-" is standard input
    std::optional<Encoding> encoding;       // --encoding; detection when absent
    bool exact = false;                     // --exact
    bool explain = false;                   // --explain
    bool graph = false;                     // --graph: the formula's graph in DOT; the target is optional
};

struct UsageError {
    std::string message;
};

// Options may come as "--name value" or "--name=value"; "--" ends them.
// --help and --version win as soon as they are seen.
std::variant<ExtractOptions, UsageError> ParseExtractOptions(const std::vector<std::string>& args);

}  // namespace quillon::cli
