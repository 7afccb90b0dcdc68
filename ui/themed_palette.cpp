/*
 * Gives windows of the windowsvista style the Find dialog's palette and leaves others alone.
 */
#include "ui/themed_palette.h"

#include "ui/find_colours.h"

namespace quillon::ui {

bool DrawsThemedParts(const QStyle& style) {
    return style.name().compare(u"windowsvista", Qt::CaseInsensitive) == 0;
}

void KeepThemedPartsReadable(QWidget& window) {
    if (DrawsThemedParts(*window.style())) {
        window.setPalette(FindPalette());
    }
}

}  // namespace quillon::ui
