#pragma once
// The main window's layout: every control's designed place in twips, the one
// conversion from twips to device-independent pixels, and the resize rules
// that stretch the editor, the target box and the bottom frame with the window.

#include <QPoint>
#include <QRect>
#include <QSizeF>
#include <Qt>

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace quillon::ui {

inline constexpr double kTwipsPerPixel = 15.0;

// The one conversion between the design's twips and Qt's device-independent
// pixels (Qt applies the screen's own scaling on top).
int TwipsToPixels(double twips);
double PixelsToTwips(double pixels);

enum class Control : std::size_t {
    Form1,
    Picture1,
    Text1,
    Frame1,
    Command1,
    Check1,
    Text2,
    Frame2,
    Command2_0,
    Command2_1,
    Command2_2,
    Command2_3,
    Label2,
    Label1,
};
inline constexpr std::size_t kControlCount = static_cast<std::size_t>(Control::Label1) + 1;

struct TwipsRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

// A control's row of the design: its object name, the control it sits in
// (Form1 for the window's own controls), its caption and its place in the
// parent's coordinates. A control that sizes itself to its caption has
// width and height 0. Form1's rect is the window's client area.
struct ControlDesign {
    Control control;
    std::u16string_view objectName;
    Control parent;
    std::u16string_view caption;
    TwipsRect rect;
    bool autoSize = false;
};

std::span<const ControlDesign> DesignTable();
const ControlDesign& Design(Control control);

QRect ToPixels(const TwipsRect& rect);

// Every control's place, indexed by Control.
using Layout = std::array<TwipsRect, kControlCount>;

TwipsRect& At(Layout& layout, Control control);
const TwipsRect& At(const Layout& layout, Control control);

Layout DesignedLayout();

// Window size minus control size, taken from the design once.
struct LayoutGaps {
    float EditorWidthGap = 0;
    float EditorHeightGap = 0;
    float TargetWidthGap = 0;
};

LayoutGaps GapsFromDesign();

// The date label's width: what its text needs (in twips), never less than
// designed, so that it shows its whole text in any locale.
double DateLabelWidth(double textWidth);

// The designed layout stretched to a window client area of `width` x
// `height` twips, with a date label `dateLabelWidth` wide. Sizes that would
// go negative in a very small window stay 0.
Layout ResizeLayout(const LayoutGaps& gaps, double width, double height,
                    double dateLabelWidth = DateLabelWidth(0));

// The smallest client area (twips) the window may be given: wide enough for
// the date label, placed by the resize rules, to stay clear of the buttons
// beside it, and tall enough to leave a few editor lines.
QSizeF MinimumClientSize(const LayoutGaps& gaps, double dateLabelWidth);

// A minimised window keeps its layout.
bool LaysOut(Qt::WindowStates states);

// Where the Find and Replace dialog opens: under the window, a fifth of its
// width in from its left edge (`frame` is the window's frame on the screen).
QPoint FindDialogPlace(const QRect& frame);

// Where the dialog (`dialog`, its frame's size) goes so that it is whole on
// `screen` and never over the window's buttons: at the designed place under
// the window when there is room, else just above the window, else, with the
// window as tall as the screen, just above the buttons at the bottom of the
// window (`buttonsTop`, on the screen), over the editor. Left and right it
// moves just as far as the screen needs.
QPoint PlaceFindDialog(const QRect& frame, int buttonsTop, const QSize& dialog, const QRect& screen);

// The editor's left margin, where the pointer turns into the line-select
// arrow: x (in pixels, in the editor's text area) up to 75 twips.
bool InLeftMargin(double xPixels);

}  // namespace quillon::ui
