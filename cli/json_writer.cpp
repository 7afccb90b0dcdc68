#include "cli/json_writer.h"

#include "cli/json_escapes.h"
#include "text/text_bridge.h"
#include "text/unit_blocks.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace quillon::cli {
namespace {

// The escape of every unit that NeedsJsonEscape, by its value: JSON's short
// escape where it has one, else \u00XX.
struct UnitEscape {
    std::array<char, 6> text;
    std::uint8_t size;
};
constexpr auto kEscapes = [] {
    std::array<UnitEscape, '\\' + 1> escapes{};
    for (unsigned unit = 0; unit < escapes.size(); ++unit) {
        if (!NeedsJsonEscape(unit)) {
            continue;
        }
        const auto shortEscape = std::find_if(kShortEscapes.begin(), kShortEscapes.end(), [unit](ShortEscape escape) {
            return static_cast<unsigned>(escape.unit) == unit;
        });
        constexpr char kHex[] = "0123456789abcdef";
        escapes[unit] = shortEscape != kShortEscapes.end()
                            ? UnitEscape{{'\\', shortEscape->letter}, 2}
                            : UnitEscape{{'\\', 'u', '0', '0', kHex[unit >> 4], kHex[unit & 0xF]}, 6};
    }
    return escapes;
}();

// Escaped tabs, copied a row at a time: indentation is most of a deeply
// nested result. The row is longer than 8 KiB so that its copies go to the
// C library's memcpy: GCC inlines a copy it knows to be shorter as a far
// slower `rep movsq`.
constexpr std::size_t kLanes = 16;
constexpr std::size_t kRowTabs = 8192;
constexpr auto kEscapedTabs = [] {
    std::array<char, 2 * kRowTabs> tabs{};
    for (std::size_t i = 0; i < tabs.size(); i += 2) {
        tabs[i] = '\\';
        tabs[i + 1] = 't';
    }
    return tabs;
}();

// Escaped text is gathered here and appended to the string a buffer at a
// time, so that blocks are stored whole: growing the string to store into
// it would clear what it grows by first.
class Gathered {
public:
    explicit Gathered(std::string& out) : out_(out) {}
    Gathered(const Gathered&) = delete;
    Gathered& operator=(const Gathered&) = delete;

