// The dialog's searches as plain functions: Find Next, Replace and Replace
// All over an editor state, with their counts, captions and colours.

#include "engine/text_utils.h"
#include "engine/word_search.h"
#include "ui/find_search.h"

#include <QObject>
#include <QString>
#include <QTest>

#include <random>
#include <string>

using namespace quillon::ui;

namespace {

// Failed comparisons print their strings readably once they are QStrings. The size is passed along
// because a view need not end in a null character.
QString Q(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Start counts from 0 in UTF-16 units, and a length of 0 stands for a bare caret. With the
// defaults the caret is at the top of the text.
EditorState Editor(std::u16string text, std::size_t start = 0, std::size_t length = 0) {
    return {std::move(text), start, length};
}

// Replace All done the slow, obvious way: replace in the whole text, then
// search the new text again right behind the inserted text.
std::u16string ReplaceAllReference(std::u16string text, const FindQuery& query) {
    // Positions count from 1 here, as FindWord does, so that 0 can mean not found. FindIgnoreCase
    // counts from 0, hence the next - 1 going in and the found + 1 coming out.
    std::size_t next = 1;
    // An empty search text skips the loop and the text comes back unchanged. With a search text of
    // at least one unit, each pass shortens the part still to be searched, so the loop ends even
    // when the replacement holds the search text.
    while (!query.findText.empty()) {
        std::size_t position = 0;
        if (query.wholeWord) {
            position = quillon::FindWord(next, text, query.findText);
        } else {
            const std::size_t found = quillon::FindIgnoreCase(text, query.findText, next - 1);
            position = found == quillon::kNotFound ? 0 : found + 1;
        }
        // An occurrence on the space FindWord imagines behind the text is
        // not in the text.
        if (position == 0 || position - 1 + query.findText.size() > text.size()) {
            break;
        }
        // The new text is searched in the next pass, so an inserted character can reject a
        // neighbour. With "++", "+" and "X" as whole word, the first pass gives "X+" and sets next
        // to 1 + 1 = 2; the '+' there now follows a letter and is kept.
        text.replace(position - 1, query.findText.size(), query.replaceText);
        next = position + query.replaceText.size();
    }
    return text;
}

}  // namespace

Q_DECLARE_METATYPE(std::u16string)

class FindSearchTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs each private slot as a test. A slot whose name ends in _data runs first and
    // fills the table, then its partner runs once per row, so the two names must stay in step.
    void findsWholeWordsOrAnywhere_data();
    void findsWholeWordsOrAnywhere();
    void findNextStartsBehindTheSelection_data();
    void findNextStartsBehindTheSelection();
    void findNextCountsThenEndsAndRestarts();
    void prefilledSearchCountsAsFirstFind();
    void endCaptionRestartsAtTheTop();
    void workedExampleReplaceStepByStep();
    void replaceSearchesInsideItsOwnReplacement();
    void replaceAllReplacesEachOldOccurrenceOnce();
    void replaceAllWithNothingToReplace();
    void emptySearchTextIsNeverFound();
    void occurrenceOnImaginedTrailingSpaceIsNotFound();
    void replaceAllMatchesStepByStepReference_data();
    void replaceAllMatchesStepByStepReference();
    void replaceAllMatchesReferenceOnGeneratedTexts();
    void searchesReachBeyond16BitPositions();
    void countsDoNotWrap();
    void prefillText_data();
    void prefillText();
    void editorLineBreaks_data();
    void editorLineBreaks();
};

