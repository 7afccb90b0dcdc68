#pragma once
// Which key presses the editor treats as its own: the Ctrl+V that remembers
// the pasted text for Restore, Ctrl+A, Redo, and how much a key press types.

#include <QStringView>
#include <Qt>

#include <optional>

namespace quillon::ui {

// V with Ctrl and no other modifier key.
bool IsRestorePasteKey(int key, Qt::KeyboardModifiers modifiers);

// A with Ctrl (Shift allowed), the key that types character code 1.
bool IsSelectAllKey(int key, Qt::KeyboardModifiers modifiers);

// Ctrl+Tab (true, forward) and Ctrl+Shift+Tab (false, backward) move the
// focus out of the editor, where a plain Tab types a tab.
std::optional<bool> LeavingTabKey(int key, Qt::KeyboardModifiers modifiers);

// Ctrl+Y and Ctrl+Shift+Z both, on every platform: Qt takes only the
// platform's own one for Redo.
bool IsRedoKey(int key, Qt::KeyboardModifiers modifiers);

// How many characters the key press would type into the editor: 1 for
// Enter, the length of its text for printable text, 0 for keys that type
// nothing (Ctrl or Ctrl+Shift chords, control characters).
qsizetype TypedLength(int key, Qt::KeyboardModifiers modifiers, QStringView text);

}  // namespace quillon::ui
