/*
 * Builds a font whose families Qt tries in list order, at a size the caller gives.
 */
#include "ui/fonts.h"

#include <QStringList>

namespace quillon::ui {

QFont SongFont(double points) {
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
                      QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei"),
                      QStringLiteral("Droid Sans Fallback")});
    // Takes fractions such as 10.5; Qt ignores sizes of zero or less.
    font.setPointSizeF(points);
    return font;
}

}  // namespace quillon::ui
