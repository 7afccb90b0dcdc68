#include "engine/conditionals.h"

#include "engine/identifier_runs.h"
#include "engine/text_utils.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <iterator>
#include <span>
#include <utility>
#include <vector>

// The Then phase wraps a branch by turning its keyword into "Then Begin" and
// the first ';' at or after it into ";END;" CR LF; then the Else phase does
// the same for "Else" on the Then phase's output. Done literally, every wrap
// rebuilds the text. Here both phases decide every branch on the input text
// and the output is written once:
// - The inserted text stands only behind a ';' or in place of a keyword that
//   was accepted as a whole word, so it changes no whole-word verdict: the
//   keywords and stop words of both phases are the whole words of the input,
//   found in one walk.
// - Inside a phase, the search always resumes behind the keyword, and every
//   END insertion still ahead of it sits on one ';' (the first one after the
//   keyword), so all the phase needs to know about its own earlier changes
//   is how many ENDs that ';' has collected so far.
// - What the Else phase sees of the Then phase's changes is where they put a
//   space (behind every wrapped Then) and CR LF pairs (behind the ';' that
//   got END lines); the look-ahead below takes both into account. Nothing
//   else of them matters: they sit right behind a letter or a ';', so the
//   leading spaces of a look-ahead never reach them (except at the end of
//   the text, where nothing but END lines follows), they neither split nor
//   form a CR LF pair of the input, and the first ';' from any keyword on is
//   still an input one (or, without one, the ';' closing the text).
// - All END lines are the same text, so a ';' that collects k of them in the
//   Then phase and m in the Else phase ends up followed by k + m of them.
namespace quillon {
namespace {

// "Then" and "Else" both have four letters; the search resumes behind them.
constexpr std::size_t kKeywordLength = 4;
constexpr std::u16string_view kBlockEnd = u"END;\r\n";

// The phases, in the order they run; phase k stands for bit k below.
struct Phase {
    std::u16string_view replacement;
};

constexpr Phase kPhases[] = {
    {u"Then Begin"},
    {u"Else Begin"},
};
constexpr std::uint8_t kThenPhase = 1;
constexpr std::uint8_t kElsePhase = 2;
constexpr int kNoPhase = -1;

// The words the pass looks for, upper-cased: the keyword of each phase and
// the stop words (a branch whose look-ahead word holds one of a phase's stop
// words stays as it is).
struct SearchedWord {
    std::u16string_view upper;
    int keywordOf;           // the index of a phase, or kNoPhase
    std::uint8_t stopsIn;    // phase bits
};

// Letters only, which UpperCasesTo relies on.
constexpr SearchedWord kSearchedWords[] = {
    {u"THEN", 0, 0},
    {u"ELSE", 1, 0},
    {u"BEGIN", kNoPhase, kThenPhase | kElsePhase},
    {u"BREAK", kNoPhase, kThenPhase | kElsePhase},
    {u"EXIT", kNoPhase, kThenPhase | kElsePhase},
    {u"IF", kNoPhase, kElsePhase},
    {u"FOR", kNoPhase, kElsePhase},
};

// For every ASCII character: which searched words start with it, letter
// case ignored (bit k stands for kSearchedWords[k]).
constexpr auto kStartingWords = [] {
    std::array<std::uint8_t, 0x80> table{};
    for (std::size_t k = 0; k < std::size(kSearchedWords); ++k) {
        const char16_t first = kSearchedWords[k].upper[0];
        table[first] |= static_cast<std::uint8_t>(1u << k);
        table[first + 0x20] |= static_cast<std::uint8_t>(1u << k);
    }
    return table;
}();

std::uint8_t WordsStartingWith(char16_t c) {
    if (c >= 0x80) {
        // A few other letters upper-case to ASCII ones (U+0131 to 'I').
        c = UpperChar(c);
        if (c >= 0x80) {
            return 0;
        }
    }
    return kStartingWords[c];
}

// Whether `c` upper-cases to `upper`, an ASCII capital letter. Clearing
// bit 5 upper-cases an ASCII letter and leaves only the letter and its small
// form equal to `upper`.
bool UpperCasesTo(char16_t c, char16_t upper) {
    return (c & ~0x20) == upper || (c >= 0x80 && UpperChar(c) == upper);
}

// The searched word that occurs as a whole word at `i`, where no identifier
// character stands in front: an index into kSearchedWords, or -1.
int SearchedWordAt(std::u16string_view text, std::size_t i) {
    for (unsigned candidates = WordsStartingWith(text[i]); candidates != 0; candidates &= candidates - 1) {
        const int k = std::countr_zero(candidates);
        const std::u16string_view upper = kSearchedWords[k].upper;
        const std::size_t end = i + upper.size();
        if (end > text.size()) {
            continue;
        }
        // The first letter is known to match.
        std::size_t j = 1;
        while (j < upper.size() && UpperCasesTo(text[i + j], upper[j])) {
            ++j;
        }
        if (j == upper.size() && (end == text.size() || !IsIdentifierFast(text[end]))) {
            return k;
        }
    }
    return -1;
}

struct StopWord {
    std::size_t begin;
    std::size_t end;
    std::uint8_t phases;
};

// The whole-word occurrences of the searched words, in text order.
struct FoundWords {
    // Where each phase's keyword starts.
    std::array<std::vector<std::size_t>, std::size(kPhases)> keywords;
    std::vector<StopWord> stopWords;
};

// The searched words are made of identifier characters only, so their
// whole-word occurrences (as FindWord finds them) are the maximal identifier
// runs equal to one. Only characters that start a searched word, with no
// identifier character in front, are looked at more closely.
FoundWords FindSearchedWords(std::u16string_view text) {
    FoundWords found;
    // Most characters are ASCII ones that start no searched word.
    const auto mayStartWord = [](char16_t c) { return c >= 0x80 || kStartingWords[c] != 0; };
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (true) {
        i = static_cast<std::size_t>(std::find_if(text.begin() + i, text.end(), mayStartWord) - text.begin());
        if (i >= n) {
            break;
        }
        const int k = i > 0 && IsIdentifierFast(text[i - 1]) ? -1 : SearchedWordAt(text, i);
        if (k < 0) {
            ++i;
            continue;
        }
        const SearchedWord& word = kSearchedWords[k];
        if (word.keywordOf != kNoPhase) {
            found.keywords[static_cast<std::size_t>(word.keywordOf)].push_back(i);
        } else {
            found.stopWords.push_back({i, i + word.upper.size(), word.stopsIn});
        }
        // The character behind the word is no identifier character, so no
        // word starts there either.
        i += word.upper.size() + 1;
    }
    return found;
}

// What the phases do to the input: the keywords they replace, and per
// closing ';' (or the end of the text, for branches without one) how many
// END lines go behind it. Both lists are in text order.
struct WrappedKeyword {
    std::size_t at;
    std::u16string_view replacement;
};

struct BlockEnd {
    std::size_t semicolon;
    std::size_t count;
};

struct Plan {
    std::vector<WrappedKeyword> wrappedKeywords;
    std::vector<BlockEnd> blockEnds;
};

// Both plans' changes in one plan; END lines on the same ';' add up.
Plan Merge(Plan a, Plan b) {
    // A plan without wrapped keywords has no END lines either.
    if (a.wrappedKeywords.empty()) {
        return b;
    }
    if (b.wrappedKeywords.empty()) {
        return a;
    }
    Plan merged;
    merged.wrappedKeywords.reserve(a.wrappedKeywords.size() + b.wrappedKeywords.size());
    std::merge(a.wrappedKeywords.begin(), a.wrappedKeywords.end(), b.wrappedKeywords.begin(),
               b.wrappedKeywords.end(), std::back_inserter(merged.wrappedKeywords),
               [](const WrappedKeyword& x, const WrappedKeyword& y) { return x.at < y.at; });
    merged.blockEnds.reserve(a.blockEnds.size() + b.blockEnds.size());
    auto x = a.blockEnds.begin();
    auto y = b.blockEnds.begin();
    while (x != a.blockEnds.end() || y != b.blockEnds.end()) {
        if (y == b.blockEnds.end() || (x != a.blockEnds.end() && x->semicolon < y->semicolon)) {
            merged.blockEnds.push_back(*x++);
        } else if (x == a.blockEnds.end() || y->semicolon < x->semicolon) {
            merged.blockEnds.push_back(*y++);
        } else {
            merged.blockEnds.push_back({x->semicolon, x->count + y->count});
            ++x;
            ++y;
        }
    }
    return merged;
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

std::size_t NextSemicolon(std::u16string_view text, std::size_t i) {
    while (i < text.size() && text[i] != u';') {
        ++i;
    }
    return i;
}

// Judges the look-ahead word behind each keyword of one phase, in text
// order. The look-ahead is the phase's input text from behind the keyword
// on, with its first CR LF read as a space; its word is what lies between
// the leading spaces and the next space. The phase's input is the pass's
// input with the changes of the earlier phases (`earlier`) and the pending
// END lines of the phase itself; positions here are those of the pass's
// input. The words start at positions that never decrease from one keyword
// to the next (a keyword lies behind the previous look-ahead's start), so
// every search below moves forward only, and each answer is kept until a
// question passes it: a phase reads the text a constant number of times,
// also when it is one long line without spaces.
class LookAhead {
public:
    LookAhead(std::u16string_view text, std::span<const StopWord> stopWords, std::uint8_t phase,
              const Plan& earlier)
        : text_(text), stopWords_(stopWords), phase_(phase), earlier_(earlier) {}

    // `pendingSemicolon` is the first ';' from `after` when it already
    // carries END lines of this phase, otherwise kNotFound. Those lines (like
    // those of the earlier phases) hold no stop word; they matter only
    // because their first CR LF ends the word when no earlier one did.
    bool HoldsStopWord(std::size_t after, std::size_t pendingSemicolon) {
        std::size_t begin = SkipSpaces(text_, after);
        const bool lineBreakUsed = IsCrLfAt(text_, begin);
        if (lineBreakUsed) {
            begin = SkipSpaces(text_, begin + 2);
        }
        if (begin >= text_.size()) {
            // Nothing, or only END lines of enclosing branches, follows.
            return false;
        }
        std::size_t end = lineBreakUsed ? NextSpace(begin) : NextSpaceOrCrLf(begin);
        // An earlier phase put a space behind each keyword it wrapped. The
        // "Begin" behind that space never counts: the word would have to
        // start there, right behind the keyword.
        end = std::min(end, EarlierKeywordEnd(begin));
        if (!lineBreakUsed) {
            const std::size_t semicolon = std::min(pendingSemicolon, EarlierBlockEnd(begin));
            if (semicolon < end) {
                end = semicolon + 1;
            }
        }
        return NearestStopWordEnd(begin) <= end;
    }

private:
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

    std::size_t NextSpace(std::size_t i) {
        return Next(nextSpace_, i, [&](std::size_t k) { return text_[k] == u' '; });
    }
    std::size_t NextSpaceOrCrLf(std::size_t i) {
        return Next(nextSpaceOrCrLf_, i, [&](std::size_t k) { return text_[k] == u' ' || IsCrLfAt(text_, k); });
    }

    // The end of the first keyword at or after i that an earlier phase
    // wrapped.
    std::size_t EarlierKeywordEnd(std::size_t i) {
        const auto& keywords = earlier_.wrappedKeywords;
        while (earlierKeyword_ < keywords.size() && keywords[earlierKeyword_].at < i) {
            ++earlierKeyword_;
        }
        return earlierKeyword_ < keywords.size() ? keywords[earlierKeyword_].at + kKeywordLength : kNotFound;
    }

    // The first ';' at or after i that carries END lines of an earlier
    // phase.
    std::size_t EarlierBlockEnd(std::size_t i) {
        const auto& blockEnds = earlier_.blockEnds;
        while (earlierBlockEnd_ < blockEnds.size() && blockEnds[earlierBlockEnd_].semicolon < i) {
            ++earlierBlockEnd_;
        }
        return earlierBlockEnd_ < blockEnds.size() ? blockEnds[earlierBlockEnd_].semicolon : kNotFound;
    }

    // The end of the first stop word of the phase that starts at or after
    // i. The words do not overlap, so it is also the smallest such end.
    std::size_t NearestStopWordEnd(std::size_t i) {
        while (stopWord_ < stopWords_.size() &&
               (stopWords_[stopWord_].begin < i || (stopWords_[stopWord_].phases & phase_) == 0)) {
            ++stopWord_;
        }
        return stopWord_ < stopWords_.size() ? stopWords_[stopWord_].end : kNotFound;
    }

    std::u16string_view text_;
    std::span<const StopWord> stopWords_;
    std::uint8_t phase_;
    const Plan& earlier_;
    Cursor nextSpace_;
    Cursor nextSpaceOrCrLf_;
    std::size_t earlierKeyword_ = 0;
    std::size_t earlierBlockEnd_ = 0;
    std::size_t stopWord_ = 0;
};

Plan PlanPhase(std::u16string_view text, const FoundWords& found, std::size_t phase, const Plan& earlier) {
    Plan plan;
    plan.wrappedKeywords.reserve(found.keywords[phase].size());
    plan.blockEnds.reserve(found.keywords[phase].size());
    LookAhead lookAhead(text, found.stopWords, static_cast<std::uint8_t>(1u << phase), earlier);
    for (const std::size_t keyword : found.keywords[phase]) {
        const std::size_t after = keyword + kKeywordLength;
        // The last wrapped branch's ';' was the first one from behind its
        // keyword; when it lies at or after `after`, it is also the first one
        // from here.
        const bool sharesEnd = !plan.blockEnds.empty() && plan.blockEnds.back().semicolon >= after;
        if (lookAhead.HoldsStopWord(after, sharesEnd ? plan.blockEnds.back().semicolon : kNotFound)) {
            continue;
        }
        plan.wrappedKeywords.push_back({keyword, kPhases[phase].replacement});
        if (sharesEnd) {
            ++plan.blockEnds.back().count;
        } else {
            plan.blockEnds.push_back({NextSemicolon(text, after), 1});
        }
    }
    return plan;
}

// A ';' with k wrapped branches becomes ';' and k END lines. Branches left
// without a ';' are closed at the end of the text, which gets one ';' and
// their END lines, so that nothing of the branch is lost.
std::u16string ApplyPlan(std::u16string_view text, const Plan& plan) {
    std::size_t size = text.size();
    for (const WrappedKeyword& keyword : plan.wrappedKeywords) {
        size += keyword.replacement.size() - kKeywordLength;
    }
    for (const BlockEnd& blockEnd : plan.blockEnds) {
        size += blockEnd.count * kBlockEnd.size() + (blockEnd.semicolon < text.size() ? 0 : 1);
    }
    std::u16string out;
    out.reserve(size);
    std::size_t copied = 0;
    auto copyTo = [&](std::size_t end) {
        out.append(text.substr(copied, end - copied));
        copied = end;
    };
    auto keyword = plan.wrappedKeywords.begin();
    auto blockEnd = plan.blockEnds.begin();
    while (keyword != plan.wrappedKeywords.end() || blockEnd != plan.blockEnds.end()) {
        if (blockEnd == plan.blockEnds.end() ||
            (keyword != plan.wrappedKeywords.end() && keyword->at < blockEnd->semicolon)) {
            copyTo(keyword->at);
            out.append(keyword->replacement);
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

std::u16string WrapConditionals(std::u16string text) {
    const FoundWords found = FindSearchedWords(text);
    Plan done;
    for (std::size_t phase = 0; phase < std::size(kPhases); ++phase) {
        Plan plan = PlanPhase(text, found, phase, done);
        done = Merge(std::move(done), std::move(plan));
    }
    if (done.wrappedKeywords.empty()) {
        return text;
    }
    return ApplyPlan(text, done);
}

}  // namespace quillon
