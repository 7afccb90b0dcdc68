#pragma once
// The two kinds of desktop palette the windows must read on: the style's own
// light one, and a dark scheme as Breeze Dark has it (light text on dark
// backgrounds).

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QStyle>

namespace quillon::test {

inline QPalette DarkPalette() {
    QPalette dark;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        dark.setColor(group, QPalette::Window, QColor(0x2A, 0x2E, 0x32));
        dark.setColor(group, QPalette::WindowText, QColor(0xFC, 0xFC, 0xFC));
        dark.setColor(group, QPalette::Base, QColor(0x1B, 0x1E, 0x20));
        dark.setColor(group, QPalette::Text, QColor(0xEF, 0xF0, 0xF1));
        dark.setColor(group, QPalette::Button, QColor(0x31, 0x36, 0x3B));
        dark.setColor(group, QPalette::ButtonText, QColor(0xFC, 0xFC, 0xFC));
        dark.setColor(group, QPalette::Highlight, QColor(0x3D, 0xAE, 0xE9));
        dark.setColor(group, QPalette::HighlightedText, QColor(0xFC, 0xFC, 0xFC));
    }
    return dark;
}

inline QPalette LightPalette() { return QApplication::style()->standardPalette(); }

}  // namespace quillon::test