// The search text is "MA" in each row. For whole words, a letter, a digit or a Chinese character
// beside the match rejects it, while an underscore or punctuation does not. Without whole word the
// neighbours don't matter, and case is ignored in both modes.
void FindSearchTest::findsWholeWordsOrAnywhere_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<int>("expectedStart");  // -1: not found

    QTest::addRow("whole word: MA5 rejected") << "MA5" << true << -1;
    QTest::addRow("whole word: EMA rejected") << "EMA" << true << -1;
    QTest::addRow("whole word: MA_X found") << "MA_X" << true << 0;
    QTest::addRow("whole word: lower case found") << "x:=ma(c)" << true << 3;
    QTest::addRow("whole word: next to Chinese rejected") << u"均线MA"_qs << true << -1;
    QTest::addRow("anywhere: inside MA5") << "MA5" << false << 0;
    QTest::addRow("anywhere: inside EMA") << "EMA" << false << 1;
    QTest::addRow("anywhere: MA_X") << "MA_X" << false << 0;
    QTest::addRow("anywhere: lower case") << "ema" << false << 1;
    QTest::addRow("anywhere: mixed case") << "xMa" << false << 1;
    QTest::addRow("anywhere: not there") << "M A" << false << -1;
}

void FindSearchTest::findsWholeWordsOrAnywhere() {
    QFETCH(QString, text);
    QFETCH(bool, wholeWord);
    QFETCH(int, expectedStart);

    EditorState editor = Editor(text.toStdU16String());
    FindSession session = LoadSession(false);
    const FindQuery query{u"MA", u"", wholeWord};
    FindNext(editor, session, query);

    // A miss needs its own branch because -1 has no counterpart among the unsigned positions. It
    // must leave the caret at the top, where it began, and report a count of 0.
    if (expectedStart < 0) {
        QCOMPARE(Q(session.label.caption), u"查找完毕！！！， 共 0 处 "_qs);
        QCOMPARE(editor.selectionStart, 0u);
        QCOMPARE(editor.selectionLength, 0u);
    } else {
        QCOMPARE(Q(session.label.caption), u"查找到 1 处 "_qs);
        QCOMPARE(editor.selectionStart, std::size_t(expectedStart));
        QCOMPARE(editor.selectionLength, 2u);
    }
}

void FindSearchTest::findNextStartsBehindTheSelection_data() {
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("selectionLength");
    QTest::addColumn<int>("expectedStart");

    // Text "A A A": occurrences at 0, 2 and 4.
    QTest::addRow("caret at the top") << 0 << 0 << 0;
    QTest::addRow("caret on an occurrence finds it") << 2 << 0 << 2;
    // The search begins at start plus length, here 2 + 1 = 3, so the selected A is not found again
    // and the one at 4 is next.
    QTest::addRow("selection of one finds the next") << 2 << 1 << 4;
    // The search begins at 0 + 3 = 3, which passes over both occurrences inside the selection.
    QTest::addRow("selection across two") << 0 << 3 << 4;
}

void FindSearchTest::findNextStartsBehindTheSelection() {
    QFETCH(int, selectionStart);
    QFETCH(int, selectionLength);
    QFETCH(int, expectedStart);

    EditorState editor = Editor(u"A A A", selectionStart, selectionLength);
    FindSession session = LoadSession(false);
    FindNext(editor, session, {u"a", u"", true});
    QCOMPARE(editor.selectionStart, std::size_t(expectedStart));
    QCOMPARE(editor.selectionLength, 1u);
}

// The four searches share one editor and one session, and each depends on the selection, count and
// caption left by the one before, so their order matters.
void FindSearchTest::findNextCountsThenEndsAndRestarts() {
    EditorState editor = Editor(u"MA+MA");
    FindSession session = LoadSession(false);
    QCOMPARE(Q(session.findButtonCaption), u"查 找"_qs);
    const FindQuery query{u"MA", u"", true};

    FindNext(editor, session, query);
    QCOMPARE(Q(session.label.caption), u"查找到 1 处 "_qs);
    QCOMPARE(session.label.colour, LabelColour::Green);
    QVERIFY(!session.label.bold);
    QCOMPARE(Q(session.findButtonCaption), u"查找下一个"_qs);

    FindNext(editor, session, query);
    QCOMPARE(Q(session.label.caption), u"查找到 2 处 "_qs);
    QCOMPARE(editor.selectionStart, 3u);

    // The search now begins at 3 + 2 = 5, the end of the text, and finds nothing.
    const ActionResult end = FindNext(editor, session, query);
    QCOMPARE(Q(session.label.caption), u"查找完毕！！！， 共 2 处 "_qs);
    QCOMPARE(session.label.colour, LabelColour::Red);
    QVERIFY(session.label.bold);
    // The caption still reports the 2 finds, but the counter itself is already back to 0, so the
    // restarted search counts from 1 again.
    QCOMPARE(session.FindCount, 0u);
    QCOMPARE(Q(session.findButtonCaption), u"查 找"_qs);
    QCOMPARE(end.focus, FocusTarget::SearchBox);
    // Nothing found: the selection stays where it was.
    QCOMPARE(editor.selectionStart, 3u);
    QCOMPARE(editor.selectionLength, 2u);

    // The end caption left in the session makes this search restart at the top. Going by the
    // selection alone it would begin at 5 again and find nothing.
    FindNext(editor, session, query);
    QCOMPARE(Q(session.label.caption), u"查找到 1 处 "_qs);
    QCOMPARE(editor.selectionStart, 0u);
    QCOMPARE(Q(session.findButtonCaption), u"查找下一个"_qs);
}

