#include "cli/json_writer.h"

#include "text/unit_blocks.h"

#include <nlohmann/json.hpp>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <type_traits>

namespace quillon::cli {
namespace {

// The one rule for a unit that a JSON string cannot hold as it is; for one
// unit or a block of them (text/unit_blocks.h).
template <typename Units>
auto NeedsEscape(Units c) {
    return (c < 0x20) | (c == '"') | (c == '\\');
}

struct ShortEscape {
    char unit;
    char letter;
};
constexpr ShortEscape kShortEscapes[] = {
    {'"', '"'}, {'\\', '\\'}, {'\b', 'b'}, {'\f', 'f'}, {'\n', 'n'}, {'\r', 'r'}, {'\t', 't'},
};

// The escape of a unit that NeedsEscape.
std::string_view EscapeOf(unsigned unit, std::array<char, 6>& room) {
    room[0] = '\\';
    for (const ShortEscape& escape : kShortEscapes) {
        if (static_cast<unsigned>(escape.unit) == unit) {
            room[1] = escape.letter;
            return {room.data(), 2};
        }
    }
    static constexpr char kHex[] = "0123456789abcdef";
    room[1] = 'u';
    room[2] = '0';
    room[3] = '0';
    room[4] = kHex[unit >> 4];
    room[5] = kHex[unit & 0xF];
    return {room.data(), room.size()};
}

std::size_t NextToEscape(std::u16string_view text, std::size_t from) {
    return text::FindUnit(text, from, [](auto c) { return NeedsEscape(c); });
}

std::size_t NextToEscape(std::string_view text, std::size_t from) {
    return text::FindByte(text, from, [](auto c) { return NeedsEscape(c); });
}

std::size_t PastTabs(std::u16string_view text, std::size_t from) {
    return text::FindUnit(text, from, [](auto c) { return c != u'\t'; });
}

std::size_t PastTabs(std::string_view text, std::size_t from) {
    return text::FindByte(text, from, [](auto c) { return c != '\t'; });
}

// Escaped tabs, for indentation.
constexpr std::size_t kTabRow = 64;
constexpr auto kEscapedTabs = [] {
    std::array<char, 2 * kTabRow> row{};
    for (std::size_t i = 0; i < row.size(); i += 2) {
        row[i] = '\\';
        row[i + 1] = 't';
    }
    return row;
}();

// Walks `text` from escape to escape: `copy` takes each run between them
// whole, `escape` each escape's bytes. A result is lines of names with an
// escaped CR LF at their ends, and indentation, runs of tabs escaped a run
// at a time. Stops when either says false; false then.
template <typename Char, typename Copy, typename Escape>
bool ForEachEscape(std::basic_string_view<Char> text, Copy&& copy, Escape&& escape) {
    std::size_t copied = 0;
    for (std::size_t i = NextToEscape(text, 0); i < text.size(); i = NextToEscape(text, copied)) {
        if (!copy(text.substr(copied, i - copied))) {
            return false;
        }
        if (text[i] == '\t') {
            copied = PastTabs(text, i);
            for (std::size_t tabs = copied - i; tabs > 0; tabs -= std::min(tabs, kTabRow)) {
                if (!escape(std::string_view(kEscapedTabs.data(), 2 * std::min(tabs, kTabRow)))) {
                    return false;
                }
            }
            continue;
        }
        std::array<char, 6> room{};
        if (!escape(EscapeOf(static_cast<std::make_unsigned_t<Char>>(text[i]), room))) {
            return false;
        }
        copied = i + 1;
    }
    return copy(text.substr(copied));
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

std::optional<CodecError> AppendJsonEscaped(std::string& out, std::u16string_view text, TextEncoder& utf8) {
    std::optional<CodecError> error;
    // A surrogate at the end of a run waits in the encoder for its partner:
    // what follows goes through the encoder too, which then says that the
    // surrogate has no form, as it would in one stream. Otherwise ASCII,
    // nearly all of a result, is written here as the bytes it is in UTF-8.
    bool waiting = false;
    ForEachEscape(
        text,
        [&](std::u16string_view run) {
            if (!waiting) {
                const std::size_t written = out.size();
                out.resize(written + run.size());
                const std::size_t ascii = text::NarrowAscii(run.data(), run.data() + run.size(), out.data() + written);
                out.resize(written + ascii);
                run.remove_prefix(ascii);
            }
            if (!run.empty()) {
                error = utf8.Encode(run, false, out);
                waiting = U16_IS_SURROGATE(run.back());
            }
            return !error;
        },
        [&](std::string_view escape) {
            if (waiting) {
                const std::u16string units(escape.begin(), escape.end());
                error = utf8.Encode(units, false, out);
                return !error;
            }
            out += escape;
            return true;
        });
    return error;
}

void AppendJsonEscaped(std::string& out, std::string_view utf8) {
    const auto append = [&out](std::string_view bytes) {
        out += bytes;
        return true;
    };
    ForEachEscape(utf8, append, append);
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
