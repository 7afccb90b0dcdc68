/*
 * Turns each line of a statement list into a set of flags, so that the passes can ask about its
 * block words without reading the text again. The words searched anywhere in a line come from one
 * scan of it or, given a run index, from the distinct runs it holds. Both ways end in FactsWith,
 * which adds the tests on the first word, the last word and the whole line. The index must belong
 * to the same list, since its lines are matched by number. The remaining functions carry a closing
 * Do over to the next statement and cut names out of statements.
 */
#include "engine/line_facts.h"

#include "engine/identifier_runs.h"
#include "engine/text_utils.h"
#include "engine/word_search.h"

#include <array>

namespace quillon {

using namespace std::string_view_literals;

namespace {

// Whether `upperWord` stands at `at`, letter case aside.
bool WordAt(std::u16string_view line, std::size_t at, std::u16string_view upperWord) {
    // `at` must not lie past the end of the line: the subtraction is unsigned and would wrap.
    // Search passes only positions inside the line.
    if (line.size() - at < upperWord.size()) {
        return false;
    }
    for (std::size_t k = 0; k < upperWord.size(); ++k) {
        if (UpperChar(line[at + k]) != upperWord[k]) {
            return false;
        }
    }
    return true;
}

struct Holds {
    bool begin = false;
    bool end = false;
    bool breakWord = false;
    bool forEnd = false;
};

// Whether an ASCII character, upper-cased, is the first letter of a
// searched word: every other one is passed over with one look-up.
constexpr auto kAsciiInitials = [] {
    std::array<bool, 0x80> table{};
    for (const char16_t c : std::u16string_view(u"BEFbef")) {
        table[c] = true;
    }
    return table;
}();

// The four searches of the entry tests in one pass over the line.
Holds Search(std::u16string_view line) {
    Holds holds;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // The bound is tested first because the table has 128 entries. Characters beyond it are
        // left to UpperChar and the switch.
        if (line[i] < 0x80 && !kAsciiInitials[line[i]]) {
            continue;
        }
        switch (UpperChar(line[i])) {
        case u'B':
            // A word counts inside a longer one too, and the walk moves on one character at a
            // time: "For_End" sets forEnd at its F and then end at its E.
            holds.begin = holds.begin || WordAt(line, i, u"BEGIN"sv);
            holds.breakWord = holds.breakWord || WordAt(line, i, u"BREAK"sv);
            break;
        case u'E':
            holds.end = holds.end || WordAt(line, i, u"END"sv);
            break;
        case u'F':
            holds.forEnd = holds.forEnd || WordAt(line, i, u"FOR_END"sv);
            break;
        default:
            break;
        }
    }
    return holds;
}

// The searched words inside one identifier run, upper-cased. Begin, End and
// Break are made of identifier characters, so an occurrence in a line lies
// inside one of its maximal runs; For_End reaches across the '_', which is
// none, so a run that ends in FOR only tells that the line may hold it.
struct RunHolds {
    Holds holds;
    bool endsInFor = false;
};

// The run must already be upper-cased, as these searches compare exactly.
RunHolds RunHoldsOf(std::u16string_view upperRun) {
    return RunHolds{
        .holds = {.begin = upperRun.find(u"BEGIN"sv) != kNotFound,
                  .end = upperRun.find(u"END"sv) != kNotFound,
                  .breakWord = upperRun.find(u"BREAK"sv) != kNotFound,
                  .forEnd = false},
        .endsInFor = upperRun.ends_with(u"FOR"sv),
    };
}

LineFacts FactsWith(std::u16string_view line, const Holds& holds) {
    const bool holdsBegin = holds.begin;
    const bool holdsEnd = holds.end;
    LineFacts facts;
    facts.blank = line.empty();
    facts.opener = EdgeWordIs(line, 1, u"BEGIN");
    facts.closer = EqualsUpper(line, u"END");
    facts.endsInDo = EdgeWordIs(line, 1, u"DO");
    facts.elseLine = EdgeWordIs(line, 0, u"ELSE");
    facts.loopLine = EdgeWordIs(line, 0, u"FOR");
    // A line with both words, such as "Begin X End", is neither entry, while a plain "End" is
    // closer and endEntry at once.
    facts.beginEntry = holdsBegin && !holdsEnd;
    facts.endEntry = holdsEnd && !holdsBegin;
    facts.breakEntry = holds.breakWord;
    facts.forEnd = holds.forEnd;
    return facts;
}

}  // namespace

