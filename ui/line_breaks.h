#pragma once
// Line breaks between the engine and the rest: the engine knows only CR LF,
// while the editor, the target box and the clipboard hold one "\n" per break,
// as Qt does on every platform (its clipboard converts on Windows).

#include <QString>
#include <QStringView>

#include <string>

namespace quillon::ui {

// Every line break (CR LF, a lone CR or LF, U+2028, U+2029) becomes CR LF.
std::u16string ToEngineText(QStringView text);

// Every line break (CR LF, a lone CR or LF, U+2028, U+2029) becomes "\n".
QString ToEditorText(QStringView text);

}  // namespace quillon::ui
