/*
 * Answers a batch of requests, one JSON object per input line, with one JSON line of output for
 * each that can be read. AnswerBatchLines owns the loop: it numbers the lines, skips blank ones,
 * hands each other line to a callback and turns the outcomes into an exit code. RunBatch supplies
 * that callback: it parses the line, prepares the case and writes either the result or an error
 * line. Parsing has two routes, a fast one that gives up on anything unusual and a full one that
 * can say what is wrong. The two must agree on what counts as a valid request.
 */
#include "cli/batch.h"

#include "cli/json_reader.h"
#include "cli/json_writer.h"
#include "cli/output_writing.h"
#include "text/text_codec.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace quillon::cli {
namespace {

using nlohmann::json;

// The order matters: ParsePlainBatchLine files its texts by position in this array and unpacks
// them as source, target, output.
constexpr std::array<std::string_view, 3> kKeys{"source", "target", "output"};

// nlohmann's message without its "[json.exception.<kind>.<id>] " tag.
std::string ExceptionText(const json::exception& error) {
    std::string_view text = error.what();
    // Only the first "] " ends the tag; any later one belongs to the message and stays.
    if (const auto tagEnd = text.find("] "); tagEnd != std::string_view::npos) {
        text.remove_prefix(tagEnd + 2);
    }
    return std::string(text);
}

// Also without the "parse error at line 1, column C: " prefix (the byte
// says it better for one line) and without the "; last read: '...'" tail,
// which can hold raw input bytes. The byte counts from 1.
std::string ParseErrorText(const json::parse_error& error) {
    std::string text = ExceptionText(error);
    // With the tag gone, the first ": " is the one that closes the position, so colons further on
    // survive.
    if (const auto colon = text.find(": "); colon != std::string::npos) {
        text.erase(0, colon + 2);
    }
    // Everything from here to the end goes, including an "expected ..." part that may follow the
    // quoted input.
    if (const auto lastRead = text.find("; last read"); lastRead != std::string::npos) {
        text.erase(lastRead);
    }
    return "not valid JSON at byte " + std::to_string(error.byte) + ": " + text;
}

std::string Quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

// A member that must be a string of text: the parser has checked the UTF-8
// already; a control character would hide a statement, as in a file.
std::variant<std::u16string, std::string> StringMember(const json& object, std::string_view name) {
    // The member must exist, as the iterator is used unchecked: callers test with contains() first
    // or build the object themselves.
    const auto member = object.find(name);
    if (!member->is_string()) {
        return Quoted(name) + " is not a string";
    }
    std::optional<std::u16string> text = Utf8ToUtf16(member->get_ref<const std::string&>());
    if (!text) {
        return Quoted(name) + " is not valid UTF-8";
    }
    // The position reported is an index into the UTF-16 text, so it counts from 0, unlike the byte
    // of a parse error.
    if (const std::optional<std::size_t> control = FirstControlCharacter(*text)) {
        return Quoted(name) + " holds the control character " + CodePointText((*text)[*control]) +
               " at character " + std::to_string(*control);
    }
    return std::move(*text);
}

// "output" as a list of names: each a string as StringMember wants it, and
// not blank.
std::variant<std::vector<std::u16string>, std::string> OutputList(const json& list) {
    if (list.empty()) {
        return std::string("\"output\" is an empty list");
    }
    std::vector<std::u16string> names;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string item = "output[" + std::to_string(i) + "]";
        // Wrapping the item in an object of one member lets StringMember do the checks and name
        // the item in its message: a number in second place gives "output[1]" is not a string.
        auto name = StringMember(json{{item, list[i]}}, item);
        if (auto* error = std::get_if<std::string>(&name)) {
            return std::move(*error);
        }
        if (IsBlankTarget(std::get<std::u16string>(name))) {
            return Quoted(item) + " is empty or only spaces";
        }
        names.push_back(std::move(std::get<std::u16string>(name)));
    }
    return names;
}

// The keys of the top-level object that are doubled or unknown, in order.
struct KeyCheck {
    // Holds every top-level key met so far, known or not, so that a repeat is recognised whichever
    // key it is.
    std::vector<std::string> seen;
    std::vector<std::string> doubled;
    std::vector<std::string> unknown;
};

// Keys come straight from the input, so JsonString quotes and escapes them before they go into a
// message.
std::string KeyList(const std::vector<std::string>& keys) {
    std::string list;
    for (const std::string& key : keys) {
        list += (list.empty() ? "" : ", ") + JsonString(key);
    }
    return list;
}

}  // namespace