// A session loaded with a prefilled search text starts with a count of 1 and the caption for
// finding the next one, though the label is still empty. The first press therefore reports 2.
void FindSearchTest::prefilledSearchCountsAsFirstFind() {
    FindSession session = LoadSession(true);
    QCOMPARE(session.FindCount, 1u);
    QCOMPARE(Q(session.findButtonCaption), u"查找下一个"_qs);
    QVERIFY(session.label.caption.empty());

    // The prefilled text is the selection; the next one is the first found.
    EditorState editor = Editor(u"MA MA", 0, 2);
    FindNext(editor, session, {u"MA", u"", true});
    QCOMPARE(Q(session.label.caption), u"查找到 2 处 "_qs);
    QCOMPARE(editor.selectionStart, 3u);
}

void FindSearchTest::endCaptionRestartsAtTheTop() {
    // The three captions share the character 完, which the caption for nothing to replace lacks.
    // Changing the wording of a caption can therefore change where the next search begins.
    const std::u16string endCaptions[] = {u"查找完毕！！！， 共 2 处 ", u"替换完！！！， 共 1 处 ",
                                          u"完成替换 ,共有 3 处"};
    for (const std::u16string& caption : endCaptions) {
        // The selection covers the last MA, so a search behind it would begin at 5 and fail.
        // Finding the one at 0 shows that the search went back to the top.
        EditorState editor = Editor(u"MA MA", 3, 2);
        QVERIFY(CommMod(editor, {u"MA", u"", true}, caption));
        QCOMPARE(editor.selectionStart, 0u);
    }
    EditorState editor = Editor(u"MA MA", 3, 2);
    // This caption causes no restart: the search begins at 5, fails, and leaves the selection
    // alone.
    QVERIFY(!CommMod(editor, {u"MA", u"", true}, u"没有可替换处！！！"));
    QCOMPARE(editor.selectionStart, 3u);

    // A restart that finds nothing leaves the caret at the top.
    editor = Editor(u"xx", 2, 0);
    QVERIFY(!CommMod(editor, {u"MA", u"", true}, u"替换完！！！， 共 0 处 "));
    QCOMPARE(editor.selectionStart, 0u);
    QCOMPARE(editor.selectionLength, 0u);
}

