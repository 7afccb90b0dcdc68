// The main window as a user meets it: its controls as designed, the
// editor's buttons and keys, clicks in the editor, drops on the target box,
// the length limit, resizing and the stay-on-top switch.

#include "ui/captions.h"
#include "ui/caret_position.h"
#include "ui/editor_box.h"
#include "ui/editor_limit.h"
#include "ui/find_dialog.h"
#include "ui/formula_highlighter.h"
#include "ui/layout.h"
#include "window_driver.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <memory>
#include <utility>

using namespace quillon::ui;
using namespace quillon::test;

namespace {

// Several tests count positions in this text. The first line has 17 characters, so its break is at
// 17 and the second line starts at 18; that one has 19, so the third starts at 38. The whole text
// is 53 long.
const QString kFormula = QStringLiteral(
    "MA5:=MA(CLOSE,5);\nMA10:=MA(CLOSE,10);\nDIFF:=MA5-MA10;");

}  // namespace

// Each test gets its own window: init builds it at the designed size and cleanup destroys it, so
// no text, restore text or switch carries over from one test to the next. The tests act through
// mouse clicks, keys and drops on the real controls and then read the controls back. The small
// helpers below look the controls up by object name each time, so they stay right when a test
// replaces form_.
class Form1Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void controlsAsDesigned_data();
    void controlsAsDesigned();
    void windowAtStart();
    void textBoxesLookAsDesigned();
    void resizeStretchesEditorTargetAndBottomFrame();
    void minimisedWindowKeepsItsLayout();

    void extractOfferedForANonBlankTarget_data();
    void extractOfferedForANonBlankTarget();
    void targetDoubleClickSelectsAll();

    void restoreBeforeAnyPasteEmptiesTheEditor();
    void pasteButtonReplacesTheTextAndIsRemembered();
    void restoreAfterCtrlVGivesOnlyThePastedText();
    void clearButtonEmptiesTheEditor();
    void pastedLineBreaksBecomeEditorLines_data();
    void pastedLineBreaksBecomeEditorLines();
    void findButtonOpensTheDialogUnderTheWindow();


    void ctrlASelectsAll();
    void shiftEnterBreaksTheLine();
    void marginPointer();
    void clickShowsCaretLineAndColumn();
    void marginDoubleClickSelectsTheLine_data();
    void marginDoubleClickSelectsTheLine();
    void doubleClickInsideALineSelectsAWord();

    void dropWithSemicolonMovesTheSelection();
    void dropWithoutSemicolonAsksFirst_data();
    void dropWithoutSemicolonAsksFirst();
    void dropFromElsewhereIsRefused();
    void longDropKeepsTheWholeSelection();

    void typingStopsAtTheLimit();
    void pastePastTheLimitIsRefused_data();
    void pastePastTheLimitIsRefused();
    void lineBreakCountsOnceTowardsTheLimit();
    void inputMethodTextCountsTowardsTheLimit();
    void dropIntoTheEditorCountsTowardsTheLimit();
    void longExtractResultIsShownWhole();

    void stayOnTopSwitchKeepsTheWindowInPlace();
    void stayOnTopIsToldAgainAfterEveryShow();

    void dateLabelClearOfTheButtonsAtTheSmallestSize_data();
    void dateLabelClearOfTheButtonsAtTheSmallestSize();
    void caretLabelFollowsTheCaret();
    void keyboardShortcuts();
    void everyButtonHasAKeyNamedInItsTip_data();
    void everyButtonHasAKeyNamedInItsTip();
    void tabOrderAsAReaderSeesIt();
    void ctrlTabLeavesTheEditor();
    void tabIsEightAverageCharacters();
    void caretLabelShowsTheSelectionStartAfterReplace();
    void label2NeverHidesItsText_data();
    void label2NeverHidesItsText();
    void longLineSaysItIsUncoloured();

private:
    FormulaEditor* Text2() const { return Editor(*form_); }
    TargetBox* Text1() const { return Target(*form_); }
    QLabel* Label2() const { return Child<QLabel>(*form_, "Label2"); }
    QPushButton* Button(const char* name) const { return Child<QPushButton>(*form_, name); }
    void Click(const char* button) const { QTest::mouseClick(Button(button), Qt::LeftButton); }
    // The text is one line of plain letters, so its length as the editor counts it is exactly the
    // number given.
    void FillEditor(qsizetype length) const { Text2()->SetText(QString(length, u'a')); }

    std::unique_ptr<Form1> form_;
    // Counts the questions that drops have raised since init; tests compare it to prove that a
    // question was or was not asked.
    int asked_ = 0;
    // The answer the next question gets: true stands for OK, false for Cancel.
    bool answer_ = true;
};

