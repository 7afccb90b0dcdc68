#include "engine/control_lines.h"

#include "engine/text_utils.h"
#include "engine/word_search.h"

#include <algorithm>
#include <span>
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

// The run keys of the three header words in the collected list's index;
// kNoKey for a word no element holds.
struct HeaderKeys {
    Key then;
    Key breakWord;
    Key begin;

    explicit HeaderKeys(const IdentifierKeys& keys)
        : then(keys.Find(u"THEN")), breakWord(keys.Find(u"BREAK")), begin(keys.Find(u"BEGIN")) {}
};

bool LastWordIsEnd(std::u16string_view text) { return EdgeWordIs(text, 1, u"END"); }

bool HoldsKey(std::span<const Key> keys, Key key) { return std::find(keys.begin(), keys.end(), key) != keys.end(); }

// A keyword made of identifier characters occurs as a whole word exactly
// where it is a maximal identifier run, so the element's run keys answer
// the three searches.
HeaderFacts HeaderFactsOf(std::u16string_view element, std::span<const Key> runKeys, const HeaderKeys& header) {
    return HeaderFacts{
        .hasThen = HoldsKey(runKeys, header.then),
        .hasBreak = HoldsKey(runKeys, header.breakWord),
        .hasBegin = HoldsKey(runKeys, header.begin),
        .isElse = EqualsUpper(element, u"ELSE"),
        .endsWithEnd = LastWordIsEnd(element),
    };
}

// The facts of `line` + " " + `element`, given those of `line` and `added`,
// those of the element.
HeaderFacts JoinedFacts(const HeaderFacts& line, const HeaderFacts& added, std::u16string_view element) {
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
    const RunIndex runs(collected);
    return JoinControlLines(std::move(collected), lineEnds, runs);
}

StatementList JoinControlLines(StatementList&& collected, std::vector<std::size_t>& lineEnds,
                               const RunIndex& collectedRuns) {
    const HeaderKeys header(collectedRuns.Keys());
    const auto factsOf = [&](std::size_t k) { return HeaderFactsOf(collected[k], collectedRuns.KeysOf(k), header); };
    StatementList lines;
    lines.reserve(collected.size());
    lineEnds.clear();
    lineEnds.reserve(collected.size());
    // Source order runs from the back of the collected list. Each line is
    // measured before it is written, so that it grows at most once.
    for (std::size_t first = collected.size(); first-- > 0;) {
        HeaderFacts facts = factsOf(first);
        std::size_t last = first;
        std::size_t length = collected[first].size();
        while (last > 0 && JoinsOnto(facts, collected[last - 1])) {
            --last;
            facts = JoinedFacts(facts, factsOf(last), collected[last]);
            length += 1 + collected[last].size();
        }
        std::u16string& line = collected[first];
        line.reserve(length);
        for (std::size_t k = first; k-- > last;) {
            line += u' ';
            line += collected[k];
        }
        lines.push_back(std::move(line));
        lineEnds.push_back(collected.size() - last);
        first = last;
    }
    return lines;
}

}  // namespace quillon
