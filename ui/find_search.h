#pragma once
// The Find and Replace dialog's searches as plain functions over a copy of
// the editor's state, so that they run and are tested without any window.
// Editor positions here are 0-based; line breaks are one character ('\n').

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon::ui {

// The editor's text and selection (start 0-based, length in characters).
struct EditorState {
    std::u16string text;
    std::size_t selectionStart = 0;
    std::size_t selectionLength = 0;
};

// What the dialog's boxes hold when an action runs.
struct FindQuery {
    std::u16string_view findText;     // T1
    std::u16string_view replaceText;  // T2
    bool wholeWord = true;            // Check1
};

enum class LabelColour { Black, Green, Red };

// Label1's caption and look.
struct ResultLabel {
    std::u16string caption;
    LabelColour colour = LabelColour::Black;
    bool bold = false;
};

// Everything the dialog remembers between two actions besides its boxes.
struct FindSession {
    std::size_t FindCount = 0;
    std::size_t ReplaceCount = 0;
    std::size_t ReplaceAllCount = 0;
    ResultLabel label;
    std::u16string findButtonCaption;  // Command1
};

// Where the keyboard focus goes once an action is done.
enum class FocusTarget { Unchanged, SearchBox, ReplaceBox, MainWindow };

struct ActionResult {
    FocusTarget focus = FocusTarget::Unchanged;
    // The occurrences that were replaced by the replace text, as ascending
    // 0-based positions in the text as it was before the action; each one
    // is as long as the search text.
    std::vector<std::size_t> replacedAt;
};

// Line breaks as the editor holds them, one '\n' each (the text bridge's
// rule). Text pasted into the one-line boxes may carry CR LF, which the
// editor never holds.
std::u16string ToEditorLineBreaks(std::u16string_view text);

// The selected text when it may fill the search box: not empty and shorter
// than the whole text.
std::optional<std::u16string> PrefillText(const EditorState& editor);

// The session of a freshly loaded dialog; `prefilled` when the search box
// was filled from the editor's selection, which then counts as found once.
FindSession LoadSession(bool prefilled);

// Any change of the search text starts the counting afresh.
void ResetCounters(FindSession& session);

// The shared search: restarts at the top of the text when the label
// reports an end, then looks for the search text right behind the
// selection and selects it. True when something was found.
bool CommMod(EditorState& editor, const FindQuery& query, std::u16string_view labelCaption);

// The three buttons. Each changes the editor state and the session the way
// the button does and says where the focus goes.
ActionResult FindNext(EditorState& editor, FindSession& session, const FindQuery& query);
ActionResult Replace(EditorState& editor, FindSession& session, const FindQuery& query);
ActionResult ReplaceAll(EditorState& editor, FindSession& session, const FindQuery& query);

}  // namespace quillon::ui
