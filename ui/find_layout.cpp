#include "ui/find_layout.h"

#include <QStringList>

namespace quillon::ui::find_layout {

std::optional<ControlPlace> FindPlace(std::u16string_view name) {
    for (const ControlPlace& place : kControls) {
        if (place.name == name) {
            return place;
        }
    }
    return std::nullopt;
}

QRect PixelRect(const ControlPlace& place) {
    return {TwipsToPixels(place.left), TwipsToPixels(place.top), TwipsToPixels(place.width),
            TwipsToPixels(place.height)};
}

QSize ClientPixelSize() { return {TwipsToPixels(kClientWidth), TwipsToPixels(kClientHeight)}; }

QFont BoxFont() {
    QFont font;
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"),
                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPointSizeF(10.5);
    return font;
}

QColor LabelColourValue(LabelColour colour) {
    switch (colour) {
    case LabelColour::Green:
        return {0, 128, 0};
    case LabelColour::Red:
        return {255, 0, 0};
    case LabelColour::Black:
        break;
    }
    return {0, 0, 0};
}

QColor WholeWordColour(bool checked) { return checked ? QColor(255, 0, 255) : QColor(0, 0, 255); }

}  // namespace quillon::ui::find_layout
