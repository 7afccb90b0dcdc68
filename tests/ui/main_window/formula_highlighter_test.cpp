// The editor's colouring: which pieces of a line are keywords, comments,
// strings, numbers and names being defined, how comments carry from line
// to line as the reduction reads them, and the formats the editor shows.

#include "ui/formula_highlighter.h"
#include "ui/formula_tokens.h"
#include "ui/formula_editor.h"

#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

using namespace quillon::ui;

// Test rows keep their values by metatype, so addColumn<CommentState> and QFETCH need this type
// known to Qt. The macro specialises a Qt template and therefore stands at global scope, outside
// the unnamed namespace below.
Q_DECLARE_METATYPE(CommentState)

namespace {

// Each span as a letter and the text it covers: K[IF] C[{x}] S['a'] N[5] D[MA5].
QString Noted(const QString& line, const LineTokens& tokens) {
    // Indexed by the numeric value of FormulaToken, so the letters must stay in the order of its
    // enumerators. A kind added there needs a letter here, or the lookup reads past the end of the
    // array.
    static constexpr char16_t kLetters[] = {u'K', u'C', u'S', u'N', u'D'};
    QStringList parts;
    for (const TokenSpan& span : tokens.spans) {
        // The text is cut from the line by the span's own offsets, so a wrong start or length
        // normally shows up as wrong text. The notation holds kind, order and text but no
        // position; documentShowsTheFormats checks positions.
        parts << QChar(kLetters[static_cast<int>(span.token)]) + u'[' +
                     line.mid(static_cast<qsizetype>(span.start), static_cast<qsizetype>(span.length)) + u']';
    }
    return parts.join(u' ');
}

// The view points into the buffer of `line` and copies nothing, so it is good only while that
// string lives, which covers the call. The length is passed explicitly, so an empty line becomes a
// view of length zero.
LineTokens Tokenize(const QString& line, CommentState before) {
    return TokenizeFormulaLine(std::u16string_view(QStringView(line).utf16(), static_cast<std::size_t>(line.size())),
                               before);
}

}  // namespace

// Qt Test runs the private slots as tests and pairs tokens with tokens_data by the suffix. The
// class has no fields: each document test builds its own editor and highlighter, so no test
// depends on one that ran before it.
class FormulaHighlighterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tokens_data();
    void tokens();
    void commentsCarryOverLines();
    void documentShowsTheFormats();
    void textStaysAsTyped();
    void veryLongLinesStayPlainButCarryTheirComments();
};

