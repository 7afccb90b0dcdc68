/*
 * Checks the conversion between file bytes and UTF-16 text, first with hand-written results and
 * messages, then against ICU over whole ranges of code points and byte sequences. DecodeText and
 * EncodeText take a complete input and return either the result or a CodecError. TextDecoder and
 * TextEncoder take it in pieces, append to the caller's output and keep a character cut at the end
 * of a piece until the next one; a last call with the end flag set reports what is still open. The
 * ICU tests run both ways on the same data, so that the place where a piece ends must not change
 * the outcome.
 */
#include "text/text_codec.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/uset.h>
#include <unicode/utf16.h>

#include <variant>

namespace quillon::cli {
namespace {

// 均线 in code page 936.
constexpr std::string_view kJunXianGbk = "\xBE\xF9\xCF\xDF";
// Joined to the text behind it at run time. In a single literal the A of "\xBFA" would be read as
// one more hex digit of the escape.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

struct DecodeCase {
    const char* name;
    std::string bytes;
    // Without a value the encoding is detected from the bytes; with one, the bytes must decode as
    // that encoding.
    std::optional<Encoding> forced;
    std::u16string text;
    Encoding encoding;
    // True when a mark was found and taken off, so the expected text does not start with U+FEFF. A
    // U+FEFF further on stays in the text and leaves this false.
    bool byteOrderMark;
};

TEST(DecodeText, DetectsOrObeysTheEncoding) {
    // Plain ASCII and an empty input fit both encodings and count as UTF-8. Inputs with zero bytes
    // are given with their length, as a plain C string would end at the first of them. The bytes
    // 3D D8 00 DE are the little-endian units D83D DE00, the surrogate pair of U+1F600.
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
        // The message behind the assertion is evaluated just when it fails, which is when the
        // variant holds the error. Evaluated for a decoded text, std::get would throw.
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
    // Offsets count bytes of the input, the mark included: a three-byte mark and an A put the next
    // character at offset 4. They name the first byte of the broken sequence and not the one where
    // decoding stops, so "A\xE5\x9D" gives 1. The same holds for controls: behind 均线 the offset is
    // 6 in UTF-8 and 4 in GBK. A NUL is reported even if the encoding is forced.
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

// Text that is not valid UTF-8 is GBK only when nothing says it is UTF-8
// with a few stray bytes: GBK text forms a UTF-8 character now and then by
// chance, but UTF-8 read as GBK can join a brace or a letter to the byte
// before it and so lose whole statements.
TEST(DecodeText, TellsGbkFromUtf8WithStrayBytes) {
    // The number of UTF-8 characters alone does not decide. The second case has one three-byte
    // character by chance and five bytes behind it that fit nowhere, and is GBK; the first refusal
    // has 注 and a single stray byte, and is not. Read as GBK, the bytes E6 B3 A8 7D of "注}" pair
    // up as E6B3 and A87D, and the closing brace is gone.
    const struct {
        const char* name;
        std::string bytes;
        std::variant<std::u16string, std::string> expected;  // the text, or the refusal
    } cases[] = {
        {"GBK whose first character is also a UTF-8 one", "{\xD7\xA2\xCA\xCD\xA3\xBA\xBE\xF9\xCF\xDF}A:=1;",
         u"{注释：均线}A:=1;"},
        {"GBK that forms a three-byte UTF-8 character by chance", "{\xE4\xA1\xB0\xA1\xBE\xF9\xCF\xDF}",
         u"{洹啊均线}"},
        {"GBK with ASCII second bytes and no UTF-8 character", "\xD5" "f\xC3\xF7:=1;{\xDF@\x82\x80}",
         u"說明:=1;{這個}"},
        {"one stray byte after a Chinese comment", "A:=1; {注}\r\nB:=A+1;\r\nC:=B; // x\x80\r\n",
         "is not valid UTF-8 at byte offset 32 but holds UTF-8 characters, so it is not taken for GBK; "
         "pass --encoding gbk if it is GBK"},
        {"more stray bytes than Chinese characters, GBK joining a brace", "{注}A:=1;\x80" "B:=A;\x80",
         "is not valid UTF-8 at byte offset 10 but holds UTF-8 characters, so it is not taken for GBK; "
         "pass --encoding gbk if it is GBK"},
        {"a Latin-1 letter among Chinese", "{均线 caf\xE9}A:=1;",
         "is not valid UTF-8 at byte offset 11 but holds UTF-8 characters, so it is not taken for GBK; "
         "pass --encoding gbk if it is GBK"},
        {"a character cut short at the end", "均线:=1;{注}\xE9\x87",
         "is not valid UTF-8 at byte offset 15 but holds UTF-8 characters, so it is not taken for GBK; "
         "pass --encoding gbk if it is GBK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = DecodeText(c.bytes, std::nullopt);
        // The alternative held by the table row selects the outcome: a UTF-16 string must be
        // decoded as GBK, a byte string is the exact text of the refusal.
        if (const auto* text = std::get_if<std::u16string>(&c.expected)) {
            ASSERT_TRUE(std::holds_alternative<DecodedText>(decoded)) << std::get<CodecError>(decoded).message;
            EXPECT_EQ(std::get<DecodedText>(decoded).text, *text);
            EXPECT_EQ(std::get<DecodedText>(decoded).encoding, Encoding::Gbk);
        } else {
            ASSERT_TRUE(std::holds_alternative<CodecError>(decoded));
            EXPECT_EQ(std::get<CodecError>(decoded).message, std::get<std::string>(c.expected));
            // Said to be GBK, the same bytes are read as GBK.
            const auto forced = DecodeText(c.bytes, Encoding::Gbk);
            ASSERT_TRUE(std::holds_alternative<DecodedText>(forced)) << std::get<CodecError>(forced).message;
            EXPECT_EQ(std::get<DecodedText>(forced).encoding, Encoding::Gbk);
        }
    }
}

TEST(EncodeText, WritesBytesAndTheByteOrderMark) {
    EXPECT_EQ(std::get<std::string>(EncodeText(u"均线:=1;", Encoding::Gbk)),
              std::string(kJunXianGbk) + ":=1;");
    EXPECT_EQ(std::get<std::string>(EncodeText(u"€", Encoding::Gbk)), "\x80");
    EXPECT_EQ(std::get<std::string>(EncodeText(u"A", Encoding::Utf8, true)), std::string(kBom) + "A");
    // GBK has no byte order mark, so asking for one changes nothing and is no error.
    EXPECT_EQ(std::get<std::string>(EncodeText(u"A", Encoding::Gbk, true)), "A");
    EXPECT_EQ(std::get<std::string>(EncodeText(u"", Encoding::Utf8)), "");
}

TEST(EncodeText, RoundTripsLongTextsInBothEncodings) {
    std::u16string text;
    // A line has 18 units, so the loop ends with 11112 lines, or 200016 units. They take 244464
    // bytes in UTF-8 and 222240 in GBK; the output is longer than the unit count in both.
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
    // The first character without a form is named, by its code point even when it is a surrogate
    // pair, with lines counted from 1 and CR LF as one break. In the last case U+D8BF is no pair
    // with U+FE00, so the lone lead surrogate is named and not the character behind it.
    const struct {
        std::u16string text;
        Encoding encoding;
        std::string message;
    } cases[] = {
        {u"A\r\nB😀", Encoding::Gbk, "U+1F600 on line 2 has no GBK form"},
        {u"한", Encoding::Gbk, "U+D55C on line 1 has no GBK form"},
        {u"A\r\n\r\nB\xD800", Encoding::Utf8, "U+D800 on line 3 has no UTF-8 form"},
        // Characters ICU would leave out of GBK's bytes without a word.
        {u"A\r\nB\u200BC", Encoding::Gbk, "U+200B on line 2 has no GBK form"},
        {u"X:\u00AD\uFEFF", Encoding::Gbk, "U+00AD on line 1 has no GBK form"},
        {u"X:\U000E0041;", Encoding::Gbk, "U+E0041 on line 1 has no GBK form"},
        {u"X:\xD8BF\uFE00", Encoding::Gbk, "U+D8BF on line 1 has no GBK form"},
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
        // Unit 4 is the lead surrogate of the emoji and the last of this piece. Encode returns an
        // error or nothing, so it must keep the surrogate back without complaint until the trail
        // arrives in the next piece.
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
    // A row has 16 units, 4800 in all. Sizes 7 and 13 share no factor with 16, so the cuts wander
    // through each place of the row; size 1 cuts every surrogate pair, and 4096 leaves a shorter
    // last piece of 704 units.
    for (const std::size_t pieceSize : {std::size_t{1}, std::size_t{7}, std::size_t{13}, std::size_t{4096}}) {
        SCOPED_TRACE(pieceSize);
        TextEncoder encoder(Encoding::Utf8, false);
        std::string pieces;
        for (std::size_t at = 0; at < longText.size(); at += pieceSize) {
            ASSERT_FALSE(encoder.Encode(std::u16string_view(longText).substr(at, pieceSize), false, pieces));
        }
        ASSERT_FALSE(encoder.Encode({}, true, pieces));
        // Compared inside EXPECT_TRUE, so a failure does not print two texts of thousands of
        // bytes.
        EXPECT_TRUE(pieces == std::get<std::string>(EncodeText(longText, Encoding::Utf8)));
    }
    // In the first text the lead surrogate comes last, and it is an error because the call says
    // that the text ends there. The second has a trail surrogate without a lead; its literal is
    // cut in two so that the C is not read as a further hex digit.
    for (const std::u16string& broken : {std::u16string(u"ABCDEFGHIJ\xD800"), std::u16string(u"AB\xDC00" u"CD")}) {
        TextEncoder encoder(Encoding::Utf8, false);
        std::string bytes;
        const auto error = encoder.Encode(broken, true, bytes);
        ASSERT_TRUE(error);
        // No line is named here, unlike in the messages of EncodeText.
        EXPECT_EQ(error->message, CodePointText(broken.find(u'\xD800') != std::u16string::npos ? 0xD800 : 0xDC00) +
                                      " has no UTF-8 form");
    }

    // The units DB40 DC41 are U+E0041, and the message must name that code point although each
    // piece has half of it. Where two lead surrogates follow each other, the first is the one that
    // fails, whether or not the second is in the same piece.
    const struct {
        std::vector<std::u16string> pieces;
        std::string message;
    } gbkCases[] = {
        {{u"A한"}, "U+D55C has no GBK form"},
        {{u"均线", u"A\u200B"}, "U+200B has no GBK form"},
        // A default-ignorable pair cut between two pieces.
        {{u"A\xDB40", u"\xDC41;"}, "U+E0041 has no GBK form"},
        // A lead surrogate without its pair before such a character fails first.
        {{u"A\xD8BF\uFE00"}, "U+D8BF has no GBK form"},
        {{u"A\xD8BF", u"\uFE00"}, "U+D8BF has no GBK form"},
        {{u"A\xDA61\xD800\uFE00"}, "U+DA61 has no GBK form"},
        {{u"A\xDA61", u"\xD800\uFE00"}, "U+DA61 has no GBK form"},
    };
    for (const auto& c : gbkCases) {
        SCOPED_TRACE(c.message);
        TextEncoder gbk(Encoding::Gbk, false);
        std::string bytes;
        std::optional<CodecError> error;
        // Stops at the first error, which may come with the piece that holds the character or with
        // a later one. The end flag is set for the last piece, so an open surrogate has to be
        // reported by then.
        for (std::size_t i = 0; i < c.pieces.size() && !error; ++i) {
            error = gbk.Encode(c.pieces[i], i + 1 == c.pieces.size(), bytes);
        }
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message, c.message);
    }
}

TEST(ParseEncodingName, KnowsTheTwoEncodingsAndTheirAliases) {
    EXPECT_EQ(ParseEncodingName("utf-8"), Encoding::Utf8);
    EXPECT_EQ(ParseEncodingName("UTF8"), Encoding::Utf8);
    EXPECT_EQ(ParseEncodingName("gbk"), Encoding::Gbk);
    EXPECT_EQ(ParseEncodingName("CP936"), Encoding::Gbk);
    // Unknown and empty names give no value rather than a default encoding, so the caller has to
    // deal with them.
    EXPECT_EQ(ParseEncodingName("latin1"), std::nullopt);
    EXPECT_EQ(ParseEncodingName(""), std::nullopt);
}

TEST(StrictUtf8, KeepsALeadingByteOrderMarkAndRejectsBrokenText) {
    // Unlike DecodeText, this conversion leaves the mark in the text as U+FEFF. It does not fall
    // back to GBK either: a byte that is not UTF-8 gives no value.
    EXPECT_EQ(Utf8ToUtf16("\xEF\xBB\xBF" "A"), std::u16string(u"\uFEFFA"));
    EXPECT_EQ(Utf8ToUtf16("\xFF"), std::nullopt);
    EXPECT_EQ(Utf16ToUtf8(u"均"), std::string("均"));
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xDC00')), std::nullopt);
}

}  // namespace
}  // namespace quillon::cli

// ---------------------------------------------------------------------------
// Every code unit against ICU itself. The codecs copy ASCII runs in blocks
// and hand ICU the rest piece by piece; ICU in one call on the whole text,
// here, is the reference they must agree with.

namespace quillon::cli {
namespace {

// Owns one ICU converter, which the destructor closes; a copy would close it a second time. ICU
// replaces what it cannot convert by default, so the stop callbacks are set to make it report an
// error instead. Both conversions are const but change the converter behind the pointer, and each
// resets its direction first, so that a failed call leaves nothing for the next.
struct IcuConverter {
    explicit IcuConverter(const char* name) {
        // One status goes through the three calls. ICU functions return at once when it already
        // holds a failure, so the single check at the end covers them.
        UErrorCode status = U_ZERO_ERROR;
        converter = ucnv_open(name, &status);
        ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        EXPECT_TRUE(U_SUCCESS(status)) << name;
    }
    ~IcuConverter() { ucnv_close(converter); }
    IcuConverter(const IcuConverter&) = delete;
    IcuConverter& operator=(const IcuConverter&) = delete;

