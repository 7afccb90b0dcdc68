#include "cli/json_reader.h"

#include "cli/json_escapes.h"
#include "text/control_characters.h"
#include "text/text_codec.h"
#include "text/unit_blocks.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace quillon::cli {
namespace {

// JSON's white space.
std::size_t SkipSpace(std::string_view line, std::size_t at) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\n' || line[at] == '\r')) {
        ++at;
    }
    return at;
}

// The closing quote of the string whose contents begin at `from`: the
// first '"' behind an even number of backslashes.
std::optional<std::size_t> ClosingQuote(std::string_view line, std::size_t from) {
    for (std::size_t quote = line.find('"', from); quote != std::string_view::npos;
         quote = line.find('"', quote + 1)) {
        std::size_t backslashes = 0;
        while (quote - backslashes > from && line[quote - backslashes - 1] == '\\') {
            ++backslashes;
        }
        if (backslashes % 2 == 0) {
            return quote;
        }
    }
    return std::nullopt;
}

// The ASCII bytes of a string's contents that are not plain text: an
// escape, a control, which JSON does not allow there, and DEL, which it
// allows but a formula's text does not.
template <typename Bytes>
auto IsSpecialByte(Bytes c) {
    return (c < 0x20) | (c == '\\') | (c == 0x7F);
}

std::optional<char16_t> HexUnit(std::string_view digits) {
    if (digits.size() < 4) {
        return std::nullopt;
    }
    unsigned unit = 0;
    for (const char c : digits.substr(0, 4)) {
        unsigned digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        unit = unit * 16 + digit;
    }
    return static_cast<char16_t>(unit);
}

bool IsLeadSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsTrailSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The escape that begins at `raw[0]` (a backslash), written at `to`; how
// many bytes it takes and how many units it wrote, or nothing for an
// escape this reading leaves to the parser (unknown, or a surrogate
// without its partner).
struct Escape {
    std::size_t bytes;
    std::size_t units;
};
std::optional<Escape> ReadEscape(std::string_view raw, char16_t* to) {
    if (raw.size() < 2) {
        return std::nullopt;
    }
    // The unit of each short escape's letter, looked up: a source has an
    // escaped CR LF on every line.
    static constexpr auto kUnitOfLetter = [] {
        std::array<char16_t, 128> units{};
        for (const ShortEscape& escape : kShortEscapes) {
            units[static_cast<std::size_t>(escape.letter)] = static_cast<char16_t>(escape.unit);
        }
        return units;
    }();
    // Nearly every line of a source ends in one: both escapes in one step.
    if (raw.substr(0, 4) == R"(\r\n)") {
        to[0] = u'\r';
        to[1] = u'\n';
        return Escape{4, 2};
    }
    const auto letter = static_cast<unsigned char>(raw[1]);
    if (letter < kUnitOfLetter.size() && kUnitOfLetter[letter] != 0) {
        *to = kUnitOfLetter[letter];
        return Escape{2, 1};
    }
    if (raw[1] != 'u') {
        return std::nullopt;
    }
    const std::optional<char16_t> unit = HexUnit(raw.substr(2));
    if (!unit || IsTrailSurrogate(*unit)) {
        return std::nullopt;
    }
    if (!IsLeadSurrogate(*unit)) {
        *to = *unit;
        return Escape{6, 1};
    }
    if (raw.substr(6, 2) != "\\u") {
        return std::nullopt;
    }
    const std::optional<char16_t> trail = HexUnit(raw.substr(8));
    if (!trail || !IsTrailSurrogate(*trail)) {
        return std::nullopt;
    }
    to[0] = *unit;
    to[1] = *trail;
    return Escape{12, 2};
}

