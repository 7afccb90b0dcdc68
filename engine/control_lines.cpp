#include "engine/control_lines.h"

#include "engine/identifier_runs.h"
#include "engine/text_utils.h"
#include "engine/word_search.h"

#include <string_view>
#include <utility>

namespace quillon {
namespace {

// What the joining rules ask about the most recent line, as its header
// words (the list passes' line facts come later, on the joined lines). Then, Break and
// Begin are letter-only words, so a whole-word occurrence in "line, space,
// element" is one in the line or one in the element: the facts of a joined
// line follow from those of its two parts, and no line is ever rescanned.
struct HeaderFacts {
    bool hasThen = false;
    bool hasBreak = false;
    bool hasBegin = false;
    bool isElse = false;
    bool endsWithEnd = false;
};

bool LastWordIsEnd(std::u16string_view text) { return EqualsUpper(EdgeWord(text, 1), u"END"); }

// A keyword made of identifier characters occurs as a whole word exactly
// where it is a maximal identifier run, so one walk over the runs answers
// the three searches.
HeaderFacts HeaderFactsOf(std::u16string_view element) {
    HeaderFacts facts{
        .isElse = EqualsUpper(element, u"ELSE"),
        .endsWithEnd = LastWordIsEnd(element),
    };
    ForEachIdentifierRun(element, [&](std::size_t begin, std::size_t length) {
        const std::u16string_view run = element.substr(begin, length);
        if (length == 4) {
            facts.hasThen = facts.hasThen || EqualsUpper(run, u"THEN");
        } else if (length == 5) {
            facts.hasBreak = facts.hasBreak || EqualsUpper(run, u"BREAK");
            facts.hasBegin = facts.hasBegin || EqualsUpper(run, u"BEGIN");
        }
    });
    return facts;
}

// The facts of `line` + " " + `element`, given those of `line`.
HeaderFacts JoinedFacts(const HeaderFacts& line, std::u16string_view element) {
    const HeaderFacts added = HeaderFactsOf(element);
    return HeaderFacts{
        .hasThen = line.hasThen || added.hasThen,
        .hasBreak = line.hasBreak || added.hasBreak,
        .hasBegin = line.hasBegin || added.hasBegin,
        // The joining space keeps the line from ever being exactly ELSE.
        .isElse = false,
        // An element of spaces only leaves the line's last word in place.
        .endsWithEnd = TrimSpaces(element).empty() ? line.endsWithEnd : added.endsWithEnd,
    };
}

bool JoinsOnto(const HeaderFacts& line, std::u16string_view element) {
    return EqualsUpper(element, u"BEGIN") || EqualsUpper(element, u"EXIT") ||
           (EqualsUpper(element, u"BREAK") && line.hasThen) || line.isElse ||
           (EqualsUpper(element, u"END") && line.hasBreak && line.hasBegin && !line.endsWithEnd);
}

}  // namespace

StatementList JoinControlLines(const StatementList& collected) {
    StatementList copy = collected;
    return JoinControlLines(std::move(copy));
}

StatementList JoinControlLines(StatementList&& collected) {
    std::vector<std::size_t> lineEnds;
    return JoinControlLines(std::move(collected), lineEnds);
}

StatementList JoinControlLines(StatementList&& collected, std::vector<std::size_t>& lineEnds) {
    StatementList lines;
    lines.reserve(collected.size());
    lineEnds.clear();
    lineEnds.reserve(collected.size());
    HeaderFacts facts;
    for (std::size_t k = collected.size(); k-- > 0;) {
        std::u16string& element = collected[k];
        if (!lines.empty() && JoinsOnto(facts, element)) {
            facts = JoinedFacts(facts, element);
            lines.back() += u' ';
            lines.back() += element;
            ++lineEnds.back();
        } else {
            facts = HeaderFactsOf(element);
            lines.push_back(std::move(element));
            lineEnds.push_back(collected.size() - k);
        }
    }
    return lines;
}

}  // namespace quillon
