#pragma once
// A style that draws the system theme's own parts (Windows' themed buttons
// and boxes, light in every colour scheme) takes only their text colours
// from the palette: under a dark colour scheme that light text lands on
// light buttons and boxes. A window drawn by such a style keeps the light
// look the Find dialog has, every role set, so that no colour scheme, at
// start or later, reaches it. Styles that draw with the palette follow the
// desktop.

#include <QStyle>
#include <QWidget>

namespace quillon::ui {

bool DrawsThemedParts(const QStyle& style);

// Gives `window` the light look when its style draws themed parts.
void KeepThemedPartsReadable(QWidget& window);

}  // namespace quillon::ui
