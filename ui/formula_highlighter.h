#pragma once
// Colours the formula language in the editor, as the trading platforms' own
// formula editors do. Only the look changes: the highlighter sets display
// formats on the lines' layouts and never touches the text.

#include "ui/formula_tokens.h"

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <array>

class QTextDocument;

namespace quillon::ui {

// Lines longer than this are shown without colours (their comments still
// carry over to the next lines): Qt lays a line out again on every
// keystroke, and thousands of coloured pieces in one line would make typing
// in it several times slower.
inline constexpr int kLongestColouredLine = 10000;

// The look of each kind of token.
QTextCharFormat FormatOf(FormulaToken token);

class FormulaHighlighter : public QSyntaxHighlighter {
    Q_OBJECT

public:
    explicit FormulaHighlighter(QTextDocument* document);

protected:
    void highlightBlock(const QString& text) override;

private:
    std::array<QTextCharFormat, 5> formats_;
};

}  // namespace quillon::ui
