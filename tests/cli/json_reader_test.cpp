/*
 * Checks ReadStringObject, which reads one line holding a JSON object of string members, with
 * nlohmann's parser as the reference. Read and ReadByNlohmann bring both results to one shape, key
 * and value pairs in written order or nothing, so that they compare with ==. The tests go from
 * fixed lines through every UTF-16 unit and the mayHoldControls flag to random lines, which are
 * then damaged by one byte. The reader may refuse lines the reference takes, such as those with an
 * escaped key, but what it does read must match.
 */
#include "cli/json_reader.h"

#include "text/text_codec.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unicode/utf16.h>

#include <random>

namespace quillon::cli {
namespace {

using nlohmann::json;
using Members = std::vector<std::pair<std::string, std::u16string>>;

// Leaves out mayHoldControls, which the reference has no match for; tests of that flag call
// ReadStringObject directly.
std::optional<Members> Read(std::string_view line) {
    std::optional<std::vector<TextMember>> read = ReadStringObject(line);
    if (!read) {
        return std::nullopt;
    }
    Members members;
    for (TextMember& member : *read) {
        members.emplace_back(std::string(member.key), std::move(member.value));
    }
    return members;
}

// What nlohmann reads, the reference: the members of an object of
// strings, in their order, or nothing.
std::optional<Members> ReadByNlohmann(std::string_view line) {
    // Filled by the callback and not from the parsed value, because nlohmann's object sorts its
    // keys and keeps one member per key: {"s":"A","s":"B"} must give two pairs here.
    Members members;
    bool allStrings = true;
    const json::parser_callback_t inOrder = [&](int depth, json::parse_event_t event, json& parsed) {
        // Depth 1 is directly inside the outermost object or array. A key arrives before its
        // value, so the pair starts out empty and is filled by the value event.
        if (depth == 1 && event == json::parse_event_t::key) {
            members.emplace_back(parsed.get<std::string>(), u"");
        }
        // The end of a container is reported at the depth outside it: 0 for the outermost, 1 for
        // one that is itself a member's value. So {"s":["A"]} is refused here, while the closing
        // brace of the line itself is not counted.
        if (depth == 1 && (event == json::parse_event_t::object_end || event == json::parse_event_t::array_end)) {
            allStrings = false;
        }
        // In a top-level array values come at depth 1 without any key, and members.back() on the
        // empty vector would be undefined.
        if (depth == 1 && event == json::parse_event_t::value && !members.empty()) {
            allStrings = allStrings && parsed.is_string();
            if (parsed.is_string()) {
                // nlohmann refuses ill-formed UTF-8 and lone surrogate escapes before this event,
                // so the conversion has a result to dereference.
                members.back().second = *Utf8ToUtf16(parsed.get_ref<const std::string&>());
            }
        }
        // False would make the parser discard the element, and the type check after parsing needs
        // the outermost value.
        return true;
    };
    try {
        const json value = json::parse(line, inOrder);
        if (!value.is_object() || !allStrings) {
            return std::nullopt;
        }
    } catch (const json::exception&) {
        return std::nullopt;
    }
    return members;
}

TEST(ReadStringObject, ReadsAnObjectOfStrings) {
    const struct {
        // A std::string and not a C string, since the last case ends in a NUL byte: nine
        // characters of JSON and that byte make its length of 10.
        std::string line;
        std::optional<Members> members;
    } cases[] = {
        {R"({"source":"A:=1;","target":"X:A;"})", Members{{"source", u"A:=1;"}, {"target", u"X:A;"}}},
        {" \t{ \"a\" :\r\"\" , \"b\"\t:\"B\" }  ", Members{{"a", u""}, {"b", u"B"}}},
        {"{}", Members{}},
        {" { } ", Members{}},
        {R"({"s":"\"\\\/\b\f\n\r\t"})", Members{{"s", u"\"\\/\b\f\n\r\t"}}},
        {R"({"s":"\u5747\u7EBF\u00e9\uD83D\uDE00"})", Members{{"s", u"均线é😀"}}},
        {"{\"s\":\"均线😀\u2028\x7f\"}", Members{{"s", u"均线😀\u2028\x7f"}}},
        {R"({"s":"\u0000"})", Members{{"s", std::u16string(1, u'\0')}}},
        // Escaped CR LF pairs and what only looks like one.
        {R"({"s":"A\r\nB\r\n"})", Members{{"s", u"A\r\nB\r\n"}}},
        {R"({"s":"\r\r\n\n\r"})", Members{{"s", u"\r\r\n\n\r"}}},
        {R"({"s":"\r\\n\\r\n"})", Members{{"s", u"\r\\n\\r\n"}}},
        {R"({"s":"\r\u000a\r"})", Members{{"s", u"\r\n\r"}}},
        {R"({"s":"A","s":"B"})", Members{{"s", u"A"}, {"s", u"B"}}},  // doubles are the caller's
        // Valid JSON that is not an object of strings with plain keys.
        {R"({"s":1})", std::nullopt},
        {R"({"s":"A","t":null})", std::nullopt},
        {R"({"s":["A"]})", std::nullopt},
        {R"({"s\u0074":"A"})", std::nullopt},
        {"{\"均\":\"A\"}", std::nullopt},
        {"\xEF\xBB\xBF{\"s\":\"A\"}", std::nullopt},
        {R"(["A"])", std::nullopt},
        {R"("A")", std::nullopt},
        {"", std::nullopt},
        // Not JSON.
        {R"({"s":"A",})", std::nullopt},
        {R"({"s":"A"} {})", std::nullopt},
        {R"({"s":"A")", std::nullopt},
        {R"({"s" "A"})", std::nullopt},
        {R"({"s":"A)", std::nullopt},
        {R"({'s':'A'})", std::nullopt},
        {"{\"s\":\"A\x01\"}", std::nullopt},
        {"{\"s\":\"A\nB\"}", std::nullopt},
        {"{\"s\":\"\xFF\"}", std::nullopt},
        {"{\"s\":\"\xED\xA0\x80\"}", std::nullopt},
        {"{\"s\":\"\xE5\x9D\"}", std::nullopt},
        {"{\"s\":\"\xE5\x9D\" }", std::nullopt},
        {R"({"s":"\uD83D"})", std::nullopt},
        {R"({"s":"\uDE00\uD83D"})", std::nullopt},
        {R"({"s":"\uD83D\u0041"})", std::nullopt},
        {R"({"s":"\u12"})", std::nullopt},
        {R"({"s":"\u12G4"})", std::nullopt},
        {R"({"s":"\x41"})", std::nullopt},
        {R"({"s":"\U0041"})", std::nullopt},
        {R"({"s":"A"}\)", std::nullopt},
        {std::string("{\"s\":\"A\"}\0", 10), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.line));
        EXPECT_EQ(Read(c.line), c.members);
        if (c.members) {
            EXPECT_EQ(ReadByNlohmann(c.line), c.members);
        }
    }
}

