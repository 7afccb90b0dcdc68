#include "engine/indentation.h"

#include "engine/identifier_runs.h"
#include "engine/keyword_semicolons.h"
#include "engine/text_utils.h"
#include "engine/word_search.h"

#include <utility>
#include <vector>

namespace quillon {
namespace {

// Walks the list with the indentation rules and calls `emit(indent, body)`
// for every non-empty element: the tabs before it, and the element trimmed
// with ";" and CR LF, or, for the last element, the element as it stands.
template <typename Emit>
void WalkIndentation(const StatementList& list, Emit&& emit) {
    std::u16string indent;
    std::size_t runCount = 0;
    bool previousHasBegin = false;
    std::u16string body;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::u16string& element = list[i];
        // Begin and End are made of identifier characters: a whole-word
        // occurrence is a maximal run equal to the word.
        bool hasBegin = false;
        bool hasEnd = false;
        ForEachIdentifierRun(element, [&](std::size_t begin, std::size_t length) {
            const std::u16string_view run = std::u16string_view(element).substr(begin, length);
            if (length == 5) {
                hasBegin = hasBegin || EqualsUpper(run, u"BEGIN");
            } else if (length == 3) {
                hasEnd = hasEnd || EqualsUpper(run, u"END");
            }
        });
        if (!EqualsUpper(element, u"END") && (previousHasBegin || hasBegin)) {
            ++runCount;
            if (runCount > 1) {
                indent.push_back(u'\t');
            }
        } else {
            runCount = 0;
        }
        if (!previousHasBegin && hasEnd) {
            runCount = 0;
            if (!indent.empty()) {
                indent.pop_back();
            }
        }
        if (!element.empty()) {
            if (i + 1 == list.size()) {
                emit(std::u16string_view(indent), std::u16string_view(element));
            } else {
                body.assign(TrimSpaces(element));
                body += u";\r\n";
                emit(std::u16string_view(indent), std::u16string_view(body));
            }
        }
        previousHasBegin = hasBegin;
    }
}

}  // namespace

std::u16string IndentStatements(const StatementList& list) {
    std::u16string out;
    WalkIndentation(list, [&](std::u16string_view indent, std::u16string_view body) {
        out += indent;
        out += body;
    });
    return out;
}

// The same text as ToggleKeywordSemicolons(IndentStatements(list), false,
// false), without scanning the indentation, which can be most of the output
// (a tab stays for every open level). No "Then;"-like occurrence can reach
// across an indent: the tabs and the CR LF around a body are no identifier
// characters, and a body ends in ";" CR LF or is the last one, so every
// whole-word verdict inside a body is the same as in the joined text.
std::u16string WriteFormula(const StatementList& list) {
    // The indentation can be far longer than the statements, so the output
    // is sized once, from the indent widths and the finished bodies.
    // The finished bodies one after another, with each line's indent width
    // and where its body ends.
    std::u16string bodies;
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    lines.reserve(list.size());
    std::size_t indentSize = 0;
    WalkIndentation(list, [&](std::u16string_view indent, std::u16string_view body) {
        AppendToggledKeywordSemicolons(bodies, body, false, false);
        lines.emplace_back(indent.size(), bodies.size());
        indentSize += indent.size();
    });
    std::u16string out;
    out.reserve(indentSize + bodies.size());
    std::size_t bodyBegin = 0;
    for (const auto& [indentWidth, bodyEnd] : lines) {
        out.append(indentWidth, u'\t');
        out.append(std::u16string_view(bodies).substr(bodyBegin, bodyEnd - bodyBegin));
        bodyBegin = bodyEnd;
    }
    return out;
}

}  // namespace quillon
