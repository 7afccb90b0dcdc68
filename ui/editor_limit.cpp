/*
 * Compares lengths alone: at 65530 characters, replacing 3 selected by 3 passes, inserting 1
 * fails.
 */
#include "ui/editor_limit.h"

namespace quillon::ui {

bool FitsEditorLimit(qsizetype currentLength, qsizetype selectionLength, qsizetype insertedLength) {
    return insertedLength <= selectionLength ||
           currentLength - selectionLength + insertedLength <= kEditorMaxLength;
}

}  // namespace quillon::ui
