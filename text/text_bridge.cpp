#include "text/text_bridge.h"

#include "engine/text_utils.h"
#include "text/unit_blocks.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace quillon {
namespace {

static_assert((u'\u2028' | 1) == u'\u2029');

// A line break found in a text: where it starts, how many units it takes,
// and its kind (nothing for the Unicode separators).
struct FoundBreak {
    std::size_t at = 0;
    std::size_t length = 0;
    std::optional<LineBreak> kind;
};

// The break that starts at `i`, whose unit passed IsLineBreakUnit.
FoundBreak BreakAt(std::u16string_view text, std::size_t i) {
    switch (text[i]) {
        case u'\r':
            if (i + 1 < text.size() && text[i + 1] == u'\n') {
                return {i, 2, LineBreak::CrLf};
            }
            return {i, 1, LineBreak::Cr};
        case u'\n':
            return {i, 1, LineBreak::Lf};
        default:
            return {i, 1, std::nullopt};
    }
}

// Calls `visit` for every line break of `text` in order, until it returns
// false; true when it never did.
template <typename Visit>
bool ForEachLineBreak(std::u16string_view text, Visit&& visit) {
    const auto isBreak = [](auto c) { return IsLineBreakUnit(c); };
    for (std::size_t i = text::FindUnit(text, 0, isBreak); i < text.size();) {
        const FoundBreak found = BreakAt(text, i);
        if (!visit(found)) {
            return false;
        }
        i = text::FindUnit(text, found.at + found.length, isBreak);
    }
    return true;
}

// The size of `text` with every break written as a break of `length` units.
std::size_t SizeWithBreaks(std::u16string_view text, std::size_t length) {
    std::size_t size = text.size();
    ForEachLineBreak(text, [&](const FoundBreak& found) {
        size = size - found.length + length;
        return true;
    });
    return size;
}

}  // namespace

FoundLineBreak NextLineBreak(std::u16string_view text, std::size_t from) {
    // Writers ask at a break they have found, or just behind one.
    const std::size_t at = from < text.size() && IsLineBreakUnit(text[from])
                               ? from
                               : text::FindUnit(text, from, [](auto c) { return IsLineBreakUnit(c); });
    if (at == text.size()) {
        return {at, 0};
    }
    return {at, BreakAt(text, at).length};
}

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
    const std::size_t start = out.size();
    // Written in place, in one pass where no break grows (to LF or CR),
    // else after counting: a text is mostly short lines, and appending
    // each line and break would cost more.
    out.resize(start + (lineBreak.size() == 1 ? text.size() : SizeWithBreaks(text, lineBreak.size())));
    char16_t* to = out.data() + start;
    std::size_t copied = 0;
    ForEachLineBreak(text, [&](const FoundBreak& found) {
        to = std::copy(text.data() + copied, text.data() + found.at, to);
        to = std::copy(lineBreak.begin(), lineBreak.end(), to);
        copied = found.at + found.length;
        return true;
    });
    to = std::copy(text.begin() + static_cast<std::ptrdiff_t>(copied), text.end(), to);
    out.resize(static_cast<std::size_t>(to - out.data()));
}

std::u16string WithLineBreaks(std::u16string_view text, LineBreak style) {
    std::u16string out;
    AppendWithLineBreaks(out, text, style);
    return out;
}

LineBreakSurvey SurveyLineBreaks(std::u16string_view text) {
    // Counted a block at a time, without a stop at each line: a text is
    // mostly short lines. A CR LF pair is a CR whose next unit is LF.
    constexpr std::size_t kLanes = 8;
    std::size_t cr = 0;
    std::size_t lf = 0;
    std::size_t crLf = 0;
    std::size_t separators = 0;
    std::size_t at = 0;
    for (; at + kLanes < text.size(); at += kLanes) {
        const auto block = text::Load<text::Units8>(text.data() + at);
        if (!text::AnyLane(IsLineBreakUnit(block))) {
            continue;
        }
        const auto isCr = block == '\r';
        cr += text::CountLanes<kLanes>(isCr);
        lf += text::CountLanes<kLanes>(block == '\n');
        separators += text::CountLanes<kLanes>((block | 1) == 0x2029);
        crLf += text::CountLanes<kLanes>(isCr & (text::Load<text::Units8>(text.data() + at + 1) == '\n'));
    }
    for (; at < text.size(); ++at) {
        const char16_t c = text[at];
        cr += c == u'\r';
        lf += c == u'\n';
        separators += (c | 1) == 0x2029;
        crLf += c == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n';
    }
    LineBreakSurvey survey{cr + lf + separators > 0, std::nullopt, text.size() + cr + lf + separators - 2 * crLf};
    if (separators == 0 && survey.any) {
        if (cr == crLf && lf == crLf) {
            survey.uniform = LineBreak::CrLf;
        } else if (cr == 0) {
            survey.uniform = LineBreak::Lf;
        } else if (lf == 0) {
            survey.uniform = LineBreak::Cr;
        }
    }
    return survey;
}

