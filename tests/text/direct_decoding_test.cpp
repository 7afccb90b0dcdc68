/*
 * Compares the direct decoders of UTF-8 and GBK with ICU. A direct decoder may stop early and say
 * how many bytes it consumed, so the checks in ExpectAsIcu do not ask how far it got, only that
 * its part and ICU's reading of the rest add up to ICU's reading of the whole. The GBK tests first
 * build their table from an open converter. The last test adds an EngineTextOut, through which the
 * decoders write engine line breaks into limited room and count them across calls.
 */
#include "text/direct_decoding.h"

#include "text/text_bridge.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillon::text {
namespace {

struct Closer {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, Closer>;

// By default ICU replaces malformed input and carries on; the stop callback makes it an error the
// tests can see. One status serves both calls, since ICU does nothing when handed a failed one.
// EXPECT is used because ASSERT cannot leave a function that returns a value.
Converter OpenStopping(const char* name) {
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name, &status));
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    EXPECT_TRUE(U_SUCCESS(status)) << name;
    return converter;
}

// ICU's own reading of all of `bytes` in one call; nothing when it stops.
std::optional<std::u16string> IcuDecode(UConverter* converter, std::string_view bytes) {
    // Neither encoding gives more than one UTF-16 unit per byte: four UTF-8 bytes make two units,
    // and a GBK pair makes one.
    std::u16string out(bytes.size() + 1, u'\0');
    char16_t* target = out.data();
    const char* source = bytes.data();
    UErrorCode status = U_ZERO_ERROR;
    // The converter is shared by many calls, and one that stopped may still hold part of a
    // character, which would leak into the next reading.
    ucnv_resetToUnicode(converter);
    // The `true` marks the end of the input, so a character cut off there is an error instead of
    // being held back for more bytes.
    ucnv_toUnicode(converter, &target, out.data() + out.size(), &source, bytes.data() + bytes.size(), nullptr,
                   true, &status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    out.resize(static_cast<std::size_t>(target - out.data()));
    return out;
}

// What the direct decoding took is what ICU makes of those bytes, and ICU
// going on from where it stopped gives what ICU makes of the whole.
template <typename Decode>
void ExpectAsIcu(UConverter* icu, const std::string& bytes, Decode decode) {
    std::vector<char16_t> out(bytes.size() + 16);
    const DirectDecoding done = decode(bytes, out.data());
    // Must come before the substr calls below, which throw for a position beyond the end.
    ASSERT_LE(done.consumed, bytes.size());
    const std::u16string written(out.data(), done.written);
    ASSERT_EQ(IcuDecode(icu, std::string_view(bytes).substr(0, done.consumed)), written)
        << testing::PrintToString(bytes);
    const auto whole = IcuDecode(icu, bytes);
    const auto rest = IcuDecode(icu, std::string_view(bytes).substr(done.consumed));
    // Malformed input has to be left to ICU: if the direct decoding ran past a bad byte, the whole
    // would fail while the rest decoded.
    ASSERT_EQ(whole.has_value(), rest.has_value()) << testing::PrintToString(bytes);
    if (whole) {
        ASSERT_EQ(*whole, written + *rest) << testing::PrintToString(bytes);
    }
}

const std::string kPadding = "abcdefghijklmnopqrstuvwxyz0123456789";

// ExpectAsIcu calls its decoder with two arguments, while DecodeUtf8Directly can take a third, so
// it cannot be handed over as a plain function.
DirectDecoding Utf8Directly(std::string_view bytes, char16_t* to) { return DecodeUtf8Directly(bytes, to); }

TEST(DecodeGbkDirectly, EveryByteAndPairAsIcu) {
    const Converter icu = OpenStopping("windows-936");
    const GbkTable table = BuildGbkTable(icu.get());
    const auto decode = [&](std::string_view bytes, char16_t* to) { return DecodeGbkDirectly(bytes, to, table); };
    std::size_t direct = 0;
    for (unsigned first = 0x80; first < 0x100; ++first) {
        for (unsigned second = 0; second < 0x100; ++second) {
            const std::string pair{static_cast<char>(first), static_cast<char>(second)};
            ExpectAsIcu(icu.get(), kPadding + pair + kPadding, decode);
            // Without padding the pair stands at the very start and the very end, where there is
            // no ASCII run on either side.
            ExpectAsIcu(icu.get(), pair + pair, decode);
            // A zero entry marks a pair the table does not hold. The range test has to come first,
            // as a lead byte of 0x80 would wrap the index; for 0xBE 0xF9 the index is 0x3D * 0x100
            // + 0xF9 = 0x3DF9.
            direct += first >= 0x81 && first <= 0xFE &&
                      table.pairs[(first - 0x81) * 0x100 + second] != 0;
        }
        // A lead byte as the last byte has no second one to look up.
        ExpectAsIcu(icu.get(), kPadding + static_cast<char>(first), decode);
    }
    // Code page 936's Chinese characters are in the table.
    EXPECT_GT(direct, 20000U);
    // Without a converter the table must be all zeros, so that no pair is decoded from it.
    EXPECT_EQ(BuildGbkTable(nullptr).pairs, GbkTable{}.pairs);
}

TEST(DecodeUtf8Directly, EverySequenceOfUpToThreeBytesAsIcu) {
    const Converter icu = OpenStopping("UTF-8");
    for (unsigned first = 0x80; first < 0x100; ++first) {
        for (unsigned second = 0; second < 0x100; ++second) {
            const std::string two{static_cast<char>(first), static_cast<char>(second)};
            // 0x80 and 0xBF are the lowest and highest continuation bytes, 'A' breaks a sequence
            // off, two continuations can complete a four-byte character, and 0xC0 is never valid
            // in UTF-8.
            for (const char* rest : {"", "\x80", "\xBF", "A", "\x80\x80", "\xC0"}) {
                ExpectAsIcu(icu.get(), kPadding + two + rest + kPadding, Utf8Directly);
                ExpectAsIcu(icu.get(), two + rest, Utf8Directly);
            }
        }
    }
}

TEST(DecodeDirectly, SaysWhetherItMetAControlCharacter) {
    const Converter icu = OpenStopping("windows-936");
    const GbkTable table = BuildGbkTable(icu.get());
    const struct {
        std::string bytes;
        bool control;
    } cases[] = {
        {kPadding + "\t\r\n" + kPadding, false},
        {kPadding + "\x1B" + kPadding, true},
        {kPadding + "\x7F", true},
        {"\x01", true},
        {kPadding + "\xD6\xB8" + kPadding, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        std::vector<char16_t> out(c.bytes.size());
        // Both decoders get the same bytes, which works because 0xD6 0xB8 is a valid character in
        // either encoding.
        EXPECT_EQ(DecodeUtf8Directly(c.bytes, out.data()).control, c.control);
        EXPECT_EQ(DecodeGbkDirectly(c.bytes, out.data(), table).control, c.control);
    }
    // C1 controls come only from UTF-8 here.
    std::vector<char16_t> out(8);
    // 0xC2 0x85 is U+0085, within the C1 range; 0xC2 0xA0 is U+00A0, the first character after it.
    EXPECT_TRUE(DecodeUtf8Directly("A\xC2\x85", out.data()).control);
    EXPECT_FALSE(DecodeUtf8Directly("A\xC2\xA0", out.data()).control);
}

// As the engine's text, with no more room than a unit per byte: each lone
// break stops the decoding, which goes on from there once it has room, and
// all of it together is what the bridge makes of ICU's reading, breaks
// counted as the bridge counts them.
TEST(DecodeDirectly, WritesTheEngineTextInWhateverRoomItIsGiven) {
    const Converter utf8 = OpenStopping("UTF-8");
    const Converter gbk = OpenStopping("windows-936");
    const GbkTable table = BuildGbkTable(gbk.get());
    const std::string lines[] = {"\n", "\r", "\r\n", "\n\r", "\r\r\n\n", "\t\n", "x\x01\n"};
    for (const bool asGbk : {false, true}) {
        UConverter* const icu = asGbk ? gbk.get() : utf8.get();
        // Only the UTF-8 text has a separator, U+2028, between its two Chinese characters.
        const std::string wide = asGbk ? "\xBE\xF9\xCF\xDF" : "\xE5\x9D\x87\xE2\x80\xA8\xE7\xBA\xBF";
        for (const std::string& line : lines) {
            for (std::size_t padding = 0; padding <= 34; ++padding) {
                std::string bytes;
                for (int repeat = 0; repeat < 6; ++repeat) {
                    bytes += kPadding.substr(0, padding) + line + (repeat % 2 == 0 ? wide : "");
                }
                SCOPED_TRACE(testing::PrintToString(bytes));
                // Each lone break grows from one unit to two, so twice the bytes is enough for all
                // calls together.
                std::vector<char16_t> out(2 * bytes.size() + 16, u'?');
                // One object serves all calls for a text, so its break counts add up over the
                // stops.
                EngineTextOut engine{bytes.size(), {}};
                std::size_t consumed = 0;
                std::size_t written = 0;
                std::size_t stops = 0;
                while (true) {
                    const std::string_view rest = std::string_view(bytes).substr(consumed);
                    const DirectDecoding done = asGbk ? DecodeGbkDirectly(rest, out.data() + written, table, &engine)
                                                      : DecodeUtf8Directly(rest, out.data() + written, &engine);
                    consumed += done.consumed;
                    written += done.written;
                    if (!done.full) {
                        break;
                    }
                    // Bounds the loop, which would otherwise run for ever if a decoder reported
                    // `full` without getting further.
                    ASSERT_LT(stops++, bytes.size());
                    // The extra unit gets the decoding past the break that stopped it: a last "\n"
                    // needs two units, and 1 byte + 1 gives them.
                    engine.room = bytes.size() - consumed + 1;
                }
                // A decoder may also end without `full` because it leaves a character to ICU; here
                // it must have taken everything.
                ASSERT_EQ(consumed, bytes.size());
                const std::optional<std::u16string> icuText = IcuDecode(icu, bytes);
                ASSERT_TRUE(icuText);
                EXPECT_EQ(std::u16string(out.data(), written), ToEngineText(*icuText));
                const LineBreakCounts expected = CountLineBreaks(*icuText);
                EXPECT_EQ(engine.breaks.crLf, expected.crLf);
                EXPECT_EQ(engine.breaks.cr, expected.cr);
                EXPECT_EQ(engine.breaks.lf, expected.lf);
                EXPECT_EQ(engine.breaks.separators, expected.separators);
            }
        }
    }
}

}  // namespace
}  // namespace quillon::text
