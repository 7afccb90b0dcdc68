#pragma once
// The caret's line and column as Label2 shows them, and the whole-line
// selection of a double-click in the editor's left margin. Texts here hold
// "\n" line breaks; positions are 0-based and a line break is one position.

#include <QString>
#include <QStringView>

#include <optional>

namespace quillon::ui {

// Zero-based line and column.
struct CaretPlace {
    qsizetype line = 0;
    qsizetype column = 0;
};

// The line is the one that holds the caret; the column is the selection
// start counted from that line's start. A selection running forward from
// an earlier line would give a negative column: then the caret's own
// column is taken.
CaretPlace CaretAt(QStringView text, qsizetype selectionStart, qsizetype caretPosition);

// " 3 行 5 列" for the zero-based place (2, 4).
QString CaretLabelText(CaretPlace place);

struct TextRange {
    qsizetype start = 0;
    qsizetype end = 0;

    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// After a double-click: when the double-click left the selection starting
// at a line start (caretColumn 0) and the click before it put the caret at
// a line start too (clickPos), the line from clickPos up to its line
// break, or to the end of the text on the last line. Otherwise nothing: the
// double-click keeps its ordinary word selection.
std::optional<TextRange> WholeLineSelection(QStringView text, qsizetype clickPos,
                                            qsizetype caretColumn);

}  // namespace quillon::ui
