#include "ui/line_breaks.h"

namespace quillon::ui {
namespace {

constexpr char16_t kLineSeparator = u'\u2028';
constexpr char16_t kParagraphSeparator = u'\u2029';

// Calls `emitBreak` for every line break of `text` and `emitChar` for every
// other character; CR LF counts as one break.
template <typename Break, typename Char>
void ForEachPiece(QStringView text, Break emitBreak, Char emitChar) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r') {
            if (i + 1 < text.size() && text[i + 1] == u'\n') {
                ++i;
            }
            emitBreak();
        } else if (c == u'\n' || c == kLineSeparator || c == kParagraphSeparator) {
            emitBreak();
        } else {
            emitChar(c);
        }
    }
}

}  // namespace

std::u16string ToEngineText(QStringView text) {
    std::u16string out;
    out.reserve(static_cast<std::size_t>(text.size()) + static_cast<std::size_t>(text.count(u'\n')));
    ForEachPiece(text, [&out] { out += u"\r\n"; }, [&out](char16_t c) { out += c; });
    return out;
}

QString ToEditorText(QStringView text) {
    QString out;
    out.reserve(text.size());
    ForEachPiece(text, [&out] { out += u'\n'; }, [&out](char16_t c) { out += QChar(c); });
    return out;
}

}  // namespace quillon::ui
