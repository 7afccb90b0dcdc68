/*
 * Converts list indices to decimal text and back; DecimalIndex adds only a leading-zero test
 * before handing over to ParseDecimal.
 */
#include "engine/decimal_index.h"

namespace quillon {

std::u16string Decimal(std::size_t index) {
    std::u16string digits;
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + index % 10));
        index /= 10;
    } while (index != 0);
    return digits;
}

LineIndex ParseDecimal(std::u16string_view text) {
    // Eighteen digits stay below 10^18, so the sum below cannot overflow a 64-bit size_t.
    if (text.empty() || text.size() > 18) {
        return std::nullopt;
    }
    std::size_t index = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        index = index * 10 + static_cast<std::size_t>(c - u'0');
    }
    return index;
}

LineIndex DecimalIndex(std::u16string_view text) {
    // A lone "0" passes, since Decimal writes zero that way.
    if (text.size() > 1 && text[0] == u'0') {
        return std::nullopt;
    }
    return ParseDecimal(text);
}

}  // namespace quillon
