#include "text/text_codec.h"

#include <gtest/gtest.h>

namespace quillon::cli {
namespace {

// 均线 in code page 936.
constexpr std::string_view kJunXianGbk = "\xBE\xF9\xCF\xDF";
constexpr std::string_view kBom = "\xEF\xBB\xBF";

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::optional<Encoding> forced;
    std::u16string text;
    Encoding encoding;
    bool byteOrderMark;
};

TEST(DecodeText, DetectsOrObeysTheEncoding) {
    const DecodeCase cases[] = {
        {"empty", "", std::nullopt, u"", Encoding::Utf8, false},
        {"ascii is utf-8", "A:=1;\r\n", std::nullopt, u"A:=1;\r\n", Encoding::Utf8, false},
        {"chinese utf-8", "均线:=1;", std::nullopt, u"均线:=1;", Encoding::Utf8, false},
        {"outside the BMP", "X:'😀';", std::nullopt, u"X:'😀';", Encoding::Utf8, false},
        {"invalid utf-8 is gbk", std::string(kJunXianGbk) + ":=1;", std::nullopt, u"均线:=1;",
         Encoding::Gbk, false},
        {"single-byte euro of 936", "A:'\x80';", std::nullopt, u"A:'€';", Encoding::Gbk, false},
        {"bom is taken off", std::string(kBom) + "A:=1;", std::nullopt, u"A:=1;", Encoding::Utf8,
         true},
        {"bom alone", std::string(kBom), std::nullopt, u"", Encoding::Utf8, true},
        {"bom under forced utf-8", std::string(kBom) + "A", Encoding::Utf8, u"A", Encoding::Utf8,
         true},
        {"a later U+FEFF is text", "A\xEF\xBB\xBF", std::nullopt, u"A\uFEFF", Encoding::Utf8, false},
        {"forced gbk on ascii", "A:=1;", Encoding::Gbk, u"A:=1;", Encoding::Gbk, false},
        {"forced gbk", std::string(kJunXianGbk), Encoding::Gbk, u"均线", Encoding::Gbk, false},
        {"utf-16le with its mark", std::string("\xFF\xFE" "A\0:\0\x47\x57\n\0", 10), std::nullopt,
         u"A:均\n", Encoding::Utf16Le, true},
        {"utf-16be with its mark", std::string("\xFE\xFF\0A\0:\x57\x47\0\n", 10), std::nullopt,
         u"A:均\n", Encoding::Utf16Be, true},
        {"utf-16 outside the BMP", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), std::nullopt,
         u"😀", Encoding::Utf16Le, true},
        {"tab, CR and LF are text", "A\t:\r\n=\r1\n", std::nullopt, u"A\t:\r\n=\r1\n",
         Encoding::Utf8, false},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = DecodeText(c.bytes, c.forced);
        ASSERT_TRUE(std::holds_alternative<DecodedText>(decoded))
            << std::get<CodecError>(decoded).message;
        const auto& text = std::get<DecodedText>(decoded);
        EXPECT_EQ(text.text, c.text);
        EXPECT_EQ(text.encoding, c.encoding);
        EXPECT_EQ(text.byteOrderMark, c.byteOrderMark);
    }
}

struct DecodeErrorCase {
    std::string bytes;
    std::optional<Encoding> forced;
    std::string message;
};

