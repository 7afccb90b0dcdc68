/*
 * Holds the editor's colour table, measures the contrast between two colours, and writes the
 * table's four text-area colours into a palette. The table is built on the first call and shared
 * by reference from then on.
 */
#include "ui/editor_colours.h"

#include <algorithm>
#include <cmath>

namespace quillon::ui {
namespace {

double Linear(double channel) {
    // Undoes the sRGB transfer curve for a channel from 0 to 1, because luminance adds up linear
    // light, not stored values.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

}  // namespace

const EditorColours& Colours() {
    static const EditorColours colours{
        QColor(0xE0, 0xE0, 0xE0),  // the designed &H00E0E0E0&
        QColor(0x00, 0x00, 0x00),
        QColor(0x1F, 0x4E, 0x96),
        QColor(0xFF, 0xFF, 0xFF),
        {{
            {QColor(0x00, 0x00, 0xC0), true, false},   // Keyword
            {QColor(0x00, 0x64, 0x00), false, true},   // Comment
            {QColor(0xA3, 0x15, 0x15), false, false},  // String
            {QColor(0x80, 0x00, 0xA0), false, false},  // Number
            {QColor(0x8A, 0x44, 0x00), true, false},   // DefinedName
        }},
    };
    return colours;
}

double ContrastRatio(const QColor& a, const QColor& b) {
    // Sorting the two makes the argument order irrelevant. White on black gives (1 + 0.05) / (0 +
    // 0.05) = 21, and equal colours give 1.
    const double lighter = std::max(Luminance(a), Luminance(b));
    const double darker = std::min(Luminance(a), Luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

QPalette EditorPalette(QPalette palette) {
    const EditorColours& colours = Colours();
    // Setting the three groups alike leaves no state in which these roles fall back to the
    // caller's palette.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, colours.background);
        palette.setColor(group, QPalette::Text, colours.text);
        palette.setColor(group, QPalette::Highlight, colours.selection);
        palette.setColor(group, QPalette::HighlightedText, colours.selectedText);
    }
    return palette;
}

}  // namespace quillon::ui
