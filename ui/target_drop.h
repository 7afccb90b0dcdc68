#pragma once
// The target box: when Extract is offered, and what a drop of the editor's
// selection does to the target text and the editor.

#include "engine/target_cut.h"

#include <QString>
#include <QStringView>

namespace quillon::ui {

// The drag of the editor's selection carries this format, holding the
// process id, so the target box takes drags from its own editor only.
inline constexpr char kEditorSelectionFormat[] = "application/x-quillon-editor-selection";

// True when the target text holds something besides spaces.
bool ExtractEnabled(QStringView target);

// A selection without ';' is probably not a whole statement: the user is
// asked first.
bool DropNeedsConfirmation(QStringView selection);

struct DropOutcome {
    QString target;
    QString editor;  // the editor's text once the selection is cut
    bool cutSelection = false;
};

// `selection` is the part of `editor` selected; `confirmed` is the user's
// answer, when asked: a refused drop empties the target and leaves the
// editor alone; otherwise the selection is moved from the editor to the
// end of the target, as the command line moves a statement it is given by
// name (engine/target_cut.h).
DropOutcome TargetAfterDrop(QStringView editor, CutRange selection, QStringView target, bool confirmed);

}  // namespace quillon::ui