    std::optional<std::string> Encode(std::u16string_view text) const {
        // Four bytes per unit is more than these encodings need, since a BMP character takes three
        // at most in UTF-8 and a surrogate pair four for two units. The 4 extra leave room for the
        // terminating NUL that ICU writes, also for an empty text.
        std::string out(4 * text.size() + 4, '\0');
        UErrorCode status = U_ZERO_ERROR;
        ucnv_resetFromUnicode(converter);
        const int32_t size = ucnv_fromUChars(converter, out.data(), static_cast<int32_t>(out.size()),
                                             text.data(), static_cast<int32_t>(text.size()), &status);
        if (U_FAILURE(status)) {
            return std::nullopt;
        }
        out.resize(static_cast<std::size_t>(size));
        return out;
    }

    // The text, or the offset of the first byte that does not decode.
    std::variant<std::u16string, std::size_t> Decode(std::string_view bytes) const {
        // In these encodings a byte yields one unit at most, so the buffer cannot run full before
        // the bytes are used up.
        std::u16string out(bytes.size() + 1, u'\0');
        ucnv_resetToUnicode(converter);
        UErrorCode status = U_ZERO_ERROR;
        char16_t* target = out.data();
        const char* source = bytes.data();
        ucnv_toUnicode(converter, &target, out.data() + out.size(), &source, bytes.data() + bytes.size(),
                       nullptr, true, &status);
        if (U_FAILURE(status)) {
            char invalid[32];
            int8_t length = sizeof invalid;
            UErrorCode ignored = U_ZERO_ERROR;
            ucnv_getInvalidChars(converter, invalid, &length, &ignored);
            // ICU has moved the source pointer past the bytes it could not decode, so their number
            // is taken off again. For "A\xE5\x9D" the pointer stands at 3 and two bytes are
            // invalid, which gives offset 1.
            return static_cast<std::size_t>(source - bytes.data()) - static_cast<std::size_t>(length);
        }
        out.resize(static_cast<std::size_t>(target - out.data()));
        return out;
    }

