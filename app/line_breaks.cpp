/*
 * Finds out which line breaks a text uses and converts between bare LF and CR LF in single passes
 * that look one unit back or ahead.
 */
#include "app/line_breaks.h"

namespace quillon::cli {

std::optional<LineBreaks> DetectLineBreaks(std::u16string_view text) {
    std::optional<LineBreaks> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\n') {
            continue;
        }
        if (i > 0 && text[i - 1] == u'\r') {
            // One pair settles the answer, whereas Lf is certain only after the whole text is
            // seen.
            return LineBreaks::CrLf;
        }
        found = LineBreaks::Lf;
    }
    return found;
}

std::u16string BareLfToCrLf(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Checking the unit before keeps existing pairs whole: "a\r\nb\n" becomes "a\r\nb\r\n".
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) {
            out += u'\r';
        }
        out += text[i];
    }
    return out;
}

std::u16string CrLfToLf(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            continue;
        }
        out += text[i];
    }
    return out;
}

}  // namespace quillon::cli