// The MA at 0 is never touched because the digit behind it makes it part of a longer word. The
// session and selection carry over from step to step.
void FindSearchTest::workedExampleReplaceStepByStep() {
    EditorState editor = Editor(u"MA1:=MA(C,5);M2:=MA(C,10);");
    FindSession session = LoadSession(false);
    const FindQuery query{u"MA", u"EMA", true};

    FindNext(editor, session, query);
    QCOMPARE(editor.selectionStart, 5u);
    QCOMPARE(editor.selectionLength, 2u);
    QCOMPARE(session.FindCount, 1u);
    QCOMPARE(Q(session.label.caption), u"查找到 1 处 "_qs);

    // Replace searches from the start of the selection, not from behind it, so it takes the very
    // occurrence that FindNext has just selected at 5. Afterwards the selection covers the
    // inserted text, 3 units long.
    ActionResult result = Replace(editor, session, query);
    QCOMPARE(Q(editor.text), u"MA1:=EMA(C,5);M2:=MA(C,10);"_qs);
    QCOMPARE(editor.selectionStart, 5u);
    QCOMPARE(editor.selectionLength, 3u);
    QCOMPARE(result.replacedAt, std::vector<std::size_t>{5});
    QCOMPARE(Q(session.label.caption), u"替换 1 处"_qs);
    QCOMPARE(session.label.colour, LabelColour::Green);
    QVERIFY(!session.label.bold);

    result = Replace(editor, session, query);
    QCOMPARE(Q(editor.text), u"MA1:=EMA(C,5);M2:=EMA(C,10);"_qs);
    // The second MA stood at 17 and moved to 18 when the first replacement added one unit. The
    // search began at 5 again, but the MA inside the new EMA has a letter before it and is
    // rejected.
    QCOMPARE(editor.selectionStart, 18u);
    QCOMPARE(editor.selectionLength, 3u);
    QCOMPARE(result.replacedAt, std::vector<std::size_t>{18});
    QCOMPARE(Q(session.label.caption), u"替换 2 处"_qs);

    // From 18 on there is only the MA inside the inserted EMA, which is not a whole word. The text
    // stays as it is, and the count returns to 0 after the caption has reported 2.
    result = Replace(editor, session, query);
    QCOMPARE(Q(editor.text), u"MA1:=EMA(C,5);M2:=EMA(C,10);"_qs);
    QVERIFY(result.replacedAt.empty());
    QCOMPARE(result.focus, FocusTarget::ReplaceBox);
    QCOMPARE(Q(session.label.caption), u"替换完！！！， 共 2 处 "_qs);
    QCOMPARE(session.label.colour, LabelColour::Red);
    QVERIFY(session.label.bold);
    QCOMPARE(session.ReplaceCount, 0u);

    // The end caption sends the next search to the top.
    FindNext(editor, session, {u"EMA", u"", true});
    QCOMPARE(editor.selectionStart, 5u);
}

// Since Replace starts at the beginning of the selection, which covers the text just inserted, a
// replacement that holds the search text is found again when whole word is off. The presses give
// "AB A", "ABB A" and "ABBB A", and the second A of the old text is never reached.
void FindSearchTest::replaceSearchesInsideItsOwnReplacement() {
    EditorState editor = Editor(u"A A");
    FindSession session = LoadSession(false);
    const FindQuery query{u"A", u"AB", false};
    for (int press = 1; press <= 3; ++press) {
        Replace(editor, session, query);
        QCOMPARE(editor.selectionStart, 0u);
        QCOMPARE(editor.selectionLength, 2u);
        QCOMPARE(session.ReplaceCount, std::size_t(press));
    }
    QCOMPARE(Q(editor.text), u"ABBB A"_qs);
}

void FindSearchTest::replaceAllReplacesEachOldOccurrenceOnce() {
    // The selection on the space and the end caption set below must not matter: Replace All works
    // on the whole text from the top.
    EditorState editor = Editor(u"A A", 1, 1);
    FindSession session = LoadSession(false);
    session.label.caption = u"替换完！！！， 共 1 处 ";
    const ActionResult result = ReplaceAll(editor, session, {u"a", u"AB", false});
    QCOMPARE(Q(editor.text), u"AB AB"_qs);
    // The positions refer to the old text. In the new text the second replacement stands at 3,
    // because the first one added a unit.
    QCOMPARE(result.replacedAt, (std::vector<std::size_t>{0, 2}));
    QCOMPARE(result.focus, FocusTarget::MainWindow);
    QCOMPARE(editor.selectionStart, 5u);  // behind the last replacement
    QCOMPARE(editor.selectionLength, 0u);
    QCOMPARE(Q(session.label.caption), u"完成替换 ,共有 2 处"_qs);
    QCOMPARE(session.label.colour, LabelColour::Red);
    QVERIFY(session.label.bold);
    // As with the other counters, the caption keeps the total while the count goes back to 0 for
    // the next run.
    QCOMPARE(session.ReplaceAllCount, 0u);
}

