#include "engine/conditionals.h"

#include "engine/find_word_from.h"

#include <algorithm>
#include <limits>
#include <span>
#include <utility>
#include <vector>

// A phase wraps a branch by turning its keyword into "Then Begin" and the
// first ';' at or after it into ";END;" CR LF. Done literally, every wrap
// rebuilds the text. Here a phase first decides every branch on its input
// text and then writes the output once: the search always resumes behind the
// keyword, and every END insertion still ahead of it sits on one ';' (the
// first one after the keyword), so all the phase needs to know about its own
// earlier changes is how many ENDs that ';' has collected so far. The
// inserted text stands only behind a ';' or in place of a keyword that was
// accepted as a whole word, so it changes no whole-word verdict.
namespace quillon {
namespace {

// "Then" and "Else" both have four letters; the search resumes behind them.
constexpr std::size_t kKeywordLength = 4;
constexpr std::u16string_view kBlockEnd = u"END;\r\n";

constexpr std::u16string_view kThenStopWords[] = {u"BEGIN", u"Break", u"Exit"};
constexpr std::u16string_view kElseStopWords[] = {u"BEGIN", u"Break", u"Exit", u"IF", u"For"};

struct Phase {
    std::u16string_view keyword;
    std::u16string_view replacement;
    // A branch whose look-ahead word holds one of these stays as it is.
    std::span<const std::u16string_view> stopWords;
};

constexpr Phase kPhases[] = {
    {u"Then", u"Then Begin", kThenStopWords},
    {u"Else", u"Else Begin", kElseStopWords},
};

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// Per position i of a phase's input (0 to its length): where the next space,
// CR LF pair and ';' start (the length when there is none), and the smallest
// end of a whole-word stop word that starts at or after i (kNone). With these
// the look-ahead word of every keyword is judged without scanning it, which
// keeps long texts without spaces linear.
struct LookAheadIndex {
    std::vector<std::size_t> nextSpace;
    std::vector<std::size_t> nextCrLf;
    std::vector<std::size_t> nextSemicolon;
    std::vector<std::size_t> nearestStopWordEnd;
};

LookAheadIndex BuildIndex(std::u16string_view text, std::span<const std::u16string_view> stopWords) {
    const std::size_t n = text.size();
    LookAheadIndex index{std::vector<std::size_t>(n + 1, n), std::vector<std::size_t>(n + 1, n),
                         std::vector<std::size_t>(n + 1, n), std::vector<std::size_t>(n + 1, kNone)};
    // The stop words are made of letters only, so an occurrence that starts
    // inside another one is never a whole word: enumerating them behind each
    // other finds every whole-word occurrence.
    for (const std::u16string_view word : stopWords) {
        for (std::size_t p = FindWordFrom(text, 0, word); p != kNotFound;
             p = FindWordFrom(text, p + word.size(), word)) {
            index.nearestStopWordEnd[p] = std::min(index.nearestStopWordEnd[p], p + word.size());
        }
    }
    for (std::size_t i = n; i-- > 0;) {
        index.nextSpace[i] = text[i] == u' ' ? i : index.nextSpace[i + 1];
        index.nextCrLf[i] = text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n' ? i : index.nextCrLf[i + 1];
        index.nextSemicolon[i] = text[i] == u';' ? i : index.nextSemicolon[i + 1];
        index.nearestStopWordEnd[i] = std::min(index.nearestStopWordEnd[i], index.nearestStopWordEnd[i + 1]);
    }
    return index;
}

bool IsCrLfAt(std::u16string_view text, std::size_t i) {
    return i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n';
}

std::size_t SkipSpaces(std::u16string_view text, std::size_t i) {
    while (i < text.size() && text[i] == u' ') {
        ++i;
    }
    return i;
}

// Whether the look-ahead word behind a keyword holds a stop word. The
// look-ahead is the text from `after` on as it stands when the keyword is
// reached, with its first CR LF read as a space; its word is what lies
// between the leading spaces and the next space. That text is the input,
// except that the ';' at `semicolon` (the first one from `after`, or the end
// of the text when there is none) already carries `pendingEnds` END lines
// from enclosing branches. Those lines hold no stop word; they matter only
// because their first CR LF ends the word when no earlier one did.
bool LookAheadHoldsStopWord(std::u16string_view text, const LookAheadIndex& index, std::size_t after,
                            std::size_t semicolon, std::size_t pendingEnds) {
    std::size_t begin = SkipSpaces(text, after);
    const bool lineBreakUsed = IsCrLfAt(text, begin);
    if (lineBreakUsed) {
        begin = SkipSpaces(text, begin + 2);
    }
    if (begin >= text.size()) {
        return false;
    }
    std::size_t end = index.nextSpace[begin];
    if (!lineBreakUsed) {
        end = std::min(end, index.nextCrLf[begin]);
        if (pendingEnds > 0 && semicolon < text.size() && end > semicolon) {
            end = semicolon + 1;
        }
    }
    return index.nearestStopWordEnd[begin] <= end;
}

// What a phase does to its input: the keywords it replaces, and per closing
// ';' (or the end of the text, for branches without one) how many END lines
// go behind it. Both lists are in text order.
struct PhasePlan {
    std::vector<std::size_t> wrappedKeywords;
    std::vector<std::pair<std::size_t, std::size_t>> blockEnds;
};

PhasePlan PlanPhase(std::u16string_view text, const Phase& phase) {
    PhasePlan plan;
    std::size_t p = FindWordFrom(text, 0, phase.keyword);
    if (p == kNotFound) {
        return plan;
    }
    const LookAheadIndex index = BuildIndex(text, phase.stopWords);
    for (; p != kNotFound; p = FindWordFrom(text, p + kKeywordLength, phase.keyword)) {
        const std::size_t after = p + kKeywordLength;
        const std::size_t semicolon = index.nextSemicolon[after];
        const bool sharesEnd = !plan.blockEnds.empty() && plan.blockEnds.back().first == semicolon;
        const std::size_t pendingEnds = sharesEnd ? plan.blockEnds.back().second : 0;
        if (LookAheadHoldsStopWord(text, index, after, semicolon, pendingEnds)) {
            continue;
        }
        plan.wrappedKeywords.push_back(p);
        if (sharesEnd) {
            ++plan.blockEnds.back().second;
        } else {
            plan.blockEnds.emplace_back(semicolon, 1);
        }
    }
    return plan;
}

// A ';' with k wrapped branches becomes ';' and k END lines. Branches left
// without a ';' are closed at the end of the text, which gets one ';' and
// their END lines, so that nothing of the branch is lost.
std::u16string ApplyPlan(std::u16string_view text, const PhasePlan& plan, std::u16string_view replacement) {
    std::size_t endLines = 0;
    for (const auto& [semicolon, count] : plan.blockEnds) {
        endLines += count;
    }
    std::u16string out;
    out.reserve(text.size() + plan.wrappedKeywords.size() * (replacement.size() - kKeywordLength) +
                endLines * kBlockEnd.size() + 1);
    std::size_t copied = 0;
    auto copyTo = [&](std::size_t end) {
        out.append(text.substr(copied, end - copied));
        copied = end;
    };
    auto keyword = plan.wrappedKeywords.begin();
    auto blockEnd = plan.blockEnds.begin();
    while (keyword != plan.wrappedKeywords.end() || blockEnd != plan.blockEnds.end()) {
        if (blockEnd == plan.blockEnds.end() ||
            (keyword != plan.wrappedKeywords.end() && *keyword < blockEnd->first)) {
            copyTo(*keyword);
            out.append(replacement);
            copied += kKeywordLength;
            ++keyword;
            continue;
        }
        const auto [semicolon, count] = *blockEnd++;
        if (semicolon < text.size()) {
            copyTo(semicolon + 1);
        } else {
            copyTo(text.size());
            out += u';';
        }
        for (std::size_t k = 0; k < count; ++k) {
            out.append(kBlockEnd);
        }
    }
    copyTo(text.size());
    return out;
}

}  // namespace

std::u16string WrapConditionals(std::u16string_view text) {
    std::u16string result(text);
    for (const Phase& phase : kPhases) {
        result = ApplyPlan(result, PlanPhase(result, phase), phase.replacement);
    }
    return result;
}

}  // namespace quillon
