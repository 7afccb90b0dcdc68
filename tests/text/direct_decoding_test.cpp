#include "text/direct_decoding.h"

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

Converter OpenStopping(const char* name) {
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name, &status));
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    EXPECT_TRUE(U_SUCCESS(status)) << name;
    return converter;
}

// ICU's own reading of all of `bytes` in one call; nothing when it stops.
std::optional<std::u16string> IcuDecode(UConverter* converter, std::string_view bytes) {
    std::u16string out(bytes.size() + 1, u'\0');
    char16_t* target = out.data();
    const char* source = bytes.data();
    UErrorCode status = U_ZERO_ERROR;
    ucnv_resetToUnicode(converter);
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
    ASSERT_LE(done.consumed, bytes.size());
    const std::u16string written(out.data(), done.written);
    ASSERT_EQ(IcuDecode(icu, std::string_view(bytes).substr(0, done.consumed)), written)
        << testing::PrintToString(bytes);
    const auto whole = IcuDecode(icu, bytes);
    const auto rest = IcuDecode(icu, std::string_view(bytes).substr(done.consumed));
    ASSERT_EQ(whole.has_value(), rest.has_value()) << testing::PrintToString(bytes);
    if (whole) {
        ASSERT_EQ(*whole, written + *rest) << testing::PrintToString(bytes);
    }
}

const std::string kPadding = "abcdefghijklmnopqrstuvwxyz0123456789";

TEST(DecodeGbkDirectly, EveryByteAndPairAsIcu) {
    const Converter icu = OpenStopping("windows-936");
    const GbkTable table = BuildGbkTable(icu.get());
    const auto decode = [&](std::string_view bytes, char16_t* to) { return DecodeGbkDirectly(bytes, to, table); };
    std::size_t direct = 0;
    for (unsigned first = 0x80; first < 0x100; ++first) {
        for (unsigned second = 0; second < 0x100; ++second) {
            const std::string pair{static_cast<char>(first), static_cast<char>(second)};
            ExpectAsIcu(icu.get(), kPadding + pair + kPadding, decode);
            ExpectAsIcu(icu.get(), pair + pair, decode);
            direct += first >= 0x81 && first <= 0xFE &&
                      table.pairs[(first - 0x81) * 0x100 + second] != 0;
        }
        ExpectAsIcu(icu.get(), kPadding + static_cast<char>(first), decode);
    }
    // Code page 936's Chinese characters are in the table.
    EXPECT_GT(direct, 20000U);
    EXPECT_EQ(BuildGbkTable(nullptr).pairs, GbkTable{}.pairs);
}

TEST(DecodeUtf8Directly, EverySequenceOfUpToThreeBytesAsIcu) {
    const Converter icu = OpenStopping("UTF-8");
    for (unsigned first = 0x80; first < 0x100; ++first) {
        for (unsigned second = 0; second < 0x100; ++second) {
            const std::string two{static_cast<char>(first), static_cast<char>(second)};
            for (const char* rest : {"", "\x80", "\xBF", "A", "\x80\x80", "\xC0"}) {
                ExpectAsIcu(icu.get(), kPadding + two + rest + kPadding, DecodeUtf8Directly);
                ExpectAsIcu(icu.get(), two + rest, DecodeUtf8Directly);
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
        EXPECT_EQ(DecodeUtf8Directly(c.bytes, out.data()).control, c.control);
        EXPECT_EQ(DecodeGbkDirectly(c.bytes, out.data(), table).control, c.control);
    }
    // C1 controls come only from UTF-8 here.
    std::vector<char16_t> out(8);
    EXPECT_TRUE(DecodeUtf8Directly("A\xC2\x85", out.data()).control);
    EXPECT_FALSE(DecodeUtf8Directly("A\xC2\xA0", out.data()).control);
}

}  // namespace
}  // namespace quillon::text