std::string Hex(unsigned unit, bool upper) {
    static constexpr char kLower[] = "0123456789abcdef";
    static constexpr char kUpper[] = "0123456789ABCDEF";
    const char* const digits = upper ? kUpper : kLower;
    return {digits[unit >> 12], digits[(unit >> 8) & 0xF], digits[(unit >> 4) & 0xF], digits[unit & 0xF]};
}

TEST(ReadStringObject, ReadsEveryUnitAsNlohmannDoes) {
    // Every unit written raw and escaped, between runs of ASCII long
    // enough to be widened as blocks; surrogates as escapes, alone and in
    // pairs that hold every lead and every trail.
    const std::string padding = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::vector<std::string> written;
    for (unsigned c = 0; c <= 0xFFFF; ++c) {
        written.push_back("\\u" + Hex(c, c % 2 == 0));
        // Surrogates alone have no UTF-8 form, so they are written as escapes only. Raw quotes,
        // backslashes and control characters do go in; they break the line, and both readers must
        // then give nothing.
        if (c < 0xD800 || c > 0xDFFF) {
            written.push_back(*Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(c))));
        }
    }
    for (unsigned lead = 0xD800; lead <= 0xDBFF; ++lead) {
        // The trail takes the lead's low ten bits: 0xD83D is paired with 0xDC3D. The 1,024 pairs
        // thus use each lead and each trail once.
        written.push_back("\\u" + Hex(lead, false) + "\\u" + Hex(0xDC00 | (lead & 0x3FF), true));
    }
    for (const std::string& unit : written) {
        for (const std::string& line : {"{\"s\":\"" + unit + "\"}", "{\"s\":\"" + padding + unit + padding + "\"}"}) {
            if (Read(line) != ReadByNlohmann(line)) {
                FAIL() << testing::PrintToString(line);
            }
            // A control character is never read as surely absent.
            const std::optional<std::vector<TextMember>> members = ReadStringObject(line);
            // Checked one way only: a set flag on a value without control characters passes, but a
            // clear flag must be right.
            if (members && !(*members)[0].mayHoldControls && FirstControlCharacter((*members)[0].value)) {
                FAIL() << testing::PrintToString(line) << " is said to hold no control character";
            }
        }
    }
}