TEST(DecodeText, ReportsTheFirstByteThatDoesNotDecode) {
    const DecodeErrorCase cases[] = {
        {"AB" + std::string(kJunXianGbk), Encoding::Utf8, "is not valid UTF-8 at byte offset 2"},
        {"\xC0\x80", Encoding::Utf8, "is not valid UTF-8 at byte offset 0"},        // overlong
        {"A\xED\xA0\x80", Encoding::Utf8, "is not valid UTF-8 at byte offset 1"},   // surrogate
        {"A\xE5\x9D", Encoding::Utf8, "is not valid UTF-8 at byte offset 1"},       // cut short
        {"AB\x81 C", Encoding::Gbk, "is not valid GBK at byte offset 2"},          // bad trail byte
        {"AB\x81", Encoding::Gbk, "is not valid GBK at byte offset 2"},             // lone lead byte
        {"A\xFF\x81\x7F", std::nullopt,
         "is neither valid UTF-8 (byte offset 1) nor valid GBK (byte offset 2)"},
        {std::string(kBom) + "A" + std::string(kJunXianGbk), std::nullopt,
         "is not valid UTF-8 at byte offset 4 (it starts with a UTF-8 byte order mark)"},
        {std::string(kBom) + "A", Encoding::Gbk,
         "starts with a UTF-8 byte order mark, but --encoding says GBK"},
        {std::string("\xFF\xFE" "A\0B", 5), std::nullopt,
         "is not valid UTF-16LE at byte offset 4 (it starts with a UTF-16LE byte order mark)"},
        {std::string("\xFF\xFE" "A\0\x00\xDC", 6), std::nullopt,
         "is not valid UTF-16LE at byte offset 4 (it starts with a UTF-16LE byte order mark)"},
        {std::string("A\0:\0=\0\x31\0", 8), std::nullopt,
         "looks like UTF-16LE without a byte order mark (a NUL byte at byte offset 1); save it as "
         "UTF-8, or as UTF-16 with a byte order mark"},
        {std::string("\0A\0:\0=\0\x31", 8), Encoding::Utf8,
         "looks like UTF-16BE without a byte order mark (a NUL byte at byte offset 0); save it as "
         "UTF-8, or as UTF-16 with a byte order mark"},
        {std::string("A:=1;\0B:=A;", 11), std::nullopt,
         "holds a NUL byte at byte offset 5, so it is not a text file"},
        {"均线\x1B:=1;", std::nullopt,
         "holds the control character U+001B at byte offset 6, so it is not a text file"},
        {std::string(kJunXianGbk) + "\x7F", std::nullopt,
         "holds the control character U+007F at byte offset 4, so it is not a text file"},
        {"A\xC2\x85", Encoding::Utf8,
         "holds the control character U+0085 at byte offset 1, so it is not a text file"},
        {std::string("\xFE\xFF\0A\0\x01", 6), std::nullopt,
         "holds the control character U+0001 at byte offset 4, so it is not a text file"},
    };
    for (const DecodeErrorCase& c : cases) {
        SCOPED_TRACE(c.message);
        const auto decoded = DecodeText(c.bytes, c.forced);
        ASSERT_TRUE(std::holds_alternative<CodecError>(decoded));
        EXPECT_EQ(std::get<CodecError>(decoded).message, c.message);
    }
}

TEST(EncodeText, WritesBytesAndTheByteOrderMark) {
    EXPECT_EQ(std::get<std::string>(EncodeText(u"均线:=1;", Encoding::Gbk)),
              std::string(kJunXianGbk) + ":=1;");
    EXPECT_EQ(std::get<std::string>(EncodeText(u"€", Encoding::Gbk)), "\x80");
    EXPECT_EQ(std::get<std::string>(EncodeText(u"A", Encoding::Utf8, true)), std::string(kBom) + "A");
    EXPECT_EQ(std::get<std::string>(EncodeText(u"A", Encoding::Gbk, true)), "A");
    EXPECT_EQ(std::get<std::string>(EncodeText(u"", Encoding::Utf8)), "");
}

TEST(EncodeText, RoundTripsLongTextsInBothEncodings) {
    std::u16string text;
    while (text.size() < 200000) {
        text += u"均线:=MA(CLOSE,5);\r\n";
    }
    for (const Encoding encoding : {Encoding::Utf8, Encoding::Gbk}) {
        const auto bytes = EncodeText(text, encoding);
        ASSERT_TRUE(std::holds_alternative<std::string>(bytes));
        const auto back = DecodeText(std::get<std::string>(bytes), encoding);
        ASSERT_TRUE(std::holds_alternative<DecodedText>(back));
        EXPECT_EQ(std::get<DecodedText>(back).text, text);
    }
}

