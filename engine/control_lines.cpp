#include "engine/control_lines.h"

#include "engine/text_utils.h"
#include "engine/word_search.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <utility>

namespace quillon {
namespace {

// What the joining rules ask about the most recent line, from its header
// words (the list passes' line facts come later, on the joined lines). Then,
// Break and Begin are letter-only words, so a whole-word occurrence in
// "line, space, element" is one in the line or one in the element: the
// facts of a joined line follow from those of its parts, and no line is
// ever rescanned.
struct HeaderFacts {
    bool hasThen = false;
    bool hasBreak = false;
    bool hasBegin = false;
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

// A keyword made of identifier characters occurs as a whole word exactly
// where it is a maximal identifier run, so the element's run keys answer
// the three searches.
void AddHeaderFacts(HeaderFacts& facts, std::span<const Key> runKeys, const HeaderKeys& header) {
    for (const Key key : runKeys) {
        facts.hasThen = facts.hasThen || key == header.then;
        facts.hasBreak = facts.hasBreak || key == header.breakWord;
        facts.hasBegin = facts.hasBegin || key == header.begin;
    }
}

// The line being joined: collected elements `first` down to `last`, in
// source order. Most elements join by their own text alone (Begin, Exit,
// after a bare Else) or join nothing; only a Break or an End asks about
// the line, so its header facts are gathered when one does, and only over
// the elements not looked at yet.
class JoinedLine {
public:
    JoinedLine(const StatementList& collected, const RunIndex& runs, const HeaderKeys& header, std::size_t first)
        : collected_(collected), runs_(runs), header_(header), first_(first), last_(first), folded_(first + 1),
          isElse_(EqualsUpper(collected[first], u"ELSE")) {}

    std::size_t Last() const { return last_; }

    // Whether the element before the line's last one joins onto the line.
    bool NextJoins() {
        const std::u16string_view element = collected_[last_ - 1];
        if (EqualsUpper(element, u"BEGIN") || EqualsUpper(element, u"EXIT")) {
            return true;
        }
        // The joining space keeps a joined line from ever being exactly ELSE.
        if (isElse_ && last_ == first_) {
            return true;
        }
        if (EqualsUpper(element, u"BREAK")) {
            return Facts().hasThen;
        }
        if (EqualsUpper(element, u"END")) {
            const HeaderFacts& facts = Facts();
            return facts.hasBreak && facts.hasBegin && !EndsWithEnd();
        }
        return false;
    }

    void Join() { --last_; }

private:
    const HeaderFacts& Facts() {
        while (folded_ > last_) {
            --folded_;
            AddHeaderFacts(facts_, runs_.KeysOf(folded_), header_);
        }
        return facts_;
    }

    // The line's last word is that of its last element, unless that element
    // is spaces only (only the target can be), which leaves the word before.
    bool EndsWithEnd() const {
        for (std::size_t k = last_; k < first_; ++k) {
            if (!TrimSpaces(collected_[k]).empty()) {
                return LastWordIsEnd(collected_[k]);
            }
        }
        return LastWordIsEnd(collected_[first_]);
    }

    const StatementList& collected_;
    const RunIndex& runs_;
    const HeaderKeys& header_;
    std::size_t first_;
    std::size_t last_;
    std::size_t folded_;  // the facts hold elements first_ down to folded_
    bool isElse_;
    HeaderFacts facts_;
};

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
    StatementList lines;
    lines.reserve(collected.size());
    lineEnds.clear();
    lineEnds.reserve(collected.size());
    // Source order runs from the back of the collected list. Each line is
    // measured before it is written, so that it grows at most once.
    for (std::size_t first = collected.size(); first-- > 0;) {
        JoinedLine joined(collected, collectedRuns, header, first);
        std::size_t length = collected[first].size();
        while (joined.Last() > 0 && joined.NextJoins()) {
            joined.Join();
            length += 1 + collected[joined.Last()].size();
        }
        const std::size_t last = joined.Last();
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
