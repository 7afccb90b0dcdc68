/*
 * Turns JSON Lines text into one JSON answer per request. RunBatch cuts the input into lines,
 * ParseBatchLine makes two UTF-16 texts or an error message of each non-blank one, and the
 * engine's result goes back out as UTF-8. A line that fails its checks does not stop the run:
 * AddError puts it in both the output and the error list, and the loop goes on.
 */
#include "app/batch.h"

#include "app/explain_output.h"
#include "app/text_codec.h"
#include "engine/extractor.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace quillon::cli {
namespace {

using nlohmann::json;

// nlohmann's message without its "[json.exception.<kind>.<id>] " tag.
std::string ExceptionText(const json::exception& error) {
    std::string_view text = error.what();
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
    if (const auto colon = text.find(": "); colon != std::string::npos) {
        text.erase(0, colon + 2);
    }
    if (const auto lastRead = text.find("; last read"); lastRead != std::string::npos) {
        // Cuts to the end of the text, so a "; expected ..." part after the quoted input goes too.
        text.erase(lastRead);
    }
    return "not valid JSON at byte " + std::to_string(error.byte) + ": " + text;
}

// The alternative tells the outcome: UTF-16 is the member's value, a plain string is the error
// message.
std::variant<std::u16string, std::string> StringMember(const json& object, const char* name) {
    const std::string quoted = std::string("\"") + name + "\"";
    const auto member = object.find(name);
    if (member == object.end()) {
        return "missing " + quoted;
    }
    if (!member->is_string()) {
        return quoted + " is not a string";
    }
    // The parser has checked the UTF-8 already; this only converts.
    std::optional<std::u16string> text = Utf8ToUtf16(member->get_ref<const std::string&>());
    if (!text) {
        return quoted + " is not valid UTF-8";
    }
    return std::move(*text);
}

// Only U+0020 counts as blank, so a target of one tab or one line break passes.
bool IsBlankTarget(std::u16string_view target) {
    return target.find_first_not_of(u' ') == std::u16string_view::npos;
}

void AddError(BatchOutcome& outcome, std::size_t lineNumber, const std::string& message) {
    std::string error = "line " + std::to_string(lineNumber) + ": " + message;
    // Indent -1 keeps the object on one line, false leaves non-ASCII text unescaped, and the
    // replace handler writes U+FFFD for bad UTF-8 in a message, where the default would throw.
    outcome.output += json{{"error", error}}.dump(-1, ' ', false, json::error_handler_t::replace);
    outcome.output += '\n';
    outcome.errors.push_back(std::move(error));
}

}  // namespace

// The first failed check decides the message, so {} reports only the missing "source". An empty
// source is accepted; a blank target is not.
std::variant<BatchRequest, std::string> ParseBatchLine(std::string_view line) {
    json value;
    try {
        value = json::parse(line);
    } catch (const json::parse_error& error) {
        // parse_error derives from json::exception, so its handler has to come first or the byte
        // position would be lost.
        return ParseErrorText(error);
    } catch (const json::exception& error) {
        // Numbers beyond the range of a double land here.
        return "not valid JSON: " + ExceptionText(error);
    }
    if (!value.is_object()) {
        return std::string("not a JSON object");
    }
    auto source = StringMember(value, "source");
    if (auto* error = std::get_if<std::string>(&source)) {
        return std::move(*error);
    }
    auto target = StringMember(value, "target");
    if (auto* error = std::get_if<std::string>(&target)) {
        return std::move(*error);
    }
    if (IsBlankTarget(std::get<std::u16string>(target))) {
        return std::string("\"target\" is empty or only spaces");
    }
    return BatchRequest{std::move(std::get<std::u16string>(source)),
                        std::move(std::get<std::u16string>(target))};
}

bool IsBlankBatchLine(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

BatchOutcome RunBatch(std::string_view input, bool explain) {
    BatchOutcome outcome;
    std::size_t lineNumber = 0;
    while (!input.empty()) {
        const std::size_t end = input.find('\n');
        std::string_view line = input.substr(0, end);
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
        ++lineNumber;
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (IsBlankBatchLine(line)) {
            continue;
        }
        auto request = ParseBatchLine(line);
        if (auto* error = std::get_if<std::string>(&request)) {
            AddError(outcome, lineNumber, *error);
            continue;
        }
        const auto& [source, target] = std::get<BatchRequest>(request);
        if (explain) {
            const std::optional<std::string> explained = ExplanationJson(ExplainExtraction(source, target));
            if (!explained) {
                AddError(outcome, lineNumber, "the result is not valid Unicode text");
                continue;
            }
            outcome.output += *explained + "\n";
            continue;
        }
        // The conversion is strict: an unpaired surrogate in the result makes this line an error
        // instead of being replaced.
        const std::optional<std::string> result = Utf16ToUtf8(ExtractIndicator(source, target));
        if (!result) {
            AddError(outcome, lineNumber, "the result is not valid Unicode text");
            continue;
        }
        // dump escapes line breaks inside the result, so the answer stays on one line.
        outcome.output += json{{"result", *result}}.dump() + "\n";
    }
    return outcome;
}

}  // namespace quillon::cli
