/*
 * Finds text in a clipboard or drop object, trying Qt's own plain text first and then the formats
 * that name a charset. For such a format the charset is cut from the format name, looked up in a
 * table of known names, and the raw bytes go through the project's decoder. Whatever succeeds
 * first is passed through ToEditorText before it is returned.
 */
#include "ui/clipboard_text.h"

#include "text/text_codec.h"
#include "ui/line_breaks.h"

#include <QStringList>

#include <array>
#include <string_view>
#include <utility>
#include <variant>

namespace quillon::ui {
namespace {

using cli::Encoding;

// Names a charset parameter takes for what the codecs decode; GB2312 is a
// part of code page 936, so GBK reads it whole.
std::optional<Encoding> CharsetEncoding(QStringView charset) {
    static constexpr std::array<std::pair<std::u16string_view, Encoding>, 9> kNames{{
        {u"gbk", Encoding::Gbk},
        {u"cp936", Encoding::Gbk},
        {u"gb2312", Encoding::Gbk},
        {u"x-gbk", Encoding::Gbk},
        {u"euc-cn", Encoding::Gbk},
        {u"utf-8", Encoding::Utf8},
        {u"utf8", Encoding::Utf8},
        {u"utf-16le", Encoding::Utf16Le},
        {u"utf-16be", Encoding::Utf16Be},
    }};
    // The name is lowered and stripped of quotes to match the table, so "GBK" in quotes is found
    // as gbk.
    const QString name = charset.trimmed().toString().toLower().remove(u'"');
    for (const auto& [known, encoding] : kNames) {
        if (View(name) == known) {
            return encoding;
        }
    }
    return std::nullopt;
}

// "text/plain;charset=GBK" → "GBK"; nothing for other formats.
std::optional<QString> PlainTextCharset(const QString& format) {
    // Splitting an empty string still gives one empty part, so front() below has something to
    // read.
    const QStringList parts = format.split(u';');
    if (parts.front().trimmed().compare(u"text/plain", Qt::CaseInsensitive) != 0) {
        return std::nullopt;
    }
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString parameter = parts[i].trimmed();
        if (parameter.startsWith(u"charset=", Qt::CaseInsensitive)) {
            // The 8 is the length of "charset=".
            return parameter.mid(8);
        }
    }
    return std::nullopt;
}

std::optional<QString> Decoded(const QByteArray& bytes, Encoding encoding) {
    // UTF-16 without its mark is told apart by the format's name alone.
    // Programs that hand over C strings leave their terminating NUL in.
    QByteArray marked = bytes;
    while (marked.endsWith('\0')) {
        marked.chop(1);
    }
    if (encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be) {
        marked.chop(marked.size() % 2);
    }
    // A mark already there is kept; a second one would be left to decode as text.
    if (encoding == Encoding::Utf16Le && !marked.startsWith("\xFF\xFE")) {
        marked.prepend("\xFF\xFE");
    } else if (encoding == Encoding::Utf16Be && !marked.startsWith("\xFE\xFF")) {
        marked.prepend("\xFE\xFF");
    }
    // UTF-8 and GBK are named to the decoder. UTF-16 is passed as nullopt, so the mark put in
    // front above carries the byte order.
    const auto decoded =
        cli::DecodeText(std::string_view(marked.constData(), static_cast<std::size_t>(marked.size())),
                        encoding == Encoding::Utf8 || encoding == Encoding::Gbk ? std::optional(encoding)
                                                                                : std::nullopt);
    const auto* text = std::get_if<cli::DecodedText>(&decoded);
    if (text == nullptr || text->text.empty()) {
        return std::nullopt;
    }
    return ToQString(text->text);
}

}  // namespace

std::optional<QString> UsableText(const QMimeData* data) {
    if (data == nullptr) {
        return std::nullopt;
    }
    // An empty plain text does not end the search: the charset formats below still get their turn.
    if (data->hasText() && !data->text().isEmpty()) {
        return ToEditorText(data->text());
    }
    for (const QString& format : data->formats()) {
        const std::optional<QString> charset = PlainTextCharset(format);
        if (!charset) {
            continue;
        }
        // An unknown charset or bytes that fail to decode move on to the next format, which may
        // still give text.
        if (const std::optional<Encoding> encoding = CharsetEncoding(*charset)) {
            if (std::optional<QString> text = Decoded(data->data(format), *encoding)) {
                return ToEditorText(*text);
            }
        }
    }
    return std::nullopt;
}

}  // namespace quillon::ui