// The contents of a string, `raw`, without its quotes: ASCII is widened
// here, escapes read, and other UTF-8 decoded by the one decoder, which
// also tells whether what it decoded may hold a control character. No byte
// gives more than one unit, so the text is written into room of the size
// of `raw`.
std::optional<std::u16string> ReadString(std::string_view raw, std::optional<TextDecoder>& utf8,
                                         bool& mayHoldControls) {
    std::u16string out(raw.size(), u'\0');
    char16_t* to = out.data();
    std::u16string decoded;
    mayHoldControls = false;
    const auto isSpecial = [](auto c) { return IsSpecialByte(c); };
    for (std::size_t at = 0; at < raw.size();) {
        const std::size_t ascii = text::WidenAsciiUntil(raw.data() + at, raw.data() + raw.size(), to, isSpecial);
        to += ascii;
        at += ascii;
        if (at == raw.size()) {
            break;
        }
        const auto c = static_cast<std::uint8_t>(raw[at]);
        if (c == '\\') {
            const std::optional<Escape> escape = ReadEscape(raw.substr(at), to);
            if (!escape) {
                return std::nullopt;
            }
            // Two units are a CR LF pair or a surrogate pair, never a control.
            mayHoldControls = mayHoldControls || (escape->units == 1 && text::IsControlUnit(*to));
            at += escape->bytes;
            to += escape->units;
        } else if (c == 0x7F) {
            mayHoldControls = true;
            *to++ = c;
            ++at;
        } else if (c < 0x20) {
            return std::nullopt;
        } else {
            // Up to the next ASCII byte, which no multi-byte character holds.
            const std::size_t end = text::FindByte(raw, at, [](auto b) { return text::IsAscii(b); });
            if (!utf8) {
                utf8.emplace(Encoding::Utf8);
            }
            decoded.clear();
            if (utf8->Decode(raw.substr(at, end - at), true, decoded)) {
                return std::nullopt;
            }
            mayHoldControls = mayHoldControls || utf8->MayHoldControlCharacters();
            to = std::copy(decoded.begin(), decoded.end(), to);
            at = end;
        }
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    return out;
}

bool IsPlainKey(std::string_view key) {
    for (const char c : key) {
        if (c < 0x20 || c > 0x7E || c == '\\') {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::vector<TextMember>> ReadStringObject(std::string_view line) {
    std::size_t at = SkipSpace(line, 0);
    if (at == line.size() || line[at] != '{') {
        return std::nullopt;
    }
    std::vector<TextMember> members;
    std::optional<TextDecoder> utf8;
    at = SkipSpace(line, at + 1);
    if (at < line.size() && line[at] == '}') {
        return SkipSpace(line, at + 1) == line.size() ? std::optional(members) : std::nullopt;
    }
    while (true) {
        if (at == line.size() || line[at] != '"') {
            return std::nullopt;
        }
        const std::optional<std::size_t> keyEnd = ClosingQuote(line, at + 1);
        if (!keyEnd) {
            return std::nullopt;
        }
        const std::string_view key = line.substr(at + 1, *keyEnd - at - 1);
        at = SkipSpace(line, *keyEnd + 1);
        if (!IsPlainKey(key) || at == line.size() || line[at] != ':') {
            return std::nullopt;
        }
        at = SkipSpace(line, at + 1);
        if (at == line.size() || line[at] != '"') {
            return std::nullopt;
        }
        const std::optional<std::size_t> valueEnd = ClosingQuote(line, at + 1);
        if (!valueEnd) {
            return std::nullopt;
        }
        bool mayHoldControls;
        std::optional<std::u16string> value =
            ReadString(line.substr(at + 1, *valueEnd - at - 1), utf8, mayHoldControls);
        if (!value) {
            return std::nullopt;
        }
        members.push_back({key, std::move(*value), mayHoldControls});
        at = SkipSpace(line, *valueEnd + 1);
        if (at < line.size() && line[at] == ',') {
            at = SkipSpace(line, at + 1);
            continue;
        }
        if (at < line.size() && line[at] == '}' && SkipSpace(line, at + 1) == line.size()) {
            return members;
        }
        return std::nullopt;
    }
}

}  // namespace quillon::cli
