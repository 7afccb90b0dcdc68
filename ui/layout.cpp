/*
 * Keeps the design as one table of rectangles and computes from it the layout for a given window
 * size. GapsFromDesign comes first; ResizeLayout and MinimumClientSize then work from its gaps and
 * should be given the same date label width, which DateLabelWidth supplies. These sizes are in
 * twips, converted by TwipsToPixels and PixelsToTwips. The Find dialog is placed in screen pixels,
 * without the table.
 */
#include "ui/layout.h"

#include <algorithm>
#include <cmath>

namespace quillon::ui {
namespace {

// Places count from the parent's corner: Command1's left of 60 is measured inside Frame1.
constexpr std::array<ControlDesign, kControlCount> kDesign{{
    {Control::Form1, u"Form1", Control::Form1, u" Quillon", {0, 0, 8670, 5385}},
    {Control::Picture1, u"Picture1", Control::Form1, u"", {120, 240, 540, 540}},
    {Control::Text1, u"Text1", Control::Form1, u"", {60, 60, 6675, 315}},
    {Control::Frame1, u"Frame1", Control::Form1, u"", {6780, 15, 1875, 405}},
    {Control::Command1, u"Command1", Control::Frame1, u"提 取", {60, 60, 735, 315}},
    {Control::Check1, u"Check1", Control::Frame1, u"置前", {1140, 90, 675, 255}},
    {Control::Text2, u"Text2", Control::Form1, u"", {60, 480, 8595, 4335}},
    {Control::Frame2, u"Frame2", Control::Form1, u"", {60, 4620, 8535, 735}},
    {Control::Command2_0, u"Command2_0", Control::Frame2, u"还 原", {1560, 240, 675, 375}},
    {Control::Command2_1, u"Command2_1", Control::Frame2, u"查找与替换", {2325, 240, 1215, 375}},
    {Control::Command2_2, u"Command2_2", Control::Frame2, u"复 制", {3615, 240, 675, 375}},
    {Control::Command2_3, u"Command2_3", Control::Frame2, u"清 空", {4380, 240, 675, 375}},
    {Control::Label2, u"Label2", Control::Frame2, u"", {0, 300, 0, 0}, true},
    {Control::Label1, u"Label1", Control::Frame2, u"", {5580, 300, 2895, 315}},
}};

// Checked at compile time, because Design and At index by the enum's value: a row out of order
// would give controls each other's places.
constexpr bool TableInControlOrder() {
    for (std::size_t i = 0; i < kDesign.size(); ++i) {
        if (static_cast<std::size_t>(kDesign[i].control) != i) {
            return false;
        }
    }
    return true;
}
static_assert(TableInControlOrder(), "the design table is indexed by Control");

constexpr std::size_t Index(Control control) { return static_cast<std::size_t>(control); }

// The date label keeps this far from the window's right edge (the resize
// rule), and at least this far from the last button before it.
constexpr double kDateLabelRightGap = 200;
constexpr double kDateLabelButtonGap = 60;
// Three lines of the editor's font.
constexpr double kMinimumEditorHeight = 900;

}  // namespace

// Rounds to the nearest pixel: 8670 twips become 578, and 100 twips (6.67 pixels) become 7.
int TwipsToPixels(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

double PixelsToTwips(double pixels) { return pixels * kTwipsPerPixel; }

std::span<const ControlDesign> DesignTable() { return kDesign; }

const ControlDesign& Design(Control control) { return kDesign[Index(control)]; }

QRect ToPixels(const TwipsRect& rect) {
    return QRect(TwipsToPixels(rect.left), TwipsToPixels(rect.top), TwipsToPixels(rect.width),
                 TwipsToPixels(rect.height));
}

TwipsRect& At(Layout& layout, Control control) { return layout[Index(control)]; }

const TwipsRect& At(const Layout& layout, Control control) { return layout[Index(control)]; }

Layout DesignedLayout() {
    Layout layout;
    for (const ControlDesign& row : kDesign) {
        At(layout, row.control) = row.rect;
    }
    return layout;
}

// With the table as it stands the gaps are 75, 1050 and 1995 twips.
LayoutGaps GapsFromDesign() {
    const TwipsRect& window = Design(Control::Form1).rect;
    const TwipsRect& editor = Design(Control::Text2).rect;
    const TwipsRect& target = Design(Control::Text1).rect;
    return {static_cast<float>(window.width - editor.width),
            static_cast<float>(window.height - editor.height),
            static_cast<float>(window.width - target.width)};
}

double DateLabelWidth(double textWidth) { return std::max(Design(Control::Label1).rect.width, textWidth); }

// Starts from the design, so whatever no rule below touches, such as the buttons, keeps its place.
Layout ResizeLayout(const LayoutGaps& gaps, double width, double height, double dateLabelWidth) {
    const auto atLeastZero = [](double value) { return std::max(0.0, value); };
    Layout layout = DesignedLayout();
    At(layout, Control::Form1).width = width;
    At(layout, Control::Form1).height = height;

    TwipsRect& editor = At(layout, Control::Text2);
    editor.width = atLeastZero(width - gaps.EditorWidthGap);
    editor.height = atLeastZero(height - gaps.EditorHeightGap);

    TwipsRect& target = At(layout, Control::Text1);
    target.width = atLeastZero(width - gaps.TargetWidthGap);

    // Follows the target box's right end, so the target's width must be set first.
    At(layout, Control::Frame1).left = target.left + target.width;

    TwipsRect& bottomFrame = At(layout, Control::Frame2);
    bottomFrame.top = editor.height + editor.top - 100;
    bottomFrame.width = width;

    TwipsRect& dateLabel = At(layout, Control::Label1);
    dateLabel.width = dateLabelWidth;
    // Counted from the right edge, so a wider label grows to the left, toward the buttons.
    dateLabel.left = width - dateLabel.width - kDateLabelRightGap;
    return layout;
}

// The last button ends at 4380 + 675 = 5055, so a label of 2895 needs a width of 8210;
// ResizeLayout then puts the label at 5115, 60 past that button.
QSizeF MinimumClientSize(const LayoutGaps& gaps, double dateLabelWidth) {
    // Label1 and the buttons share Frame2's coordinates.
    double buttonsEnd = 0;
    for (const ControlDesign& row : kDesign) {
        if (row.parent == Control::Frame2 && row.control != Control::Label1 && row.control != Control::Label2) {
            buttonsEnd = std::max(buttonsEnd, row.rect.left + row.rect.width);
        }
    }
    const double width = buttonsEnd + kDateLabelButtonGap + dateLabelWidth + kDateLabelRightGap;
    return {width, gaps.EditorHeightGap + kMinimumEditorHeight};
}

bool LaysOut(Qt::WindowStates states) { return !states.testFlag(Qt::WindowMinimized); }

QPoint FindDialogPlace(const QRect& frame) {
    return QPoint(frame.left() + frame.width() / 5, frame.top() + frame.height());
}

// On a screen from 0 to 1080, with a frame from 100 to 1000 and a dialog 200 high, below would end
// at 1200 and above would start at -100; with buttonsTop at 950 the dialog goes to 750.
QPoint PlaceFindDialog(const QRect& frame, int buttonsTop, const QSize& dialog, const QRect& screen) {
    const QPoint designed = FindDialogPlace(frame);
    // QRect's bottom() and right() are the last pixels inside, hence the 1 added to each.
    const int screenEnd = screen.bottom() + 1;
    int y = designed.y();
    if (y + dialog.height() > screenEnd) {
        y = frame.top() - dialog.height();
        if (y < screen.top()) {
            y = std::max(screen.top(), std::min(buttonsTop, screenEnd) - dialog.height());
        }
    }
    // The left limit is applied last, so a dialog wider than the screen still shows its left side.
    const int x = std::max(std::min(designed.x(), screen.right() + 1 - dialog.width()), screen.left());
    return {x, y};
}

// The edge is included: 5 pixels are exactly 75 twips.
bool InLeftMargin(double xPixels) { return PixelsToTwips(xPixels) <= 75; }

}  // namespace quillon::ui