// The same message goes to both streams: as a JSON object on the output, so the failed line still
// has its answer there, and as plain text for whoever watches the errors.
void WriteErrorLine(std::ostream& out, std::ostream& err, std::size_t lineNumber,
                    const std::string& message) {
    const std::string error = "line " + std::to_string(lineNumber) + ": " + message;
    WriteOutput(out, "{\"error\":" + JsonString(error) + "}\n");
    out.flush();
    err << "quillon-extract: " << error << '\n';
}

// An empty result means "not plainly a request", not "wrong": the caller then runs the full
// parser, which finds the reason. Any doubt must therefore end in nullopt, and whatever is
// accepted here must pass ParseBatchLine's own checks too.
std::optional<BatchRequest> ParsePlainBatchLine(std::string_view line) {
    std::optional<std::vector<TextMember>> members = ReadStringObject(line);
    if (!members) {
        return std::nullopt;
    }
    // Pointers into `members`, null until a key is met; a slot already filled reveals a doubled
    // key.
    std::array<TextMember*, kKeys.size()> texts{};
    for (TextMember& member : *members) {
        const auto key = std::find(kKeys.begin(), kKeys.end(), member.key);
        if (key == kKeys.end() || texts[static_cast<std::size_t>(key - kKeys.begin())]) {
            return std::nullopt;
        }
        texts[static_cast<std::size_t>(key - kKeys.begin())] = &member;
    }
    const auto [source, target, output] = texts;
    // The two comparisons are equal when both or neither of target and output are given, and
    // exactly one is required.
    if (!source || (target != nullptr) == (output != nullptr)) {
        return std::nullopt;
    }
    TextMember& chosen = target ? *target : *output;
    // The reader has seen most texts through already.
    const auto holdsControl = [](const TextMember& member) {
        return member.mayHoldControls && FirstControlCharacter(member.value);
    };
    if (holdsControl(*source) || holdsControl(chosen) || IsBlankTarget(chosen.value)) {
        return std::nullopt;
    }
    TargetChoice choice = target ? TargetChoice(TargetText{std::move(chosen.value)})
                                 : TargetChoice(OutputNames{{std::move(chosen.value)}});
    return BatchRequest{std::move(source->value), std::move(choice)};
}

std::variant<BatchRequest, std::string> ParseBatchLine(std::string_view line) {
    // Lines that are plainly requests, nearly all of them, are read fast; the
    // parser reads every other line and says what is wrong with it.
    if (std::optional<BatchRequest> request = ParsePlainBatchLine(line)) {
        return std::move(*request);
    }
    KeyCheck keys;
    // The parsed object keeps a single value per key, so doubled keys can only be noticed while
    // parsing. Depth 1 means the keys of the outermost object; those of nested objects are
    // ignored. Returning true keeps every value.
    const json::parser_callback_t checkKeys = [&keys](int depth, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::key && depth == 1) {
            std::string key = parsed.get<std::string>();
            if (std::find(keys.seen.begin(), keys.seen.end(), key) != keys.seen.end()) {
                keys.doubled.push_back(key);
            } else if (std::find(kKeys.begin(), kKeys.end(), key) == kKeys.end()) {
                keys.unknown.push_back(key);
            }
            keys.seen.push_back(std::move(key));
        }
        return true;
    };
    json value;
    // parse_error derives from json::exception, so its handler has to come first or the byte
    // position would be lost.
    try {
        value = json::parse(line, checkKeys);
    } catch (const json::parse_error& error) {
        return ParseErrorText(error);
    } catch (const json::exception& error) {
        // Numbers beyond the range of a double land here.
        return "not valid JSON: " + ExceptionText(error);
    }
    // Must precede the key checks: an array or a number has no members and would be reported as
    // missing "source".
    if (!value.is_object()) {
        return std::string("not a JSON object");
    }
    if (!keys.doubled.empty()) {
        return (keys.doubled.size() == 1 ? "key " : "keys ") + KeyList(keys.doubled) + " given twice";
    }
    if (!keys.unknown.empty()) {
        return (keys.unknown.size() == 1 ? "unknown key " : "unknown keys ") + KeyList(keys.unknown) +
               " (the keys are \"source\", and \"target\" or \"output\")";
    }
    if (!value.contains("source")) {
        return std::string("missing \"source\"");
    }
    const bool hasTarget = value.contains("target");
    if (hasTarget == value.contains("output")) {
        return std::string(hasTarget ? "give \"target\" or \"output\", not both"
                                     : "missing \"target\" (or \"output\")");
    }
    auto source = StringMember(value, "source");
    if (auto* error = std::get_if<std::string>(&source)) {
        return std::move(*error);
    }
    // With no target, the check above guarantees that "output" exists, so the lookup adds no
    // member.
    if (!hasTarget && value["output"].is_array()) {
        auto names = OutputList(value["output"]);
        if (auto* error = std::get_if<std::string>(&names)) {
            return std::move(*error);
        }
        return BatchRequest{std::move(std::get<std::u16string>(source)),
                            OutputNames{std::move(std::get<std::vector<std::u16string>>(names))}};
    }
    auto target = StringMember(value, hasTarget ? "target" : "output");
    if (auto* error = std::get_if<std::string>(&target)) {
        return std::move(*error);
    }
    std::u16string& text = std::get<std::u16string>(target);
    if (IsBlankTarget(text)) {
        return std::string(hasTarget ? "\"target\" is empty or only spaces"
                                     : "\"output\" is empty or only spaces");
    }
    TargetChoice choice = hasTarget ? TargetChoice(TargetText{std::move(text)})
                                    : TargetChoice(OutputNames{{std::move(text)}});
    return BatchRequest{std::move(std::get<std::u16string>(source)), std::move(choice)};
}

