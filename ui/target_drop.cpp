/*
 * Decides when Extract is offered and computes both texts after a drop, without touching a widget;
 * the caller applies the DropOutcome.
 */
#include "ui/target_drop.h"

#include "text/text_bridge.h"
#include "ui/line_breaks.h"

namespace quillon::ui {

bool ExtractEnabled(QStringView target) { return !IsBlankTarget(View(target)); }

bool DropNeedsConfirmation(QStringView selection) { return !selection.contains(u';'); }

DropOutcome TargetAfterDrop(QStringView editor, CutRange selection, QStringView target, bool confirmed) {
    // The range is half-open: begin 2 and end 5 select three UTF-16 units.
    const QStringView selected = editor.mid(static_cast<qsizetype>(selection.begin),
                                            static_cast<qsizetype>(selection.end - selection.begin));
    // Asked again here, so a selection with ';' is moved whatever confirmed says.
    if (DropNeedsConfirmation(selected) && !confirmed) {
        return {QString(), editor.toString(), false};
    }
    const TargetCut cut = MoveIntoTarget(View(editor), View(target), std::span(&selection, 1));
    return {QString::fromStdU16String(cut.target), QString::fromStdU16String(cut.source), true};
}

}  // namespace quillon::ui
