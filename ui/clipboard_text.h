#pragma once
// The text the window can take from the clipboard (or a drop): the plain
// text Qt offers, or else text offered only in a named charset
// ("text/plain;charset=GBK", as some Chinese programs put it, on X11 or as a
// clipboard format of that name on Windows), decoded by the project's
// codecs. Charsets the codecs do not know, and bytes that do
// not decode, give no text: the caller says so rather than paste garbage.

#include <QMimeData>
#include <QString>

#include <optional>

namespace quillon::ui {

// nullopt when there is no text the window can use (an empty text is none).
std::optional<QString> UsableText(const QMimeData* data);

}  // namespace quillon::ui
