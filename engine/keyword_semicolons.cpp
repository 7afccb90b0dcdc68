#include "engine/keyword_semicolons.h"

namespace quillon {

std::uint8_t detail::NonAsciiKeywordKind(char16_t c) {
    const char16_t upper = UpperChar(c);
    const bool initial = upper == u'T' || upper == u'B' || upper == u'E' || upper == u'D';
    return static_cast<std::uint8_t>((IsIdentifierFast(c) ? kIdentifierChar : 0) |
                                     (initial ? kKeywordInitial : 0));
}

// All keywords in one scan. Taking them one after the other, as the list
// order suggests, gives the same text: an accepted occurrence has a
// non-identifier character on each side, so no other keyword's occurrence
// can touch it, and adding or removing its ';' changes no other verdict.
// Two keywords never match at one place, and no occurrence can start inside
// an accepted one. When removing, the ';' must follow the keyword directly
// and be followed by no identifier character.
std::u16string ToggleKeywordSemicolons(std::u16string_view text, bool add, bool allKeywords) {
    std::u16string out;
    out.reserve(text.size() + (add ? text.size() / 8 : 0));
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
            copied = end + 1;  // past the ';'
        }
    });
    out.append(text.substr(copied));
    return out;
}

}  // namespace quillon
