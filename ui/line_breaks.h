#pragma once
// The window's and the Find dialog's side of the text bridge: Qt text to the
// engine and back. Qt's widgets and clipboard hold one "\n" per line break
// on every platform (Qt's Windows clipboard writes CR LF itself), so that is
// the convention a text takes on its way out.

#include "text/text_bridge.h"

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

namespace quillon::ui {

inline constexpr LineBreak kQtLineBreak = LineBreak::Lf;

inline std::u16string_view View(QStringView text) {
    return {text.utf16(), static_cast<std::size_t>(text.size())};
}

// Qt text for the engine: every line break CR LF.
std::u16string FromQString(QStringView text);

// Any text for Qt: every line break "\n".
QString ToQString(std::u16string_view text);

// Qt text (pasted, dropped, selected) as the editor holds it: every line
// break "\n", U+2029 from a selection included.
QString ToEditorText(QStringView text);

}  // namespace quillon::ui
