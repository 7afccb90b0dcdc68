// The editor's plain helpers: line-break conversion, the length limit, the
// keys it handles itself, the caret label and the margin line selection.

#include "ui/caret_position.h"
#include "ui/editor_keys.h"
#include "ui/editor_limit.h"
#include "ui/line_breaks.h"

#include <QTest>

#include <string>

using namespace quillon::ui;

// Tests the editor's helper functions on plain values, each with a table of rows and no widget.
// Text passes through two conversions: FromQString gives the engine CR LF breaks, and ToEditorText
// gives the editor LF breaks. The other helpers judge key presses and lengths or translate between
// text offsets and lines. Offsets, lines and columns count from 0 until CaretLabelText turns them
// into the numbers shown. The declaration here makes the engine's string type known to Qt's type
// system, as the expected column in fromQString_data holds such strings.
Q_DECLARE_METATYPE(std::u16string)

class TextLogicTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fromQString_data();
    void fromQString();
    void toEditorText_data();
    void toEditorText();
    void limit_data();
    void limit();
    void restorePasteKey_data();
    void restorePasteKey();
    void selectAllKey_data();
    void selectAllKey();
    void typedLength_data();
    void typedLength();
    void caretPlace_data();
    void caretPlace();
    void caretLabel_data();
    void caretLabel();
    void wholeLineSelection_data();
    void wholeLineSelection();
};

// Whatever a line break looks like on the way in, it leaves as CR LF. Other characters, such as
// tabs and no-break spaces, must pass unchanged.
void TextLogicTest::fromQString_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::u16string>("engine");
    QTest::addRow("editor break") << QStringLiteral("A;\nB;") << std::u16string(u"A;\r\nB;");
    // The pair is one break. Replacing each CR and each LF separately would double it.
    QTest::addRow("CR LF stays one break") << QStringLiteral("A;\r\nB;") << std::u16string(u"A;\r\nB;");
    QTest::addRow("lone CR") << QStringLiteral("A;\rB;") << std::u16string(u"A;\r\nB;");
    // The first CR stands alone and becomes a break of its own; the second belongs to the LF after
    // it. Two breaks result.
    QTest::addRow("CR before CR LF") << QStringLiteral("A\r\r\nB") << std::u16string(u"A\r\n\r\nB");
    // LF followed by CR is not a pair, so each one counts.
    QTest::addRow("LF CR is two breaks") << QStringLiteral("A\n\rB") << std::u16string(u"A\r\n\r\nB");
    QTest::addRow("trailing CR") << QStringLiteral("A\r") << std::u16string(u"A\r\n");
    QTest::addRow("Unicode separators") << QStringLiteral("A\u2028B\u2029C")
                                        << std::u16string(u"A\r\nB\r\nC");
    QTest::addRow("empty") << QString() << std::u16string();
    QTest::addRow("tabs, no-break spaces, CJK kept")
        << QStringLiteral("\t均线\u00a0A;") << std::u16string(u"\t均线\u00a0A;");
}

void TextLogicTest::fromQString() {
    QFETCH(QString, text);
    QTEST(FromQString(text), "engine");
}

// The opposite direction: CR LF, lone CR and the two Unicode separators each become a single LF,
// and LF itself stays.
void TextLogicTest::toEditorText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("editor");
    QTest::addRow("engine result") << QStringLiteral("A;\r\n\tB;\r\n") << QStringLiteral("A;\n\tB;\n");
    QTest::addRow("lone CR") << QStringLiteral("A\rB") << QStringLiteral("A\nB");
    // Two CR LF pairs and a final lone CR make three breaks; the last CR has nothing to pair with.
    QTest::addRow("blank lines") << QStringLiteral("\r\n\r\n\r") << QStringLiteral("\n\n\n");
    QTest::addRow("Unicode separators") << QStringLiteral("A\u2028B\u2029") << QStringLiteral("A\nB\n");
    QTest::addRow("editor text unchanged") << QStringLiteral("A;\nB;\n") << QStringLiteral("A;\nB;\n");
}

void TextLogicTest::toEditorText() {
    QFETCH(QString, text);
    QFETCH(QString, editor);
    QCOMPARE(ToEditorText(text), editor);
    // Editor text goes to the engine and comes back as it was.
    const std::u16string engine = FromQString(editor);
    QCOMPARE(ToEditorText(QStringView(engine)), editor);
}