void Form1Test::init() {
    // The clipboard is shared by the whole process and outlives the window, so text left by an
    // earlier test would otherwise still be there to paste.
    QGuiApplication::clipboard()->clear();
    form_ = std::make_unique<Form1>();
    // The designed places hold for a date that fits the designed label,
    // whatever the locale and the fonts at hand.
    form_->ShowDate(QStringLiteral("2026-12-24"));
    // Set after the date, so that the size is asked for with the short text already in the label.
    // The places in controlsAsDesigned_data hold for this size only.
    form_->resize(ToPixels(Design(Control::Form1).rect).size());
    asked_ = 0;
    answer_ = true;
    // The lambda stands in for the question to the user. It reads answer_ when the drop happens,
    // not here, so a test can still change the answer after init.
    form_->SetDropConfirmation([this] {
        ++asked_;
        return answer_;
    });
    form_->show();
    form_->activateWindow();
    // Several tests check hasFocus, which is true only in an active window, so no test starts
    // before the window system has made this one active.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

// QTest runs this after every test function, also after a failed one. The locale is put back
// because dateLabelClearOfTheButtonsAtTheSmallestSize changes the default for the whole process.
void Form1Test::cleanup() {
    form_.reset();
    QLocale::setDefault(QLocale::system());
}

void Form1Test::controlsAsDesigned_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("place");
    // A null string here means that the control has no caption to check; an empty but non-null
    // string would demand an empty caption.
    QTest::addColumn<QString>("caption");
    const QString form = QStringLiteral("Form1");
    const QString frame1 = QStringLiteral("Frame1");
    const QString frame2 = QStringLiteral("Frame2");
    // In pixels at the designed window size, after the resize rules ran.
    QTest::newRow("Picture1") << QStringLiteral("Picture1") << form << QRect(8, 16, 36, 36) << QString();
    QTest::newRow("Text1") << QStringLiteral("Text1") << form << QRect(4, 4, 445, 21) << QString();
    QTest::newRow("Frame1") << frame1 << form << QRect(449, 1, 125, 27) << QString();
    QTest::newRow("Command1") << QStringLiteral("Command1") << frame1 << QRect(4, 4, 49, 21)
                              << QStringLiteral("提 取");
    QTest::newRow("Check1") << QStringLiteral("Check1") << frame1 << QRect(76, 6, 45, 17)
                            << QStringLiteral("置前");
    QTest::newRow("Text2") << QStringLiteral("Text2") << form << QRect(4, 32, 573, 289) << QString();
    // The frame reaches past the window's edges by design: 4 + 578 is 582 in a window 578 wide,
    // and 314 + 49 is 363 in one 359 high. It also starts above the editor's lower edge, which is
    // at 32 + 289 = 321.
    QTest::newRow("Frame2") << frame2 << form << QRect(4, 314, 578, 49) << QString();
    QTest::newRow("Command2_0") << QStringLiteral("Command2_0") << frame2 << QRect(104, 16, 45, 25)
                                << QStringLiteral("还 原");
    QTest::newRow("Command2_1") << QStringLiteral("Command2_1") << frame2 << QRect(155, 16, 81, 25)
                                << QStringLiteral("查找与替换");
    QTest::newRow("Command2_2") << QStringLiteral("Command2_2") << frame2 << QRect(241, 16, 45, 25)
                                << QStringLiteral("复 制");
    QTest::newRow("Command2_3") << QStringLiteral("Command2_3") << frame2 << QRect(292, 16, 45, 25)
                                << QStringLiteral("清 空");
    QTest::newRow("Label1") << QStringLiteral("Label1") << frame2 << QRect(372, 20, 193, 21) << QString();
}

void Form1Test::controlsAsDesigned() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QString, caption);
    const QWidget* control = form_->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget()->objectName(), parent);
    // Geometry is relative to the parent, so the rows for controls in Frame1 and Frame2 give
    // places inside the frame, not in the window. That is why the parent is checked first.
    QTEST(control->geometry(), "place");
    if (!caption.isNull()) {
        // Reading the caption as a property works for the push buttons and the check box alike,
        // without a cast to either class.
        QCOMPARE(control->property("text").toString(), caption);
    }
}

