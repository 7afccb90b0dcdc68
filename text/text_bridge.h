#pragma once
// The one bridge between outside text and the engine, which knows line
// breaks only as CR LF: the window, the Find dialog and quillon-extract all
// convert through these functions, so the same text gives the same result
// wherever it comes from. No Qt here: the command line links it too.

#include "text/unit_blocks.h"

#include <optional>
#include <string>
#include <string_view>

namespace quillon {

enum class LineBreak { CrLf, Lf, Cr };

// The convention of text files on this platform, and what a result without
// a line-break style of its own is written with.
#ifdef _WIN32
inline constexpr LineBreak kPlatformLineBreak = LineBreak::CrLf;
#else
inline constexpr LineBreak kPlatformLineBreak = LineBreak::Lf;
#endif

std::u16string_view LineBreakText(LineBreak style);

// The one test of a unit that starts or ends a line break: CR, LF, U+2028
// or U+2029 (the two differ only in their lowest bit). For one unit or a
// block of them (text/unit_blocks.h), whose lanes compare with plain
// numbers.
template <typename Units>
auto IsLineBreakUnit(Units c) {
    if constexpr (text::kBytes<Units>) {
        return (c == '\r') | (c == '\n');
    } else {
        return (c == '\r') | (c == '\n') | ((c | 1) == 0x2029);
    }
}

// A line break is CR LF, a lone CR, a lone LF, U+2028 or U+2029; every one
// becomes `style`. Nothing else changes.
std::u16string WithLineBreaks(std::u16string_view text, LineBreak style);
// The same, appended to `out`, for writing a long text piece by piece.
void AppendWithLineBreaks(std::u16string& out, std::u16string_view text, LineBreak style);

// The first line break of `text` from `from` on: where it starts and how
// many units it takes (CR LF two), or the size of the text and 0.
struct FoundLineBreak {
    std::size_t at;
    std::size_t length;
};
FoundLineBreak NextLineBreak(std::u16string_view text, std::size_t from);

// The text as the engine takes it: every line break CR LF.
inline std::u16string ToEngineText(std::u16string_view text) {
    return WithLineBreaks(text, LineBreak::CrLf);
}
// What one walk over a text's line breaks finds: whether it has any, their
// one kind when they are all of one kind (CR LF, LF or CR; nothing when
// they are mixed or one is a Unicode separator), and the size of the
// text with every break CR LF.
struct LineBreakSurvey {
    bool any = false;
    std::optional<LineBreak> uniform;
    std::size_t engineSize = 0;
};
LineBreakSurvey SurveyLineBreaks(std::u16string_view text);

// The line breaks of a text by kind: CR LF pairs, and the lone CRs, lone
// LFs and Unicode separators, each of which the engine's text writes as
// CR LF. The counts of two texts add up when the first does not end in a
// CR that an LF at the start of the second completes.
struct LineBreakCounts {
    std::size_t crLf = 0;
    std::size_t cr = 0;
    std::size_t lf = 0;
    std::size_t separators = 0;

    LineBreakCounts& operator+=(const LineBreakCounts& other);
};
LineBreakCounts CountLineBreaks(std::u16string_view text);

// How many units a text with these breaks gains as the engine's text.
inline std::size_t EngineTextGrowth(const LineBreakCounts& counts) {
    return counts.cr + counts.lf + counts.separators;
}

// The survey of a text of `size` units with these breaks.
LineBreakSurvey SurveyOf(const LineBreakCounts& counts, std::size_t size);

// For a writer that makes the engine's text as it goes, such as a decoder,
// a block (bytes or units, text/unit_blocks.h) at a time: the lanes of
// `block` that begin a CR LF, given the block a unit on. Every other break
// changes (WriteEngineLineBreak); the lanes of the pairs' LFs are those
// of CrLfLanes(the block a unit back, block).
template <typename Units>
auto CrLfLanes(Units block, Units next) {
    return (block == '\r') & (next == '\n');
}

// Writes the line break that begins with `unit` (IsLineBreakUnit) at `to`
// as CR LF and counts it; `next` is the unit after it (anything at the
// end of the text). Gives how many units of the text the break took.
inline std::size_t WriteEngineLineBreak(char16_t unit, char16_t next, char16_t* to, LineBreakCounts& counts) {
    to[0] = u'\r';
    to[1] = u'\n';
    if (unit == u'\r') {
        if (next == u'\n') {
            ++counts.crLf;
            return 2;
        }
        ++counts.cr;
    } else if (unit == u'\n') {
        ++counts.lf;
    } else {
        ++counts.separators;
    }
    return 1;
}

// Makes `text` the engine's text from `from` on, where the units before it
// are so already (and do not end in a CR that pairs with what follows),
// and adds the breaks of the rest to `counts`; in place where it has room.
void MakeEngineTextFrom(std::u16string& text, std::size_t from, LineBreakCounts& counts);

// The text as the engine takes it, for a text that is no longer needed as
// it was and whose survey is at hand: given back without a copy when its
// breaks are all CR LF already.
std::u16string MoveToEngineText(std::u16string&& text, const LineBreakSurvey& survey);

// The style of the text's line breaks when they are all of one kind;
// nothing when there are none, when they are mixed, or when one is a
// Unicode separator.
std::optional<LineBreak> UniformLineBreak(std::u16string_view text);

// True when the text holds any line break at all.
bool HasLineBreak(std::u16string_view text);

// How a result goes back out: in the source's own style; a source without
// line breaks follows the target's; otherwise the platform's.
LineBreak ResultLineBreak(std::u16string_view source, std::u16string_view target);
LineBreak ResultLineBreak(const LineBreakSurvey& source, std::u16string_view target);

// A target of nothing but spaces asks for nothing: Extract stays disabled
// and the command line refuses it.
bool IsBlankTarget(std::u16string_view target);

}  // namespace quillon
