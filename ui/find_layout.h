#pragma once
// The Find and Replace dialog's controls as designed: names, captions,
// places in twips and fonts.

#include "ui/line_breaks.h"

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>
#include <string_view>

namespace quillon::ui::find_layout {

// One control: its object name, caption, place and size in the dialog's
// client coordinates (twips), and whether it uses the box font. A width of
// 0 means that the control sizes itself to its caption.
struct ControlPlace {
    std::u16string_view name;
    std::u16string_view caption;
    int left;
    int top;
    int width;
    int height;
    bool boxFont;
};

inline constexpr std::u16string_view kDialogName = u"Find";
inline constexpr std::u16string_view kDialogCaption = u"查找 与 替换";
inline constexpr int kClientWidth = 5580;
inline constexpr int kClientHeight = 1065;

// The controls in their tab order (Label1 takes no focus).
inline constexpr ControlPlace kControls[] = {
    {u"T1", u"", 60, 30, 3075, 315, true},
    {u"T2", u"", 60, 390, 3075, 315, true},
    {u"Command1", u"查找下一个", 3180, 30, 1095, 315, false},
    {u"Command2", u"替 换", 4440, 30, 1095, 315, false},
    {u"Command3", u"全部替换", 4440, 390, 1095, 315, false},
    {u"Command4", u"取消(&C)", 3180, 390, 1095, 315, false},
    {u"Label1", u"", 120, 810, 0, 0, true},
    {u"Check1", u" 全字匹配", 3720, 780, 1395, 255, true},
};

std::optional<ControlPlace> FindPlace(std::u16string_view name);

// The rectangle of a fixed-size control in pixels; for a self-sizing one
// only its top-left corner counts.
QRect PixelRect(const ControlPlace& place);
QSize ClientPixelSize();

// `topLeft`, moved just as far as needed for a window of `size` to lie on
// `screen`: placed below a maximised main window, the dialog would
// otherwise open out of sight.
QPoint KeepOnScreen(const QPoint& topLeft, const QSize& size, const QRect& screen);

// "宋体" at 10.5 points, with fallbacks that hold the same characters.
QFont BoxFont();

using ui::ToQString;

}  // namespace quillon::ui::find_layout
