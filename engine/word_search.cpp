#include "engine/word_search.h"

#include "engine/folded_search.h"
#include "engine/text_utils.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace quillon {
namespace {

using DoubleByteSet = std::array<std::uint64_t, 0x10000 / 64>;

// Which 16-bit characters code page 936 writes as two bytes. All of them go
// through the converter in one call, unmappable ones replaced by a one-byte
// substitute, and the output offsets tell how many bytes each one took.
// Surrogates (which cannot stand alone) and unmappable characters are left
// out.
std::unique_ptr<const DoubleByteSet> BuildDoubleByteSet() {
    auto set = std::make_unique<DoubleByteSet>();
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open("windows-936", &status);
    if (U_FAILURE(status)) {
        return set;
    }
    ucnv_setSubstChars(converter, "\x1a", 1, &status);
    std::vector<UChar> characters;
    for (std::uint32_t c = 0x80; c < 0x10000; ++c) {
        if (c < 0xD800 || c > 0xDFFF) {
            characters.push_back(static_cast<UChar>(c));
        }
    }
    std::vector<char> bytes(characters.size() * 4);
    std::vector<int32_t> offsets(bytes.size());
    char* target = bytes.data();
    const UChar* source = characters.data();
    ucnv_fromUnicode(converter, &target, bytes.data() + bytes.size(), &source,
                     characters.data() + characters.size(), offsets.data(), true, &status);
    ucnv_close(converter);
    if (U_FAILURE(status)) {
        return set;
    }
    std::vector<std::uint8_t> lengths(characters.size());
    for (std::ptrdiff_t i = 0; i < target - bytes.data(); ++i) {
        if (offsets[i] >= 0) {
            ++lengths[static_cast<std::size_t>(offsets[i])];
        }
    }
    for (std::size_t i = 0; i < characters.size(); ++i) {
        if (lengths[i] == 2) {
            const char16_t c = characters[i];
            (*set)[c >> 6] |= std::uint64_t{1} << (c & 63);
        }
    }
    return set;
}

}  // namespace

const std::uint64_t* detail::DoubleByteBits() {
    static const std::unique_ptr<const DoubleByteSet> set = BuildDoubleByteSet();
    return set->data();
}

namespace {

// Words up to this length are found by comparing at each position whose
// first character matches: for keywords and names that beats the set-up of
// the two-way matcher, and the cost stays linear (times this bound).
constexpr std::size_t kShortWord = 12;

bool IsAllSpaces(std::u16string_view text) {
    return text.find_first_not_of(u' ') == kNotFound;
}

}  // namespace

std::size_t FindWord(std::size_t start, std::u16string_view text, std::u16string_view word) {
    const std::size_t n = text.size();
    const std::size_t m = word.size();
    // A blank text finds nothing. Only a word of spaces could match in one,
    // so the text is checked only then.
    if (m == 0 || (IsAllSpaces(word) && IsAllSpaces(text))) {
        return 0;
    }
    // The text is searched as if one space were appended to it, so that an
    // occurrence at the very end has a right-hand neighbour.
    auto at = [&](std::size_t i) { return i < n ? UpperChar(text[i]) : u' '; };
    auto isWordAt = [&](std::size_t i) { return i < n && IsWordChar(UpperChar(text[i])); };
    std::size_t p = start == 0 ? 0 : start - 1;
    if (p > n || n + 1 - p < m) {
        return 0;
    }
    const std::size_t last = n + 1 - m;  // the last index an occurrence may start at

    auto accept = [&](std::size_t q) { return !(q > 0 && isWordAt(q - 1)) && !isWordAt(q + m); };

    if (m <= kShortWord) {
        char16_t upperWord[kShortWord];
        for (std::size_t k = 0; k < m; ++k) {
            upperWord[k] = UpperChar(word[k]);
        }
        while (p <= last) {
            if (at(p) != upperWord[0]) {
                ++p;
                continue;
            }
            std::size_t k = 1;
            while (k < m && at(p + k) == upperWord[k]) {
                ++k;
            }
            if (k < m) {
                ++p;
                continue;
            }
            if (accept(p)) {
                return p + 1;
            }
            // Resume behind the whole rejected occurrence.
            p += m;
        }
        return 0;
    }

    const FoldedMatcher matcher(word);
    while ((p = matcher.FindIn(at, n + 1, p)) != kNotFound) {
        if (accept(p)) {
            return p + 1;
        }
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

std::optional<std::u16string_view> ShortLastWord(std::u16string_view text, std::size_t longest) {
    const std::u16string_view trimmed = TrimRightSpaces(text);
    const std::size_t reach = std::min(trimmed.size(), longest + 1);
    const std::size_t space = trimmed.substr(trimmed.size() - reach).rfind(u' ');
    if (space != kNotFound) {
        return trimmed.substr(trimmed.size() - reach + space + 1);
    }
    if (trimmed.size() <= longest) {
        return trimmed;
    }
    return std::nullopt;
}

}  // namespace quillon
