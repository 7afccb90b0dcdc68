#pragma once
// The target box: when Extract is offered, and what a drop of the editor's
// selection does to the target text and the editor.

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
    bool cutSelection = false;
};

// `confirmed` is the user's answer, when asked: a refused drop empties the
// target and leaves the editor alone; otherwise the selection is appended
// to the target and cut from the editor.
DropOutcome TargetAfterDrop(QStringView target, QStringView selection, bool confirmed);

}  // namespace quillon::ui
