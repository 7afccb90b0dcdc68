#include "engine/conditionals.h"

#include "engine/identifier_runs.h"
#include "engine/text_utils.h"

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

// Answers "where is the next space, CR LF pair or ';' at or after i, and
// what is the smallest end of a whole-word stop word that starts at or after
// i". The look-ahead of the keywords, in text order, asks about positions
// that never decrease, and each answer is kept until a question passes it,
// so the whole phase reads the text a constant number of times, also when it
// is one long line without spaces.
class LookAheadIndex {
public:
    // Also lists the whole-word occurrences of `keyword` in `keywords`.
    LookAheadIndex(std::u16string_view text, std::span<const std::u16string_view> stopWords,
                   std::u16string_view keyword, std::vector<std::size_t>& keywords)
        : text_(text) {
        std::vector<std::u16string> upperWords;
        for (const std::u16string_view word : stopWords) {
            upperWords.push_back(ToUpper(word));
        }
        const std::u16string upperKeyword = ToUpper(keyword);
        // The stop words and the keyword are made of identifier characters
        // only, so their whole-word occurrences (as FindWord finds them) are
        // the maximal identifier runs equal to one.
        ForEachIdentifierRun(text, [&](std::size_t begin, std::size_t length) {
            const std::u16string_view run = text.substr(begin, length);
            if (EqualsUpper(run, upperKeyword)) {
                keywords.push_back(begin);
            }
            for (const std::u16string& word : upperWords) {
                if (length == word.size() && EqualsUpper(run, word)) {
                    stopWords_.push_back({begin, begin + length});
                    break;
                }
            }
        });
        // From the back, the smallest end of the occurrences from each on.
        for (std::size_t k = stopWords_.size(); k-- > 0;) {
            if (k + 1 < stopWords_.size()) {
                stopWords_[k].end = std::min(stopWords_[k].end, stopWords_[k + 1].end);
            }
        }
    }

    std::size_t NextSpace(std::size_t i) {
        return Next(nextSpace_, i, [&](std::size_t k) { return text_[k] == u' '; });
    }
    std::size_t NextCrLf(std::size_t i) {
        return Next(nextCrLf_, i, [&](std::size_t k) { return text_[k] == u'\r' && k + 1 < text_.size() && text_[k + 1] == u'\n'; });
    }
    std::size_t NextSemicolon(std::size_t i) {
        return Next(nextSemicolon_, i, [&](std::size_t k) { return text_[k] == u';'; });
    }
    std::size_t NearestStopWordEnd(std::size_t i) const {
        const auto first = std::partition_point(stopWords_.begin(), stopWords_.end(),
                                                [&](const Occurrence& o) { return o.begin < i; });
        return first == stopWords_.end() ? kNone : first->end;
    }

private:
    struct Occurrence {
        std::size_t begin;
        std::size_t end;  // after the back-to-front pass: the smallest end from here on
    };

    // Where a found position stands, and from where it was searched.
    struct Cursor {
        std::size_t from = 0;
        std::size_t found = 0;
        bool valid = false;
    };

    template <typename Is>
    std::size_t Next(Cursor& cursor, std::size_t i, Is&& is) {
        if (cursor.valid && cursor.from <= i && i <= cursor.found) {
            return cursor.found;
        }
        std::size_t k = i;
        while (k < text_.size() && !is(k)) {
            ++k;
        }
        cursor = Cursor{i, k, true};
        return k;
    }

    std::u16string_view text_;
    std::vector<Occurrence> stopWords_;
    Cursor nextSpace_;
    Cursor nextCrLf_;
    Cursor nextSemicolon_;
};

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
bool LookAheadHoldsStopWord(std::u16string_view text, LookAheadIndex& index, std::size_t after,
                            std::size_t semicolon, std::size_t pendingEnds) {
    std::size_t begin = SkipSpaces(text, after);
    const bool lineBreakUsed = IsCrLfAt(text, begin);
    if (lineBreakUsed) {
        begin = SkipSpaces(text, begin + 2);
    }
    if (begin >= text.size()) {
        return false;
    }
    std::size_t end = index.NextSpace(begin);
    if (!lineBreakUsed) {
        end = std::min(end, index.NextCrLf(begin));
        if (pendingEnds > 0 && semicolon < text.size() && end > semicolon) {
            end = semicolon + 1;
        }
    }
    return index.NearestStopWordEnd(begin) <= end;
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
    // Most formulas lack one of the keywords: FindWord tells that cheaper
    // than the walk over the runs.
    if (FindWord(1, text, phase.keyword) == 0) {
        return plan;
    }
    std::vector<std::size_t> keywords;
    LookAheadIndex index(text, phase.stopWords, phase.keyword, keywords);
    for (const std::size_t p : keywords) {
        const std::size_t after = p + kKeywordLength;
        const std::size_t semicolon = index.NextSemicolon(after);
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