TEST(EncodeText, NamesTheCharacterThatHasNoForm) {
    const struct {
        std::u16string text;
        Encoding encoding;
        std::string message;
    } cases[] = {
        {u"A\r\nB😀", Encoding::Gbk, "U+1F600 on line 2 has no GBK form"},
        {u"한", Encoding::Gbk, "U+D55C on line 1 has no GBK form"},
        {u"A\r\n\r\nB\xD800", Encoding::Utf8, "U+D800 on line 3 has no UTF-8 form"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const auto encoded = EncodeText(c.text, c.encoding);
        ASSERT_TRUE(std::holds_alternative<CodecError>(encoded));
        EXPECT_EQ(std::get<CodecError>(encoded).message, c.message);
    }
}

TEST(TextEncoder, EncodesPieceByPieceAsTheWholeText) {
    // The split falls inside a surrogate pair, and the mark comes once.
    const std::u16string text = u"均线:'😀';\r\n";
    for (const Encoding encoding : {Encoding::Utf8, Encoding::Utf16Le, Encoding::Utf16Be}) {
        SCOPED_TRACE(std::string(EncodingName(encoding)));
        TextEncoder encoder(encoding, true);
        std::string pieces;
        ASSERT_FALSE(encoder.Encode(std::u16string_view(text).substr(0, 5), false, pieces));
        ASSERT_FALSE(encoder.Encode(std::u16string_view(text).substr(5), false, pieces));
        ASSERT_FALSE(encoder.Encode({}, true, pieces));
        EXPECT_EQ(pieces, std::get<std::string>(EncodeText(text, encoding, true)));
    }
    // A long text in odd pieces, so that the pieces and the eight-unit
    // steps over ASCII fall everywhere: the same bytes as ICU's.
    std::u16string longText;
    for (int i = 0; i < 300; ++i) {
        longText += u"\tABCDEFG均线😀;\r\n\u00e9";
    }
    for (const std::size_t pieceSize : {std::size_t{1}, std::size_t{7}, std::size_t{13}, std::size_t{4096}}) {
        SCOPED_TRACE(pieceSize);
        TextEncoder encoder(Encoding::Utf8, false);
        std::string pieces;
        for (std::size_t at = 0; at < longText.size(); at += pieceSize) {
            ASSERT_FALSE(encoder.Encode(std::u16string_view(longText).substr(at, pieceSize), false, pieces));
        }
        ASSERT_FALSE(encoder.Encode({}, true, pieces));
        EXPECT_TRUE(pieces == std::get<std::string>(EncodeText(longText, Encoding::Utf8)));
    }
    for (const std::u16string& broken : {std::u16string(u"ABCDEFGHIJ\xD800"), std::u16string(u"AB\xDC00" u"CD")}) {
        TextEncoder encoder(Encoding::Utf8, false);
        std::string bytes;
        const auto error = encoder.Encode(broken, true, bytes);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message, CodePointText(broken.find(u'\xD800') != std::u16string::npos ? 0xD800 : 0xDC00) +
                                      " has no UTF-8 form");
    }

    TextEncoder gbk(Encoding::Gbk, false);
    std::string bytes;
    const auto error = gbk.Encode(u"A한", true, bytes);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "U+D55C has no GBK form");
}

TEST(ParseEncodingName, KnowsTheTwoEncodingsAndTheirAliases) {
    EXPECT_EQ(ParseEncodingName("utf-8"), Encoding::Utf8);
    EXPECT_EQ(ParseEncodingName("UTF8"), Encoding::Utf8);
    EXPECT_EQ(ParseEncodingName("gbk"), Encoding::Gbk);
    EXPECT_EQ(ParseEncodingName("CP936"), Encoding::Gbk);
    EXPECT_EQ(ParseEncodingName("latin1"), std::nullopt);
    EXPECT_EQ(ParseEncodingName(""), std::nullopt);
}

TEST(StrictUtf8, KeepsALeadingByteOrderMarkAndRejectsBrokenText) {
    EXPECT_EQ(Utf8ToUtf16("\xEF\xBB\xBF" "A"), std::u16string(u"\uFEFFA"));
    EXPECT_EQ(Utf8ToUtf16("\xFF"), std::nullopt);
    EXPECT_EQ(Utf16ToUtf8(u"均"), std::string("均"));
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xDC00')), std::nullopt);
}

}  // namespace
}  // namespace quillon::cli
