#pragma once
// The Find and Replace dialog's colours: the result label's and the
// whole-word switch's colours as designed, and the light look of its own
// that they are drawn on. Those colours were chosen for a light dialog; on a
// dark desktop palette black and blue would all but vanish, so the dialog
// keeps this look everywhere, as the editor keeps its own.

#include "ui/find_search.h"

#include <QColor>
#include <QPalette>

namespace quillon::ui {

struct DialogColours {
    QColor background;  // the dialog, its label and its check box
    QColor text;        // captions, and what the boxes hold
    QColor button;
    QColor box;         // the boxes' background
    QColor selection;
    QColor selectedText;
};

const DialogColours& FindDialogColours();

// What the designed colours reach against the dialog's background: white,
// on which each of them reads best. Magenta (3.1:1) and red (4.0:1) reach no
// more against any background, so they meet the contrast asked of large text
// and of controls, not the 4.5:1 of body text that the dialog's own colours
// meet.
inline constexpr double kLeastDesignedContrast = 3.0;

QColor LabelColourValue(LabelColour colour);
// Magenta while whole-word matching is on, blue while it is off.
QColor WholeWordColour(bool checked);

// The dialog's look with every role set, for every state, so that the
// desktop's palette, now or later, changes none of it.
QPalette FindPalette();

}  // namespace quillon::ui
