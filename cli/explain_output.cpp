/*
 * Writes an Explanation for a reader, either as CR LF text to follow the result or as one line of
 * JSON. Both forms walk the result's lines first and the dropped statements second, and take their
 * prose from the engine's English reason wording. The JSON form adds a fixed code per reason,
 * looked up by enumeration value. It sends every text through one shared converter, whose flag
 * decides at the end whether there is an answer at all. Line indexes count from 0 inside and from
 * 1 in the output.
 */
#include "cli/explain_output.h"

#include "cli/json_writer.h"
#include "engine/reason_wording.h"
#include "text/text_codec.h"

#include <nlohmann/json.hpp>

#include <array>
#include <string_view>

namespace quillon::cli {
namespace {

using nlohmann::json;

constexpr std::u16string_view kLinesHeading = u"--- why each line stays ---";
constexpr std::u16string_view kDroppedHeading = u"--- dropped ---";

// The "reason" member in JSON, in the order of the engine's enumerations.
constexpr std::array<std::string_view, 15> kKeptCodes{
    "target",      "needed-by",    "declaration",  "block-header",  "empty-block-kept",
    "unclosed-block", "closes-block", "unmatched-end", "loop-kept",  "do-header",
    "do-statement", "control-line", "keyword-piece", "user-pruned", "collected"};
constexpr std::array<std::string_view, 12> kDroppedCodes{
    "no-name",      "not-used",    "empty-name",     "do-without-statement", "loop-taken-apart", "loop-end",
    "loop-break",   "empty-block", "no-longer-used", "name-never-used",      "no-parameter-used", "no-parameters"};
// Each table must be as long as its last enumerator's value plus one, so a kind added before that
// one without a code stops the build. Two swapped entries would still compile, so the order has to
// be kept by hand.
static_assert(kKeptCodes.size() == static_cast<std::size_t>(KeptBecause::Collected) + 1);
static_assert(kDroppedCodes.size() == static_cast<std::size_t>(DroppedBecause::NoParameters) + 1);

std::u16string Number(std::size_t line) {
    const std::string digits = std::to_string(line + 1);
    return std::u16string(digits.begin(), digits.end());
}

// The 1-based lines a reason points at.
json LineNumbers(const LineReason& r) {
    json numbers = json::array();
    for (const std::uint32_t line : {r.line, r.lastLine}) {
        if (line != kNoLine) {
            numbers.push_back(std::size_t{line} + 1);
        }
    }
    return numbers;
}

// Converts texts for one JSON object. A text that fails becomes an empty string and clears
// `valid`, which no later success sets again, so building goes on and one test at the end is
// enough.
struct JsonText {
    bool valid = true;
    std::string operator()(std::u16string_view text) {
        std::optional<std::string> utf8 = Utf16ToUtf8(text);
        valid = valid && utf8.has_value();
        return utf8.value_or(std::string());
    }
};

}  // namespace

std::u16string ExplanationText(const Explanation& explanation) {
    const ReasonWords& words = EnglishReasonWords();
    std::u16string text;
    // An empty result gets no break, so the heading is then the very first line.
    if (!explanation.result.empty() && !explanation.result.ends_with(u"\r\n")) {
        text += u"\r\n";
    }
    text += kLinesHeading;
    text += u"\r\n";
    for (std::size_t i = 0; i < explanation.lines.size(); ++i) {
        text += Number(i) + u": " + KeptReasonText(explanation, i, words) + u"\r\n";
    }
    text += kDroppedHeading;
    text += u"\r\n";
    for (std::size_t d = 0; d < explanation.dropped.size(); ++d) {
        text += explanation.DroppedText(d);
        text += u"  <- " + DroppedReasonText(explanation, d, words) + u"\r\n";
    }
    return text;
}

std::optional<std::string> ExplanationJson(const Explanation& explanation) {
    const ReasonWords& words = EnglishReasonWords();
    JsonText utf8;
    json lines = json::array();
    for (std::size_t i = 0; i < explanation.lines.size(); ++i) {
        const LineReason& reason = explanation.lines[i].reason;
        json entry{{"text", utf8(explanation.LineText(i))},
                   {"reason", kKeptCodes[static_cast<std::size_t>(reason.kind)]},
                   {"why", utf8(KeptReasonText(explanation, i, words))}};
        if (const std::u16string_view name = ReasonName(explanation, i); !name.empty()) {
            entry["name"] = utf8(name);
        }
        // For a declaration, `other` is an index into `declarations`, and that entry marks a slice
        // of `uses`: firstUse 3 with useCount 2 reads uses[3] and uses[4].
        if (reason.kind == KeptBecause::Declaration) {
            const DeclarationReason& declaration = explanation.declarations[reason.other];
            for (std::uint32_t u = declaration.firstUse; u < declaration.firstUse + declaration.useCount; ++u) {
                const NameUse& use = explanation.uses[u];
                json used{{"name", utf8(explanation.InResult(use.name))}};
                if (use.line != kNoLine) {
                    used["line"] = std::size_t{use.line} + 1;
                }
                // The member is made by the first push_back, so a declaration without uses has no
                // "uses" key.
                entry["uses"].push_back(std::move(used));
            }
        }
        if (json numbers = LineNumbers(reason); !numbers.empty()) {
            entry["lines"] = std::move(numbers);
        }
        lines.push_back(std::move(entry));
    }
    json dropped = json::array();
    for (std::size_t d = 0; d < explanation.dropped.size(); ++d) {
        const DroppedStatement& statement = explanation.dropped[d];
        json entry{{"text", utf8(explanation.DroppedText(d))},
                   {"reason", kDroppedCodes[static_cast<std::size_t>(statement.kind)]},
                   {"why", utf8(DroppedReasonText(explanation, d, words))}};
        if (const std::u16string_view name = DroppedName(explanation, d); !name.empty()) {
            entry["name"] = utf8(name);
        }
        dropped.push_back(std::move(entry));
    }
    const json object{
        {"result", utf8(explanation.result)}, {"lines", std::move(lines)}, {"dropped", std::move(dropped)}};
    // Tested after the result has been converted too, since that is the last text to go through
    // `utf8`.
    if (!utf8.valid) {
        return std::nullopt;
    }
    return JsonDump(object);
}

}  // namespace quillon::cli