// An empty line counts as blank too, since the search then finds nothing.
bool IsBlankBatchLine(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

// Returns 0 when every line that was not blank was answered, otherwise 1. A line that fails does
// not stop the batch; an overlong line, a read failure or an output that cannot be written does.
int AnswerBatchLines(Input& input, std::ostream& out, std::ostream& err, const BatchAnswer& answer) {
    LineReader reader(input);
    bool allDone = true;
    std::size_t lineNumber = 0;
    std::string_view line;
    while (true) {
        const LineReader::Status status = reader.Next(line);
        if (status == LineReader::Status::End) {
            break;
        }
        ++lineNumber;
        if (status == LineReader::Status::TooLong) {
            WriteErrorLine(out, err, lineNumber,
                           "longer than " + std::string(kInputLimitText) +
                               ", the most quillon-extract reads; the rest of the input is not read");
            return 1;
        }
        if (status == LineReader::Status::Failed) {
            err << "quillon-extract: " << input.Failure()->message << '\n';
            return 1;
        }
        // Removes the CR of a CR LF ending, one at most.
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (IsBlankBatchLine(line)) {
            continue;
        }
        switch (answer(lineNumber, line)) {
            case LineAnswer::Answered:
                break;
            case LineAnswer::Failed:
                allDone = false;
                break;
            case LineAnswer::CannotWrite:
                err << "quillon-extract: cannot write to standard output\n";
                return 1;
        }
    }
    return allDone ? 0 : 1;
}

int RunBatch(Input& input, bool exact, bool explain, std::ostream& out, std::ostream& err) {
    return AnswerBatchLines(input, out, err, [&](std::size_t lineNumber, std::string_view line) {
        auto request = ParseBatchLine(line);
        if (auto* error = std::get_if<std::string>(&request)) {
            WriteErrorLine(out, err, lineNumber, *error);
            return LineAnswer::Failed;
        }
        BatchRequest& texts = std::get<BatchRequest>(request);
        auto prepared = PrepareCase(std::move(texts.source), texts.choice, exact);
        if (auto* error = std::get_if<std::string>(&prepared)) {
            WriteErrorLine(out, err, lineNumber, *error);
            return LineAnswer::Failed;
        }
        if (explain) {
            // The whole explanation is built before anything is written, so a failure here can
            // still be answered with a clean error line.
            const std::optional<std::string> explained = ExplainedCaseJson(std::get<PreparedCase>(prepared));
            if (!explained) {
                WriteErrorLine(out, err, lineNumber, "the result is not valid Unicode text");
                return LineAnswer::Failed;
            }
            return WriteOutput(out, *explained + "\n") && out.flush() ? LineAnswer::Answered
                                                                      : LineAnswer::CannotWrite;
        }
        // The texts came as valid Unicode, so the result encodes as UTF-8.
        TextEncoder encoder(Encoding::Utf8, false);
        // The JSON string is opened first and the result streamed into it, so a failure midway can
        // no longer become an error line and ends the batch. WriteResult and FinishText report a
        // problem by a value that tests true, hence the negations. The flush delivers each answer
        // before the next line is read.
        const bool written = WriteOutput(out, "{\"result\":\"") &&
                             !WriteResult(out, std::get<PreparedCase>(prepared), encoder,
                                          TextForm::JsonString, false) &&
                             !FinishText(out, encoder) && WriteOutput(out, "\"}\n") && out.flush();
        return written ? LineAnswer::Answered : LineAnswer::CannotWrite;
    });
}

}  // namespace quillon::cli
