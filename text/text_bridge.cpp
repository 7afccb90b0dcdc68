#include "text/text_bridge.h"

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

// Whether any of the eight units at `units` is CR, LF or a Unicode
// separator, tested on all eight at once (GCC and Clang vectors, SSE2 on
// x86).
using Units8 = std::uint16_t __attribute__((vector_size(16)));

bool MayHoldBreak(const char16_t* units) {
    Units8 block;
    std::memcpy(&block, units, sizeof block);
    // The two separators differ only in their lowest bit.
    constexpr std::uint16_t kCr = u'\r';
    constexpr std::uint16_t kLf = u'\n';
    constexpr std::uint16_t kLowBit = 1;
    constexpr std::uint16_t kSeparators = kParagraphSeparator;
    const Units8 found = (block == kCr) | (block == kLf) | ((block | kLowBit) == kSeparators);
    std::uint64_t halves[2];
    std::memcpy(halves, &found, sizeof halves);
    return (halves[0] | halves[1]) != 0;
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
        // Eight units at a time to the next break: a result is mostly
        // indentation and names.
        while (i + 8 <= text.size() && !MayHoldBreak(text.data() + i)) {
            i += 8;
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
