#include "text/text_bridge.h"

#include "engine/text_utils.h"
#include "text/unit_blocks.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace quillon {
namespace {

static_assert((u'\u2028' | 1) == u'\u2029');

// A line break found in a text: where it starts and how many units it takes.
struct FoundBreak {
    std::size_t at = 0;
    std::size_t length = 0;
};

// The break that starts at `i`, whose unit passed IsLineBreakUnit.
FoundBreak BreakAt(std::u16string_view text, std::size_t i) {
    return {i, text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? std::size_t{2} : std::size_t{1}};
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

LineBreakCounts& LineBreakCounts::operator+=(const LineBreakCounts& other) {
    crLf += other.crLf;
    cr += other.cr;
    lf += other.lf;
    separators += other.separators;
    return *this;
}

LineBreakCounts CountLineBreaks(std::u16string_view text) {
    // Counted a block at a time without a branch: a text is mostly short
    // lines, too many stops for a walk from break to break. Each lane
    // counts in its own 16 bits (a set lane of a comparison is -1), added
    // up before they could overflow. A CR LF pair is a CR whose next unit
    // is LF.
    constexpr std::size_t kLanes = 8;
    constexpr std::size_t kMostBlocks = 0xFFFF;
    std::size_t cr = 0;
    std::size_t lf = 0;
    std::size_t crLf = 0;
    std::size_t separators = 0;
    const auto sum = [](text::Units8 lanes) {
        std::size_t total = 0;
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
            total += lanes[lane];
        }
        return total;
    };
    std::size_t at = 0;
    while (at + kLanes < text.size()) {
        text::Units8 crs{};
        text::Units8 lfs{};
        text::Units8 pairs{};
        text::Units8 others{};
        for (std::size_t blocks = 0; blocks < kMostBlocks && at + kLanes < text.size(); ++blocks, at += kLanes) {
            const auto block = text::Load<text::Units8>(text.data() + at);
            const auto isCr = block == '\r';
            crs -= isCr;
            lfs -= block == '\n';
            others -= (block | 1) == 0x2029;
            pairs -= CrLfLanes(block, text::Load<text::Units8>(text.data() + at + 1));
        }
        cr += sum(crs);
        lf += sum(lfs);
        crLf += sum(pairs);
        separators += sum(others);
    }
    for (; at < text.size(); ++at) {
        const char16_t c = text[at];
        cr += c == u'\r';
        lf += c == u'\n';
        separators += (c | 1) == 0x2029;
        crLf += c == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n';
    }
    return {crLf, cr - crLf, lf - crLf, separators};
}

LineBreakSurvey SurveyOf(const LineBreakCounts& counts, std::size_t size) {
    const std::size_t lone = EngineTextGrowth(counts);
    LineBreakSurvey survey{counts.crLf + lone > 0, std::nullopt, size + lone};
    if (counts.separators == 0 && survey.any) {
        if (counts.cr == 0 && counts.lf == 0) {
            survey.uniform = LineBreak::CrLf;
        } else if (counts.crLf == 0 && counts.cr == 0) {
            survey.uniform = LineBreak::Lf;
        } else if (counts.crLf == 0 && counts.lf == 0) {
            survey.uniform = LineBreak::Cr;
        }
    }
    return survey;
}

LineBreakSurvey SurveyLineBreaks(std::u16string_view text) { return SurveyOf(CountLineBreaks(text), text.size()); }

namespace {

// Makes every break of the first `size` units of `text`, which is already
// as long as they will be, CR LF where it stands, from the back, so that
// nothing is read after it was written over: `to` is never before `from`,
// and once they meet the rest is as it was. A block without a break moves
// whole, through a register, since its place may overlap its old one.
// `isBreak` finds the breaks in a block: every kind, or LF alone in a text
// whose breaks are all LF, the usual kind of a text that needs this.
template <typename IsBreak>
void GrowBreaksInPlace(std::u16string& text, std::size_t size, IsBreak isBreak) {
    constexpr std::size_t kLanes = 8;
    char16_t* const data = text.data();
    std::size_t from = size;
    std::size_t to = text.size();
    while (to > from) {
        if (from >= kLanes) {
            const auto block = text::Load<text::Units8>(data + from - kLanes);
            const auto breaks = isBreak(block);
            if (!text::AnyLane(breaks)) {
                std::memcpy(data + to - kLanes, &block, sizeof block);
                from -= kLanes;
                to -= kLanes;
                continue;
            }
            // The units behind the block's last break, one by one.
            for (std::size_t after = kLanes - 1 - text::LastLane<kLanes>(breaks); after > 0; --after) {
                data[--to] = data[--from];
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
    // Turned in place when it has room for what it grows by.
    if (text.capacity() >= survey.engineSize) {
        std::u16string out = std::move(text);
        const std::size_t size = out.size();
        out.resize(survey.engineSize);
        if (survey.uniform == LineBreak::Lf) {
            GrowBreaksInPlace(out, size, [](auto block) { return block == '\n'; });
        } else {
            GrowBreaksInPlace(out, size, [](auto block) { return IsLineBreakUnit(block); });
        }
        return out;
    }
    // Else copied a block at a time, each written whole and then
    // overwritten from its first break on: what is left to write is never
    // shorter than what is left to read, so a block always has room.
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

void MakeEngineTextFrom(std::u16string& text, std::size_t from, LineBreakCounts& counts) {
    const LineBreakCounts rest = CountLineBreaks(std::u16string_view(text).substr(from));
    counts += rest;
    const LineBreakSurvey survey = SurveyOf(rest, text.size() - from);
    if (!survey.any || survey.uniform == LineBreak::CrLf) {
        return;
    }
    if (from == 0) {
        text = MoveToEngineText(std::move(text), survey);
        return;
    }
    const std::u16string made = MoveToEngineText(text.substr(from), survey);
    text.resize(from);
    text += made;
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
