#include "cli/explain_output.h"

#include "cli/json_writer.h"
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
constexpr std::array<std::string_view, 10> kKeptCodes{
    "target",           "needed-by",         "declaration",  "holds-lines",  "closes-block",
    "loop-variable-used", "loop-body", "control-statement", "keyword-like", "user-removed"};
constexpr std::array<std::string_view, 7> kDroppedCodes{
    "no-name", "not-used", "loop-without-body", "no-longer-used", "empty-block", "loop-resolved", "no-parameter-used"};

std::u16string Number(std::size_t line) {
    const std::string digits = std::to_string(line + 1);
    return std::u16string(digits.begin(), digits.end());
}

std::u16string Lines(std::size_t first, std::size_t last) {
    if (first == last) {
        return u"line " + Number(first);
    }
    return u"lines " + Number(first) + u"-" + Number(last);
}

std::u16string Uses(const std::vector<NameUse>& uses) {
    std::u16string text;
    for (const NameUse& use : uses) {
        if (!text.empty()) {
            text += u", ";
        }
        text += use.name + (use.line == kNoLine ? u" unused" : u" used by line " + Number(use.line));
    }
    return text;
}

std::u16string Why(const LineReason& r) {
    switch (r.kind) {
    case KeptBecause::Target:
        return u"the target";
    case KeptBecause::NeededBy:
        return u"defines " + r.name + u", which line " + Number(r.line) + u" uses";
    case KeptBecause::Declaration: {
        std::u16string text = r.name + u" declaration";
        if (r.name == u"VARIABLE") {
            text += u", always kept";
        }
        if (!r.uses.empty()) {
            text += u": " + Uses(r.uses);
        }
        for (const std::u16string& dropped : r.droppedNames) {
            text += u"; " + dropped + u" dropped, nothing uses it";
        }
        return text;
    }
    case KeptBecause::HoldsLines:
        return r.line == kNoLine ? u"block header" : u"block header holding " + Lines(r.line, r.lastLine);
    case KeptBecause::ClosesBlock:
        return r.line == kNoLine ? u"closes a block" : u"closes the block opened on line " + Number(r.line);
    case KeptBecause::LoopVariableUsed:
        return u"loop kept: line " + Number(r.uses.at(0).line) + u" uses its variable " + r.name +
               (r.line == kNoLine ? u"" : u"; holds " + Lines(r.line, r.lastLine));
    case KeptBecause::LoopBody:
        return u"the single statement of the loop on line " + Number(r.line);
    case KeptBecause::ControlStatement:
        return r.line == kNoLine ? u"control statement"
                                 : u"control statement in the block opened on line " + Number(r.line);
    case KeptBecause::KeywordLike:
        return u"its last word " + r.name + u" reads as part of a block keyword, so it is kept like a control line";
    case KeptBecause::UserRemoved:
        return u"defines " + r.name + u"; the line that needed it was removed later";
    }
    return {};
}

std::u16string Why(const DroppedStatement& d) {
    switch (d.kind) {
    case DroppedBecause::NoName:
        return u"no ':', so nothing can use it by name (a call such as a drawing statement)";
    case DroppedBecause::NotUsed:
        return u"defines " + d.name + u", which neither the target nor any later statement uses";
    case DroppedBecause::LoopWithoutBody:
        return u"loop line whose single statement was dropped";
    case DroppedBecause::NoLongerUsed:
        return u"defines " + d.name + u"; the lines that used it were removed";
    case DroppedBecause::EmptyBlock:
        return u"block line whose block holds nothing needed";
    case DroppedBecause::LoopResolved:
        return u"loop construct removed: its body does not use the variable " + d.name;
    case DroppedBecause::NoParameterUsed:
        return u"INPUT declaration none of whose parameters is used";
    }
    return {};
}

// The 1-based lines a reason points at.
json LineNumbers(const LineReason& r) {
    json numbers = json::array();
    for (const std::size_t line : {r.line, r.lastLine}) {
        if (line != kNoLine) {
            numbers.push_back(line + 1);
        }
    }
    return numbers;
}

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
    std::u16string text;
    if (!explanation.result.empty() && !explanation.result.ends_with(u"\r\n")) {
        text += u"\r\n";
    }
    text += kLinesHeading;
    text += u"\r\n";
    for (std::size_t i = 0; i < explanation.lines.size(); ++i) {
        text += Number(i) + u": " + Why(explanation.lines[i].reason) + u"\r\n";
    }
    text += kDroppedHeading;
    text += u"\r\n";
    for (const DroppedStatement& dropped : explanation.dropped) {
        text += dropped.text + u"  <- " + Why(dropped) + u"\r\n";
    }
    return text;
}

std::optional<std::string> ExplanationJson(const Explanation& explanation) {
    JsonText utf8;
    json lines = json::array();
    for (const ExplainedLine& line : explanation.lines) {
        json entry{{"text", utf8(line.text)},
                   {"reason", kKeptCodes[static_cast<std::size_t>(line.reason.kind)]},
                   {"why", utf8(Why(line.reason))}};
        if (!line.reason.name.empty()) {
            entry["name"] = utf8(line.reason.name);
        }
        for (const NameUse& use : line.reason.uses) {
            json used{{"name", utf8(use.name)}};
            if (use.line != kNoLine) {
                used["line"] = use.line + 1;
            }
            entry["uses"].push_back(std::move(used));
        }
        if (json numbers = LineNumbers(line.reason); !numbers.empty()) {
            entry["lines"] = std::move(numbers);
        }
        lines.push_back(std::move(entry));
    }
    json dropped = json::array();
    for (const DroppedStatement& statement : explanation.dropped) {
        json entry{{"text", utf8(statement.text)},
                   {"reason", kDroppedCodes[static_cast<std::size_t>(statement.kind)]},
                   {"why", utf8(Why(statement))}};
        if (!statement.name.empty()) {
            entry["name"] = utf8(statement.name);
        }
        dropped.push_back(std::move(entry));
    }
    const json object{
        {"result", utf8(explanation.result)}, {"lines", std::move(lines)}, {"dropped", std::move(dropped)}};
    if (!utf8.valid) {
        return std::nullopt;
    }
    return JsonDump(object);
}

}  // namespace quillon::cli