    static constexpr std::size_t kRoom = 16384;
    // Room for `size` bytes (at most kRoom); Took says how many were used.
    char* Room(std::size_t size) {
        if (kRoom - used_ < size) {
            Flush();
        }
        return buffer_.data() + used_;
    }
    void Took(std::size_t size) { used_ += size; }
    void Put(std::string_view bytes) {
        // Long texts go straight to the string.
        if (bytes.size() > kRoom / 8) {
            Flush();
            out_.append(bytes);
            return;
        }
        std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
        Took(bytes.size());
    }
    void Flush() {
        out_.append(buffer_.data(), used_);
        used_ = 0;
    }

private:
    std::string& out_;
    std::array<char, kRoom> buffer_;  // not cleared: only what was used is read
    std::size_t used_ = 0;
};

template <typename Char>
using Unsigned = std::make_unsigned_t<Char>;

// The end of the run of tabs from `at` on. Runs of indentation are long,
// so the test is whether whole blocks, four a step, are all tabs: one
// comparison and one AND a block.
template <typename Char>
std::size_t EndOfTabs(std::basic_string_view<Char> text, std::size_t at) {
    using Block = std::conditional_t<sizeof(Char) == 1, text::Bytes16, text::Units8>;
    constexpr std::size_t kPerBlock = sizeof(Block) / sizeof(Char);
    const auto allSet = [](auto mask) {
        std::uint64_t words[2];
        static_assert(sizeof mask == sizeof words);
        std::memcpy(words, &mask, sizeof words);
        return (words[0] & words[1]) == ~std::uint64_t{0};
    };
    const Char* const data = text.data();
    while (text.size() - at >= 4 * kPerBlock) {
        const Char* const block = data + at;
        if (!allSet((text::Load<Block>(block) == '\t') & (text::Load<Block>(block + kPerBlock) == '\t') &
                    (text::Load<Block>(block + 2 * kPerBlock) == '\t') &
                    (text::Load<Block>(block + 3 * kPerBlock) == '\t'))) {
            break;
        }
        at += 4 * kPerBlock;
    }
    while (at < text.size() && text[at] == '\t') {
        ++at;
    }
    return at;
}

// Writes the escape of the unit at `at`, which NeedsJsonEscape, or of the
// tabs that begin there, up to sixteen; gives the position after it.
template <typename Char>
std::size_t EscapeAt(Gathered& out, std::basic_string_view<Char> text, std::size_t at,
                     const std::optional<std::string_view>& lineBreak) {
    const auto unit = static_cast<Unsigned<Char>>(text[at]);
    if (unit == '\t') {
        const std::size_t tabs =
            std::find_if(text.begin() + at, text.begin() + std::min(text.size(), at + kLanes),
                         [](Char c) { return c != '\t'; }) -
            (text.begin() + at);
        std::memcpy(out.Room(2 * kLanes), kEscapedTabs.data(), 2 * kLanes);
        out.Took(2 * tabs);
        return at + tabs;
    }
    if constexpr (sizeof(Char) == 2) {
        if (lineBreak && IsLineBreakUnit(unit)) {
            out.Put(*lineBreak);
            return at + NextLineBreak(text, at).length;
        }
    }
    // The engine's line break, at the end of nearly every line of a result.
    if (unit == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
        out.Put("\\r\\n");
        return at + 2;
    }
    const UnitEscape& escape = kEscapes[unit];
    std::memcpy(out.Room(escape.text.size()), escape.text.data(), escape.text.size());
    out.Took(escape.size);
    return at + 1;
}

// Appends `text` from `at` on, escaped: up to its end for UTF-8, whose
// bytes beyond ASCII JSON writes as they are, up to the first unit beyond
// ASCII for UTF-16, which the encoder writes. Gives where it stopped.
template <typename Char>
std::size_t AppendEscapedRun(std::string& to, std::basic_string_view<Char> text, std::size_t at,
                             const std::optional<std::string_view>& lineBreak) {
    // Plain text is copied or narrowed up to the next escape in steps of
    // this many units.
    constexpr std::size_t kStep = 4096;
    static_assert(kStep <= Gathered::kRoom);
    const auto needsEscape = [](auto c) { return NeedsJsonEscape(c); };
    Gathered out(to);
    while (at < text.size()) {
        // Indentation (a long run of tabs, most likely, when the first and
        // the sixteenth unit are tabs): measured, then written a row at a
        // time.
        if (text.size() - at >= kLanes && text[at] == '\t' && text[at + kLanes - 1] == '\t') {
            const std::size_t end = EndOfTabs(text, at);
            for (std::size_t tabs = end - at; tabs > 0;) {
                const std::size_t now = std::min(tabs, kRowTabs);
                out.Put(std::string_view(kEscapedTabs.data(), 2 * now));
                tabs -= now;
            }
            at = end;
            if (at == text.size()) {
                break;
            }
        }
        const std::size_t step = std::min(text.size() - at, kStep);
        std::size_t plain;
        if constexpr (sizeof(Char) == 1) {
            plain = text::FindByte(text.substr(0, at + step), at, needsEscape) - at;
            std::memcpy(out.Room(plain), text.data() + at, plain);
        } else {
            const Char* const from = text.data() + at;
            plain = text::NarrowAsciiUntil(from, from + step, out.Room(step), needsEscape);
        }
        out.Took(plain);
        at += plain;
        if (plain == step) {
            continue;
        }
        if (!NeedsJsonEscape(static_cast<Unsigned<Char>>(text[at]))) {
            break;  // beyond ASCII, in UTF-16
        }
        at = EscapeAt(out, text, at, lineBreak);
    }
    out.Flush();
    return at;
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
    Gathered gathered(out);
    const bool tabs = text[at] == u'\t';
    do {
        at = EscapeAt(gathered, text, at, std::nullopt);
    } while (tabs && at < text.size() && text[at] == u'\t');
    gathered.Flush();
    return at;
}

std::size_t AppendJsonEscapedAscii(std::string& out, std::u16string_view text, std::size_t at,
                                   std::optional<std::string_view> lineBreak) {
    return AppendEscapedRun(out, text, at, lineBreak);
}

void AppendJsonEscaped(std::string& out, std::string_view utf8) {
    AppendEscapedRun(out, utf8, 0, std::nullopt);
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
