#pragma once
// The two kinds of desktop palette the windows must read on (the style's own
// light one, and a dark scheme as Breeze Dark has it: light text on dark
// backgrounds), and what a control's text is drawn on.

#include <QApplication>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QPalette>
#include <QStyle>
#include <QTest>
#include <QWidget>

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

// Rows of a palette at start and a palette changed to later: a window must
// read right whichever it was built under and whichever it meets afterwards.
inline void AddPaletteSequenceRows() {
    QTest::addColumn<QPalette>("atStart");
    QTest::addColumn<QPalette>("later");
    QTest::addRow("light") << LightPalette() << LightPalette();
    QTest::addRow("dark") << DarkPalette() << DarkPalette();
    QTest::addRow("light, then dark") << LightPalette() << DarkPalette();
    QTest::addRow("dark, then light") << DarkPalette() << LightPalette();
}

// The colour that covers most of `control` as its window draws it: what
// the control's text is drawn on.
inline QColor MostOf(QWidget& control) {
    QWidget* window = control.window();
    const QImage drawn = window->grab().toImage();
    const qreal ratio = drawn.devicePixelRatio();
    const QRect area =
        QRect(control.mapTo(window, QPoint(0, 0)) * ratio, control.size() * ratio).intersected(drawn.rect());
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            ++counts[drawn.pixel(x, y)];
        }
    }
    QRgb most = 0;
    int mostCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > mostCount) {
            most = it.key();
            mostCount = it.value();
        }
    }
    return QColor::fromRgb(most);
}

}  // namespace quillon::test