// The length after the edit is current - selection + inserted. An edit fits if that stays within
// the limit or if it does not make the text longer. The columns are qsizetype, so the literals are
// cast to match.
void TextLogicTest::limit_data() {
    QTest::addColumn<qsizetype>("current");
    QTest::addColumn<qsizetype>("selection");
    QTest::addColumn<qsizetype>("inserted");
    QTest::addColumn<bool>("fits");
    QTest::addRow("whole limit into empty") << qsizetype(0) << qsizetype(0) << kEditorMaxLength << true;
    QTest::addRow("one over into empty") << qsizetype(0) << qsizetype(0) << kEditorMaxLength + 1 << false;
    QTest::addRow("last character") << kEditorMaxLength - 1 << qsizetype(0) << qsizetype(1) << true;
    QTest::addRow("full editor") << kEditorMaxLength << qsizetype(0) << qsizetype(1) << false;
    // kEditorMaxLength - 3 + 3 is the limit again, so a full editor still allows replacement by
    // text of equal length.
    QTest::addRow("replacing the selection") << kEditorMaxLength << qsizetype(3) << qsizetype(3) << true;
    // kEditorMaxLength - 2 - 1 + 4 comes to one more than the limit.
    QTest::addRow("selection too short") << kEditorMaxLength - 2 << qsizetype(1) << qsizetype(4) << false;
    // These three rows start from a result of 70000 characters. Leaving the length alone or
    // reducing it is accepted, while replacing one character by two, which makes 70001, is
    // refused.
    QTest::addRow("nothing inserted into a long result") << qsizetype(70000) << qsizetype(0)
                                                         << qsizetype(0) << true;
    QTest::addRow("shortening a long result") << qsizetype(70000) << qsizetype(10) << qsizetype(1)
                                              << true;
    QTest::addRow("lengthening a long result") << qsizetype(70000) << qsizetype(1) << qsizetype(2)
                                               << false;
}

void TextLogicTest::limit() {
    QFETCH(qsizetype, current);
    QFETCH(qsizetype, selection);
    QFETCH(qsizetype, inserted);
    QTEST(FitsEditorLimit(current, selection, inserted), "fits");
}

// Ctrl must be held, while Shift or Alt rules the key out; the keypad flag makes no difference.
// Keys are cast to int and single modifiers to Qt::KeyboardModifiers to match the column types,
// whereas two modifiers joined by | already have that type.
void TextLogicTest::restorePasteKey_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("restorePaste");
    QTest::addRow("Ctrl+V") << int(Qt::Key_V) << Qt::KeyboardModifiers(Qt::ControlModifier) << true;
    QTest::addRow("Ctrl+V on the keypad flag")
        << int(Qt::Key_V) << (Qt::ControlModifier | Qt::KeypadModifier) << true;
    QTest::addRow("Ctrl+Shift+V") << int(Qt::Key_V) << (Qt::ControlModifier | Qt::ShiftModifier) << false;
    QTest::addRow("Ctrl+Alt+V") << int(Qt::Key_V) << (Qt::ControlModifier | Qt::AltModifier) << false;
    QTest::addRow("V alone") << int(Qt::Key_V) << Qt::KeyboardModifiers() << false;
    // Shift+Insert is a paste key on many systems, but this check does not claim it.
    QTest::addRow("Shift+Insert") << int(Qt::Key_Insert) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                  << false;
}

void TextLogicTest::restorePasteKey() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QTEST(IsRestorePasteKey(key, modifiers), "restorePaste");
}

// Unlike the paste key, Shift is allowed here; Alt still rules the chord out.
void TextLogicTest::selectAllKey_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("selectAll");
    QTest::addRow("Ctrl+A") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ControlModifier) << true;
    QTest::addRow("Ctrl+Shift+A") << int(Qt::Key_A) << (Qt::ControlModifier | Qt::ShiftModifier) << true;
    QTest::addRow("Ctrl+Alt+A") << int(Qt::Key_A) << (Qt::ControlModifier | Qt::AltModifier) << false;
    QTest::addRow("A alone") << int(Qt::Key_A) << Qt::KeyboardModifiers() << false;
}

