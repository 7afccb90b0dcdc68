#pragma once
// The reasons of an explained extraction in the window's words: one tool
// tip per result line, and Label2's count of what was kept and dropped.

#include "engine/explanation.h"

#include <QString>
#include <QStringList>

namespace quillon::ui {

// One text per line of the result, in order: why the line is there, and
// the line it points at, if any, as it reads.
QStringList LineReasonTexts(const Explanation& explanation);

// Label2's caption and its tool tip.
QString KeptDroppedMessage(const Explanation& explanation);
QString KeptDroppedDetail(const Explanation& explanation);

}  // namespace quillon::ui