// The first MA has a letter before it and the second a digit behind it, so neither is a whole
// word. Unlike a failed Find Next, this run still moves the caret to the top and drops the
// selection.
void FindSearchTest::replaceAllWithNothingToReplace() {
    EditorState editor = Editor(u"EMA MA5", 4, 2);
    FindSession session = LoadSession(false);
    const ActionResult result = ReplaceAll(editor, session, {u"MA", u"X", true});
    QCOMPARE(Q(editor.text), u"EMA MA5"_qs);
    QVERIFY(result.replacedAt.empty());
    QCOMPARE(editor.selectionStart, 0u);
    QCOMPARE(editor.selectionLength, 0u);
    QCOMPARE(Q(session.label.caption), u"没有可替换处！！！"_qs);
    QCOMPARE(session.label.colour, LabelColour::Black);
    QVERIFY(session.label.bold);
    // 完 is the character shared by the captions that send the next search to the top, so it must
    // not appear here.
    QCOMPARE(session.label.caption.find(u'完'), std::u16string::npos);
}

// An empty text would match at any position without moving the search forward. Each of the three
// actions must treat it as not found in both modes, report its own caption for no results and
// leave the text alone.
void FindSearchTest::emptySearchTextIsNeverFound() {
    for (const bool wholeWord : {true, false}) {
        EditorState editor = Editor(u"abc", 1, 0);
        FindSession session = LoadSession(false);
        const FindQuery query{u"", u"X", wholeWord};

        FindNext(editor, session, query);
        QCOMPARE(Q(session.label.caption), u"查找完毕！！！， 共 0 处 "_qs);
        Replace(editor, session, query);
        QCOMPARE(Q(session.label.caption), u"替换完！！！， 共 0 处 "_qs);
        ReplaceAll(editor, session, query);
        QCOMPARE(Q(session.label.caption), u"没有可替换处！！！"_qs);
        QCOMPARE(Q(editor.text), u"abc"_qs);
    }
}

void FindSearchTest::occurrenceOnImaginedTrailingSpaceIsNotFound() {
    // FindWord lets "A " match the A at the end of the text.
    QCOMPARE(quillon::FindWord(1, u"X:=A", u"A "), 4u);

    EditorState editor = Editor(u"X:=A");
    FindSession session = LoadSession(false);
    // The dialog's searches must turn this match down, since selecting or replacing it would reach
    // one unit past the end of the text.
    const FindQuery query{u"A ", u"B", true};
    FindNext(editor, session, query);
    QCOMPARE(Q(session.label.caption), u"查找完毕！！！， 共 0 处 "_qs);
    QCOMPARE(editor.selectionLength, 0u);
    const ActionResult result = Replace(editor, session, query);
    QVERIFY(result.replacedAt.empty());
    QCOMPARE(Q(editor.text), u"X:=A"_qs);
}

void FindSearchTest::replaceAllMatchesStepByStepReference_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replace");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<QString>("expected");

    QTest::addRow("worked example") << "MA1:=MA(C,5);M2:=MA(C,10);" << "MA" << "EMA" << true
                                    << "MA1:=EMA(C,5);M2:=EMA(C,10);";
    // The inserted X is the left neighbour of the second '+'.
    QTest::addRow("replacement touches the next match") << "++" << "+" << "X" << true << "X+";
    // With an empty replacement the search goes on at the position of the deleted text, so the
    // unit that moved up into it is not skipped.
    QTest::addRow("delete every occurrence") << "aXaXa" << "a" << "" << false << "XX";
    // The inserted text is passed over as a whole. Searching inside it would find MA again and
    // never finish.
    QTest::addRow("replacement holds the search text") << "MA MA" << "MA" << "MA MA" << true
                                                       << "MA MA MA MA";
    // The expected text equals the input: a whole word search for a space finds nothing in a text
    // made only of spaces.
    QTest::addRow("spaces in a blank text") << "   " << " " << "x" << true << "   ";
    QTest::addRow("spaces become blank") << "A A" << "A" << " " << true << "   ";
    // The inserted spaces would be followed by FindWord's imagined space
    // without end.
    QTest::addRow("space word behind spaces") << "x  " << " " << "  " << true << "x   ";
    QTest::addRow("word ending in a space at the end") << "X:=A" << "A " << "B" << true << "X:=A";
    // The match takes the space with it, so B ends up directly before the '+'. The last A has no
    // real space behind it and stays.
    QTest::addRow("word ending in a space inside") << "X:=A +A" << "A " << "B" << true
                                                   << "X:=B+A";
    // A line break separates words just as a space does, and the lower case search text matches
    // the capitals.
    QTest::addRow("across line breaks") << "A\nA\nA" << "a" << "b" << true << "b\nb\nb";
}