void TextLogicTest::selectAllKey() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QTEST(IsSelectAllKey(key, modifiers), "selectAll");
}

// The length is the number of UTF-16 units the key press would add to the text, the same unit the
// limit is counted in. Key, modifiers and text are all needed, since the text alone can mislead.
void TextLogicTest::typedLength_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("length");
    const Qt::KeyboardModifiers none;
    QTest::addRow("letter") << int(Qt::Key_X) << none << QStringLiteral("x") << qsizetype(1);
    QTest::addRow("shifted letter") << int(Qt::Key_X) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                    << QStringLiteral("X") << qsizetype(1);
    // The text is a control character, CR, yet Enter adds one line break and so counts as 1. With
    // Ctrl held it adds nothing.
    QTest::addRow("Enter") << int(Qt::Key_Return) << none << QStringLiteral("\r") << qsizetype(1);
    QTest::addRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << QStringLiteral("\r") << qsizetype(1);
    QTest::addRow("Shift+Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                 << QStringLiteral("\r") << qsizetype(1);
    QTest::addRow("Ctrl+Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                << QStringLiteral("\r") << qsizetype(0);
    QTest::addRow("Tab") << int(Qt::Key_Tab) << none << QStringLiteral("\t") << qsizetype(1);
    // A Ctrl chord may arrive with its letter or with a control code as text. Neither is typed, so
    // both rows give 0.
    QTest::addRow("Ctrl chord with its letter as text")
        << int(Qt::Key_X) << Qt::KeyboardModifiers(Qt::ControlModifier) << QStringLiteral("x")
        << qsizetype(0);
    QTest::addRow("Ctrl chord with a control code")
        << int(Qt::Key_X) << Qt::KeyboardModifiers(Qt::ControlModifier) << QStringLiteral("\x18")
        << qsizetype(0);
    // AltGr arrives as Ctrl together with Alt and does type a character, so Ctrl by itself must
    // not decide.
    QTest::addRow("AltGr") << int(Qt::Key_At) << (Qt::ControlModifier | Qt::AltModifier)
                           << QStringLiteral("@") << qsizetype(1);
    QTest::addRow("arrow") << int(Qt::Key_Left) << none << QString() << qsizetype(0);
    // Backspace and Delete carry a control character as text, although they remove rather than
    // insert.
    QTest::addRow("Backspace") << int(Qt::Key_Backspace) << none << QStringLiteral("\b") << qsizetype(0);
    QTest::addRow("Delete") << int(Qt::Key_Delete) << none << QStringLiteral("\x7f") << qsizetype(0);
    // A character beyond U+FFFF takes two units in a QString and counts as 2.
    QTest::addRow("surrogate pair") << int(Qt::Key_unknown) << none << QStringLiteral("\U00020000")
                                    << qsizetype(2);
}

void TextLogicTest::typedLength() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, text);
    QTEST(TypedLength(key, modifiers, text), "length");
}

void TextLogicTest::caretPlace_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("selectionStart");
    QTest::addColumn<qsizetype>("caret");
    QTest::addColumn<qsizetype>("line");
    QTest::addColumn<qsizetype>("column");
    const QString text = QStringLiteral("ab\ncde\nf");
    QTest::addRow("start") << text << qsizetype(0) << qsizetype(0) << qsizetype(0) << qsizetype(0);
    QTest::addRow("before the break") << text << qsizetype(2) << qsizetype(2) << qsizetype(0) << qsizetype(2);
    QTest::addRow("after the break") << text << qsizetype(3) << qsizetype(3) << qsizetype(1) << qsizetype(0);
    QTest::addRow("inside a line") << text << qsizetype(5) << qsizetype(5) << qsizetype(1) << qsizetype(2);
    QTest::addRow("end of the text") << text << qsizetype(8) << qsizetype(8) << qsizetype(2) << qsizetype(1);
    QTest::addRow("word selected") << text << qsizetype(3) << qsizetype(6) << qsizetype(1) << qsizetype(0);
    QTest::addRow("selection from an earlier line")
        << text << qsizetype(1) << qsizetype(5) << qsizetype(1) << qsizetype(2);
    QTest::addRow("empty text") << QString() << qsizetype(0) << qsizetype(0) << qsizetype(0) << qsizetype(0);
    QTest::addRow("empty lines") << QStringLiteral("\n\n\n") << qsizetype(2) << qsizetype(2) << qsizetype(2)
                                 << qsizetype(0);
}

