#include "ui/target_drop.h"

#include "engine/text_utils.h"

#include <string_view>

namespace quillon::ui {

bool ExtractEnabled(QStringView target) {
    return !TrimSpaces(std::u16string_view(target.utf16(), static_cast<std::size_t>(target.size())))
                .empty();
}

bool DropNeedsConfirmation(QStringView selection) { return !selection.contains(u';'); }

DropOutcome TargetAfterDrop(QStringView target, QStringView selection, bool confirmed) {
    if (DropNeedsConfirmation(selection) && !confirmed) {
        return {QString(), false};
    }
    return {target.toString() + selection.toString(), true};
}

}  // namespace quillon::ui
