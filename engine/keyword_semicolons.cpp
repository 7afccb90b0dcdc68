#include "engine/keyword_semicolons.h"

namespace quillon {
namespace {

// kBlockKeywords upper-cased, for comparing runs.
constexpr std::array<std::u16string_view, kBlockKeywords.size()> kUpperKeywords = {
    u"THEN", u"BEGIN", u"ELSE", u"DO", u"END", u"BREAK"};

// The index of the keyword that `run` is, among `candidates`.
template <std::size_t N>
std::size_t MatchingKeyword(std::u16string_view run, const std::size_t (&candidates)[N]) {
    for (const std::size_t keyword : candidates) {
        if (EqualsUpper(run, kUpperKeywords[keyword])) {
            return keyword;
        }
    }
    return kNoKeyword;
}

}  // namespace

// Only the keywords of the run's length are compared.
std::size_t BlockKeywordOf(std::u16string_view run) {
    switch (run.size()) {
        case 2:
            return MatchingKeyword(run, {3});
        case 3:
            return MatchingKeyword(run, {4});
        case 4:
            return MatchingKeyword(run, {0, 2});
        case 5:
            return MatchingKeyword(run, {1, 5});
        default:
            return kNoKeyword;
    }
}

// All keywords in one scan. Taking them one after the other, as the list
// order suggests, gives the same text: an accepted occurrence has a
// non-identifier character on each side, so no other keyword's occurrence
// can touch it, and adding or removing its ';' changes no other verdict.
// Two keywords never match at one place, and no occurrence can start inside
// an accepted one.
std::u16string ToggleKeywordSemicolons(std::u16string_view text, bool add, bool allKeywords) {
    std::u16string out;
    out.reserve(text.size() + (add ? text.size() / 8 : 0));
    AppendToggledKeywordSemicolons(out, text, add, allKeywords);
    return out;
}

// When removing, the ';' must follow the keyword directly and be followed by
// no identifier character.
void AppendToggledKeywordSemicolons(std::u16string& out, std::u16string_view text, bool add, bool allKeywords) {
    const std::size_t keywordCount = allKeywords ? kBlockKeywords.size() : kKeywordsBeforeEnd;
    std::size_t copied = 0;
    ForEachBlockKeyword(text, [&](std::size_t begin, std::size_t length, std::size_t keyword) {
        if (keyword >= keywordCount) {
            return;
        }
        const std::size_t end = begin + length;
        if (!add && (end == text.size() || text[end] != u';' ||
                     (end + 1 < text.size() && IsIdentifierFast(text[end + 1])))) {
            return;
        }
        out.append(text.substr(copied, begin - copied));
        out.append(kBlockKeywords[keyword]);
        if (add) {
            out += u';';
            copied = end;
        } else {
            copied = end + 1;
        }
    });
    out.append(text.substr(copied));
}

}  // namespace quillon
