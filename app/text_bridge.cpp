#include "app/text_bridge.h"

#include "engine/text_utils.h"

#include <cstdint>
#include <cstring>

namespace quillon {
namespace {

constexpr char16_t kLineSeparator = u'\u2028';
constexpr char16_t kParagraphSeparator = u'\u2029';

// The kind of line break that starts at `i`, and its length (0: none).
struct BreakAt {
    std::size_t length = 0;
    std::optional<LineBreak> kind;  // nothing for the Unicode separators
};

// Whether any of the four units at `units` is CR, LF or a Unicode
// separator, tested on all four at once (a lane is zero after the XOR
// exactly when it held the unit).
bool MayHoldBreak(const char16_t* units) {
    constexpr std::uint64_t kOnes = 0x0001000100010001u;
    constexpr std::uint64_t kHighBits = 0x8000800080008000u;
    std::uint64_t block = 0;
    std::memcpy(&block, units, sizeof block);
    const auto holds = [block](char16_t unit) {
        const std::uint64_t x = block ^ (kOnes * unit);
        return ((x - kOnes) & ~x & kHighBits) != 0;
    };
    // The two separators differ only in their lowest bit.
    const std::uint64_t separators = (block | kOnes) ^ (kOnes * (kParagraphSeparator));
    return holds(u'\r') || holds(u'\n') || ((separators - kOnes) & ~separators & kHighBits) != 0;
}

BreakAt LineBreakAt(std::u16string_view text, std::size_t i) {
    switch (text[i]) {
        case u'\r':
            if (i + 1 < text.size() && text[i + 1] == u'\n') {
                return {2, LineBreak::CrLf};
            }
            return {1, LineBreak::Cr};
        case u'\n':
            return {1, LineBreak::Lf};
        case kLineSeparator:
        case kParagraphSeparator:
            return {1, std::nullopt};
        default:
            return {};
    }
}

}  // namespace

std::u16string_view LineBreakText(LineBreak style) {
    switch (style) {
        case LineBreak::CrLf:
            return u"\r\n";
        case LineBreak::Lf:
            return u"\n";
        case LineBreak::Cr:
            return u"\r";
    }
    return u"\r\n";
}

void AppendWithLineBreaks(std::u16string& out, std::u16string_view text, LineBreak style) {
    const std::u16string_view lineBreak = LineBreakText(style);
    std::size_t copied = 0;
    for (std::size_t i = 0; i < text.size();) {
        // Four units at a time to the next break: a result is mostly
        // indentation and names.
        while (i + 4 <= text.size() && !MayHoldBreak(text.data() + i)) {
            i += 4;
        }
        if (i == text.size()) {
            break;
        }
        const char16_t c = text[i];
        if (c != u'\r' && c != u'\n' && (c & 0xFFFE) != kLineSeparator) {
            ++i;
            continue;
        }
        const BreakAt found = LineBreakAt(text, i);
        out.append(text, copied, i - copied);
        out += lineBreak;
        i += found.length;
        copied = i;
    }
    out.append(text, copied);
}

std::u16string WithLineBreaks(std::u16string_view text, LineBreak style) {
    std::u16string out;
    out.reserve(style == LineBreak::CrLf ? text.size() + text.size() / 16 : text.size());
    AppendWithLineBreaks(out, text, style);
    return out;
}

std::optional<LineBreak> UniformLineBreak(std::u16string_view text) {
    std::optional<LineBreak> seen;
    for (std::size_t i = 0; i < text.size();) {
        const BreakAt found = LineBreakAt(text, i);
        if (found.length == 0) {
            ++i;
            continue;
        }
        if (!found.kind || (seen && *seen != *found.kind)) {
            return std::nullopt;
        }
        seen = found.kind;
        i += found.length;
    }
    return seen;
}

bool HasLineBreak(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (LineBreakAt(text, i).length > 0) {
            return true;
        }
    }
    return false;
}

LineBreak ResultLineBreak(std::u16string_view source, std::u16string_view target) {
    const std::u16string_view styleGiver = HasLineBreak(source) ? source : target;
    return UniformLineBreak(styleGiver).value_or(kPlatformLineBreak);
}

bool IsBlankTarget(std::u16string_view target) { return TrimSpaces(target).empty(); }

}  // namespace quillon
