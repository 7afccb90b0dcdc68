#include "engine/keyword_semicolons.h"

#include "engine/identifier_runs.h"
#include "engine/text_utils.h"
#include "engine/word_search.h"

#include <array>
#include <cstdint>

namespace quillon {
namespace {

// Processed in this order, each written back in this form. Without
// `allKeywords` the pass stops at End, so End and Break keep their ';'.
constexpr std::array<std::u16string_view, 6> kKeywords = {u"Then", u"Begin", u"Else",
                                                         u"Do",   u"End",   u"Break"};
constexpr std::size_t kKeywordsBeforeEnd = 4;

// Whether a character, upper-cased, is the first letter of some keyword.
// Most of a text (tabs of indentation, names, operators) is passed over
// with this one test.
bool MayStartKeyword(char16_t c) {
    // Bit k stands for the ASCII character 0x40 + k.
    constexpr std::uint64_t kInitials = (std::uint64_t{1} << (u'T' - 0x40)) |
                                        (std::uint64_t{1} << (u'B' - 0x40)) |
                                        (std::uint64_t{1} << (u'E' - 0x40)) |
                                        (std::uint64_t{1} << (u'D' - 0x40)) |
                                        (std::uint64_t{1} << (u't' - 0x40)) |
                                        (std::uint64_t{1} << (u'b' - 0x40)) |
                                        (std::uint64_t{1} << (u'e' - 0x40)) |
                                        (std::uint64_t{1} << (u'd' - 0x40));
    if (c < 0x80) {
        return c >= 0x40 && ((kInitials >> (c - 0x40)) & 1) != 0;
    }
    const char16_t upper = UpperChar(c);
    return upper == u'T' || upper == u'B' || upper == u'E' || upper == u'D';
}

bool IsWordNeighbour(std::u16string_view text, std::size_t i) {
    return i < text.size() && IsIdentifierFast(text[i]);
}

// The length of the searched form of `keyword` (the keyword, and the ';'
// when removing) if it stands at `i` as a whole word, letters compared
// without regard to case; 0 otherwise.
std::size_t MatchAt(std::u16string_view text, std::size_t i, std::u16string_view keyword,
                    bool add) {
    const std::size_t length = keyword.size() + (add ? 0 : 1);
    if (text.size() - i < length) {
        return 0;
    }
    for (std::size_t k = 0; k < keyword.size(); ++k) {
        if (UpperChar(text[i + k]) != UpperChar(keyword[k])) {
            return 0;
        }
    }
    if (!add && text[i + keyword.size()] != u';') {
        return 0;
    }
    if ((i > 0 && IsWordNeighbour(text, i - 1)) || IsWordNeighbour(text, i + length)) {
        return 0;
    }
    return length;
}

}  // namespace

// All keywords in one scan. Taking them one after the other, as the list
// order suggests, gives the same text: an accepted occurrence has a
// non-identifier character on each side, so no other keyword's occurrence
// can touch it, and adding or removing its ';' changes no other verdict.
// Two keywords never match at one place (Begin/Break, Else/End differ early),
// and no occurrence can start inside an accepted one.
std::u16string ToggleKeywordSemicolons(std::u16string_view text, bool add, bool allKeywords) {
    std::u16string out;
    out.reserve(text.size() + (add ? text.size() / 8 : 0));
    AppendToggledKeywordSemicolons(out, text, add, allKeywords);
    return out;
}

void AppendToggledKeywordSemicolons(std::u16string& out, std::u16string_view text, bool add, bool allKeywords) {
    const std::size_t keywordCount = allKeywords ? kKeywords.size() : kKeywordsBeforeEnd;
    std::size_t copied = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!MayStartKeyword(text[i])) {
            ++i;
            continue;
        }
        // A keyword starts a word: inside an identifier nothing matches.
        if (i > 0 && IsIdentifierFast(text[i - 1])) {
            ++i;
            continue;
        }
        const char16_t first = UpperChar(text[i]);
        std::size_t matched = 0;
        std::u16string_view keyword;
        for (std::size_t k = 0; k < keywordCount && matched == 0; ++k) {
            if (kKeywords[k][0] == first) {
                matched = MatchAt(text, i, kKeywords[k], add);
                keyword = kKeywords[k];
            }
        }
        if (matched == 0) {
            ++i;
            continue;
        }
        out.append(text.substr(copied, i - copied));
        out.append(keyword);
        if (add) {
            out += u';';
        }
        i += matched;
        copied = i;
    }
    out.append(text.substr(copied));
}

}  // namespace quillon
