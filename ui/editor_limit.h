#pragma once
// The editor holds at most 65,530 characters (a line break is one): typing,
// pasting and dropping that would pass the limit is refused as a whole.

#include <QtGlobal>

namespace quillon::ui {

inline constexpr qsizetype kEditorMaxLength = 65530;

// True when replacing `selectionLength` characters of a `currentLength`
// text by `insertedLength` characters leaves at most kEditorMaxLength, or
// does not lengthen the text: an Extract result may be longer than the
// limit, and the user can still move about and shorten it.
bool FitsEditorLimit(qsizetype currentLength, qsizetype selectionLength, qsizetype insertedLength);

}  // namespace quillon::ui