void FindSearchTest::replaceAllMatchesStepByStepReference() {
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(QString, replace);
    QFETCH(bool, wholeWord);
    QFETCH(QString, expected);

    const std::u16string findText = find.toStdU16String();
    const std::u16string replaceText = replace.toStdU16String();
    const FindQuery query{findText, replaceText, wholeWord};
    // The reference is checked against the handwritten result first, because the generated test
    // below has no other measure of what is right.
    QCOMPARE(Q(ReplaceAllReference(text.toStdU16String(), query)), expected);

    EditorState editor = Editor(text.toStdU16String());
    FindSession session = LoadSession(false);
    ReplaceAll(editor, session, query);
    QCOMPARE(Q(editor.text), expected);
}

void FindSearchTest::replaceAllMatchesReferenceOnGeneratedTexts() {
    // Small alphabets make matches, rejections by neighbours and blank
    // texts frequent.
    const std::u16string alphabet = u"Aa1 +_X";
    // The fixed seed repeats the same texts on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(2025);
    // The longest length comes first and the shortest second, the reverse of the order in which
    // the distribution takes them.
    auto pick = [&](std::size_t maxLength, std::size_t minLength) {
        std::uniform_int_distribution<std::size_t> length(minLength, maxLength);
        std::uniform_int_distribution<std::size_t> letter(0, alphabet.size() - 1);
        std::u16string text(length(random), u' ');
        for (char16_t& c : text) {
            c = alphabet[letter(random)];
        }
        return text;
    };
    for (int round = 0; round < 20000; ++round) {
        const std::u16string text = pick(12, 0);
        // At least one unit is needed here, while the text and the replacement may be empty. The
        // empty search text has a test of its own.
        const std::u16string findText = pick(3, 1);
        const std::u16string replaceText = pick(3, 0);
        const FindQuery query{findText, replaceText, round % 2 == 0};

        EditorState editor = Editor(text);
        FindSession session = LoadSession(false);
        const ActionResult result = ReplaceAll(editor, session, query);
        const std::u16string expected = ReplaceAllReference(text, query);
        // A plain comparison comes first so that a failure can name the inputs of the round, which
        // QCOMPARE on the results alone would not show.
        if (editor.text != expected) {
            QFAIL(qPrintable(QStringLiteral("text '%1' find '%2' replace '%3' whole word %4: got "
                                            "'%5', expected '%6'")
                                 .arg(Q(text), Q(findText), Q(replaceText))
                                 .arg(query.wholeWord)
                                 .arg(Q(editor.text), Q(expected))));
        }
        // Replaying the reported positions on the old text gives the new one.
        std::u16string replayed = text;
        // The positions belong to the old text, so the last one is replaced first and the earlier
        // ones stay valid. For "A A" with "AB" at 0 and 2, going backwards gives "A AB" and then
        // "AB AB"; going forwards, the second step would hit the space.
        for (auto at = result.replacedAt.rbegin(); at != result.replacedAt.rend(); ++at) {
            replayed.replace(*at, findText.size(), replaceText);
        }
        QCOMPARE(Q(replayed), Q(expected));
    }
}