// A row streams its values in the order of the columns: the line, the state it starts in, the
// expected notation and the state it leaves. The names given here must match those fetched in
// tokens().
void FormulaHighlighterTest::tokens_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<CommentState>("before");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<CommentState>("after");
    const CommentState none = CommentState::None;
    // The names A and b and the operator get no span, because only names being defined are marked.
    QTest::newRow("keywords in any case") << QStringLiteral("if A>b Then begin END ElSe")
                                          << none << QStringLiteral("K[if] K[Then] K[begin] K[END] K[ElSe]") << none;
    QTest::newRow("loop keywords") << QStringLiteral("FOR I=1 TO 5 DO BREAK; EXIT;") << none
                                   << QStringLiteral("K[FOR] N[1] K[TO] N[5] K[DO] K[BREAK] K[EXIT]") << none;
    // IFX, TREND, DO1 and BEGINNER each contain a keyword but are longer words. The 1 in DO1
    // belongs to the name and is no number either.
    QTest::newRow("keywords only as whole words") << QStringLiteral("X:=IFX+TREND+DO1+BEGINNER;") << none
                                                  << QStringLiteral("D[X]") << none;
    // INPUT stays a keyword although a colon follows it, and N, followed by a bracket, is not
    // marked as defined. In the VARIABLE list the name after the comma counts as well as the
    // first.
    QTest::newRow("declarations") << QStringLiteral("INPUT:N(12,1,100,1); VARIABLE:CNT:=0,S:=0;") << none
                                  << QStringLiteral("K[INPUT] N[12] N[1] N[100] N[1] K[VARIABLE] D[CNT] N[0] D[S] N[0]")
                                  << none;
    // The index of BUF[2] is a number of its own between the name and its := sign. Y shows that a
    // single colon defines a name too, even with a space before it.
    QTest::newRow("defined names, with an index or spaces") << QStringLiteral("MA5:=MA(C,5); BUF[2]:=C; Y : H+L;")
                                                            << none << QStringLiteral("D[MA5] N[5] D[BUF] N[2] D[Y]")
                                                            << none;
    QTest::newRow("Chinese names") << QStringLiteral("均线:=MA(CLOSE,5);") << none << QStringLiteral("D[均线] N[5]")
                                   << none;
    // 5MA is one name, so its 5 gets no span, while .5 is a number without a digit before the
    // point.
    QTest::newRow("numbers, and names that start with digits")
        << QStringLiteral("A:=0.9*B+.5+5MA;") << none << QStringLiteral("D[A] N[0.9] N[.5]") << none;
    // Inside the quotes neither IF, nor the 1, nor the colon after x has a meaning of its own.
    QTest::newRow("strings in either quote") << QStringLiteral("DRAWTEXT(C,L,'IF 1'); T:=\"x:1\";") << none
                                             << QStringLiteral("S['IF 1'] D[T] S[\"x:1\"]") << none;
    // The state after the line is None: unlike a brace comment, an open string never reaches the
    // next line.
    QTest::newRow("an open string ends with the line") << QStringLiteral("X:='abc") << none
                                                       << QStringLiteral("D[X] S['abc]") << none;
    QTest::newRow("line comment") << QStringLiteral("A:=1; // IF THEN 'x'") << none
                                  << QStringLiteral("D[A] N[1] C[// IF THEN 'x']") << none;
    // The comment separates the two names, so B alone is being defined, not AB, and A stays plain.
    QTest::newRow("brace comment inside a line") << QStringLiteral("A{ IF }B:=2;") << none
                                                 << QStringLiteral("C[{ IF }] D[B] N[2]") << none;
    QTest::newRow("brace comment left open") << QStringLiteral("A:=1;{ note") << none
                                             << QStringLiteral("D[A] N[1] C[{ note]") << CommentState::Brace;
    QTest::newRow("brace comment closed on a later line") << QStringLiteral("still } B:=1;") << CommentState::Brace
                                                          << QStringLiteral("C[still }] D[B] N[1]") << none;
    // After the second { no closing brace counts any more: both } characters and the statement
    // behind them are comment, and the state passed on is ToEnd instead of Brace.
    QTest::newRow("a second { runs to the end of the text") << QStringLiteral("{a{b}c} B:=1;") << none
                                                            << QStringLiteral("C[{a{b}c} B:=1;]") << CommentState::ToEnd;
    QTest::newRow("rest of the text") << QStringLiteral("B:=1;") << CommentState::ToEnd << QStringLiteral("C[B:=1;]")
                                      << CommentState::ToEnd;
    // The comment cuts the string in two. The quote before it is a string of one character, and
    // the quote after it opens a new string that runs to the end of the line, so the 1 is not a
    // number.
    QTest::newRow("quotes do not protect a comment") << QStringLiteral("T:='{x}' + 1;") << none
                                                     << QStringLiteral("D[T] S['] C[{x}] S[' + 1;]") << none;
    // The state differs from Brace because the closing brace on a later line does not bring back
    // code; the next row shows what follows it.
    QTest::newRow("{ in a line comment opens a brace comment") << QStringLiteral("A:=1; // x {y") << none
                                                               << QStringLiteral("D[A] N[1] C[// x {y]")
                                                               << CommentState::BraceInLineComment;
    QTest::newRow("the line comment goes on after its brace comment")
        << QStringLiteral("z} B:=1;") << CommentState::BraceInLineComment << QStringLiteral("C[z} B:=1;]") << none;
    QTest::newRow("an empty line keeps the state") << QString() << CommentState::Brace << QString()
                                                   << CommentState::Brace;
}

void FormulaHighlighterTest::tokens() {
    QFETCH(QString, line);
    QFETCH(CommentState, before);
    QFETCH(QString, expected);
    QFETCH(CommentState, after);
    const LineTokens tokens = Tokenize(line, before);
    QCOMPARE(Noted(line, tokens), expected);
    QCOMPARE(tokens.after, after);
}

// Nothing processes events between an edit and the checks, so the states have to be up to date as
// soon as the edit returns.
void FormulaHighlighterTest::commentsCarryOverLines() {
    FormulaEditor editor;
    FormulaHighlighter highlighter(editor.document());
    QTextDocument& document = *editor.document();
    document.setPlainText(QStringLiteral("A:=1;{ one\ntwo\nthree } B:=2;\nC:=3;"));
    // The state each line leaves behind: the first opens the comment, the second stays inside it,
    // the third closes it and the fourth has none. A block that was never given a state reports
    // -1, so a 0 also shows that the line was handled.
    const QList<int> states{1, 1, 0, 0};
    for (int i = 0; i < states.size(); ++i) {
        QCOMPARE(document.findBlockByNumber(i).userState(), states[i]);
    }
    // Closing the comment earlier changes the lines after it.
    QTextCursor cursor(document.findBlockByNumber(0));
    // The first line becomes A:=1;{ one} and only that block is edited. The second must still go
    // from 1 to 0, which takes a fresh pass over lines after the edit. The third now has a stray }
    // and must leave nothing open.
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(QStringLiteral("}"));
    QCOMPARE(document.findBlockByNumber(1).userState(), 0);
    QCOMPARE(document.findBlockByNumber(2).userState(), 0);
}

