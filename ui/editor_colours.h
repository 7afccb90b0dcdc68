#pragma once
// The editor's colours, all in one table: its light grey background as
// designed, the dark text that goes with it, the selection, and the colour
// of each kind of token. The editor keeps this look on every desktop, a
// dark one too, so that no colour of the palette ends up on a background it
// was not chosen for. Each colour reads against its background at the
// contrast the web's accessibility rules ask of body text (4.5:1).

#include "ui/formula_tokens.h"

#include <QColor>
#include <QPalette>

#include <array>

namespace quillon::ui {

struct TokenLook {
    QColor colour;
    bool bold = false;
    bool italic = false;
};

struct EditorColours {
    QColor background;
    QColor text;
    QColor selection;
    QColor selectedText;
    // Indexed by FormulaToken.
    std::array<TokenLook, 5> tokens;
};

inline constexpr double kLeastContrast = 4.5;

const EditorColours& Colours();

// The contrast ratio of two colours (1 to 21), from their relative
// luminance as WCAG 2 defines it.
double ContrastRatio(const QColor& a, const QColor& b);

// `palette` with the editor's colours for the text area, the same whether
// the editor has the focus or not (the selection stays visible while the
// user drags it to the target box).
QPalette EditorPalette(QPalette palette);

}  // namespace quillon::ui
