/*
 * Turns the argument list of quillon-extract into one filled options structure, or into a message
 * saying what is wrong with the call. ParseExtractOptions walks the arguments from left to right,
 * finds the row for an option in the kOptions table and lets that row's function store the value.
 * A row refuses only what it can judge alone, such as a second --target or an unknown encoding.
 * CheckCombination judges the options against one another, so it has to wait until the whole list
 * is read. Errors travel as an optional string, empty when all went well, and the first one ends
 * the parse.
 */
#include "cli/extract_options.h"

#include <array>
#include <string_view>
#include <utility>

namespace quillon::cli {
namespace {

using Error = std::optional<std::string>;

// One option: `apply` stores the value and returns an error text or nothing. Where takesValue is
// false it is handed an empty string, which those rows ignore.
struct OptionRow {
    std::string_view name;
    bool takesValue;
    Error (*apply)(ExtractOptions& options, const std::string& value);
};

// A slot counts as taken once it is filled, even with an empty text: after `--target=` a second
// --target is still refused.
Error SetOnce(std::optional<std::string>& slot, std::string_view name, const std::string& value) {
    if (slot) {
        return std::string(name) + " given twice";
    }
    slot = value;
    return std::nullopt;
}

Error SetFlag(bool& flag, std::string_view name) {
    if (flag) {
        return std::string(name) + " given twice";
    }
    flag = true;
    return std::nullopt;
}

// The row count is part of the type and has to change with the rows. A number too high would
// compile and leave spare rows with an empty name and a null function. Names are matched whole,
// which is why -h needs a row of its own beside --help.
constexpr std::array<OptionRow, 14> kOptions{{
    {"--target", true,
     [](ExtractOptions& o, const std::string& v) { return SetOnce(o.targetText, "--target", v); }},
    {"--target-file", true,
     [](ExtractOptions& o, const std::string& v) {
         return SetOnce(o.targetFile, "--target-file", v);
     }},
    {"--output", true,
     [](ExtractOptions& o, const std::string& v) -> Error {
         // Repeats add up in the order given, and a name given twice is stored twice.
         o.outputNames.push_back(v);
         return std::nullopt;
     }},
    {"--list-outputs", false,
     [](ExtractOptions& o, const std::string&) { return SetFlag(o.listOutputs, "--list-outputs"); }},
    {"--each-output", true,
     [](ExtractOptions& o, const std::string& v) {
         return SetOnce(o.eachOutputDir, "--each-output", v);
     }},
    {"--force", false, [](ExtractOptions& o, const std::string&) { return SetFlag(o.force, "--force"); }},
    {"--encoding", true,
     [](ExtractOptions& o, const std::string& v) -> Error {
         if (o.encoding) {
             return "--encoding given twice";
         }
         // The answer goes straight into the slot, empty for an unknown name. An empty slot
         // otherwise means that the encoding is to be detected, so the error below must stop the
         // parse.
         o.encoding = ParseEncodingName(v);
         if (!o.encoding) {
             return "unknown encoding '" + v + "' (use utf-8 or gbk)";
         }
         return std::nullopt;
     }},
    {"--exact", false,
     [](ExtractOptions& o, const std::string&) -> Error {
         // A repeat changes nothing and is accepted, unlike with the flags that go through
         // SetFlag. The same holds for --explain, --graph and --batch.
         o.exact = true;
         return std::nullopt;
     }},
    {"--explain", false,
     [](ExtractOptions& o, const std::string&) -> Error {
         o.explain = true;
         return std::nullopt;
     }},
    {"--graph", false,
     [](ExtractOptions& o, const std::string&) -> Error {
         o.graph = true;
         return std::nullopt;
     }},
    {"--batch", false,
     [](ExtractOptions& o, const std::string&) -> Error {
         o.action = Action::Batch;
         return std::nullopt;
     }},
    {"--help", false,
     [](ExtractOptions& o, const std::string&) -> Error {
         o.action = Action::Help;
         return std::nullopt;
     }},
    {"-h", false,
     [](ExtractOptions& o, const std::string&) -> Error {
         o.action = Action::Help;
         return std::nullopt;
     }},
    {"--version", false,
     [](ExtractOptions& o, const std::string&) -> Error {
         o.action = Action::Version;
         return std::nullopt;
     }},
}};

// The row lives in the constant table, so the pointer stays valid; null means that no option has
// this name.
const OptionRow* FindOption(std::string_view name) {
    for (const OptionRow& option : kOptions) {
        if (option.name == name) {
            return &option;
        }
    }
    return nullptr;
}

// The combinations that make no sense, once every argument is read.
Error CheckCombination(const ExtractOptions& options, std::size_t sourceFiles) {
    if (sourceFiles > 1) {
        return std::string("more than one source file given");
    }
    if (options.force && !options.eachOutputDir) {
        return std::string("--force applies to --each-output only");
    }
    const bool outputsGiven = !options.outputNames.empty();
    if (options.listOutputs || options.eachOutputDir) {
        // Every output is looked at: there is no target to give.
        const char* const mode = options.listOutputs ? "--list-outputs" : "--each-output";
        // The first pair that holds names the error. --exact is refused with --list-outputs but
        // goes with --each-output; for --batch it is the other way round. With both modes given,
        // the message is that --each-output does not apply to --list-outputs.
        for (const auto& [given, name] : {std::pair{options.targetText.has_value(), "--target"},
                                          std::pair{options.targetFile.has_value(), "--target-file"},
                                          std::pair{outputsGiven, "--output"},
                                          std::pair{options.explain, "--explain"},
                                          std::pair{options.listOutputs && options.eachOutputDir.has_value(),
                                                    "--each-output"},
                                          std::pair{options.listOutputs && options.exact, "--exact"},
                                          std::pair{options.graph, "--graph"},
                                          std::pair{options.eachOutputDir && options.action == Action::Batch,
                                                    "--batch"}}) {
            if (given) {
                return std::string(name) + " does not apply to " + mode;
            }
        }
        // Having no target is right in these modes, so the target count below must not be reached.
        // `--list-outputs --batch` goes on to the batch checks, which refuse --encoding, for
        // example.
        if (options.action != Action::Batch) {
            return std::nullopt;
        }
    }
    if (options.graph) {
        for (const auto& [given, name] :
             {std::pair{options.action == Action::Batch, "--batch"}, std::pair{options.explain, "--explain"}}) {
            if (given) {
                return std::string(name) + " does not apply to --graph";
            }
        }
    }
    if (options.action == Action::Batch) {
        // Each JSON line brings its own texts, and JSON is always UTF-8: only
        // what says how texts are treated applies.
        for (const auto& [given, name] : {std::pair{options.targetText.has_value(), "--target"},
                                          std::pair{options.targetFile.has_value(), "--target-file"},
                                          std::pair{outputsGiven, "--output"},
                                          std::pair{options.encoding.has_value(), "--encoding"}}) {
            if (given) {
                return std::string(name) +
                       " does not apply to --batch: each JSON line holds its own texts, in UTF-8";
            }
        }
        return std::nullopt;
    }
    // Counts the ways of giving a target, not the targets: `--output A --output B` is one way,
    // `--output A --target T` is two.
    const int targets = int{options.targetText.has_value()} + int{options.targetFile.has_value()} +
                        int{outputsGiven};
    if (targets > 1) {
        return std::string("give the target one way: --target, --target-file or --output (as often as needed)");
    }
    if (targets == 0 && !options.graph) {
        return std::string(
            "no target given: use --output NAME, --target TEXT, --target-file FILE, --list-outputs, "
            "--each-output DIR or --graph");
    }
    // The source is "-" unless a file is named, so `--target-file -` on its own is caught here
    // too. An absent target file never equals "-".
    if (options.targetFile == "-" && options.sourceFile == "-") {
        return std::string("standard input cannot hold both the source and the target");
    }
    return std::nullopt;
}

}  // namespace

std::variant<ExtractOptions, UsageError> ParseExtractOptions(const std::vector<std::string>& args) {
    ExtractOptions options;
    std::size_t sourceFiles = 0;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is a source despite its dash, and after "--" so is a name such as "-x". A
        // later source replaces an earlier one; the count is what lets CheckCombination refuse the
        // call.
        if (optionsEnded || arg == "-" || !arg.starts_with('-')) {
            options.sourceFile = arg;
            ++sourceFiles;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Only the first '=' divides: `--target=A=B` gives the name --target and the value A=B.
        // Without one, `equals` is npos and the name is the whole argument.
        const std::size_t equals = arg.find('=');
        const std::string_view name = std::string_view(arg).substr(0, equals);
        const OptionRow* option = FindOption(name);
        if (!option) {
            return UsageError{"unknown option '" + std::string(name) + "'"};
        }
        std::string value;
        if (equals != std::string::npos) {
            if (!option->takesValue) {
                return UsageError{std::string(name) + " takes no value"};
            }
            value = arg.substr(equals + 1);
        } else if (option->takesValue) {
            if (i + 1 == args.size()) {
                return UsageError{std::string(name) + " needs a value"};
            }
            // The next argument is taken whatever it looks like: `--target-file -` works, and
            // `--target --exact` makes "--exact" the target text. Moving `i` on keeps the loop
            // from reading it again.
            value = args[++i];
        }
        if (Error error = option->apply(options, value)) {
            return UsageError{std::move(*error)};
        }
        // Leaves before the combination checks, so `--force --help` gives the help although
        // --force alone is refused. A bad argument before --help is still reported first.
        if (options.action == Action::Help || options.action == Action::Version) {
            return options;
        }
    }
    if (Error error = CheckCombination(options, sourceFiles)) {
        return UsageError{std::move(*error)};
    }
    return options;
}

}  // namespace quillon::cli
