/*
 * Turns the dialog's control table from twips into pixel geometry, fits a window's position to a
 * given screen, and builds the font for the larger text.
 */
#include "ui/find_layout.h"

#include "ui/layout.h"

#include <QStringList>

#include <algorithm>

namespace quillon::ui::find_layout {

std::optional<ControlPlace> FindPlace(std::u16string_view name) {
    for (const ControlPlace& place : kControls) {
        if (place.name == name) {
            return place;
        }
    }
    // The match is exact, case included, so an unknown name ends here.
    return std::nullopt;
}

QRect PixelRect(const ControlPlace& place) {
    return {TwipsToPixels(place.left), TwipsToPixels(place.top), TwipsToPixels(place.width),
            TwipsToPixels(place.height)};
}

QSize ClientPixelSize() { return {TwipsToPixels(kClientWidth), TwipsToPixels(kClientHeight)}; }

QPoint KeepOnScreen(const QPoint& topLeft, const QSize& size, const QRect& screen) {
    // Right and bottom edges first, so that a window larger than the screen
    // keeps its top-left corner (and its title bar) visible.
    const int x = std::max(std::min(topLeft.x(), screen.right() + 1 - size.width()), screen.left());
    // QRect's bottom() is top + height - 1, hence the + 1: on a screen 1080 high starting at 0, a
    // window 100 high asked for at 1050 goes to 980.
    const int y = std::max(std::min(topLeft.y(), screen.bottom() + 1 - size.height()), screen.top());
    return {x, y};
}

QFont BoxFont() {
    QFont font;
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"),
                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPointSizeF(10.5);
    return font;
}

}  // namespace quillon::ui::find_layout
