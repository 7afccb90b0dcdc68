#pragma once
// The main window's own texts besides the control captions of the layout
// table: its messages and the confirmation box of a drop.

#include "ui/line_breaks.h"

#include <string_view>

namespace quillon::ui {

// A refused insertion, in the few characters Label2 has room for left of
// the buttons, and the full sentence as its tool tip.
inline constexpr std::u16string_view kLimitMessage = u"超长，未插入";
inline constexpr std::u16string_view kLimitDetail = u"插入后编辑区将超过 65530 个字符，文本未插入";

// The clipboard holds no text the window can use.
inline constexpr std::u16string_view kNoClipboardText = u"剪贴板无文本";
inline constexpr std::u16string_view kNoClipboardTextDetail =
    u"剪贴板里没有可用的文本（或其编码无法识别），编辑区未改变";

// After Extract: how many lines the result kept and how many statements
// went, short enough for Label2, and in full as its tool tip.
inline constexpr std::u16string_view kKeptDroppedMessage = u"保留%1 删去%2";
inline constexpr std::u16string_view kKeptDroppedDetail = u"结果保留 %1 行，删去 %2 条语句；指向结果的一行可看保留它的原因";

// The caret's line is too long to colour (its tool tip says so).
inline constexpr std::u16string_view kLongLineDetail =
    u"本行超过 10000 个字符，不着色：着色会使在这样长的行里输入变慢";

inline constexpr std::u16string_view kDropQuestionTitle = u"提示！！！";
inline constexpr std::u16string_view kDropQuestionText =
    u"选取的语句可能出错！是否继续操作？\n\n按“确定”继续";
inline constexpr std::u16string_view kOkCaption = u"确定";
inline constexpr std::u16string_view kCancelCaption = u"取消";

}  // namespace quillon::ui
