#pragma once
// Line-break conventions around the engine, which knows only CR LF: files
// written on Unix use bare LF, and the result should go back out the way
// the input came in.

#include <optional>
#include <string>
#include <string_view>

namespace quillon::cli {

enum class LineBreaks { CrLf, Lf };

// Lf when every LF in `text` is a bare LF, CrLf when at least one is part
// of a CR LF pair (mixed text included), nullopt when there is no LF. A CR
// on its own is an ordinary character, as it is to the engine.
std::optional<LineBreaks> DetectLineBreaks(std::u16string_view text);

// Every LF that does not already follow a CR becomes CR LF.
std::u16string BareLfToCrLf(std::u16string_view text);

// Every CR LF pair becomes LF; a lone CR or LF stays.
std::u16string CrLfToLf(std::u16string_view text);

}  // namespace quillon::cli
