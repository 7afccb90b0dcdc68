#pragma once
// The Chinese font of the text boxes and labels.

#include <QFont>

namespace quillon::ui {

// "宋体" at `points`, with the CJK fonts Linux desktops have in its place
// where it is missing.
QFont SongFont(double points);

}  // namespace quillon::ui