void FormulaHighlighterTest::documentShowsTheFormats() {
    FormulaEditor editor;
    FormulaHighlighter highlighter(editor.document());
    QTextDocument& document = *editor.document();
    document.setPlainText(QStringLiteral("IF X>1 THEN Y:='a'; // c"));
    // These ranges live in the block's layout, beside the text, and not in the character formats
    // of the document itself.
    const QList<QTextLayout::FormatRange> ranges = document.firstBlock().layout()->formats();
    struct Expected {
        int start;
        int length;
        FormulaToken token;
    };
    // Start and length count characters of the line: IF is at 0, the 1 at 5, THEN at 7, Y at 12,
    // the string at 15 with both its quotes, and the comment at 20. X, the operators and the
    // semicolon have no range.
    const QList<Expected> expected{{0, 2, FormulaToken::Keyword},     {5, 1, FormulaToken::Number},
                                   {7, 4, FormulaToken::Keyword},     {12, 1, FormulaToken::DefinedName},
                                   {15, 3, FormulaToken::String},     {20, 4, FormulaToken::Comment}};
    // A failed QCOMPARE leaves the function, so equal sizes here keep the loop from indexing past
    // the shorter list.
    QCOMPARE(ranges.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(ranges[i].start, expected[i].start);
        QCOMPARE(ranges[i].length, expected[i].length);
        QCOMPARE(ranges[i].format, FormatOf(expected[i].token));
    }
    // Every kind looks different from every other.
    for (int a = 0; a < 5; ++a) {
        // Starting at a + 1 compares each pair once, ten pairs for the five kinds. The bound 5
        // must grow along with the kinds, as kLetters must.
        for (int b = a + 1; b < 5; ++b) {
            QVERIFY(FormatOf(static_cast<FormulaToken>(a)) != FormatOf(static_cast<FormulaToken>(b)));
        }
    }
}

void FormulaHighlighterTest::textStaysAsTyped() {
    FormulaEditor editor;
    FormulaHighlighter highlighter(editor.document());
    QTextDocument& document = *editor.document();
    const QString text = QStringLiteral("if a>b then begin\n\tx:=1; {c}\nend;");
    document.setPlainText(text);
    // Checked first, because without any colouring the checks below would pass and prove nothing.
    // setPlainText clears the undo history, so a step found afterwards could only come from the
    // highlighting.
    QVERIFY(!document.firstBlock().layout()->formats().isEmpty());
    QCOMPARE(document.toPlainText(), text);
    // Colouring is no edit: there is nothing to undo.
    QCOMPARE(document.availableUndoSteps(), 0);
}

void FormulaHighlighterTest::veryLongLinesStayPlainButCarryTheirComments() {
    FormulaEditor editor;
    FormulaHighlighter highlighter(editor.document());
    QString longLine;
    // Each copy adds 8 characters, so the loop stops between 1 and 8 characters past the limit.
    while (longLine.size() <= kLongestColouredLine) {
        longLine += QStringLiteral("A:=B+1; ");
    }
    // Cut to one less than the limit and closed with a brace, this line has exactly
    // kLongestColouredLine characters.
    const QString atTheLimit = longLine.left(kLongestColouredLine - 1) + u'{';
    editor.SetText(longLine + QStringLiteral("{ open\nIF\n") + atTheLimit + QStringLiteral("\nX:=1;"));
    QTextDocument& document = *editor.document();
    // Block 0 is the long line with its open brace, block 1 is IF, and block 2 is the line at the
    // limit. The long line gets no formats, yet its text is still read for the comment state.
    QVERIFY(document.findBlockByNumber(0).layout()->formats().isEmpty());
    QCOMPARE(document.findBlockByNumber(0).userState(), static_cast<int>(CommentState::Brace));
    // The next line is inside the comment the long line opened.
    const QList<QTextLayout::FormatRange> inComment = document.findBlockByNumber(1).layout()->formats();
    // One range in the comment format means IF was not taken for a keyword. The size is checked
    // before the first element is used.
    QCOMPARE(inComment.size(), 1);
    QCOMPARE(inComment[0].format, FormatOf(FormulaToken::Comment));
    // A line of exactly the limit is still coloured.
    QVERIFY(!document.findBlockByNumber(2).layout()->formats().isEmpty());
}

// Supplies main() with the application object that the editor needs. The .moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(FormulaHighlighterTest)
#include "formula_highlighter_test.moc"
