#include "ui/find_search.h"

#include "text/text_bridge.h"
#include "engine/decimal_index.h"
#include "engine/text_utils.h"
#include "engine/word_search.h"

#include <algorithm>

namespace quillon::ui {
namespace {

constexpr std::u16string_view kFindButtonNext = u"查找下一个";
constexpr std::u16string_view kFindButtonFirst = u"查 找";

// The one character whose presence in the label means "the last search
// ended": the next search starts at the top again.
constexpr char16_t kEndMark = u'完';

// A count as the captions write it: a decimal number with one leading space.
std::u16string Count(std::size_t n) { return u" " + Decimal(n); }

ResultLabel Caption(std::u16string_view before, std::size_t n, std::u16string_view unit,
                    LabelColour colour, bool bold) {
    std::u16string caption(before);
    caption += Count(n);
    caption += unit;
    return {caption, colour, bold};
}

// The 1-based position of the first occurrence of the search text at or
// after the 1-based `start`, or 0. An empty search text is never found.
std::size_t SearchFrom(std::u16string_view text, std::size_t start, const FindQuery& query) {
    if (query.findText.empty()) {
        return 0;
    }
    if (query.wholeWord) {
        // FindWord matches a word that ends in spaces against the space it
        // imagines behind the text. Such an occurrence is not in the editor
        // and could not be selected or replaced; none can follow it.
        const std::size_t position = FindWord(start, text, query.findText);
        return position > 0 && position - 1 + query.findText.size() <= text.size() ? position : 0;
    }
    const std::size_t found = FindIgnoreCase(text, query.findText, start - 1);
    return found == kNotFound ? 0 : found + 1;
}

bool HasNonSpace(std::u16string_view text) { return text.find_first_not_of(u' ') != kNotFound; }

}  // namespace

std::u16string ToEditorLineBreaks(std::u16string_view text) {
    return WithLineBreaks(text, LineBreak::Lf);
}

std::optional<std::u16string> PrefillText(const EditorState& editor) {
    const std::size_t start = std::min(editor.selectionStart, editor.text.size());
    const std::size_t length = std::min(editor.selectionLength, editor.text.size() - start);
    if (length == 0 || length >= editor.text.size()) {
        return std::nullopt;
    }
    return editor.text.substr(start, length);
}

FindSession LoadSession(bool prefilled) {
    FindSession session;
    session.FindCount = prefilled ? 1 : 0;
    session.findButtonCaption = prefilled ? kFindButtonNext : kFindButtonFirst;
    return session;
}

void ResetCounters(FindSession& session) {
    session.FindCount = 0;
    session.ReplaceCount = 0;
    session.ReplaceAllCount = 0;
}

bool CommMod(EditorState& editor, const FindQuery& query, std::u16string_view labelCaption) {
    if (labelCaption.find(kEndMark) != std::u16string_view::npos) {
        editor.selectionStart = 0;
        editor.selectionLength = 0;
    }
    const std::size_t start = editor.selectionStart + editor.selectionLength + 1;
    const std::size_t position = SearchFrom(editor.text, start, query);
    if (position == 0) {
        return false;
    }
    editor.selectionStart = position - 1;
    editor.selectionLength = query.findText.size();
    return true;
}

ActionResult FindNext(EditorState& editor, FindSession& session, const FindQuery& query) {
    if (CommMod(editor, query, session.label.caption)) {
        ++session.FindCount;
        session.label = Caption(u"查找到", session.FindCount, u" 处 ", LabelColour::Green, false);
        session.findButtonCaption = kFindButtonNext;
        return {};
    }
    session.findButtonCaption = kFindButtonFirst;
    session.label =
        Caption(u"查找完毕！！！， 共", session.FindCount, u" 处 ", LabelColour::Red, true);
    session.FindCount = 0;
    return {FocusTarget::SearchBox, {}};
}

ActionResult Replace(EditorState& editor, FindSession& session, const FindQuery& query) {
    // Searching from the start of the selection finds again what the last
    // Find Next selected.
    editor.selectionLength = 0;
    if (CommMod(editor, query, session.label.caption)) {
        ++session.ReplaceCount;
        const std::size_t at = editor.selectionStart;
        editor.text.replace(at, query.findText.size(), query.replaceText);
        editor.selectionLength = query.replaceText.size();
        session.label = Caption(u"替换", session.ReplaceCount, u" 处", LabelColour::Green, false);
        return {FocusTarget::Unchanged, {at}};
    }
    session.label =
        Caption(u"替换完！！！， 共", session.ReplaceCount, u" 处 ", LabelColour::Red, true);
    session.ReplaceCount = 0;
    return {FocusTarget::ReplaceBox, {}};
}

ActionResult ReplaceAll(EditorState& editor, FindSession& session, const FindQuery& query) {
    // Each search continues right behind the text inserted last, in the text
    // as it is after the replacements so far. That text is never built
    // while searching: `buffer` holds the original text behind two spare
    // cells, and the two cells in front of the unsearched rest are
    // overwritten with a stand-in that makes the view search like the
    // whole new text: the last inserted character (the left neighbour of a
    // match right at the seam) and, before it, a character that is not a
    // space exactly when the new text is not blank. A search from position
    // 3 of the view never looks at the first cell as a neighbour.
    const std::u16string& original = editor.text;
    const std::size_t lastNonSpace = original.find_last_not_of(u' ');
    std::u16string buffer(2, u' ');
    buffer += original;
    std::u16string result;
    bool resultHasNonSpace = false;
    std::vector<std::size_t> replacedAt;
    std::size_t rest = 0;  // where the unsearched rest begins in `original`
    while (true) {
        const bool restHasNonSpace = lastNonSpace != kNotFound && lastNonSpace >= rest;
        buffer[rest] = resultHasNonSpace || restHasNonSpace ? u'x' : u' ';
        buffer[rest + 1] = result.empty() ? u' ' : result.back();
        const std::size_t position = SearchFrom(std::u16string_view(buffer).substr(rest), 3, query);
        if (position == 0) {
            break;
        }
        const std::size_t at = rest + position - 3;
        const std::size_t appendedFrom = result.size();
        result.append(original, rest, at - rest);
        result += query.replaceText;
        // Only what was just appended needs a look: all before it is spaces
        // as long as the flag is false.
        resultHasNonSpace =
            resultHasNonSpace || HasNonSpace(std::u16string_view(result).substr(appendedFrom));
        replacedAt.push_back(at);
        rest = at + query.findText.size();
    }
    const std::size_t caret = result.size();
    result.append(original, rest);
    editor.text = std::move(result);
    editor.selectionStart = caret;
    editor.selectionLength = 0;

    session.ReplaceAllCount = replacedAt.size();
    session.label = session.ReplaceAllCount > 0
                        ? Caption(u"完成替换 ,共有", session.ReplaceAllCount, u" 处",
                                  LabelColour::Red, true)
                        : ResultLabel{u"没有可替换处！！！", LabelColour::Black, true};
    session.ReplaceAllCount = 0;
    return {FocusTarget::MainWindow, std::move(replacedAt)};
}

}  // namespace quillon::ui
