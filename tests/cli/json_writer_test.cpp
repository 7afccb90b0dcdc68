#include "cli/json_writer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unicode/utf16.h>

#include <vector>
#include <string>

namespace quillon::cli {
namespace {

using nlohmann::json;

std::string Utf8(std::u16string_view text) { return *Utf16ToUtf8(text); }

// nlohmann's own writing, the reference: the string's contents without its
// quotes.
std::string Dumped(const std::string& utf8) {
    const std::string quoted = json(utf8).dump();
    return quoted.substr(1, quoted.size() - 2);
}

std::string Escaped(std::u16string_view text) {
    TextEncoder utf8(Encoding::Utf8, false);
    std::string out;
    EXPECT_FALSE(AppendJsonEscaped(out, text, utf8));
    EXPECT_FALSE(utf8.Encode({}, true, out));
    return out;
}

std::string Escaped(std::string_view text) {
    std::string out;
    AppendJsonEscaped(out, text);
    return out;
}

TEST(JsonEscaping, EveryCharacterIsWrittenAsNlohmannWritesIt) {
    // Every unit between runs of ASCII and of tabs, which are copied and
    // escaped a run at a time; and pairs that hold every lead and every
    // trail surrogate.
    std::vector<std::u16string> characters;
    for (unsigned c = 0; c <= 0xFFFF; ++c) {
        if (c < 0xD800 || c > 0xDFFF) {
            characters.push_back({static_cast<char16_t>(c)});
        }
    }
    for (char16_t lead = 0xD800; lead <= 0xDBFF; ++lead) {
        characters.push_back({lead, static_cast<char16_t>(0xDC00 | (lead & 0x3FF))});
    }
    const std::u16string around[] = {u"", u"abcdefghijklmnopqrstuvwxyz0123456789", u"\t\t\t",
                                     u"\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\tA"};
    for (const std::u16string& character : characters) {
        for (const std::u16string& context : around) {
            const std::u16string text = context + character + context;
            const std::string expected = Dumped(Utf8(text));
            if (Escaped(std::u16string_view(text)) != expected || Escaped(std::string_view(Utf8(text))) != expected) {
                FAIL() << testing::PrintToString(character) << " with " << context.size() << " units around it";
            }
        }
    }
}

TEST(JsonEscaping, TabRunsOfEveryLength) {
    for (std::size_t tabs = 0; tabs < 300; ++tabs) {
        const std::u16string text = u"A" + std::u16string(tabs, u'\t') + u"B\r\n" + std::u16string(tabs, u'\t');
        ASSERT_EQ(Escaped(std::u16string_view(text)), Dumped(Utf8(text))) << tabs;
    }
}

TEST(JsonEscaping, ALoneSurrogateIsTheEncodersError) {
    const struct {
        std::u16string text;
        std::string written;
    } cases[] = {
        {u"A\xD800\tB", "A"},
        {u"A\xD800", "A"},
        {u"\xDC00\r\n", ""},
        {u"AB\xD800\xD800", "AB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        TextEncoder utf8(Encoding::Utf8, false);
        std::string out;
        std::optional<CodecError> error = AppendJsonEscaped(out, c.text, utf8);
        if (!error) {
            error = utf8.Encode({}, true, out);
        }
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message, CodePointText(c.text[c.written.size()]) + " has no UTF-8 form");
        EXPECT_EQ(out, c.written);
    }
    // A pair split between two pieces is one character.
    TextEncoder utf8(Encoding::Utf8, false);
    std::string out;
    ASSERT_FALSE(AppendJsonEscaped(out, u"\t\xD83D", utf8));
    ASSERT_FALSE(AppendJsonEscaped(out, u"\xDE00\t", utf8));
    ASSERT_FALSE(utf8.Encode({}, true, out));
    EXPECT_EQ(out, "\\t😀\\t");
}

TEST(JsonDump, WritesWhatDumpWrites) {
    const json values[] = {
        json::object(),
        json::array(),
        json{{"result", "A:=1;\r\nB:\t\"均\"\\;\x01\x7f"}, {"lines", {1, 2, 3}}, {"dropped", json::array()}},
        json{{"b", {{"nested", {{"deeper", "x"}}}, {"n", -5}, {"t", true}, {"f", false}, {"z", nullptr}}},
             {"a", {"one", 2, json::object(), std::string(200, '\t')}}},
        json("😀 \u2028"),
    };
    for (const json& value : values) {
        EXPECT_EQ(JsonDump(value), value.dump());
    }
    EXPECT_EQ(JsonString("line 2: key \"x\\y\"\n"), R"("line 2: key \"x\\y\"\n")");
}

}  // namespace
}  // namespace quillon::cli
