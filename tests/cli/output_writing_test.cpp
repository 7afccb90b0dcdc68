#include "cli/output_writing.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unicode/ucnv.h>
#include <unicode/uset.h>

#include <sstream>

namespace quillon::cli {
namespace {

struct Written {
    std::optional<std::string> error;
    std::string bytes;
};

Written Write(std::u16string_view text, std::optional<LineBreak> style, Encoding encoding, TextForm form,
              bool byteOrderMark = false) {
    std::ostringstream out;
    TextEncoder encoder(encoding, byteOrderMark);
    std::optional<WriteError> error = WriteText(out, text, style, encoder, form);
    if (!error) {
        error = FinishText(out, encoder);
    }
    return {error ? std::optional(error->message) : std::nullopt, out.str()};
}

// The reference: the bridge's conversion of the whole text (none to CR LF:
// text from the engine has no other breaks), then ICU's encoding, or
// nlohmann's writing of the JSON string.
std::string Expected(std::u16string_view text, std::optional<LineBreak> style, Encoding encoding, TextForm form) {
    const std::u16string converted =
        style && *style != LineBreak::CrLf ? WithLineBreaks(text, *style) : std::u16string(text);
    const std::string bytes = std::get<std::string>(EncodeText(converted, encoding));
    if (form == TextForm::Plain) {
        return bytes;
    }
    const std::string quoted = nlohmann::json(bytes).dump();
    return quoted.substr(1, quoted.size() - 2);
}

struct Way {
    TextForm form;
    Encoding encoding;
    const char* icuName;
};
constexpr Way kWays[] = {
    {TextForm::Plain, Encoding::Utf8, "UTF-8"},
    {TextForm::Plain, Encoding::Gbk, "windows-936"},
    {TextForm::Plain, Encoding::Utf16Le, "UTF-16LE"},
    {TextForm::JsonString, Encoding::Utf8, "UTF-8"},
};

// Every character the encoding has, each followed by one of a turn of
// pieces: ASCII runs of every length, runs of tabs, every kind of line
// break, characters JSON escapes, so that every unit meets every lane of
// the blocks, the ends of runs and the ends of the 8,192-unit pieces.
std::u16string EveryCharacter(const char* icuName, bool separators) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* const converter = ucnv_open(icuName, &status);
    USet* const has = uset_openEmpty();
    ucnv_getUnicodeSet(converter, has, UCNV_ROUNDTRIP_SET, &status);
    EXPECT_TRUE(U_SUCCESS(status));
    const std::u16string between[] = {u"", u"abc", u"\r\n", u"\t\t\t\t\t", u"\n", u"abcdefghijklmnopqrstu", u"\r",
                                      separators ? u"\"\\\u2028" : u"\"\\", u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnop",
                                      u"\r\n\r\n\t", u"\x01\x1f", separators ? u"\u2029\r\r\n\n" : u"\r\r\n\n"};
    std::u16string text;
    std::size_t turn = 0;
    for (char32_t c = 0; c <= 0x10FFFF; c += c < 0xFFFF ? 1 : 0x3FF - 7) {
        if (!uset_contains(has, static_cast<UChar32>(c))) {
            continue;
        }
        if (c > 0xFFFF) {
            text += static_cast<char16_t>(0xD7C0 + (c >> 10));
            text += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
        } else {
            text += static_cast<char16_t>(c);
        }
        text += between[turn++ % std::size(between)];
    }
    uset_close(has);
    ucnv_close(converter);
    return text;
}

TEST(WriteText, WritesEveryCharacterAsTheBridgeAndIcuOrNlohmannDo) {
    for (const Way& way : kWays) {
        SCOPED_TRACE(std::string(way.icuName) + (way.form == TextForm::JsonString ? " JSON" : ""));
        // Code page 936 has no line or paragraph separator.
        const std::u16string text = EveryCharacter(way.icuName, way.encoding != Encoding::Gbk);
        for (const std::optional<LineBreak> style :
             {std::optional<LineBreak>(), std::optional(LineBreak::CrLf), std::optional(LineBreak::Lf),
              std::optional(LineBreak::Cr)}) {
            SCOPED_TRACE(style ? std::string(LineBreakText(*style).size(), 'x') + std::to_string(int(*style)) : "none");
            const Written written = Write(text, style, way.encoding, way.form);
            ASSERT_EQ(written.error, std::nullopt);
            EXPECT_TRUE(written.bytes == Expected(text, style, way.encoding, way.form));
        }
    }
}

TEST(WriteText, StopsAtThePieceThatHoldsACharacterWithoutAForm) {
    // The pieces before it are written, nothing of the piece that holds
    // it; a lead surrogate at the very end is found when the text ends.
    const std::u16string before(10000, u'A');
    const struct {
        std::u16string text;
        Encoding encoding;
        std::string error;
        std::size_t written;
    } cases[] = {
        {u"A:=1;\r\n\t\tB\xD800\r\nC", Encoding::Utf8, "U+D800 has no UTF-8 form", 8192},
        {u"A:=1;\r\n\t\tB\xDC00\tC", Encoding::Utf8, "U+DC00 has no UTF-8 form", 8192},
        {u"A\xD83D\r\n", Encoding::Utf8, "U+D83D has no UTF-8 form", 8192},
        {u"A:=1;\r\nB:'한';\r\n", Encoding::Gbk, "U+D55C has no GBK form", 8192},
        {u"\xD83D", Encoding::Utf8, "U+D83D has no UTF-8 form", 10000},
    };
    for (const auto& c : cases) {
        for (const TextForm form : {TextForm::Plain, TextForm::JsonString}) {
            if (form == TextForm::JsonString && c.encoding != Encoding::Utf8) {
                continue;
            }
            for (const std::optional<LineBreak> style : {std::optional<LineBreak>(), std::optional(LineBreak::Lf)}) {
                SCOPED_TRACE(testing::PrintToString(c.text));
                const Written written = Write(before + c.text, style, c.encoding, form);
                EXPECT_EQ(written.error, c.error);
                EXPECT_TRUE(written.bytes == std::string(c.written, 'A')) << written.bytes.size() << " bytes";
            }
        }
    }
}

TEST(WriteText, PutsTheByteOrderMarkFirst) {
    const std::u16string text = u"A:=1;\r\nB:=A;";
    EXPECT_EQ(Write(text, LineBreak::Lf, Encoding::Utf8, TextForm::Plain, true).bytes, "\xEF\xBB\xBF" "A:=1;\nB:=A;");
    EXPECT_EQ(Write(text, std::nullopt, Encoding::Utf16Le, TextForm::Plain, true).bytes,
              std::string("\xFF\xFE" "A\0:\0=\0" "1\0;\0\r\0\n\0B\0:\0=\0A\0;\0", 26));
}

}  // namespace
}  // namespace quillon::cli
