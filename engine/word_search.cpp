#include "engine/word_search.h"

#include "engine/folded_search.h"
#include "engine/text_utils.h"

#include <unicode/ucnv.h>

#include <bitset>
#include <memory>

namespace quillon {
namespace {

using CharSet = std::bitset<0x10000>;

// Which 16-bit characters code page 936 writes as two bytes. Surrogates and
// characters the code page cannot encode are left out.
std::unique_ptr<const CharSet> BuildDoubleByteSet() {
    auto set = std::make_unique<CharSet>();
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open("windows-936", &status);
    if (U_FAILURE(status)) {
        return set;
    }
    ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                          &status);
    for (std::size_t c = 0x80; c < set->size(); ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) {
            continue;
        }
        const UChar unit = static_cast<UChar>(c);
        char bytes[8];
        status = U_ZERO_ERROR;
        ucnv_resetFromUnicode(converter);
        const int32_t length = ucnv_fromUChars(converter, bytes, sizeof bytes, &unit, 1, &status);
        if (U_SUCCESS(status) && length == 2) {
            set->set(c);
        }
    }
    ucnv_close(converter);
    return set;
}

std::unique_ptr<const CharSet> BuildWordCharSet() {
    auto set = std::make_unique<CharSet>(*BuildDoubleByteSet());
    for (char16_t c : std::u16string_view(u"1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ#\"")) {
        set->set(c);
    }
    return set;
}

const CharSet& WordChars() {
    static const std::unique_ptr<const CharSet> set = BuildWordCharSet();
    return *set;
}

}  // namespace

bool IsWordChar(char16_t c) { return WordChars().test(c); }

std::size_t FindWord(std::size_t start, std::u16string_view text, std::u16string_view word) {
    const std::size_t n = text.size();
    const std::size_t m = word.size();
    if (m == 0 || text.find_first_not_of(u' ') == kNotFound) {
        return 0;
    }
    // The text is searched as if one space were appended to it, so that an
    // occurrence at the very end has a right-hand neighbour.
    auto at = [&](std::size_t i) { return i < n ? UpperChar(text[i]) : u' '; };
    const FoldedMatcher matcher(word);
    std::size_t p = start == 0 ? 0 : start - 1;
    while ((p = matcher.FindIn(at, n + 1, p)) != kNotFound) {
        // The appended space (index n) and anything behind it are no
        // identifier characters.
        const bool leftIsWord = p > 0 && IsWordChar(at(p - 1));
        const bool rightIsWord = p + m < n && IsWordChar(at(p + m));
        if (!leftIsWord && !rightIsWord) {
            return p + 1;
        }
        // Resume behind the whole rejected occurrence.
        p += m;
    }
    return 0;
}

std::u16string_view EdgeWord(std::u16string_view text, int mode) {
    if (mode == 1) {
        const std::u16string_view trimmed = TrimRightSpaces(text);
        const std::size_t space = trimmed.rfind(u' ');
        return space == kNotFound ? trimmed : trimmed.substr(space + 1);
    }
    const std::size_t space = text.find(u' ');
    return space == kNotFound ? text : text.substr(0, space);
}

}  // namespace quillon