void FindSearchTest::searchesReachBeyond16BitPositions() {
    // 40000 is above 32767, the largest signed 16-bit value, so a position or count kept in such a
    // type would go wrong here.
    const std::size_t far = 40000;
    std::u16string text(far, u'x');
    text += u" MA";
    EditorState editor = Editor(text, far - 10, 0);
    FindSession session = LoadSession(false);
    const FindQuery query{u"MA", u"EMA", true};

    FindNext(editor, session, query);
    // The space stands at 40000 and the M right behind it at 40001.
    QCOMPARE(editor.selectionStart, far + 1);
    Replace(editor, session, query);
    QCOMPARE(editor.selectionStart, far + 1);
    QCOMPARE(editor.selectionLength, 3u);
    QCOMPARE(editor.text.substr(far), u" EMA");

    // The second half tests the count as well as the positions: 40000 occurrences in a text of
    // 80000 units.
    std::u16string many;
    for (std::size_t i = 0; i < far; ++i) {
        many += u"A ";
    }
    editor = Editor(many);
    ReplaceAll(editor, session, {u"a", u"B", true});
    QCOMPARE(Q(session.label.caption), u"完成替换 ,共有 40000 处"_qs);
    // The last A stands at 79998 and its replacement is just as long, so the caret behind it is at
    // 79999, before the final space.
    QCOMPARE(editor.selectionStart, 2 * far - 1);
    QCOMPARE(editor.text.find(u'A'), std::u16string::npos);
}

void FindSearchTest::countsDoNotWrap() {
    EditorState editor = Editor(u"MA");
    FindSession session = LoadSession(false);
    // Starting at the largest signed 16-bit value makes a single find enough to cross the limit,
    // without a text of that many occurrences.
    session.FindCount = 32767;
    FindNext(editor, session, {u"MA", u"", true});
    QCOMPARE(Q(session.label.caption), u"查找到 32768 处 "_qs);
}

void FindSearchTest::prefillText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("selectionLength");
    QTest::addColumn<QString>("expected");  // null: no prefill

    QTest::addRow("part of the text") << "MA1:=MA" << 5 << 2 << "MA";
    QTest::addRow("across a line break") << "A\nB\nC" << 0 << 3 << "A\nB";
    // QString() is null, whereas "" would be empty but not null. The test reads null as no
    // prefill, so the two must not be swapped in this table.
    QTest::addRow("nothing selected") << "MA" << 1 << 0 << QString();
    // Selecting the whole text gives no prefill, unlike the same two letters selected within a
    // longer text in the first row.
    QTest::addRow("the whole text") << "MA" << 0 << 2 << QString();
    QTest::addRow("empty editor") << "" << 0 << 0 << QString();
}

void FindSearchTest::prefillText() {
    QFETCH(QString, text);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionLength);
    QFETCH(QString, expected);

    const auto prefill = PrefillText(Editor(text.toStdU16String(), selectionStart, selectionLength));
    // Whether there is a prefill is compared before its text is read, so a missing one fails here
    // and the optional is only dereferenced when it holds a value.
    QCOMPARE(prefill.has_value(), !expected.isNull());
    if (prefill) {
        QCOMPARE(Q(*prefill), expected);
    }
}

void FindSearchTest::editorLineBreaks_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::addRow("CR LF") << "a\r\nb" << "a\nb";
    QTest::addRow("lone CR") << "a\rb" << "a\nb";
    // The first CR stands alone and becomes a line break of its own; the second belongs to the LF
    // behind it. Three units become two breaks, not three.
    QTest::addRow("CR then CR LF") << "\r\r\n" << "\n\n";
    QTest::addRow("LF kept") << "a\nb" << "a\nb";
    QTest::addRow("no breaks") << "MA" << "MA";
}

void FindSearchTest::editorLineBreaks() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(Q(ToEditorLineBreaks(text.toStdU16String())), expected);
}

// The tests only call functions on plain values, so this main runs them without creating an
// application object.
QTEST_APPLESS_MAIN(FindSearchTest)
#include "find_search_test.moc"
