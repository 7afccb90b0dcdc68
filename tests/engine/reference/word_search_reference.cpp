/*
 * Finds whole words in text without regard to letter case, and supplies the small string helpers
 * that go with it. FindWord upper-cases copies of the text and the word, looks for plain
 * occurrences, and accepts one only if IsWordChar rejects both neighbours. IsWordChar in turn
 * relies on a table of double-byte characters that is decoded through ICU on first use and then
 * kept.
 */
#include "tests/engine/reference/word_search_reference.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>

#include <bitset>
#include <memory>
#include <stdexcept>

namespace quillon::reference {
namespace {

using CharSet = std::bitset<0x10000>;

std::unique_ptr<const CharSet> DecodeDoubleBytes() {
    auto set = std::make_unique<CharSet>();
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open("windows-936", &status);
    if (U_FAILURE(status)) {
        throw std::runtime_error("ICU has no windows-936 converter");
    }
    // With the stop callback an invalid pair reports an error. ICU's default would put in a
    // substitution character, which would then land in the set.
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
        for (unsigned trail = 0x00; trail <= 0xFF; ++trail) {
            const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            UChar units[4];
            // ICU functions return at once when handed a failed status, so without this one
            // invalid pair would make all later ones fail.
            status = U_ZERO_ERROR;
            ucnv_resetToUnicode(converter);
            const int32_t length = ucnv_toUChars(converter, units, 4, bytes, 2, &status);
            // Both bytes must make one character; a lead byte that stands
            // alone (the euro sign's 0x80) decodes to two.
            if (U_SUCCESS(status) && length == 1) {
                set->set(units[0]);
            }
        }
    }
    ucnv_close(converter);
    return set;
}

}  // namespace

char16_t Upper(char16_t c) {
    const UChar32 upper = u_toupper(c);
    return upper <= 0xFFFF ? static_cast<char16_t>(upper) : c;
}

std::u16string Upper(std::u16string_view text) {
    std::u16string result;
    for (const char16_t c : text) {
        result.push_back(Upper(c));
    }
    return result;
}

bool IsDoubleByte936(char16_t c) {
    // Built once, on the first call; if the converter cannot be opened, the exception reaches the
    // caller and the next call tries again.
    static const std::unique_ptr<const CharSet> set = DecodeDoubleBytes();
    return set->test(c);
}

bool IsWordChar(char16_t c) {
    // Only upper-case letters are listed, so callers must upper-case the character first. The
    // underscore is not a word character, so the word X is found in "MY_X" at position 4.
    const std::u16string_view setText = u"1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ#\"";
    return setText.find(c) != std::u16string_view::npos || IsDoubleByte936(c);
}

std::size_t FindWord(std::size_t start, std::u16string_view text, std::u16string_view word) {
    // 1. The text with one space appended.
    const std::u16string t = std::u16string(text) + u" ";
    // 2. Nothing to find, or nothing to search.
    if (word.empty() || TrimSpaces(t).empty()) {
        return 0;
    }
    // 3. Callers pass at least 1; 0 is read as 1.
    std::size_t p = start == 0 ? 1 : start;
    // Upper maps one 16-bit unit to exactly one, so a position in upperT is the same position in
    // t.
    const std::u16string upperT = Upper(t);
    const std::u16string upperWord = Upper(word);
    while (true) {
        // 4. The first occurrence at or after p, letter case ignored.
        if (p > t.size()) {
            return 0;
        }
        const std::size_t found = upperT.find(upperWord, p - 1);
        if (found == std::u16string::npos) {
            return 0;
        }
        p = found + 1;
        // 5. The neighbours, upper-cased; positions outside t are no
        //    identifier characters.
        const std::size_t right = p + word.size();
        const bool rightIsWord = right <= t.size() && IsWordChar(Upper(t[right - 1]));
        const bool leftIsWord = p > 1 && IsWordChar(Upper(t[p - 2]));
        // 6.
        if (!leftIsWord && !rightIsWord) {
            return p;
        }
        // 7. Resume behind the whole rejected occurrence.
        p = p + word.size();
    }
}

std::u16string EdgeWord(std::u16string_view text, int mode) {
    if (text.empty()) {
        return u"";
    }
    // Mode 1 asks for the last word and any other value for the first. Trailing spaces are dropped
    // here, so "X Begin " still gives "Begin".
    if (mode == 1) {
        std::u16string rest(text);
        while (!rest.empty() && rest.back() == u' ') {
            rest.pop_back();
        }
        const std::size_t space = rest.rfind(u' ');
        return space == std::u16string::npos ? rest : rest.substr(space + 1);
    }
    // Leading spaces are not skipped: a text that starts with a space has an empty first word, so
    // callers trim first where that matters.
    const std::size_t space = text.find(u' ');
    return std::u16string(space == std::u16string_view::npos ? text : text.substr(0, space));
}

std::u16string TrimSpaces(std::u16string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && text[begin] == u' ') {
        ++begin;
    }
    while (end > begin && text[end - 1] == u' ') {
        --end;
    }
    return std::u16string(text.substr(begin, end - begin));
}

std::u16string Decimal(std::size_t n) {
    std::u16string digits;
    // The body runs at least once, so 0 gives "0" and not an empty string. Digits come lowest
    // first and go in at the front: 305 yields 5, 0, 3.
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + n % 10));
        n /= 10;
    } while (n != 0);
    return digits;
}

}  // namespace quillon::reference