namespace {

// Makes every break of `text`, which has room for them, CR LF where it
// stands, from the back, so that nothing is read after it was written
// over: `to` is never before `from`, and once they meet the rest is as it
// was. A run without a break moves whole.
void GrowBreaksInPlace(std::u16string& text, std::size_t size) {
    constexpr std::size_t kLanes = 8;
    char16_t* const data = text.data();
    std::size_t from = size;
    std::size_t to = text.size();
    while (to > from) {
        if (from >= kLanes) {
            const auto breaks = IsLineBreakUnit(text::Load<text::Units8>(data + from - kLanes));
            const std::size_t after =
                text::AnyLane(breaks) ? kLanes - 1 - text::LastLane<kLanes>(breaks) : kLanes;
            std::copy_backward(data + from - after, data + from, data + to);
            from -= after;
            to -= after;
            if (after == kLanes) {
                continue;
            }
        }
        const char16_t c = data[from - 1];
        if (!IsLineBreakUnit(c)) {
            data[--to] = c;
            --from;
            continue;
        }
        from -= c == u'\n' && from >= 2 && data[from - 2] == u'\r' ? 2 : 1;
        data[--to] = u'\n';
        data[--to] = u'\r';
    }
}

}  // namespace

std::u16string MoveToEngineText(std::u16string&& text, const LineBreakSurvey& survey) {
    // A file whose breaks are all CR LF already is the engine's text as it is.
    if (!survey.any || survey.uniform == LineBreak::CrLf) {
        return std::move(text);
    }
    // A decoded text has room kept for its LFs to grow (DecodeText): then
    // it is turned in place, and only what it grows by is filled first.
    if (text.capacity() >= survey.engineSize) {
        std::u16string out = std::move(text);
        const std::size_t size = out.size();
        out.resize(survey.engineSize);
        GrowBreaksInPlace(out, size);
        return out;
    }
    // Copied a block at a time, each written whole and then overwritten
    // from its first break on: what is left to write is never shorter than
    // what is left to read, so a block always has room.
    constexpr std::size_t kLanes = 8;
    std::u16string out(survey.engineSize, u'\0');
    char16_t* to = out.data();
    const auto breakAt = [&](std::size_t at) {
        *to++ = u'\r';
        *to++ = u'\n';
        return at + BreakAt(text, at).length;
    };
    std::size_t from = 0;
    while (from + kLanes <= text.size()) {
        const auto block = text::Load<text::Units8>(text.data() + from);
        std::memcpy(to, &block, sizeof block);
        const auto breaks = IsLineBreakUnit(block);
        if (!text::AnyLane(breaks)) {
            from += kLanes;
            to += kLanes;
            continue;
        }
        const std::size_t lane = text::FirstLane<kLanes>(breaks);
        to += lane;
        from = breakAt(from + lane);
    }
    while (from < text.size()) {
        from = IsLineBreakUnit(text[from]) ? breakAt(from) : (*to++ = text[from], from + 1);
    }
    return out;
}

std::optional<LineBreak> UniformLineBreak(std::u16string_view text) { return SurveyLineBreaks(text).uniform; }

bool HasLineBreak(std::u16string_view text) {
    return !ForEachLineBreak(text, [](const FoundBreak&) { return false; });
}

LineBreak ResultLineBreak(const LineBreakSurvey& source, std::u16string_view target) {
    const std::optional<LineBreak> style = source.any ? source.uniform : UniformLineBreak(target);
    return style.value_or(kPlatformLineBreak);
}

LineBreak ResultLineBreak(std::u16string_view source, std::u16string_view target) {
    return ResultLineBreak(SurveyLineBreaks(source), target);
}

bool IsBlankTarget(std::u16string_view target) { return TrimSpaces(target).empty(); }

}  // namespace quillon