TEST(ReadStringObject, SaysWhichValuesNeedNoWalkForControlCharacters) {
    const struct {
        std::string value;
        bool mayHoldControls;
    } cases[] = {
        {"", false},
        {R"(A:=1;\r\n\tB:=\"x\\y\";\u0009\n\r)", false},
        {"{均线}é\u2028", false},
        {"A\x7f", true},
        {R"(A\u007F)", true},
        {R"(\u0001)", true},
        {R"(\b)", true},
        {R"(\f)", true},
        {"\xC2\x85", true},
        {R"(\u009f)", true},
    };
    for (const auto& c : cases) {
        // The plain member in front shows that the flag belongs to each member: it must stay clear
        // whatever the second value holds.
        const std::optional<std::vector<TextMember>> members =
            ReadStringObject("{\"a\":\"plain\",\"s\":\"" + c.value + "\"}");
        ASSERT_TRUE(members) << c.value;
        EXPECT_FALSE((*members)[0].mayHoldControls);
        EXPECT_EQ((*members)[1].mayHoldControls, c.mayHoldControls) << c.value;
    }
}

// A random object of string members, written with random white space,
// escapes and raw characters, some of it broken.
std::string RandomLine(std::mt19937& random) {
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    static constexpr const char* kSpaces[] = {"", "", " ", "\t", "\r", "  \n"};
    // The last two keys hold an escape, which the reader refuses. The test that uses these lines
    // searches for exactly these two spellings, so a new key with an escape must be added there
    // too.
    static constexpr const char* kKeys[] = {"source", "target", "output", "s", "", "so\\u0075rce", "\\\"q"};
    static const std::u16string kCharacters = u"aZ09 :;=()\t\r\n\"\\/\x01\x1f\x7f\u0080\u009f\u00e9均线\u2028\uFFFE😀";
    std::string line = kSpaces[pick(6)];
    line += '{';
    const std::size_t members = pick(4);
    for (std::size_t m = 0; m < members; ++m) {
        line += std::string(kSpaces[pick(6)]) + "\"" + kKeys[pick(7)] + "\"" + kSpaces[pick(6)] + ":" + kSpaces[pick(6)];
        if (pick(12) == 0) {
            line += pick(2) ? "17" : "null";
        } else {
            line += '"';
            for (std::size_t length = pick(40); length > 0; --length) {
                const std::size_t at = pick(kCharacters.size());
                // The emoji takes two units. Landing on its lead takes both; landing on its trail
                // takes the trail alone, which makes the string invalid.
                const std::u16string_view character =
                    std::u16string_view(kCharacters).substr(at, U16_IS_LEAD(kCharacters[at]) ? 2 : 1);
                // A lone trail must be escaped, because Utf16ToUtf8 has no result for it to
                // dereference.
                if (U16_IS_TRAIL(character[0]) || pick(3) == 0) {
                    for (const char16_t unit : character) {
                        line += "\\u" + Hex(unit, pick(2) == 0);
                    }
                } else if (character == u"\"" || character == u"\\") {
                    line += '\\';
                    line += static_cast<char>(character[0]);
                } else {
                    // Raw tabs, line breaks, U+0001 and U+001F also come through here, and each of
                    // them makes the line invalid JSON.
                    line += *Utf16ToUtf8(character);
                }
            }
            line += '"';
        }
        line += kSpaces[pick(6)];
        // After the last member a comma is added one time in twenty, which also breaks the line.
        if (m + 1 < members || pick(20) == 0) {
            line += ',';
        }
    }
    line += std::string(kSpaces[pick(6)]) + "}" + kSpaces[pick(6)];
    return line;
}

TEST(ReadStringObject, AgreesWithNlohmannOnGeneratedAndBrokenLines) {
    // The fixed seed gives the same engine output on each run, so a failure can be repeated.
    std::mt19937 random(20261224);
    std::size_t read = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string line = RandomLine(random);
        const std::optional<Members> reference = ReadByNlohmann(line);
        // Searching the whole line is enough: the values are built from characters without u or q,
        // so neither spelling can come from a value.
        const bool plainKeys = line.find("\\u0075") == std::string::npos && line.find("\\\"q") == std::string::npos;
        // What nlohmann reads as an object of strings with plain keys is
        // read here too, and the same.
        if (reference && plainKeys) {
            ASSERT_EQ(Read(line), reference) << testing::PrintToString(line);
            ++read;
        } else {
            ASSERT_EQ(Read(line), std::nullopt) << testing::PrintToString(line);
        }
        // A byte changed, dropped or added: read only what nlohmann reads.
        const std::size_t at = random() % (line.size() + 1);
        switch (random() % 3) {
            case 0:
                line.insert(at, 1, static_cast<char>(random()));
                break;
            case 1:
                line.erase(std::min(at, line.size() - 1), 1);
                break;
            default:
                line[std::min(at, line.size() - 1)] = static_cast<char>(random());
        }
        // A refusal is not compared, since the damage may leave a line that the reference takes
        // and the reader need not, such as one with a character beyond ASCII in its key.
        if (const std::optional<Members> members = Read(line)) {
            ASSERT_EQ(members, ReadByNlohmann(line)) << testing::PrintToString(line);
        }
    }
    // Most generated lines are valid: the comparison above is no formality.
    EXPECT_GT(read, 5000u);
}

}  // namespace
}  // namespace quillon::cli