void TextLogicTest::caretPlace() {
    QFETCH(QString, text);
    QFETCH(qsizetype, selectionStart);
    QFETCH(qsizetype, caret);
    const CaretPlace place = CaretAt(text, selectionStart, caret);
    QTEST(place.line, "line");
    QTEST(place.column, "column");
}

void TextLogicTest::caretLabel_data() {
    QTest::addColumn<qsizetype>("line");
    QTest::addColumn<qsizetype>("column");
    QTest::addColumn<QString>("label");
    QTest::addRow("line 3, column 5") << qsizetype(2) << qsizetype(4) << QStringLiteral(" 3 行 5 列");
    QTest::addRow("start") << qsizetype(0) << qsizetype(0) << QStringLiteral(" 1 行 1 列");
    QTest::addRow("no digit grouping") << qsizetype(1233) << qsizetype(65529)
                                       << QStringLiteral(" 1234 行 65530 列");
}

void TextLogicTest::caretLabel() {
    QFETCH(qsizetype, line);
    QFETCH(qsizetype, column);
    QTEST(CaretLabelText({line, column}), "label");
    // Eight characters: four spaces, two digits and the two Chinese words of one character each.
    QCOMPARE(CaretLabelText({2, 4}).size(), 8);
}

// A whole line is selected when the click position is a line's first offset and the caret column
// is 0. The range leaves out the line break: the first line is 0 to 3, with the break at 3. Where
// selects is false, start and end are fillers that the test does not read.
void TextLogicTest::wholeLineSelection_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("clickPos");
    QTest::addColumn<qsizetype>("caretColumn");
    QTest::addColumn<bool>("selects");
    QTest::addColumn<qsizetype>("start");
    QTest::addColumn<qsizetype>("end");
    const QString text = QStringLiteral("ab;\ncd;\nef;");
    QTest::addRow("first line") << text << qsizetype(0) << qsizetype(0) << true << qsizetype(0) << qsizetype(3);
    QTest::addRow("middle line") << text << qsizetype(4) << qsizetype(0) << true << qsizetype(4) << qsizetype(7);
    QTest::addRow("last line runs to the end")
        << text << qsizetype(8) << qsizetype(0) << true << qsizetype(8) << qsizetype(11);
    // Selecting an empty line succeeds with an empty range, 2 to 2, which is not the same as
    // getting no range.
    QTest::addRow("empty line") << QStringLiteral("a\n\nb") << qsizetype(2) << qsizetype(0) << true
                                << qsizetype(2) << qsizetype(2);
    QTest::addRow("empty text") << QString() << qsizetype(0) << qsizetype(0) << true << qsizetype(0)
                                << qsizetype(0);
    QTest::addRow("word inside a line") << text << qsizetype(5) << qsizetype(1) << false << qsizetype(0)
                                        << qsizetype(0);
    // Column 0 is not enough: the click at 5 is one past the line's start at 4, so it fell inside
    // the word.
    QTest::addRow("first word, clicked inside it")
        << text << qsizetype(5) << qsizetype(0) << false << qsizetype(0) << qsizetype(0);
    // The text is 11 characters long, so offset 20 lies outside it and gives no range.
    QTest::addRow("click beyond the text") << text << qsizetype(20) << qsizetype(0) << false
                                           << qsizetype(0) << qsizetype(0);
}

void TextLogicTest::wholeLineSelection() {
    QFETCH(QString, text);
    QFETCH(qsizetype, clickPos);
    QFETCH(qsizetype, caretColumn);
    QFETCH(bool, selects);
    const std::optional<TextRange> range = WholeLineSelection(text, clickPos, caretColumn);
    // Checked first, because a failed comparison ends the test; the branch below then runs exactly
    // for rows that expect a range.
    QCOMPARE(range.has_value(), selects);
    if (range) {
        QTEST(range->start, "start");
        QTEST(range->end, "end");
    }
}

QTEST_GUILESS_MAIN(TextLogicTest)
#include "text_logic_test.moc"