LineFacts FactsOf(std::u16string_view line) { return FactsWith(line, Search(line)); }

std::vector<LineFacts> FactsOfLines(const StatementList& list) {
    std::vector<LineFacts> facts;
    facts.reserve(list.size());
    for (const std::u16string& line : list) {
        facts.push_back(FactsOf(line));
    }
    return facts;
}

std::vector<LineFacts> FactsOfLines(const StatementList& list, const RunIndex& runs) {
    // What each distinct run holds, looked at once however many lines have it.
    std::vector<RunHolds> runHolds;
    runHolds.reserve(runs.KeyCount());
    // Filled in key order, so that runHolds[key] below is the entry of that key.
    for (Key key = 0; key < runs.KeyCount(); ++key) {
        runHolds.push_back(RunHoldsOf(runs.Keys().Upper(key)));
    }
    std::vector<LineFacts> facts;
    facts.reserve(list.size());
    for (std::size_t line = 0; line < list.size(); ++line) {
        Holds holds;
        bool mayHoldForEnd = false;
        for (const Key key : runs.KeysOf(line)) {
            const RunHolds& run = runHolds[key];
            holds.begin = holds.begin || run.holds.begin;
            holds.end = holds.end || run.holds.end;
            holds.breakWord = holds.breakWord || run.holds.breakWord;
            mayHoldForEnd = mayHoldForEnd || run.endsInFor;
        }
        // The keys don't tell what stands next to a run, so the text decides: "FOR I = 1" is
        // searched in vain, while a line whose only run is FORWARD is not searched at all.
        holds.forEnd = mayHoldForEnd && Search(list[line]).forEnd;
        facts.push_back(FactsWith(list[line], holds));
    }
    return facts;
}

std::vector<bool> FollowsDoLine(const std::vector<LineFacts>& facts) {
    std::vector<bool> follows(facts.size());
    bool previousEndsInDo = false;
    for (std::size_t i = 0; i < facts.size(); ++i) {
        // Stored before the line's own flag is taken over, so a line never follows itself. Blank
        // lines pass the flag on: "X Do", "" and "Y" give false, true, true.
        follows[i] = previousEndsInDo;
        if (!facts[i].blank) {
            previousEndsInDo = facts[i].endsInDo;
        }
    }
    return follows;
}

std::vector<bool> FollowsDoLine(const StatementList& list) {
    std::vector<bool> follows(list.size());
    bool previousEndsInDo = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        follows[i] = previousEndsInDo;
        if (!list[i].empty()) {
            previousEndsInDo = EdgeWordIs(list[i], 1, u"DO");
        }
    }
    return follows;
}

// The result is a view into `line` and must not outlive its text. "A [1]: 5" gives "A " with the
// space kept, and a line that starts with ':' gives an empty name, not nothing.
std::optional<std::u16string_view> StatementName(std::u16string_view line) {
    const std::size_t colon = line.find(u':');
    if (colon == kNotFound) {
        return std::nullopt;
    }
    const std::u16string_view name = TrimSpaces(line.substr(0, colon));
    const std::size_t bracket = name.find(u'[');
    return bracket == kNotFound ? name : name.substr(0, bracket);
}

bool IsDeclarationName(std::u16string_view name) {
    return EqualsUpper(name, u"INPUT") || EqualsUpper(name, u"VARIABLE");
}

std::vector<std::u16string_view> VariableNames(std::u16string_view declaration) {
    std::vector<std::u16string_view> names;
    const std::size_t colon = declaration.find(u':');
    if (colon == std::u16string_view::npos) {
        return names;
    }
    // Commas inside a value cut too, but such a piece usually has no ':' and drops out: "VARIABLE:
    // A:MAX(1,2), B[3]:0" is cut into three pieces and gives A and B.
    for (const std::u16string_view piece : SplitAt(declaration.substr(colon + 1), u',')) {
        if (const std::optional<std::u16string_view> name = StatementName(piece); name && !name->empty()) {
            names.push_back(*name);
        }
    }
    return names;
}

}  // namespace quillon
