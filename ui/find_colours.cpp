/*
 * Supplies the Find and Replace dialog's fixed colours and builds its palette from them. Text and
 * selection colours are taken from the editor's table, so a change there reaches the dialog too.
 */
#include "ui/find_colours.h"

#include "ui/editor_colours.h"

namespace quillon::ui {

const DialogColours& FindDialogColours() {
    static const DialogColours colours{
        QColor(0xFF, 0xFF, 0xFF),
        Colours().text,
        QColor(0xE1, 0xE1, 0xE1),
        QColor(0xFF, 0xFF, 0xFF),
        Colours().selection,
        Colours().selectedText,
    };
    return colours;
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
    // Black lands here through its break, as would a value outside the enumeration.
    return {0, 0, 0};
}

QColor WholeWordColour(bool checked) { return checked ? QColor(255, 0, 255) : QColor(0, 0, 255); }

QPalette FindPalette() {
    const DialogColours& colours = FindDialogColours();
    // Qt derives the frames' shades and the disabled colours from these two,
    // and sets every role, so none is left to come from the desktop.
    QPalette palette(colours.button, colours.background);
    // Disabled is left out, so that greyed captions keep the shade Qt derived instead of looking
    // like enabled ones.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, colours.text);
        palette.setColor(group, QPalette::ButtonText, colours.text);
        palette.setColor(group, QPalette::Text, colours.text);
    }
    // These three roles do include Disabled: the boxes' background and selection stay the same in
    // that state, whatever the constructor derived for them.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, colours.box);
        palette.setColor(group, QPalette::Highlight, colours.selection);
        palette.setColor(group, QPalette::HighlightedText, colours.selectedText);
    }
    return palette;
}

}  // namespace quillon::ui
