/*
 * Classifies key presses from the key code, the modifiers and, for typing, the text they carry.
 * The functions keep no state, and each drops the keypad flag first, so that the exact modifier
 * comparisons also hold for keys on the keypad.
 */
#include "ui/editor_keys.h"

#include <QChar>

namespace quillon::ui {
namespace {

// The keypad flag says where the key sits, not which modifier is held.
Qt::KeyboardModifiers Held(Qt::KeyboardModifiers modifiers) {
    return modifiers & ~Qt::KeypadModifier;
}

}  // namespace

bool IsRestorePasteKey(int key, Qt::KeyboardModifiers modifiers) {
    // The comparison is exact, so Ctrl+Shift+V and Ctrl+Alt+V do not match.
    return key == Qt::Key_V && Held(modifiers) == Qt::ControlModifier;
}

bool IsSelectAllKey(int key, Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers held = Held(modifiers);
    return key == Qt::Key_A &&
           (held == Qt::ControlModifier || held == (Qt::ControlModifier | Qt::ShiftModifier));
}

std::optional<bool> LeavingTabKey(int key, Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers held = Held(modifiers);
    if (key == Qt::Key_Tab && held == Qt::ControlModifier) {
        return true;
    }
    // Shift+Tab arrives as Backtab.
    if ((key == Qt::Key_Backtab || key == Qt::Key_Tab) && held == (Qt::ControlModifier | Qt::ShiftModifier)) {
        return false;
    }
    return std::nullopt;
}

bool IsRedoKey(int key, Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers held = Held(modifiers);
    return (key == Qt::Key_Y && held == Qt::ControlModifier) ||
           (key == Qt::Key_Z && held == (Qt::ControlModifier | Qt::ShiftModifier));
}

qsizetype TypedLength(int key, Qt::KeyboardModifiers modifiers, QStringView text) {
    const Qt::KeyboardModifiers held = Held(modifiers);
    const bool chord = held.testFlag(Qt::ControlModifier) || held.testFlag(Qt::AltModifier) ||
                       held.testFlag(Qt::MetaModifier);
    // Enter is settled before the text is looked at, since its text is a control character that
    // the printable test below would turn down. Shift+Enter still counts 1.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        return chord ? 0 : 1;
    }
    if (text.isEmpty()) {
        return 0;
    }
    // Ctrl chords are shortcuts, never text; Ctrl+Alt is AltGr on some layouts.
    if (held == Qt::ControlModifier || held == (Qt::ControlModifier | Qt::ShiftModifier)) {
        // Ctrl+Alt matches neither comparison and goes on to the text test, so a character typed
        // with AltGr is counted.
        return 0;
    }
    const QChar first = text.front();
    // A character beyond the 16-bit range arrives as a surrogate pair: its first half is accepted
    // here and the press counts 2.
    const bool typed = first.isPrint() || first == u'\t' || first.category() == QChar::Other_Format ||
                       first.category() == QChar::Other_PrivateUse || first.isHighSurrogate();
    return typed ? text.size() : 0;
}

}  // namespace quillon::ui
