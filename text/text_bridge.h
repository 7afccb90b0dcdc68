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
