/*
 * Converts test strings between UTF-16 and UTF-8 through ICU and expands the notation of the
 * examples, where one mark may become two units.
 */
#include "tests/support/u16.h"

#include <unicode/unistr.h>

namespace quillon::test {

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    // `false` says that no terminator need follow; ICU then reads the caller's units in place,
    // without copying them.
    icu::UnicodeString(false, text.data(), static_cast<int32_t>(text.size())).toUTF8String(out);
    return out;
}

std::u16string FromUtf8(std::string_view text) {
    const icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    return std::u16string(unicode.getBuffer(), static_cast<std::size_t>(unicode.length()));
}

std::u16string Expand(std::u16string_view notation) {
    std::u16string out;
    for (const char16_t c : notation) {
        switch (c) {
            case u'↵': out += u"\r\n"; break;
            case u'⇥': out += u'\t'; break;
            case u'␣': out += u' '; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace quillon::test