void Form1Test::windowAtStart() {
    QCOMPARE(form_->objectName(), QStringLiteral("Form1"));
    QCOMPARE(form_->windowTitle(), QStringLiteral(" Quillon"));
    QCOMPARE(form_->size(), QSize(578, 359));
    QVERIFY(!form_->windowIcon().isNull());
    QVERIFY(form_->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(Child<QCheckBox>(*form_, "Check1")->isChecked());
    // The target box is still empty, and Extract is offered only for a target that is not blank.
    QVERIFY(!Button("Command1")->isEnabled());

    const QLabel* picture = Child<QLabel>(*form_, "Picture1");
    // The picture is loaded although it is not shown, so both halves are checked: hidden, yet with
    // a pixmap.
    QVERIFY(picture->isHidden());
    QVERIFY(!picture->pixmap().isNull());

    QCOMPARE(Child<QLabel>(*form_, "Label2")->pos(), QPoint(0, 20));

    // Compared while the window from init is the only one; the second window made below comes
    // later for that reason. The cast gives both sides the same pointer type, which QCOMPARE
    // requires.
    QCOMPARE(EditorBox(), static_cast<QPlainTextEdit*>(Text2()));

    // The load shows the date (init put a short one in its place).
    const Form1 loaded;
    // Only the end of the label is compared, a space and the day's name in the default locale, so
    // the check does not depend on how the date before it is written.
    const QString weekday = QLocale().dayName(QDate::currentDate().dayOfWeek());
    QVERIFY(Child<QLabel>(loaded, "Label1")->text().endsWith(u' ' + weekday));
}

void Form1Test::textBoxesLookAsDesigned() {
    QCOMPARE(Text2()->palette().color(QPalette::Base), QColor(224, 224, 224));
    for (const char* name : {"Text1", "Text2", "Label1", "Label2"}) {
        const QFont font = Child<QWidget>(*form_, name)->font();
        QCOMPARE(font.pointSizeF(), 10.5);
        // families() returns what was asked for, not what the system found, so this passes on
        // machines that do not have the font.
        QCOMPARE(font.families().value(0), QStringLiteral("宋体"));
    }
    QCOMPARE(Text2()->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(Text2()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(Text2()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The selection stays visible while the target box has the focus.
    const QPalette colours = Text2()->palette();
    QCOMPARE(colours.color(QPalette::Inactive, QPalette::Highlight),
             colours.color(QPalette::Active, QPalette::Highlight));
    QCOMPARE(colours.color(QPalette::Inactive, QPalette::HighlightedText),
             colours.color(QPalette::Active, QPalette::HighlightedText));
}

void Form1Test::resizeStretchesEditorTargetAndBottomFrame() {
    // From 578 by 359 the window grows by 222 and 141. The editor takes both (573 to 795, 289 to
    // 430), the target box takes the width (445 to 667), Frame1 and Label1 move right by 222 (449
    // to 671, 372 to 594), and Frame2 moves down by 141 (314 to 455). The buttons in Frame2 stay
    // where they are.
    form_->resize(800, 500);
    QCOMPARE(Text2()->geometry(), QRect(4, 32, 795, 430));
    QCOMPARE(Text1()->geometry(), QRect(4, 4, 667, 21));
    QCOMPARE(Child<QWidget>(*form_, "Frame1")->pos(), QPoint(671, 1));
    QCOMPARE(Child<QWidget>(*form_, "Frame2")->geometry(), QRect(4, 455, 800, 49));
    QCOMPARE(Child<QLabel>(*form_, "Label1")->pos(), QPoint(594, 20));
    QCOMPARE(Button("Command2_3")->geometry(), QRect(292, 16, 45, 25));
}

void Form1Test::minimisedWindowKeepsItsLayout() {
    const QRect editorBefore = Text2()->geometry();
    form_->showMinimized();
    QVERIFY(form_->isMinimized());
    // A size that arrives while the window is minimised must not move the controls; the layout for
    // 800 by 500 is made up for when the window is normal again.
    form_->resize(800, 500);
    QCOMPARE(Text2()->geometry(), editorBefore);

    form_->showNormal();
    QCOMPARE(Text2()->geometry(), QRect(4, 32, 795, 430));
}

void Form1Test::extractOfferedForANonBlankTarget_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("enabled");
    QTest::addRow("statement") << QStringLiteral("SIG:1;") << true;
    QTest::addRow("spaces only") << QStringLiteral("    ") << false;
    QTest::addRow("empty") << QString() << false;
}

void Form1Test::extractOfferedForANonBlankTarget() {
    QFETCH(QString, target);
    // Starts from a target that enables the button. Without it the "empty" row would set an empty
    // box to empty, no change would be signalled, and the button would be off only because it
    // began that way.
    Text1()->setText(QStringLiteral("X;"));
    Text1()->setText(target);
    QTEST(Button("Command1")->isEnabled(), "enabled");
}

void Form1Test::targetDoubleClickSelectsAll() {
    Text1()->setText(QStringLiteral("SIG:IF(DIFF>0,1,0); OTHER:1;"));
    // The point lies inside the first statement. A plain QLineEdit would select one word there;
    // this box must select everything, the second statement included.
    QTest::mouseDClick(Text1(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
    QCOMPARE(Text1()->selectedText(), Text1()->text());
}

void Form1Test::restoreBeforeAnyPasteEmptiesTheEditor() {
    // SetText is not a paste, so it leaves the restore text as it was at the start, which is
    // empty. Restoring therefore empties the editor and does not bring kFormula back.
    Text2()->SetText(kFormula);
    Click("Command2_0");
    QCOMPARE(Text2()->Text(), QString());
}

void Form1Test::pasteButtonReplacesTheTextAndIsRemembered() {
    Text2()->SetText(QStringLiteral("old text"));
    QGuiApplication::clipboard()->setText(kFormula);
    Click("Command2_2");
    QCOMPARE(Text2()->Text(), kFormula);
    QVERIFY(Text2()->hasFocus());
    // The caret ends behind the pasted text, at 53 for kFormula, so typing goes on from there.
    QCOMPARE(Text2()->textCursor().position(), kFormula.size());

    Text2()->SetText(QStringLiteral("edited"));
    Click("Command2_0");
    QCOMPARE(Text2()->Text(), kFormula);
}

// Ctrl+V inserts at the caret and keeps the text around it, but the restore text is only what was
// pasted. After A:=1; plus a pasted B:=2; the restore button gives B:=2; alone.
void Form1Test::restoreAfterCtrlVGivesOnlyThePastedText() {
    Text2()->SetText(QStringLiteral("A:=1;\n"));
    Text2()->moveCursor(QTextCursor::End);
    QGuiApplication::clipboard()->setText(QStringLiteral("B:=2;"));
    QTest::keyClick(Text2(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Text2()->Text(), QStringLiteral("A:=1;\nB:=2;"));

    Click("Command2_0");
    QCOMPARE(Text2()->Text(), QStringLiteral("B:=2;"));
}

void Form1Test::clearButtonEmptiesTheEditor() {
    Text2()->SetText(kFormula);
    Click("Command2_3");
    QCOMPARE(Text2()->Text(), QString());
}

void Form1Test::pastedLineBreaksBecomeEditorLines_data() {
    QTest::addColumn<bool>("withButton");
    QTest::addRow("Ctrl+V") << false;
    QTest::addRow("paste button") << true;
}

void Form1Test::pastedLineBreaksBecomeEditorLines() {
    QFETCH(bool, withButton);
    // The text mixes all three kinds of break. Each becomes one line feed, so the length is three
    // times 5 characters plus three breaks, 18, where the clipboard text has 19. The last break
    // opens an empty fourth line, hence four blocks.
    QGuiApplication::clipboard()->setText(QStringLiteral("A:=1;\r\nB:=2;\rC:=3;\n"));
    if (withButton) {
        Click("Command2_2");
    } else {
        QTest::keyClick(Text2(), Qt::Key_V, Qt::ControlModifier);
    }
    QCOMPARE(Text2()->Text(), QStringLiteral("A:=1;\nB:=2;\nC:=3;\n"));
    QCOMPARE(Text2()->document()->blockCount(), 4);
    QCOMPARE(Text2()->Length(), 18);
}

void Form1Test::findButtonOpensTheDialogUnderTheWindow() {
    Click("Command2_1");
    QWidget* dialog = OpenFindDialog(form_.get());
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    // The dialog's place is worked out from the window's frame, title bar included, and not from
    // its client area.
    QCOMPARE(dialog->pos(), FindDialogPlace(form_->frameGeometry()));
}

void Form1Test::ctrlASelectsAll() {
    Text2()->SetText(kFormula);
    QTest::keyClick(Text2(), Qt::Key_A, Qt::ControlModifier);
    // SelectedText gives line feeds between lines. QTextCursor::selectedText would give paragraph
    // separators there, and the comparison with kFormula would fail.
    QCOMPARE(Text2()->SelectedText(), kFormula);
    QCOMPARE(Text2()->Text(), kFormula);
}

void Form1Test::shiftEnterBreaksTheLine() {
    QTest::keyClicks(Text2(), QStringLiteral("A;"));
    // A plain QPlainTextEdit answers Shift+Enter with a line separator inside the same block. Here
    // it has to be a real line, which the block count of 2 proves.
    QTest::keyClick(Text2(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(Text2(), QStringLiteral("B;"));
    QCOMPARE(Text2()->Text(), QStringLiteral("A;\nB;"));
    QCOMPARE(Text2()->document()->blockCount(), 2);
}

void Form1Test::marginPointer() {
    QWidget* textArea = Text2()->viewport();
    const auto moveTo = [textArea](int x) {
        // The event is built and sent by hand, with no button pressed, so the result does not
        // depend on where the real pointer is.
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 20), textArea->mapToGlobal(QPointF(x, 20)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(textArea, &move);
    };
    moveTo(5);
    QCOMPARE(textArea->cursor().shape(), Qt::BitmapCursor);
    QVERIFY(!textArea->cursor().pixmap().isNull());
    // This is the border: x from 0 to 5 belongs to the margin and has its own pointer, and x = 6
    // is the first place with the ordinary text pointer.
    moveTo(6);
    QCOMPARE(textArea->cursor().shape(), Qt::IBeamCursor);
    moveTo(0);
    QCOMPARE(textArea->cursor().shape(), Qt::BitmapCursor);
}

void Form1Test::clickShowsCaretLineAndColumn() {
    Text2()->SetText(QStringLiteral("ab\ncde\nf"));
    ClickEditor(Text2(), PointAt(Text2(), 5));
    QCOMPARE(Text2()->textCursor().position(), 5);
    QCOMPARE(Label2Text(*form_), QStringLiteral(" 2 行 3 列"));
    QVERIFY(Label2()->width() > 0);
}

void Form1Test::marginDoubleClickSelectsTheLine_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("selected");
    QTest::addRow("first line") << 0 << QStringLiteral("MA5:=MA(CLOSE,5);");
    QTest::addRow("middle line") << 18 << QStringLiteral("MA10:=MA(CLOSE,10);");
    // No line break follows the last line, so the selection has to stop at the end of the text
    // instead.
    QTest::addRow("last line, to the end") << 38 << QStringLiteral("DIFF:=MA5-MA10;");
}

void Form1Test::marginDoubleClickSelectsTheLine() {
    QFETCH(int, position);
    Text2()->SetText(kFormula);
    const QPoint margin = MarginOf(Text2(), position);
    // A real double click begins with a click, which puts the caret on the line; the double click
    // event follows at the same point.
    ClickEditor(Text2(), margin);
    QTest::mouseDClick(Text2()->viewport(), Qt::LeftButton, Qt::NoModifier, margin);
    QTEST(Text2()->SelectedText(), "selected");
    QCOMPARE(Text2()->Text(), kFormula);
}

void Form1Test::doubleClickInsideALineSelectsAWord() {
    Text2()->SetText(kFormula);
    // CLOSE covers positions 8 to 12 of the first line, so 10 is in the middle of the word and
    // well clear of the margin.
    const QPoint inClose = PointAt(Text2(), 10);
    ClickEditor(Text2(), inClose);
    QTest::mouseDClick(Text2()->viewport(), Qt::LeftButton, Qt::NoModifier, inClose);
    QCOMPARE(Text2()->SelectedText(), QStringLiteral("CLOSE"));
}

void Form1Test::dropWithSemicolonMovesTheSelection() {
    Text2()->SetText(kFormula);
    Text1()->setText(QStringLiteral("A:1;"));
    // The selection starts with the break before DIFF. It moves along with the statement, so the
    // target shows a break between the two statements and the editor is left without an empty last
    // line.
    QVERIFY(SelectInEditor(Text2(), QStringLiteral("\nDIFF:=MA5-MA10;")));
    QVERIFY(DropSelectionOnTarget(*form_));
    // The selection ends in a semicolon, so it counts as complete and is moved without a question.
    QCOMPARE(asked_, 0);
    QCOMPARE(Text1()->text(), QStringLiteral("A:1;\nDIFF:=MA5-MA10;"));
    QCOMPARE(Text2()->Text(), QStringLiteral("MA5:=MA(CLOSE,5);\nMA10:=MA(CLOSE,10);"));
    QVERIFY(Button("Command1")->isEnabled());
}

void Form1Test::dropWithoutSemicolonAsksFirst_data() {
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("editor");
    QTest::addRow("OK: moved") << true << QStringLiteral("A:1;MA10")
                               << QStringLiteral("MA5:=MA(CLOSE,5);\n:=MA(CLOSE,10);\nDIFF:=MA5-MA10;");
    // Cancel does more than refuse the new text: the A:1; that was already in the target goes as
    // well, while the editor keeps its selection's text.
    QTest::addRow("Cancel: target emptied, editor kept") << false << QString() << kFormula;
}

void Form1Test::dropWithoutSemicolonAsksFirst() {
    QFETCH(bool, answer);
    answer_ = answer;
    Text2()->SetText(kFormula);
    Text1()->setText(QStringLiteral("A:1;"));
    QVERIFY(SelectInEditor(Text2(), QStringLiteral("MA10")));
    // The drop is accepted for both answers; what the user chose shows only in the two texts
    // afterwards.
    QVERIFY(DropSelectionOnTarget(*form_));
    QCOMPARE(asked_, 1);
    QTEST(Text1()->text(), "target");
    QTEST(Text2()->Text(), "editor");
}

void Form1Test::dropFromElsewhereIsRefused() {
    Text2()->SetText(kFormula);
    QVERIFY(SelectInEditor(Text2(), QStringLiteral("DIFF:=MA5-MA10;")));
    // The editor has a selection of its own here, so a target that merely looked for one would
    // move it. The refusal has to come from where the data was dragged.
    const std::unique_ptr<QMimeData> foreign = DragData(QStringLiteral("X:=1;"), false);
    QVERIFY(!DropOn(Text1(), *foreign));
    QCOMPARE(Text1()->text(), QString());
    QCOMPARE(Text2()->Text(), kFormula);
    QCOMPARE(asked_, 0);
}

void Form1Test::longDropKeepsTheWholeSelection() {
    // The statement is 4 + 40000 + 1 = 40005 characters. A QLineEdit cuts its text at 32767 unless
    // told otherwise, so the target box would lose the end, semicolon included, with the default
    // setting.
    const QString statement = QStringLiteral("SIG:") + QString(40000, u'1') + u';';
    Text2()->SetText(statement);
    Text2()->selectAll();
    QVERIFY(DropSelectionOnTarget(*form_));
    QCOMPARE(Text1()->text(), statement);
    QCOMPARE(Text2()->Text(), QString());
}

void Form1Test::typingStopsAtTheLimit() {
    // Leaves room for exactly one character: the x fits and reaches the limit without a message,
    // and the y after it is the first one refused.
    FillEditor(kEditorMaxLength - 1);
    Text2()->moveCursor(QTextCursor::End);
    QTest::keyClick(Text2(), Qt::Key_X);
    QCOMPARE(Text2()->Length(), kEditorMaxLength);
    QVERIFY(!ShowsLimitMessage(*form_));

    QTest::keyClick(Text2(), Qt::Key_Y);
    // A line break counts like any other character, so Return is refused at the limit too.
    QTest::keyClick(Text2(), Qt::Key_Return);
    QCOMPARE(Text2()->Length(), kEditorMaxLength);
    QVERIFY(Text2()->Text().endsWith(u'x'));
    QVERIFY(ShowsLimitMessage(*form_));

    // Moving and deleting still work; freed room can be typed into again.
    QTest::keyClick(Text2(), Qt::Key_Backspace);
    QTest::keyClick(Text2(), Qt::Key_Z);
    QVERIFY(Text2()->Text().endsWith(u'z'));
    QCOMPARE(Text2()->Length(), kEditorMaxLength);
}

void Form1Test::pastePastTheLimitIsRefused_data() {
    QTest::addColumn<bool>("withButton");
    QTest::addRow("Ctrl+V") << false;
    QTest::addRow("paste button") << true;
}

void Form1Test::pastePastTheLimitIsRefused() {
    QFETCH(bool, withButton);
    // A first, short paste gives the restore text a known value. The last check can then tell a
    // refused paste from one that was refused in the editor but still remembered.
    QGuiApplication::clipboard()->setText(QStringLiteral("R:=1;"));
    QTest::keyClick(Text2(), Qt::Key_V, Qt::ControlModifier);

    Text2()->SetText(kFormula);
    // One character too many on its own, so it does not fit even when the button replaces the
    // whole text. It is refused whole and not cut to the room there is.
    QGuiApplication::clipboard()->setText(QString(kEditorMaxLength + 1, u'b'));
    if (withButton) {
        Click("Command2_2");
    } else {
        QTest::keyClick(Text2(), Qt::Key_V, Qt::ControlModifier);
    }
    QCOMPARE(Text2()->Text(), kFormula);
    QVERIFY(ShowsLimitMessage(*form_));

    // The refused text did not become the restore text.
    Click("Command2_0");
    QCOMPARE(Text2()->Text(), QStringLiteral("R:=1;"));
}

void Form1Test::lineBreakCountsOnceTowardsTheLimit() {
    FillEditor(kEditorMaxLength - 10);
    Text2()->moveCursor(QTextCursor::End);
    // The clipboard text has 11 characters, but \r\n becomes one break, so 10 go in and fill the
    // 10 free places exactly. Counted before the conversion, the paste would be one too long and
    // refused.
    QGuiApplication::clipboard()->setText(QStringLiteral("123456789\r\n"));
    QTest::keyClick(Text2(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Text2()->Length(), kEditorMaxLength);
    QVERIFY(Text2()->Text().endsWith(QStringLiteral("9\n")));
}

void Form1Test::inputMethodTextCountsTowardsTheLimit() {
    FillEditor(kEditorMaxLength - 1);
    Text2()->moveCursor(QTextCursor::End);
    QInputMethodEvent tooLong;
    // Two characters with room for one. The commit is refused as a whole; putting in the first and
    // dropping the second would leave a word the user did not enter.
    tooLong.setCommitString(QStringLiteral("均线"));
    QCoreApplication::sendEvent(Text2(), &tooLong);
    QCOMPARE(Text2()->Length(), kEditorMaxLength - 1);
    QVERIFY(ShowsLimitMessage(*form_));

    QInputMethodEvent fits;
    fits.setCommitString(QStringLiteral("均"));
    QCoreApplication::sendEvent(Text2(), &fits);
    QCOMPARE(Text2()->Length(), kEditorMaxLength);
    QVERIFY(Text2()->Text().endsWith(QStringLiteral("a均")));
}

void Form1Test::dropIntoTheEditorCountsTowardsTheLimit() {
    // Three characters: they are refused with two places free and accepted with three, so both
    // sides of the limit are checked with the same data.
    const std::unique_ptr<QMimeData> dropped = DragData(QStringLiteral("XYZ"), false);
    FillEditor(kEditorMaxLength - 2);
    // Not even accepted, so a source that offered a move keeps its text.
    QVERIFY(!DropOn(Text2()->viewport(), *dropped));
    QCOMPARE(Text2()->Length(), kEditorMaxLength - 2);
    QVERIFY(ShowsLimitMessage(*form_));

    FillEditor(kEditorMaxLength - 3);
    QVERIFY(DropOn(Text2()->viewport(), *dropped));
    QCOMPARE(Text2()->Length(), kEditorMaxLength);
    QVERIFY(Text2()->Text().contains(QStringLiteral("XYZ")));
}

void Form1Test::longExtractResultIsShownWhole() {
    // One statement longer than the editor's limit, needed by the target.
    const QString statement = QStringLiteral("A:=") + QString(kEditorMaxLength, u'1') + u';';
    Text2()->SetText(statement);
    Text1()->setText(QStringLiteral("SIG:A;"));
    Click("Command1");
    // The limit holds for what the user inserts, not for what Extract puts in. The statement alone
    // is 3 + limit + 1 characters, so the result is over the limit and must still be complete, in
    // the editor and on the clipboard.
    QVERIFY(Text2()->Length() > kEditorMaxLength);
    QVERIFY(Text2()->Text().startsWith(statement));
    QCOMPARE(QGuiApplication::clipboard()->text(), Text2()->Text());

    // Moving about in it and shortening it are not insertions: Label2 keeps
    // what Extract put there (the caret stays at the start).
    const QString afterExtract = Label2Text(*form_);
    QTest::keyClick(Text2(), Qt::Key_Home);
    QTest::keyClick(Text2(), Qt::Key_Delete);
    QCOMPARE(Label2Text(*form_), afterExtract);
    // One deletion does not bring the text below the limit, which it passed by at least 4, so even
    // a single typed character is refused and the message takes the place of Extract's text.
    QTest::keyClick(Text2(), Qt::Key_X);
    QCOMPARE(Label2Text(*form_), ToQString(kLimitMessage));
    QVERIFY(ShowsLimitMessage(*form_));
}

void Form1Test::stayOnTopSwitchKeepsTheWindowInPlace() {
    QCheckBox* check = Child<QCheckBox>(*form_, "Check1");
    const QRect place = form_->geometry();
    const WId window = form_->winId();
    // The switch is on at the start, so the first click turns it off and the second on again.
    for (const bool on : {false, true}) {
        check->click();
        QCOMPARE(check->isChecked(), on);
        QCOMPARE(form_->windowFlags().testFlag(Qt::WindowStaysOnTopHint), on);
        // The widget and its native window each keep flags of their own; both have to agree with
        // the switch.
        QCOMPARE(form_->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), on);
        QVERIFY(form_->isVisible());
        QCOMPARE(form_->geometry(), place);
        // The same window id means the native window was changed in place. Making a new one would
        // let it flicker, lose its place or lose the focus.
        QCOMPARE(form_->winId(), window);
        QVERIFY(Text2()->hasFocus());
    }
}

// The window manager may drop the state while the window is away; the
// window asks for it again each time it is back on the screen.
void Form1Test::stayOnTopIsToldAgainAfterEveryShow() {
    int requests = 0;
    form_->SetTopmostRequest([&](QWidget& window) {
        QCOMPARE(&window, static_cast<QWidget*>(form_.get()));
        // Asking before the window is on the screen would be too early, so each request must find
        // it exposed.
        QVERIFY(window.windowHandle()->isExposed());
        ++requests;
    });
    for (int round = 1; round <= 3; ++round) {
        form_->hide();
        form_->showNormal();
        // The request comes through the event loop some time after the show, so the count is
        // waited for. It must be exactly one per round.
        QTRY_COMPARE(requests, round);
    }
    form_->showMinimized();
    form_->showNormal();
    QTRY_COMPARE(requests, 4);

    // Switched off, it is not asked for.
    Child<QCheckBox>(*form_, "Check1")->click();
    form_->hide();
    form_->showNormal();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    // Nothing signals that a request was not made, so a late one gets a little time to arrive
    // before the count is compared.
    QTest::qWait(20);
    QCOMPARE(requests, 4);
}

void Form1Test::dateLabelClearOfTheButtonsAtTheSmallestSize_data() {
    // The locales differ in how long the date and the day names are, which is what decides how
    // much room the label needs.
    QTest::addColumn<QLocale>("locale");
    QTest::addRow("C") << QLocale::c();
    QTest::addRow("zh_CN") << QLocale(QLocale::Chinese, QLocale::China);
    QTest::addRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::addRow("de_DE") << QLocale(QLocale::German, QLocale::Germany);
}

void Form1Test::dateLabelClearOfTheButtonsAtTheSmallestSize() {
    QFETCH(QLocale, locale);
    // The default has to be set before the window is built, because the date is written while it
    // loads. The window from init, with its short date, is replaced for the same reason.
    QLocale::setDefault(locale);
    form_ = std::make_unique<Form1>();
    form_->show();
    // As narrow as a user can make it, and narrower.
    form_->resize(400, 250);
    // The window stops at its own minimum, so 400 is not reached. The second resize, to 1 by 1,
    // shows that the height is held as well.
    QCOMPARE(form_->width(), form_->minimumWidth());
    form_->resize(1, 1);
    QCOMPARE(form_->size(), form_->minimumSize());

    const QLabel* label = Child<QLabel>(*form_, "Label1");
    QVERIFY(label->text().endsWith(locale.dayName(QDate::currentDate().dayOfWeek())));
    // At least as wide as the size hint means that the date is not cut off.
    QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
    for (const char* name : {"Command2_0", "Command2_1", "Command2_2", "Command2_3"}) {
        QVERIFY2(!label->geometry().intersects(Button(name)->geometry()), name);
    }
    const QWidget* frame = Child<QWidget>(*form_, "Frame2");
    // The label's place is relative to Frame2, so the frame's own x is added before comparing with
    // the window's width.
    QVERIFY(frame->x() + label->geometry().right() < form_->width());

    // Larger again, the resize rules place it as before.
    form_->resize(800, 500);
    // The label's right edge keeps its distance from the right: at the designed size 372 + 193 =
    // 565, which is 13 less than 578. One pixel is allowed for rounding, since the label's width
    // now depends on the date.
    QVERIFY(qAbs(label->x() + label->width() - (800 - TwipsToPixels(200))) <= 1);
}

void Form1Test::caretLabelFollowsTheCaret() {
    Text2()->SetText(QStringLiteral("A:=1;\nB:=A;\nSIG:B;"));
    Text2()->setFocus();
    Text2()->moveCursor(QTextCursor::Start);
    QTest::keyClick(Text2(), Qt::Key_Down);
    QTest::keyClick(Text2(), Qt::Key_Right);
    QCOMPARE(Label2Text(*form_), QStringLiteral(" 2 行 2 列"));

    // Works out the expected label from the caret itself, for the places where the line and column
    // are not fixed in the test.
    const auto caretText = [this] {
        const QTextCursor cursor = Text2()->textCursor();
        return CaretLabelText(CaretAt(Text2()->Text(), cursor.selectionStart(), cursor.position()));
    };
    // A search moves the caret to what it found.
    QTest::keyClick(Text2(), Qt::Key_F, Qt::ControlModifier);
    Find* dialog = OpenFindDialog(form_.get());
    QVERIFY(dialog != nullptr);
    dialog->findChild<QLineEdit*>(QStringLiteral("T1"))->setText(QStringLiteral("SIG"));
    dialog->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    QCOMPARE(Text2()->textCursor().selectedText(), QStringLiteral("SIG"));
    QCOMPARE(Label2Text(*form_), caretText());
    dialog->close();

    // Extract reports its counts there; the next move of the caret shows it again.
    Text1()->setText(QStringLiteral("SIG:B;"));
    Click("Command1");
    Text2()->setFocus();
    QTest::keyClick(Text2(), Qt::Key_Home, Qt::ControlModifier);
    // Two moves to opposite ends: wherever Extract left the caret, at least one of them really
    // moves it, and only a move brings the caret label back.
    QTest::keyClick(Text2(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(Label2Text(*form_), caretText());

    // Clearing leaves the caret label at the top and the focus in the editor.
    Text1()->setFocus();
    // The focus was put in the target box first, so that the check below shows the button moving
    // it to the editor.
    Click("Command2_3");
    QCOMPARE(Label2Text(*form_), QStringLiteral(" 1 行 1 列"));
    QVERIFY(Text2()->hasFocus());
}

void Form1Test::keyboardShortcuts() {
    Text2()->SetText(QStringLiteral("A:=1;\nB:=2;\nSIG:A;"));
    Text2()->setFocus();
    // Disabled Extract: nothing happens, and no line break goes in either.
    QTest::keyClick(Text2(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(Text2()->Text(), QStringLiteral("A:=1;\nB:=2;\nSIG:A;"));

    Text1()->setText(QStringLiteral("SIG:A;"));
    QTest::keyClick(Text2(), Qt::Key_Return, Qt::ControlModifier);
    // SIG needs only A, so B:=2; disappearing shows that Extract ran. It also empties the target
    // box, which is why the target is filled again before the next key.
    QVERIFY(!Text2()->Text().contains(QStringLiteral("B:=2")));
    QVERIFY(Text1()->text().isEmpty());

    Text1()->setText(QStringLiteral("SIG:A;"));
    Text2()->SetText(QStringLiteral("A:=1;\nB:=2;\nSIG:A;"));
    // The same shortcut from the other box and with the keypad's Enter, which Qt reports as a key
    // of its own and with its own modifier.
    QTest::keyClick(Text1(), Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    QVERIFY(!Text2()->Text().contains(QStringLiteral("B:=2")));

    QCOMPARE(OpenFindDialog(form_.get()), nullptr);
    QTest::keyClick(Text2(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(OpenFindDialog(form_.get()) != nullptr);
}

void Form1Test::everyButtonHasAKeyNamedInItsTip_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addRow("提 取") << QStringLiteral("Command1") << QKeySequence(Qt::CTRL | Qt::Key_Return);
    QTest::addRow("置前") << QStringLiteral("Check1") << QKeySequence(Qt::CTRL | Qt::Key_T);
    QTest::addRow("还 原") << QStringLiteral("Command2_0") << QKeySequence(Qt::CTRL | Qt::Key_R);
    QTest::addRow("查找与替换") << QStringLiteral("Command2_1") << QKeySequence(Qt::CTRL | Qt::Key_F);
    QTest::addRow("复 制") << QStringLiteral("Command2_2") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V);
    QTest::addRow("清 空") << QStringLiteral("Command2_3")
                         << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete);
}

// Pressed in the editor, where the keyboard is most of the time, each key
// clicks its control; the captions stay as designed.
void Form1Test::everyButtonHasAKeyNamedInItsTip() {
    QFETCH(QString, name);
    QFETCH(QKeySequence, keys);
    auto* button = form_->findChild<QAbstractButton*>(name);
    QVERIFY(button);
    // The tip must name the key the way this platform writes it, so the expected text is built
    // from the key sequence and not spelled out.
    QVERIFY2(button->toolTip().contains(keys.toString(QKeySequence::NativeText)), qPrintable(button->toolTip()));
    // An ampersand would give the button an Alt key and change the designed caption.
    QVERIFY(!button->text().contains(u'&'));
    // Extract is disabled while the target is blank, and a disabled button is not clicked by its
    // shortcut, so the Command1 row needs this text.
    Text1()->setText(QStringLiteral("SIG:1;"));
    Text2()->SetText(QStringLiteral("A:=1;"));
    Text2()->setFocus();
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    QTest::keyClick(Text2(), keys[0].key(), keys[0].keyboardModifiers());
    QCOMPARE(clicks.count(), 1);
    // The Ctrl+F row opens the find dialog; for the other rows there is none to close.
    if (auto* dialog = OpenFindDialog(form_.get())) {
        dialog->close();
    }
}

void Form1Test::tabOrderAsAReaderSeesIt() {
    QStringList order;
    QWidget* widget = Text1();
    do {
        if (widget->isVisible() && widget->focusPolicy() & Qt::TabFocus) {
            order << widget->objectName();
        }
        // The focus chain is a ring, so the walk ends when it is back at the target box. The limit
        // of 20 names stops it should it not get there.
        widget = widget->nextInFocusChain();
    } while (widget != Text1() && order.size() < 20);
    QCOMPARE(order, QStringLiteral("Text1 Command1 Check1 Text2 Command2_0 Command2_1 Command2_2 Command2_3")
                        .split(u' '));
}

void Form1Test::ctrlTabLeavesTheEditor() {
    Text2()->setFocus();
    QTest::keyClick(Text2(), Qt::Key_Tab);
    QCOMPARE(Text2()->Text(), QStringLiteral("\t"));
    QVERIFY(Text2()->hasFocus());
    // Tab alone types a tab character, so Ctrl+Tab is the way out of the editor by keyboard:
    // forward to the first button below it, and with Shift back to the check box before it.
    QTest::keyClick(Text2(), Qt::Key_Tab, Qt::ControlModifier);
    QVERIFY(Button("Command2_0")->hasFocus());
    Text2()->setFocus();
    QTest::keyClick(Text2(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(Child<QCheckBox>(*form_, "Check1")->hasFocus());
    QCOMPARE(Text2()->Text(), QStringLiteral("\t"));
}

void Form1Test::tabIsEightAverageCharacters() {
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // The average is taken over the 52 letters of both cases, and a tab is eight times that, so it
    // depends on the font and not on the width of a space.
    const qreal eight = 8 * QFontMetricsF(Text2()->font()).horizontalAdvance(letters) / 52;
    QCOMPARE(Text2()->tabStopDistance(), eight);
    // What the editor draws: text after a tab starts eight average
    // characters in.
    Text2()->SetText(QStringLiteral("\tx"));
    QTextCursor cursor(Text2()->document());
    const int lineStart = Text2()->cursorRect(cursor).left();
    cursor.setPosition(1);
    // cursorRect works in whole pixels while the tab width is a fraction, so a difference of one
    // pixel is allowed.
    QVERIFY(qAbs(Text2()->cursorRect(cursor).left() - lineStart - eight) <= 1);
    // A larger font, a wider tab.
    QFont larger = Text2()->font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    // The tab width must be worked out again when the font changes; a value set once would stay at
    // the old size.
    Text2()->setFont(larger);
    QCOMPARE(Text2()->tabStopDistance(), 8 * QFontMetricsF(larger).horizontalAdvance(letters) / 52);
}

// The worked example: Find Next selects MA at column 6, the first Replace
// selects EMA from column 6, the second the one from column 19.
void Form1Test::caretLabelShowsTheSelectionStartAfterReplace() {
    // Counted through: the MA of MA(C,5) is at column 6. Once it is EMA the first statement has 14
    // characters and M2:= takes 15 to 18, so the next MA is at column 19. The label names the
    // start of the selection; after the first Replace the end would be column 9.
    Text2()->SetText(QStringLiteral("MA1:=MA(C,5);M2:=MA(C,10);"));
    Text2()->moveCursor(QTextCursor::Start);
    Click("Command2_1");
    Find* dialog = OpenFindDialog(form_.get());
    QVERIFY(dialog);
    dialog->findChild<QLineEdit*>(QStringLiteral("T1"))->setText(QStringLiteral("MA"));
    dialog->findChild<QLineEdit*>(QStringLiteral("T2"))->setText(QStringLiteral("EMA"));
    dialog->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    QCOMPARE(Label2Text(*form_), QStringLiteral(" 1 行 6 列"));
    auto* replace = dialog->findChild<QPushButton*>(QStringLiteral("Command2"));
    replace->click();
    QCOMPARE(Text2()->SelectedText(), QStringLiteral("EMA"));
    QCOMPARE(Label2Text(*form_), QStringLiteral(" 1 行 6 列"));
    replace->click();
    QCOMPARE(Label2Text(*form_), QStringLiteral(" 1 行 19 列"));
    dialog->close();
}

void Form1Test::label2NeverHidesItsText_data() {
    QTest::addColumn<QSize>("size");
    // A default QSize is not valid, which tells the test to keep the size that init set.
    QTest::addRow("designed size") << QSize();
    QTest::addRow("smallest size") << QSize(1, 1);
}

// Neither the caret label nor Extract's counts reach under the buttons; the
// counts are shown whole where they fit and whole in the tip where not.
void Form1Test::label2NeverHidesItsText() {
    QFETCH(QSize, size);
    if (size.isValid()) {
        form_->resize(size);
    }
    QString statements;
    // None of these 340 statements is needed by SIG:A;, so all are dropped, while A:=1; and the
    // target are kept. That gives the 2 and 340 expected below, with a three-digit count to make
    // the text long.
    for (int i = 0; i < 340; ++i) {
        statements += QStringLiteral("X%1:=1;\n").arg(i);
    }
    Text2()->SetText(statements + QStringLiteral("A:=1;"));
    Text1()->setText(QStringLiteral("SIG:A;"));
    Click("Command1");
    const QRect label = Label2()->geometry();
    QVERIFY2(label.right() < Button("Command2_0")->x(), qPrintable(Label2()->text()));
    const QString whole = QStringLiteral("保留2 删去340");
    QVERIFY(Label2()->text() == whole || Label2()->toolTip().startsWith(whole));
    // Whatever text the label has chosen for the room it has, it must fit in it and not be cut.
    QVERIFY(Label2()->width() >= Label2()->sizeHint().width());
}

void Form1Test::longLineSaysItIsUncoloured() {
    // The second line is one character over the longest line that is coloured, and the first is
    // short. The detail belongs to the line with the caret: it appears when the caret enters the
    // long line and goes when it leaves.
    Text2()->SetText(QStringLiteral("A:=1;\n") + QString(kLongestColouredLine + 1, u'x'));
    Text2()->moveCursor(QTextCursor::Start);
    QCOMPARE(Label2Detail(*form_), QString());
    Text2()->moveCursor(QTextCursor::End);
    QCOMPARE(Label2Detail(*form_), ToQString(kLongLineDetail));
    Text2()->moveCursor(QTextCursor::Start);
    QCOMPARE(Label2Detail(*form_), QString());
}

// Supplies main with a QApplication and runs the slots. The class is defined in a .cpp file, so
// the moc output has to be included after it.
QTEST_MAIN(Form1Test)
#include "form1_test.moc"