    UConverter* converter = nullptr;
};

struct CodecUnderTest {
    Encoding encoding;
    const char* icuName;
};
// The order matters: the test of control characters takes the first two by index. The UTF-16 names
// with a byte order in them are ICU converters that write no mark, which suits the encoders made
// here without one.
constexpr CodecUnderTest kCodecs[] = {
    {Encoding::Utf8, "UTF-8"},
    {Encoding::Gbk, "windows-936"},
    {Encoding::Utf16Le, "UTF-16LE"},
    {Encoding::Utf16Be, "UTF-16BE"},
};

// Long enough that the ASCII around a unit is copied as a run.
const std::u16string kPadding = u"abcdefghijklmnopqrstuvwxyz0123456789";
// The same 36 characters as above, one byte each in UTF-8 and GBK. The size is also used to find
// the sequence that stands between two of them.
const std::string kBytePadding = "abcdefghijklmnopqrstuvwxyz0123456789";

// Gives no value at the first error and drops its message. The empty last call is needed to bring
// out a surrogate still waiting for its pair. A piece size of 0 would keep the loop from ending.
std::optional<std::string> EncodeInPieces(std::u16string_view text, Encoding encoding, std::size_t pieceSize) {
    TextEncoder encoder(encoding, false);
    std::string out;
    for (std::size_t at = 0; at < text.size(); at += pieceSize) {
        if (encoder.Encode(text.substr(at, pieceSize), false, out)) {
            return std::nullopt;
        }
    }
    if (encoder.Encode({}, true, out)) {
        return std::nullopt;
    }
    return out;
}

std::variant<std::u16string, std::size_t> DecodeInPieces(std::string_view bytes, Encoding encoding,
                                                         std::size_t pieceSize) {
    TextDecoder decoder(encoding);
    std::u16string out;
    for (std::size_t at = 0; at < bytes.size(); at += pieceSize) {
        // Tests whether there is an offset and not its value, as 0 is a valid answer for a broken
        // first byte. The offset is passed on unchanged, so the decoder has to count from the
        // start of the whole input and not of the piece.
        if (const auto offset = decoder.Decode(bytes.substr(at, pieceSize), false, out)) {
            return *offset;
        }
    }
    if (const auto offset = decoder.Decode({}, true, out)) {
        return *offset;
    }
    return out;
}

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Every code point (surrogates alone are below) as one long text with ASCII
// runs of every length between them, split into pieces of odd sizes, so
// that pieces end inside runs, characters and surrogate pairs.
std::u16string EveryCodePoint(const IcuConverter& icu) {
    // What the converter writes and reads back as the same character.
    UErrorCode status = U_ZERO_ERROR;
    // Limits the text to characters that come back as themselves. Some code pages write a
    // character in bytes that decode to another one, and the decoded bytes could then not equal
    // the text.
    USet* const roundTrip = uset_openEmpty();
    ucnv_getUnicodeSet(icu.converter, roundTrip, UCNV_ROUNDTRIP_SET, &status);
    EXPECT_TRUE(U_SUCCESS(status));
    std::u16string text;
    std::size_t padding = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (IsSurrogate(c)) {
            continue;
        }
        char16_t units[2];
        // The view is made before the units are filled in. It holds just their address and count,
        // and is read after both branches have written them.
        const std::u16string_view character(units, c > 0xFFFF ? 2 : 1);
        if (c > 0xFFFF) {
            units[0] = U16_LEAD(c);
            units[1] = U16_TRAIL(c);
        } else {
            units[0] = static_cast<char16_t>(c);
        }
        if (!uset_contains(roundTrip, static_cast<UChar32>(c))) {
            continue;
        }
        text += character;
        if (c % 7 == 0) {
            // The run behind each seventh code point grows by one character, from none to 35, and
            // then starts again at none.
            text += kPadding.substr(0, padding++ % kPadding.size());
        }
    }
    uset_close(roundTrip);
    return text;
}

TEST(Codecs, EncodeAndDecodeEveryCodePointAsIcuDoes) {
    for (const CodecUnderTest& codec : kCodecs) {
        SCOPED_TRACE(codec.icuName);
        const IcuConverter icu(codec.icuName);
        const std::u16string text = EveryCodePoint(icu);
        const std::optional<std::string> expected = icu.Encode(text);
        ASSERT_TRUE(expected);
        const auto whole = EncodeText(text, codec.encoding);
        ASSERT_TRUE(std::holds_alternative<std::string>(whole)) << std::get<CodecError>(whole).message;
        EXPECT_TRUE(std::get<std::string>(whole) == *expected);
        // Both sizes are odd, so when decoding they also cut the two-byte units of UTF-16.
        for (const std::size_t pieceSize : {std::size_t{5}, std::size_t{8191}}) {
            SCOPED_TRACE(pieceSize);
            const std::optional<std::string> pieces = EncodeInPieces(text, codec.encoding, pieceSize);
            ASSERT_TRUE(pieces);
            EXPECT_TRUE(*pieces == *expected);
            const auto decoded = DecodeInPieces(*expected, codec.encoding, pieceSize);
            ASSERT_TRUE(std::holds_alternative<std::u16string>(decoded));
            EXPECT_TRUE(std::get<std::u16string>(decoded) == text);
        }
    }
}

TEST(Codecs, NameEveryUnitThatHasNoFormAsIcuFindsIt) {
    for (const CodecUnderTest& codec : kCodecs) {
        SCOPED_TRACE(codec.icuName);
        const IcuConverter icu(codec.icuName);
        for (char32_t c = 0; c <= 0xFFFF; ++c) {
            const std::u16string unit(1, static_cast<char16_t>(c));
            // A character that ICU leaves out without a word comes back as an empty string, which
            // is still a value, and is passed over here. The table of
            // NamesTheCharacterThatHasNoForm has examples of those.
            if (icu.Encode(unit)) {
                continue;
            }
            // Lone surrogates, and characters the code page does not have.
            for (const std::u16string& text : {unit, kPadding + unit + kPadding, u"A\r\n\r\nB" + unit}) {
                const auto encoded = EncodeText(text, codec.encoding);
                ASSERT_TRUE(std::holds_alternative<CodecError>(encoded)) << CodePointText(c);
                const std::string line = text.starts_with(u"A\r\n") ? "3" : "1";
                ASSERT_EQ(std::get<CodecError>(encoded).message, CodePointText(c) + " on line " + line +
                                                                     " has no " +
                                                                     std::string(EncodingName(codec.encoding)) +
                                                                     " form");
            }
            TextEncoder encoder(codec.encoding, false);
            std::string out;
            // The end flag is needed for the lead surrogates: without it one at the end of a piece
            // is kept back and no error comes.
            const auto error = encoder.Encode(kPadding + unit, true, out);
            ASSERT_TRUE(error) << CodePointText(c);
            ASSERT_EQ(error->message,
                      CodePointText(c) + " has no " + std::string(EncodingName(codec.encoding)) + " form");
        }
    }
}

TEST(Codecs, NameASurrogatePairAsOneCodePoint) {
    // Code page 936 has next to no character outside the BMP: a pair fails
    // named as its code point, also when it is split between pieces.
    const IcuConverter icu("windows-936");
    for (char16_t lead = 0xD800; lead <= 0xDBFF; ++lead) {
        // Both ends of the trail range and one that moves with the lead, such as DC01 for D801.
        // The three coincide in part at the first and last lead, which does no harm.
        for (const char16_t trail : {u'\xDC00', static_cast<char16_t>(0xDC00 + (lead & 0x3FF)), u'\xDFFF'}) {
            const char32_t codePoint = U16_GET_SUPPLEMENTARY(lead, trail);
            const std::u16string text = kPadding + lead + trail;
            // A few format characters ICU leaves out without a word: they
            // fail as characters without a form, as the rest do.
            if (const auto bytes = icu.Encode(text); bytes && bytes->size() > kPadding.size()) {
                EXPECT_EQ(std::get<std::string>(EncodeText(text, Encoding::Gbk)), *bytes);
                continue;
            }
            const auto encoded = EncodeText(text, Encoding::Gbk);
            ASSERT_TRUE(std::holds_alternative<CodecError>(encoded));
            ASSERT_EQ(std::get<CodecError>(encoded).message, CodePointText(codePoint) + " on line 1 has no GBK form");
            TextEncoder encoder(Encoding::Gbk, false);
            std::string out;
            ASSERT_FALSE(encoder.Encode(std::u16string_view(text).substr(0, text.size() - 1), false, out));
            const auto error = encoder.Encode(std::u16string_view(text).substr(text.size() - 1), true, out);
            ASSERT_TRUE(error);
            ASSERT_EQ(error->message, CodePointText(codePoint) + " has no GBK form");
        }
    }
    // A lead surrogate that the next piece does not complete.
    for (const Encoding encoding : {Encoding::Utf8, Encoding::Gbk}) {
        for (const std::u16string_view next : {u"", u"A", u"abcdefghijklmnopqrstuvwxyz", u"\xD800"}) {
            TextEncoder encoder(encoding, false);
            std::string out;
            ASSERT_FALSE(encoder.Encode(u"A\xDBFF", false, out));
            // The end flag is set, so the open lead surrogate fails even when the next piece is
            // empty. Otherwise it fails because no trail follows, and it is named before a second
            // lead surrogate.
            const auto error = encoder.Encode(next, true, out);
            ASSERT_TRUE(error);
            EXPECT_EQ(error->message, "U+DBFF has no " + std::string(EncodingName(encoding)) + " form");
            // What stood before the broken character remains in the output, and nothing of the
            // second piece is added.
            EXPECT_EQ(out, "A");
        }
    }
}

// A failed ASSERT leaves this helper and not the test that called it, so the sweep goes on with
// the next sequence. The comparison is of variants: a text and an offset are unequal whatever they
// hold.
void ExpectDecodedAsIcu(const IcuConverter& icu, Encoding encoding, const std::string& bytes) {
    const auto expected = icu.Decode(bytes);
    const auto whole = DecodeInPieces(bytes, encoding, bytes.size() + 1);
    ASSERT_EQ(whole, expected) << testing::PrintToString(bytes);
    // Split after every byte of the sequence under test, which sits behind
    // the padding: ICU must see the character across the pieces.
    for (std::size_t split = kBytePadding.size() + 1; split + kBytePadding.size() < bytes.size(); ++split) {
        TextDecoder decoder(encoding);
        std::u16string out;
        std::optional<std::size_t> offset = decoder.Decode(std::string_view(bytes).substr(0, split), false, out);
        // An error in the first piece stands, and the decoder is not called again after it. If the
        // second piece fails, the offset must still be that of the whole input, or it would differ
        // from ICU's.
        if (!offset) {
            offset = decoder.Decode(std::string_view(bytes).substr(split), true, out);
        }
        const auto pieces = offset ? std::variant<std::u16string, std::size_t>(*offset) : out;
        ASSERT_EQ(pieces, expected) << testing::PrintToString(bytes) << " split at " << split;
    }
}

TEST(Codecs, DecodeEveryShortByteSequenceAsIcuDoes) {
    for (const CodecUnderTest& codec : kCodecs) {
        SCOPED_TRACE(codec.icuName);
        const IcuConverter icu(codec.icuName);
        for (unsigned first = 0; first < 0x100; ++first) {
            for (unsigned second = 0; second < 0x100; ++second) {
                std::string sequence{static_cast<char>(first), static_cast<char>(second)};
                if (first >= 0xE0 && codec.encoding == Encoding::Utf8) {
                    // The third and fourth bytes of longer UTF-8 forms:
                    // a trail byte at either end of its range, or none.
                    for (const char* rest : {"\x80", "\xBF", "A", "\x80\x80", "\xBF\xBF", "\x80" "A"}) {
                        ExpectDecodedAsIcu(icu, codec.encoding, kBytePadding + sequence + rest + kBytePadding);
                    }
                }
                const bool utf16 = codec.encoding == Encoding::Utf16Le || codec.encoding == Encoding::Utf16Be;
                if (utf16) {
                    // After a unit, a trail surrogate, a unit that is not
                    // one, and half a unit.
                    const std::string trail = codec.encoding == Encoding::Utf16Le ? std::string("\x00\xDC", 2)
                                                                                   : std::string("\xDC\x00", 2);
                    // The single byte shifts the padding behind it by half a unit and leaves an
                    // odd byte at the end, so decoding has to fail there if not before.
                    for (const std::string& rest : {trail, std::string("AB"), std::string("A")}) {
                        ExpectDecodedAsIcu(icu, codec.encoding, kBytePadding + sequence + rest + kBytePadding);
                    }
                }
                // The padding can become part of the sequence: in GBK a second byte that is itself
                // a lead byte takes the letter a behind it as its trail byte. ICU's answer covers
                // this as well, so no case is left out.
                ExpectDecodedAsIcu(icu, codec.encoding, kBytePadding + sequence + kBytePadding);
            }
        }
    }
}

TEST(DecodeText, FindsAControlCharacterWhereverTheDecodingMeetsIt) {
    // A control among ASCII that is copied in blocks, right behind and
    // before a character of two or three bytes, and in the last bytes.
    const std::u16string around = u"均线abcdefghijklmnopqrstuvwxyz0123é指标xyz";
    for (const CodecUnderTest& codec : {kCodecs[0], kCodecs[1]}) {
        SCOPED_TRACE(codec.icuName);
        const IcuConverter icu(codec.icuName);
        ASSERT_TRUE(icu.Encode(around));
        // Starts at 1 because DecodeText has a message of its own for a NUL byte. The end, U+00A0,
        // is the first character behind the controls and must decode as text.
        for (char32_t c = 1; c <= 0xA0; ++c) {
            const bool control = u_charType(c) == U_CONTROL_CHAR && c != u'\t' && c != u'\n' && c != u'\r';
            for (std::size_t at = 0; at <= around.size(); ++at) {
                std::u16string text = around;
                text.insert(at, 1, static_cast<char16_t>(c));
                const std::optional<std::string> bytes = icu.Encode(text);
                if (!bytes) {
                    // Whether the character has a form does not depend on where it stands, so the
                    // other places need no try.
                    break;  // no form in the code page
                }
                const auto decoded = DecodeText(*bytes, codec.encoding);
                if (!control) {
                    ASSERT_TRUE(std::holds_alternative<DecodedText>(decoded)) << CodePointText(c) << " at " << at;
                    ASSERT_EQ(std::get<DecodedText>(decoded).text, text) << CodePointText(c) << " at " << at;
                    continue;
                }
                ASSERT_TRUE(std::holds_alternative<CodecError>(decoded)) << CodePointText(c) << " at " << at;
                // The bytes before the control give its offset: behind 均线 that is 6 in UTF-8 and 4
                // in GBK. The result is used unchecked, since the surrounding text was encoded
                // above and has no surrogate pair that the cut could split.
                const std::size_t offset = icu.Encode(std::u16string_view(text).substr(0, at))->size();
                ASSERT_EQ(std::get<CodecError>(decoded).message,
                          "holds the control character " + CodePointText(c) + " at byte offset " +
                              std::to_string(offset) + ", so it is not a text file");
            }
        }
    }
}

TEST(FirstControlCharacter, FindsWhatIcuCallsAControlExceptTabAndLineBreaks) {
    // Every unit at every lane of the blocks the scan takes, and behind them.
    std::u16string text(48, u'a');
    // Starts at 0, unlike the test before: for the scan itself NUL is a control character like the
    // others.
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        const bool control = u_charType(c) == U_CONTROL_CHAR && c != u'\t' && c != u'\n' && c != u'\r';
        for (std::size_t at = 0; at < text.size(); ++at) {
            text[at] = static_cast<char16_t>(c);
            const std::optional<std::size_t> found = FirstControlCharacter(text);
            text[at] = u'a';
            // The answer must be the exact place, or no value for a unit that is not a control.
            // The unit has been put back by now, so each round has one foreign unit at most.
            if (found != (control ? std::optional(at) : std::nullopt)) {
                FAIL() << CodePointText(c) << " at " << at;
            }
        }
    }
}

}  // namespace
}  // namespace quillon::cli
