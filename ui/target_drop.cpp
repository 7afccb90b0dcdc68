#include "ui/target_drop.h"

#include "text/text_bridge.h"
#include "ui/line_breaks.h"

namespace quillon::ui {

bool ExtractEnabled(QStringView target) { return !IsBlankTarget(View(target)); }

bool DropNeedsConfirmation(QStringView selection) { return !selection.contains(u';'); }

DropOutcome TargetAfterDrop(QStringView target, QStringView selection, bool confirmed) {
    if (DropNeedsConfirmation(selection) && !confirmed) {
        return {QString(), false};
    }
    return {target.toString() + selection.toString(), true};
}

}  // namespace quillon::ui
