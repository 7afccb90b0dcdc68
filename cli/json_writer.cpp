#include "cli/json_writer.h"

#include "cli/json_escapes.h"
#include "text/unit_blocks.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <type_traits>

namespace quillon::cli {
namespace {

void AppendEscapeOf(std::string& out, unsigned unit) {
    out += '\\';
    for (const ShortEscape& escape : kShortEscapes) {
        if (static_cast<unsigned>(escape.unit) == unit) {
            out += escape.letter;
            return;
        }
    }
    static constexpr char kHex[] = "0123456789abcdef";
    out += "u00";
    out += kHex[unit >> 4];
    out += kHex[unit & 0xF];
}

// Escaped tabs, copied a row at a time.
constexpr std::size_t kTabRow = 512;
constexpr auto kEscapedTabs = [] {
    std::array<char, 2 * kTabRow> row{};
    for (std::size_t i = 0; i < row.size(); i += 2) {
        row[i] = '\\';
        row[i + 1] = 't';
    }
    return row;
}();

template <typename Char>
std::size_t AppendEscapeAt(std::string& out, std::basic_string_view<Char> text, std::size_t at) {
    // The engine's line break, at the end of nearly every line of a result.
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
        out.append("\\r\\n");
        return at + 2;
    }
    if (text[at] != '\t') {
        AppendEscapeOf(out, static_cast<std::make_unsigned_t<Char>>(text[at]));
        return at + 1;
    }
    const std::size_t end = text::Find(text, at, [](auto c) { return c != '\t'; });
    for (std::size_t tabs = end - at; tabs > 0; tabs -= std::min(tabs, kTabRow)) {
        out.append(kEscapedTabs.data(), 2 * std::min(tabs, kTabRow));
    }
    return end;
}

void AppendJsonString(std::string& out, std::string_view utf8) {
    out += '"';
    AppendJsonEscaped(out, utf8);
    out += '"';
}

void AppendJson(std::string& out, const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::object: {
            out += '{';
            const char* separator = "";
            for (const auto& member : value.items()) {
                out += separator;
                AppendJsonString(out, member.key());
                out += ':';
                AppendJson(out, member.value());
                separator = ",";
            }
            out += '}';
            return;
        }
        case nlohmann::json::value_t::array: {
            out += '[';
            const char* separator = "";
            for (const nlohmann::json& element : value) {
                out += separator;
                AppendJson(out, element);
                separator = ",";
            }
            out += ']';
            return;
        }
        case nlohmann::json::value_t::string:
            AppendJsonString(out, value.get_ref<const std::string&>());
            return;
        default:
            // Numbers, true, false and null hold no text.
            out += value.dump();
            return;
    }
}

}  // namespace

std::size_t AppendJsonEscape(std::string& out, std::u16string_view text, std::size_t at) {
    return AppendEscapeAt(out, text, at);
}

void AppendJsonEscaped(std::string& out, std::string_view utf8) {
    const auto needsEscape = [](auto c) { return NeedsJsonEscape(c); };
    std::size_t copied = 0;
    for (std::size_t at = text::FindByte(utf8, 0, needsEscape); at < utf8.size();
         at = text::FindByte(utf8, copied, needsEscape)) {
        out.append(utf8.substr(copied, at - copied));
        copied = AppendEscapeAt(out, utf8, at);
    }
    out.append(utf8.substr(copied));
}

std::string JsonString(std::string_view utf8) {
    std::string out;
    AppendJsonString(out, utf8);
    return out;
}

std::string JsonDump(const nlohmann::json& value) {
    std::string out;
    AppendJson(out, value);
    return out;
}

}  // namespace quillon::cli
