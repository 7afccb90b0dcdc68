/*
 * Checks the functions that write JSON against nlohmann's dump, byte for byte. Dumped supplies the
 * expected contents of a string, and Escaped wraps the function that takes UTF-8. The functions on
 * UTF-16 text append to a string and return the index of the first unit they did not take, so
 * their tests check both the bytes and that index. JsonDump and JsonString are compared as whole
 * values, quotes included.
 */
#include "cli/json_writer.h"

#include "text/text_bridge.h"
#include "text/text_codec.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon::cli {
namespace {

using nlohmann::json;

// nlohmann's own writing, the reference: the string's contents without its
// quotes.
std::string Dumped(const std::string& utf8) {
    // dump throws on ill-formed UTF-8, so callers pass well-formed text only. It leaves characters
    // beyond ASCII as they are, and the first and last bytes of its result are the quotes.
    const std::string quoted = json(utf8).dump();
    return quoted.substr(1, quoted.size() - 2);
}

std::string Escaped(std::string_view utf8) {
    std::string out;
    AppendJsonEscaped(out, utf8);
    return out;
}

TEST(AppendJsonEscaped, WritesEveryCharacterAsNlohmannWritesIt) {
    // Every character of the BMP between runs of ASCII and of tabs, which
    // are copied and escaped a run at a time, and some beyond it.
    const std::string around[] = {"", "abcdefghijklmnopqrstuvwxyz0123456789", "\t\t\t",
                                  "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\tA"};
    // Beyond the BMP the step is one less than the 0x400 characters that share a lead, so the
    // trail changes as well: U+103FE is followed by U+107FD.
    for (char32_t c = 0; c <= 0x10FFFF; c += c < 0xFFFF ? 1 : 0x3FF) {
        if (c >= 0xD800 && c <= 0xDFFF) {
            continue;
        }
        std::u16string character;
        if (c > 0xFFFF) {
            // 0xD7C0 is 0xD800 less 0x40, the value of 0x10000 >> 10. U+103FE gives 0xD7C0 + 0x40
            // = 0xD800 and 0xDC00 | 0x3FE = 0xDFFE.
            character = {static_cast<char16_t>(0xD7C0 + (c >> 10)), static_cast<char16_t>(0xDC00 | (c & 0x3FF))};
        } else {
            character = {static_cast<char16_t>(c)};
        }
        for (const std::string& context : around) {
            const std::string text = context + *Utf16ToUtf8(character) + context;
            if (Escaped(text) != Dumped(text)) {
                FAIL() << CodePointText(c) << " with " << context.size() << " bytes around it";
            }
        }
    }
}

TEST(AppendJsonEscape, EscapesAUnitOrAWholeRunOfTabs) {
    for (std::size_t tabs = 1; tabs < 300; ++tabs) {
        const std::u16string text = u"A" + std::u16string(tabs, u'\t') + u"B";
        std::string out;
        // The run starts at index 1, after the A, so the index returned is that of the B: three
        // tabs give 4 and write \t three times.
        ASSERT_EQ(AppendJsonEscape(out, text, 1), tabs + 1);
        ASSERT_EQ(out, Dumped(std::string(tabs, '\t')));
    }
    for (char16_t unit = 0; unit < 0x80; ++unit) {
        if (!NeedsJsonEscape(unit)) {
            continue;
        }
        std::string out;
        // Of two equal units only tabs are taken together. Two CRs or two LFs are two steps, as
        // they form no pair.
        EXPECT_EQ(AppendJsonEscape(out, std::u16string(2, unit), 0), unit == u'\t' ? 2u : 1u);
        EXPECT_EQ(out, Dumped(std::string(unit == u'\t' ? 2 : 1, static_cast<char>(unit))));
    }
}

TEST(AppendJsonEscape, TakesACrLfPairAsOneStepAndALoneCrOrLfAlone) {
    const struct {
        std::u16string text;
        // Where the step starts, and next is where the following one would. In CR CR LF from 0 the
        // first CR stands alone, so next is 1 and the pair is left for the next step.
        std::size_t at;
        std::size_t next;
        std::string out;
    } cases[] = {
        {u"\r\nA", 0, 2, "\\r\\n"},
        {u"A\r\n", 1, 3, "\\r\\n"},
        {u"\r", 0, 1, "\\r"},
        {u"\rA", 0, 1, "\\r"},
        {u"\r\r\n", 0, 1, "\\r"},
        {u"\n\r", 0, 1, "\\n"},
        {u"\r\t", 0, 1, "\\r"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(AppendJsonEscape(out, c.text, c.at), c.next) << c.out;
        EXPECT_EQ(out, c.out);
    }
}

TEST(AppendJsonEscapedAscii, EscapesAsNlohmannUpToTheFirstUnitBeyondAscii) {
    // Every ASCII unit and runs of tabs of every length up to three blocks,
    // at every lane, then a character beyond ASCII, where it stops; the
    // line breaks escaped as they are or written as the one given.
    std::vector<std::u16string> middles;
    for (char16_t unit = 0; unit < 0x80; ++unit) {
        middles.push_back(std::u16string(1, unit) + u"x\r\n");
    }
    for (std::size_t tabs = 1; tabs <= 50; ++tabs) {
        middles.push_back(std::u16string(tabs, u'\t') + u"B:=1;\r\n\t");
    }
    middles.insert(middles.end(), {u"\r", u"\n", u"\r\r\n\n", u"\n\r", u"\r\n\r\n\t\t"});
    // Seventeen different leads shift the middle through the lanes of a block, and the same number
    // of tabs ends the ASCII part.
    for (std::size_t lead = 0; lead < 17; ++lead) {
        for (const std::u16string& middle : middles) {
            const std::u16string ascii = std::u16string(lead, u'a') + middle + std::u16string(lead, u'\t');
            for (const bool convert : {false, true}) {
                std::string out = "<";
                // The "<" already in out must survive, and starting at 1 must skip the "{". The
                // line break is passed in its escaped form, a backslash and an n, and the tab
                // after the é must stay unread.
                const std::size_t stop = AppendJsonEscapedAscii(out, u"{" + ascii + u"\u00e9\tA", 1,
                                                                convert ? std::optional<std::string_view>("\\n")
                                                                        : std::nullopt);
                const std::string expected =
                    "<" + Dumped(*Utf16ToUtf8(convert ? WithLineBreaks(ascii, LineBreak::Lf) : ascii));
                // The ASCII part starts at index 1, so the é stands at its size plus 1.
                ASSERT_EQ(stop, ascii.size() + 1) << testing::PrintToString(ascii);
                ASSERT_EQ(out, expected) << testing::PrintToString(ascii) << (convert ? " to LF" : "");
            }
        }
    }
    std::string out;
    EXPECT_EQ(AppendJsonEscapedAscii(out, u"\u00e9A", 0), 0u);
    // Goes on with the same out, which the call before must have left empty. The slash is copied
    // without a backslash, as dump does.
    EXPECT_EQ(AppendJsonEscapedAscii(out, u"A\"\\/", 0), 4u);
    EXPECT_EQ(out, R"(A\"\\/)");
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
