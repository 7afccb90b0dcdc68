/*
 * Lists output statements as tab-separated text or as one JSON object, and runs the batch that
 * answers JSON lines. In a batch, ParseSourceLine checks a line and yields its source as UTF-16,
 * which is moved to the engine's line-break form, searched for outputs and written as JSON. A line
 * that fails a check gets an error answer instead.
 */
#include "cli/output_listing.h"

#include "cli/batch.h"
#include "cli/json_writer.h"
#include "cli/output_writing.h"
#include "text/text_bridge.h"
#include "text/text_codec.h"

#include <nlohmann/json.hpp>

namespace quillon::cli {
namespace {

using nlohmann::json;

std::string_view BlockKey(BlockKind kind) {
    switch (kind) {
        case BlockKind::If:
            return "IF";
        case BlockKind::Loop:
            return "loop";
        case BlockKind::Begin:
            return "BEGIN";
        case BlockKind::None:
            break;
    }
    return "";
}


}  // namespace

std::string OutputListText(const std::vector<NamedStatement>& outputs) {
    std::string text;
    for (const NamedStatement& output : outputs) {
        text += std::to_string(output.line) + "\t" + Utf8OrQuestionMark(output.name);
        if (output.block != BlockKind::None) {
            text += "\tinside " + Utf8OrQuestionMark(BlockKindText(output.block));
        }
        text += '\n';
    }
    return text;
}

std::string OutputListJson(const std::vector<NamedStatement>& outputs) {
    std::string text = "{\"outputs\":[";
    for (const NamedStatement& output : outputs) {
        // The comma goes before each element but the first, which is told by its address, so the
        // loop must take elements by reference: a copy would never match data().
        text += std::string(&output == outputs.data() ? "" : ",") + "{\"line\":" + std::to_string(output.line) +
                ",\"name\":" + JsonString(Utf8OrQuestionMark(output.name));
        if (output.block != BlockKind::None) {
            text += ",\"block\":" + JsonString(BlockKey(output.block));
        }
        text += '}';
    }
    return text + "]}";
}

std::variant<std::u16string, std::string> ParseSourceLine(std::string_view line) {
    json value;
    try {
        value = json::parse(line);
    } catch (const json::parse_error& error) {
        // parse_error derives from json::exception, so it is caught first to keep the byte
        // position in the message.
        return "not valid JSON at byte " + std::to_string(error.byte);
    } catch (const json::exception&) {
        return std::string("not valid JSON");
    }
    if (!value.is_object()) {
        return std::string("not a JSON object");
    }
    // Runs before the check for a missing source, so {"src":"x"} is answered with the unknown key
    // "src".
    for (const auto& [key, member] : value.items()) {
        if (key != "source") {
            return "unknown key " + JsonString(key) + " (with --list-outputs the only key is \"source\")";
        }
    }
    const auto source = value.find("source");
    if (source == value.end()) {
        return std::string("missing \"source\"");
    }
    if (!source->is_string()) {
        return std::string("\"source\" is not a string");
    }
    std::optional<std::u16string> text = Utf8ToUtf16(source->get_ref<const std::string&>());
    if (!text) {
        return std::string("\"source\" is not valid UTF-8");
    }
    // The position is an index into the UTF-16 text: it counts from 0, and a character beyond
    // U+FFFF takes two places.
    if (const std::optional<std::size_t> control = FirstControlCharacter(*text)) {
        return "\"source\" holds the control character " + CodePointText((*text)[*control]) +
               " at character " + std::to_string(*control);
    }
    return std::move(*text);
}

int RunListBatch(Input& input, std::ostream& out, std::ostream& err) {
    return AnswerBatchLines(input, out, err, [&](std::size_t lineNumber, std::string_view line) {
        auto source = ParseSourceLine(line);
        if (auto* error = std::get_if<std::string>(&source)) {
            WriteErrorLine(out, err, lineNumber, *error);
            return LineAnswer::Failed;
        }
        std::u16string& text = std::get<std::u16string>(source);
        // The survey must be taken first, because the next statement moves the text away.
        const LineBreakSurvey survey = SurveyLineBreaks(text);
        const std::u16string engineText = MoveToEngineText(std::move(text), survey);
        // Each answer is flushed, so a reader gets it before the next line is handled, and a
        // failed flush counts as a failed write.
        return WriteOutput(out, OutputListJson(OutputStatements(engineText)) + "\n") && out.flush()
                   ? LineAnswer::Answered
                   : LineAnswer::CannotWrite;
    });
}

}  // namespace quillon::cli
