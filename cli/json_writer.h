#pragma once
// JSON as quillon-extract writes it, in batch answers and explanations,
// always in UTF-8. Strings are escaped by the rules here and nowhere else:
// '"', '\' and the controls below U+0020, with JSON's short escapes where
// it has them and \u00XX otherwise; every other character is written as it
// is. (A result, written piece by piece as it is encoded, is escaped by
// cli/output_writing.cpp with these rules.)

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace quillon::cli {

// The one rule for a unit that a JSON string cannot hold as it is: for one
// unit or a block of them (text/unit_blocks.h).
template <typename Units>
constexpr auto NeedsJsonEscape(Units c) {
    return (c < 0x20) | (c == '"') | (c == '\\');
}

// Appends the escape of the unit at `at`, which NeedsJsonEscape, or of the
// whole run of tabs that begins there (indentation, escaped a run at a
// time); gives the position after what it escaped.
std::size_t AppendJsonEscape(std::string& out, std::u16string_view text, std::size_t at);

// Appends `text` from `at` on, escaped, up to its first unit beyond ASCII,
// and gives where it stopped (the size at the end). With `lineBreak`, every
// line break (text/text_bridge.h) that is ASCII is written as that text,
// already escaped, instead. Plain ASCII and runs of tabs, nearly all of a
// result, go a block at a time.
std::size_t AppendJsonEscapedAscii(std::string& out, std::u16string_view text, std::size_t at,
                                   std::optional<std::string_view> lineBreak = std::nullopt);

// Appends the UTF-8 `utf8` escaped, without quotes.
void AppendJsonEscaped(std::string& out, std::string_view utf8);

// The UTF-8 `utf8` as a JSON string, in quotes.
std::string JsonString(std::string_view utf8);

// `value` on one line without spaces, with its members in its own order
// and its strings (valid UTF-8) escaped as above.
std::string JsonDump(const nlohmann::json& value);

}  // namespace quillon::cli
