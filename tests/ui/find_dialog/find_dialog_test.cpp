// The Find and Replace dialog as a window on a plain editor: its controls,
// its opening and closing, its boxes, and its searches carried out on a
// QPlainTextEdit.

#include "ui/find_dialog.h"
#include "ui/find_layout.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextCursor>
#include <QVBoxLayout>

#include <memory>

using quillon::ui::Find;
using quillon::ui::OpenFindDialog;
using quillon::ui::ShowFindDialog;

// Each test runs on a fresh main window holding one editor. A test usually fills the editor, calls
// Open, sets the boxes, clicks buttons through Press, and then reads the results from the editor's
// cursor, the label's caption and the dialog's Session. Box, Button, Label1, Press and Caption go
// through dialog_, so they need an Open before them.
class FindDialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void controlsAsDesigned_data();
    void controlsAsDesigned();
    void toolWindowOwnedByTheMainWindow();
    void tabOrder();
    void workedExample();
    void positionsMatchTheEditorAcrossLines();
    void replacementLineBreaksBecomeOneBreak();
    void noBreakSpaceIsNoSpace();
    void searchesBeyond16BitPositions();
    void replaceAllIsOneUndoStep();
    void prefillsFromThePartialSelection();
    void noPrefillFromWholeOrEmptySelection_data();
    void noPrefillFromWholeOrEmptySelection();
    void prefillsOnActivationWhenSearchBoxIsBlank();
    void doubleClickEmptiesTheBoxes();
    void ctrlAloneWithASelectsAllInSearchBox();
    void enterRunsFindNextAndEscCloses();
    void endOfSearchFocusesAndSelectsTheBox();
    void replaceAllGivesFocusToMainWindow();
    void wholeWordSwitchColourAndEffect();
    void showingAgainOnlyMovesTheOpenDialog();
    void showingAgainBringsAMinimisedDialogBack();
    void keepOnScreen_data();
    void keepOnScreen();
    void opensOnScreenBelowAMaximisedWindow();
    void closingUnloadsAndReopeningStartsAfresh();
    void hidingAndShowingKeepsTheState();

private:
    Find* Open(QPoint topLeft = {100, 100});
    void SetEditor(const QString& text, int start = 0, int length = 0);
    void Select(int start, int length);
    QLineEdit* Box(const char* name) const;
    QPushButton* Button(const char* name) const;
    QLabel* Label1() const;
    void Press(const char* button);
    QString Caption() const { return Label1()->text(); }

    // Owns the editor and, as its Qt parent, the dialog. Resetting it therefore destroys both, and
    // editor_ must not be used again until init has set it anew.
    std::unique_ptr<QWidget> owner_;
    QPlainTextEdit* editor_ = nullptr;
    // A guarded pointer that turns null when the dialog is destroyed, which is how the tests see
    // that it is gone. It follows the dialog of the latest Open; a test that needs an earlier one
    // keeps its own pointer.
    QPointer<Find> dialog_;
};

// Runs before each test and each data row. Waiting for the window to be exposed makes sure it is
// really on screen before a test places or activates a dialog over it.
void FindDialogTest::init() {
    owner_ = std::make_unique<QWidget>();
    editor_ = new QPlainTextEdit(owner_.get());
    auto* layout = new QVBoxLayout(owner_.get());
    layout->addWidget(editor_);
    owner_->resize(600, 400);
    owner_->show();
    QVERIFY(QTest::qWaitForWindowExposed(owner_.get()));
}

// Closing a dialog only schedules its deletion, and no event loop is running here to carry that
// out, so the deferred deletions are sent by hand. The last check then fails if the dialog
// outlived its owner.
void FindDialogTest::cleanup() {
    owner_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog_.isNull());
}

// Looks the dialog up again after showing it, so dialog_ is right both when a new one was made and
// when the open one was merely moved.
Find* FindDialogTest::Open(QPoint topLeft) {
    ShowFindDialog(owner_.get(), editor_, topLeft);
    dialog_ = OpenFindDialog(owner_.get());
    return dialog_;
}

// Setting the plain text also clears the undo history and resets the cursor, so the selection has
// to be made afterwards.
void FindDialogTest::SetEditor(const QString& text, int start, int length) {
    editor_->setPlainText(text);
    Select(start, length);
}

// Puts the anchor at start and the cursor at the far end: Select(5, 2) marks positions 5 up to 7.
// A length of 0 leaves a bare cursor with nothing selected.
void FindDialogTest::Select(int start, int length) {
    QTextCursor cursor(editor_->document());
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    editor_->setTextCursor(cursor);
}

QLineEdit* FindDialogTest::Box(const char* name) const {
    return dialog_->findChild<QLineEdit*>(QLatin1String(name));
}

QPushButton* FindDialogTest::Button(const char* name) const {
    return dialog_->findChild<QPushButton*>(QLatin1String(name));
}

QLabel* FindDialogTest::Label1() const { return dialog_->findChild<QLabel*>(QStringLiteral("Label1")); }

// click() runs the connected slots before it returns, so a test may check the outcome on its next
// line.
void FindDialogTest::Press(const char* button) { Button(button)->click(); }

// One row for each control: its object name, starting caption, place in the dialog, and whether it
// uses the font of the boxes. The check box shares that font; the four push buttons do not. For
// the two line edits the caption column is their text, empty at the start.
void FindDialogTest::controlsAsDesigned_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<bool>("boxFont");

    // Pixels at 15 twips each.
    QTest::newRow("T1") << "T1" << "" << QRect(4, 2, 205, 21) << true;
    QTest::newRow("T2") << "T2" << "" << QRect(4, 26, 205, 21) << true;
    QTest::newRow("Command1") << "Command1" << u"查 找"_qs << QRect(212, 2, 73, 21) << false;
    QTest::newRow("Command2") << "Command2" << u"替 换"_qs << QRect(296, 2, 73, 21) << false;
    QTest::newRow("Command3") << "Command3" << u"全部替换"_qs << QRect(296, 26, 73, 21) << false;
    QTest::newRow("Command4") << "Command4" << u"取消(&C)"_qs << QRect(212, 26, 73, 21) << false;
    QTest::newRow("Check1") << "Check1" << u" 全字匹配"_qs << QRect(248, 52, 93, 17) << true;
}

void FindDialogTest::controlsAsDesigned() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, rect);
    QFETCH(bool, boxFont);

    Open();
    QWidget* control = dialog_->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), rect);
    // Push buttons and the check box share QAbstractButton, so one cast serves both. What remains
    // in the table are the line edits, whose text stands in for a caption.
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        QCOMPARE(button->text(), caption);
    } else {
        QCOMPARE(qobject_cast<QLineEdit*>(control)->text(), caption);
    }
    const QFont font = control->font();
    if (boxFont) {
        // value(0) gives an empty string for an empty list, so a font without families fails the
        // comparison instead of reading out of range. The Chinese name of the font must be listed
        // as well as the Latin one.
        QCOMPARE(font.families().value(0), QStringLiteral("SimSun"));
        QVERIFY(font.families().contains(u"宋体"_qs));
        QCOMPARE(font.pointSizeF(), 10.5);
    } else {
        QVERIFY(!font.families().contains(QStringLiteral("SimSun")));
    }
}

void FindDialogTest::toolWindowOwnedByTheMainWindow() {
    Open();
    QCOMPARE(dialog_->objectName(), QStringLiteral("Find"));
    QCOMPARE(dialog_->windowTitle(), u"查找 与 替换"_qs);
    QCOMPARE(dialog_->parentWidget(), owner_.get());
    QVERIFY(dialog_->isWindow());
    QVERIFY(!dialog_->isModal());
    const Qt::WindowFlags flags = dialog_->windowFlags();
    // The window type shares its flag word with the hints, so the mask has to take those off
    // before the comparison.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(dialog_->testAttribute(Qt::WA_DeleteOnClose));
    // The size just holds the controls: the rightmost buttons end at 296 + 73 = 369 of 372, and
    // the check box at 52 + 17 = 69 of 71. Equal minimum and maximum sizes keep the user from
    // resizing it.
    QCOMPARE(dialog_->size(), QSize(372, 71));
    QCOMPARE(dialog_->minimumSize(), dialog_->maximumSize());

    QVERIFY(Button("Command1")->isDefault());
    QVERIFY(dialog_->findChild<QCheckBox*>(QStringLiteral("Check1"))->isChecked());
    QCOMPARE(Label1()->pos(), QPoint(8, 54));
    QVERIFY(Label1()->text().isEmpty());
}

void FindDialogTest::tabOrder() {
    Open();
    QStringList order;
    QWidget* widget = Box("T1");
    // The focus chain is a ring that also holds widgets Tab does not stop at, so those are
    // filtered out by their focus policy. The walk ends on coming back to T1; the limit of 20
    // names is a second way out.
    do {
        if (widget->focusPolicy() & Qt::TabFocus) {
            order << widget->objectName();
        }
        widget = widget->nextInFocusChain();
    } while (widget != Box("T1") && order.size() < 20);
    QCOMPARE(order, QStringLiteral("T1 T2 Command1 Command2 Command3 Command4 Check1").split(u' '));
}

// Follows one formula through find, replace and the end of the text. MA stands as a whole word at
// 5 and 17; the MA of MA1 at 0 is no whole word and must be skipped throughout.
void FindDialogTest::workedExample() {
    SetEditor(QStringLiteral("MA1:=MA(C,5);M2:=MA(C,10);"));
    Open();
    Box("T1")->setText(QStringLiteral("MA"));
    Box("T2")->setText(QStringLiteral("EMA"));
    const QColor green(0, 128, 0);
    const QColor red(255, 0, 0);
    auto colour = [&] { return Label1()->palette().color(QPalette::WindowText); };

    Press("Command1");
    QCOMPARE(editor_->textCursor().selectionStart(), 5);
    QCOMPARE(editor_->textCursor().selectedText(), QStringLiteral("MA"));
    QCOMPARE(Caption(), u"查找到 1 处 "_qs);
    QCOMPARE(colour(), green);
    QVERIFY(!Label1()->font().bold());
    QCOMPARE(Button("Command1")->text(), u"查找下一个"_qs);

    // The match at 5 is still selected from the search, so this replaces it in place and leaves
    // the new text selected.
    Press("Command2");
    QCOMPARE(editor_->toPlainText(), QStringLiteral("MA1:=EMA(C,5);M2:=MA(C,10);"));
    QCOMPARE(editor_->textCursor().selectionStart(), 5);
    QCOMPARE(editor_->textCursor().selectedText(), QStringLiteral("EMA"));
    QCOMPARE(Caption(), u"替换 1 处"_qs);
    QCOMPARE(colour(), green);

    // The selection is now EMA, so this click finds the next MA and replaces it at once. It stood
    // at 17, and the longer first replacement has pushed it to 18.
    Press("Command2");
    QCOMPARE(editor_->toPlainText(), QStringLiteral("MA1:=EMA(C,5);M2:=EMA(C,10);"));
    QCOMPARE(editor_->textCursor().selectionStart(), 18);
    QCOMPARE(editor_->textCursor().selectedText(), QStringLiteral("EMA"));
    QCOMPARE(Caption(), u"替换 2 处"_qs);

    // No whole word MA is left, as the one inside EMA does not count. The text stays as it is, the
    // caption gives the total of 2 in bold red, and the counter goes back to 0 for the next run.
    Press("Command2");
    QCOMPARE(editor_->toPlainText(), QStringLiteral("MA1:=EMA(C,5);M2:=EMA(C,10);"));
    QCOMPARE(Caption(), u"替换完！！！， 共 2 处 "_qs);
    QCOMPARE(colour(), red);
    QVERIFY(Label1()->font().bold());
    QCOMPARE(dialog_->Session().ReplaceCount, 0u);
    // The label sized itself to the longer, bold caption.
    QCOMPARE(Label1()->size(), Label1()->sizeHint());

    // The last selection was at 18, yet the new search finds the EMA at 5, so it began again from
    // the top.
    Box("T1")->setText(QStringLiteral("EMA"));
    Press("Command1");
    QCOMPARE(editor_->textCursor().selectionStart(), 5);
}

void FindDialogTest::positionsMatchTheEditorAcrossLines() {
    const QString text = QStringLiteral("MA\nx MA\n\n  MA;\nEMA");
    SetEditor(text);
    Open();
    Box("T1")->setText(QStringLiteral("ma"));
    // A line break takes up one position, in the editor as in the string, so the offsets agree
    // even past the empty line. Searching for "ma" shows that case is ignored, and the EMA at 15
    // is passed over as part of a longer word.
    for (const int expected : {0, 5, 11}) {
        Press("Command1");
        const QTextCursor cursor = editor_->textCursor();
        QCOMPARE(cursor.selectionStart(), expected);
        QCOMPARE(cursor.selectedText(), QStringLiteral("MA"));
        QCOMPARE(cursor.selectionStart(), int(text.indexOf(QStringLiteral("MA"), expected)));
    }
    Press("Command1");
    QVERIFY(Caption().startsWith(u"查找完毕！！！， 共 3 处"_qs));

    Box("T2")->setText(QStringLiteral("EMA"));
    Press("Command3");
    QCOMPARE(editor_->toPlainText(), QStringLiteral("EMA\nx EMA\n\n  EMA;\nEMA"));
    // The third match was at 11; the two before it each added one character, so its replacement
    // starts at 13 and ends at 16.
    QCOMPARE(editor_->textCursor().position(), 16);  // behind the last replacement
    QCOMPARE(Caption(), u"完成替换 ,共有 3 处"_qs);
}

// The editor's plain-text view turns a no-break space into a space; the
// search must see the character itself, as Extract does.
void FindDialogTest::noBreakSpaceIsNoSpace() {
    SetEditor(QStringLiteral("A\u00A0B\nA B"));
    Open();
    dialog_->findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(false);
    Box("T1")->setText(QStringLiteral("A B"));
    Press("Command1");
    // The first line has the no-break space at position 1. A match at 0 would mean it had been
    // taken for a space; the true match starts the second line, at 4.
    QCOMPARE(editor_->textCursor().selectionStart(), 4);
    Press("Command1");
    QVERIFY(Caption().startsWith(u"查找完毕！！！， 共 1 处"_qs));
}

void FindDialogTest::replacementLineBreaksBecomeOneBreak() {
    SetEditor(QStringLiteral("A;B;C"));
    Open();
    Box("T1")->setText(QStringLiteral(";"));
    Box("T2")->setText(QStringLiteral(";\r\n"));
    dialog_->findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(false);

    Press("Command2");
    QCOMPARE(editor_->toPlainText(), QStringLiteral("A;\nB;C"));
    // CR LF went in as a single break between blocks, which selectedText reports as a paragraph
    // separator rather than a newline.
    QCOMPARE(editor_->textCursor().selectedText(), QStringLiteral(";") + QChar::ParagraphSeparator);

    // Replace All takes the semicolon that the last step put in as well, so the first line gains a
    // second break. The semicolons it inserts itself are not searched again, or the run would
    // never end. Three breaks make four blocks.
    Press("Command3");
    QCOMPARE(editor_->toPlainText(), QStringLiteral("A;\n\nB;\nC"));
    QCOMPARE(editor_->blockCount(), 4);

    // A search text pasted with CR LF finds the editor's line break.
    Box("T1")->setText(QStringLiteral("B;\r\nC"));
    Press("Command1");
    QCOMPARE(editor_->textCursor().selectionStart(), 4);
    QCOMPARE(editor_->textCursor().selectionEnd(), 8);
}

// Positions and counts here go past 32767, the most a signed 16-bit number holds. The first half
// tests positions, the second the number of replacements.
void FindDialogTest::searchesBeyond16BitPositions() {
    const int far = 40000;
    SetEditor(QString(far, QLatin1Char('x')) + QStringLiteral("\nMA:=1;\nMA"), far - 5);
    Open();
    Box("T1")->setText(QStringLiteral("MA"));
    Box("T2")->setText(QStringLiteral("EMA"));

    Press("Command1");
    QCOMPARE(editor_->textCursor().selectionStart(), far + 1);
    QCOMPARE(editor_->textCursor().selectedText(), QStringLiteral("MA"));
    Press("Command2");
    Press("Command2");
    QCOMPARE(Caption(), u"替换 2 处"_qs);
    // The second MA began at 40008: the break at 40000, then "MA:=1;" and another break. The first
    // replacement added one character, which gives 40009.
    QCOMPARE(editor_->textCursor().selectionStart(), far + 9);
    QVERIFY(editor_->toPlainText().endsWith(QStringLiteral("\nEMA:=1;\nEMA")));

    QString many;
    for (int i = 0; i < far; ++i) {
        many += QStringLiteral("A\n");
    }
    editor_->setPlainText(many);
    Box("T1")->setText(QStringLiteral("A"));
    Box("T2")->setText(QStringLiteral("BB"));
    Press("Command3");
    QCOMPARE(Caption(), u"完成替换 ,共有 40000 处"_qs);
    QCOMPARE(editor_->toPlainText(), QString(many).replace(QLatin1Char('A'), QStringLiteral("BB")));
    // Every line is now "BB" and a break, three positions each. The cursor stands behind the last
    // BB, one short of the full length because of the final break.
    QCOMPARE(editor_->textCursor().position(), 3 * far - 1);
}

void FindDialogTest::replaceAllIsOneUndoStep() {
    const QString text = QStringLiteral("MA MA\nMA");
    SetEditor(text);
    Open();
    Box("T1")->setText(QStringLiteral("MA"));
    Box("T2")->setText(QStringLiteral("X"));
    Press("Command3");
    QCOMPARE(editor_->toPlainText(), QStringLiteral("X X\nX"));
    // Filling the editor cleared its undo history, so this one undo must take back all three
    // replacements together.
    editor_->undo();
    QCOMPARE(editor_->toPlainText(), text);
}

void FindDialogTest::prefillsFromThePartialSelection() {
    SetEditor(QStringLiteral("MA1:=MA(C,5);M2:=MA(C,10);"), 5, 2);
    Open();
    QCOMPARE(Box("T1")->text(), QStringLiteral("MA"));
    // Text taken from the selection at loading counts as the first match. The next search
    // therefore reports 2 and moves on to the MA at 17.
    QCOMPARE(dialog_->Session().FindCount, 1u);
    QCOMPARE(Button("Command1")->text(), u"查找下一个"_qs);

    Press("Command1");
    QCOMPARE(Caption(), u"查找到 2 处 "_qs);
    QCOMPARE(editor_->textCursor().selectionStart(), 17);

    // Across lines the box holds the editor's line break.
    dialog_->close();
    SetEditor(QStringLiteral("A\nB\nC"), 0, 3);
    Open();
    QCOMPARE(Box("T1")->text(), QStringLiteral("A\nB"));
}

void FindDialogTest::noPrefillFromWholeOrEmptySelection_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    // The editor holds "MA+MA", five characters, so this selects all of it.
    QTest::addRow("whole text") << 0 << 5;
    QTest::addRow("nothing selected") << 2 << 0;
}

void FindDialogTest::noPrefillFromWholeOrEmptySelection() {
    QFETCH(int, start);
    QFETCH(int, length);
    SetEditor(QStringLiteral("MA+MA"), start, length);
    Open();
    // Activation can fill the box as well as loading, so the test waits until the dialog is
    // active. Checking sooner could pass before that has had its chance.
    QTRY_COMPARE(QApplication::activeWindow(), dialog_.data());
    QVERIFY(Box("T1")->text().isEmpty());
    QCOMPARE(dialog_->Session().FindCount, 0u);
    QCOMPARE(Button("Command1")->text(), u"查 找"_qs);
}

void FindDialogTest::prefillsOnActivationWhenSearchBoxIsBlank() {
    SetEditor(QStringLiteral("MA1:=MA(C,5);"));
    Open();
    QTRY_COMPARE(QApplication::activeWindow(), dialog_.data());
    QVERIFY(Box("T1")->text().isEmpty());

    // The main window must become active first: the dialog reacts to being activated, and it would
    // not be if it were active already.
    auto activateAfterSelecting = [&](int start, int length) {
        owner_->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), owner_.get());
        Select(start, length);
        dialog_->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), dialog_.data());
    };

    activateAfterSelecting(0, 3);
    QCOMPARE(Box("T1")->text(), QStringLiteral("MA1"));
    // Unlike loading, activation does not count the selection as found.
    QCOMPARE(dialog_->Session().FindCount, 0u);

    // The box still holds MA1, so a different selection must not overwrite what is there.
    activateAfterSelecting(5, 2);
    QCOMPARE(Box("T1")->text(), QStringLiteral("MA1"));

    // Spaces alone count as blank, so the selection is taken this time.
    Box("T1")->setText(QStringLiteral("  "));
    activateAfterSelecting(5, 2);
    QCOMPARE(Box("T1")->text(), QStringLiteral("MA"));
}

void FindDialogTest::doubleClickEmptiesTheBoxes() {
    SetEditor(QStringLiteral("MA MA"));
    Open();
    Box("T1")->setText(QStringLiteral("MA"));
    Box("T2")->setText(QStringLiteral("EMA"));
    Press("Command1");
    Press("Command2");
    QCOMPARE(dialog_->Session().FindCount, 1u);
    QCOMPARE(dialog_->Session().ReplaceCount, 1u);

    // Emptying the replacement box leaves the counters alone, while emptying the search box below
    // starts the count afresh for both finding and replacing.
    QTest::mouseDClick(Box("T2"), Qt::LeftButton);
    QVERIFY(Box("T2")->text().isEmpty());
    QCOMPARE(dialog_->Session().FindCount, 1u);

    QTest::mouseDClick(Box("T1"), Qt::LeftButton);
    QVERIFY(Box("T1")->text().isEmpty());
    QCOMPARE(dialog_->Session().FindCount, 0u);
    QCOMPARE(dialog_->Session().ReplaceCount, 0u);
}

void FindDialogTest::ctrlAloneWithASelectsAllInSearchBox() {
    Open();
    QLineEdit* t1 = Box("T1");
    t1->setText(QStringLiteral("MA X"));

    t1->deselect();
    // With Shift held as well, the key must neither select the text nor type a letter into it.
    QTest::keyClick(t1, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(t1->text(), QStringLiteral("MA X"));
    QVERIFY(t1->selectedText().isEmpty());

    QTest::keyClick(t1, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(t1->selectedText(), QStringLiteral("MA X"));
}

void FindDialogTest::enterRunsFindNextAndEscCloses() {
    SetEditor(QStringLiteral("MA MA"));
    Open();
    QTRY_COMPARE(QApplication::activeWindow(), dialog_.data());
    Box("T1")->setText(QStringLiteral("MA"));

    QTest::keyClick(Box("T1"), Qt::Key_Return);
    QCOMPARE(Caption(), u"查找到 1 处 "_qs);
    // Enter on the keypad is a key of its own to Qt, and the focus is on the replacement box here.
    // It must still search and not replace, which the unchanged text confirms.
    QTest::keyClick(Box("T2"), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(Caption(), u"查找到 2 处 "_qs);
    QCOMPARE(editor_->toPlainText(), QStringLiteral("MA MA"));

    QTest::keyClick(Box("T1"), Qt::Key_Escape);
    // The dialog stops counting as open as soon as it is closed, while the object itself lives on
    // until its deferred deletion is carried out.
    QVERIFY(OpenFindDialog(owner_.get()) == nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog_.isNull());
}

// "MA" is nowhere in the text, so the first click already reaches the end. A failed search selects
// the search box and a failed replacement the replacement box. A widget has focus only in the
// active window, hence the wait.
void FindDialogTest::endOfSearchFocusesAndSelectsTheBox() {
    SetEditor(QStringLiteral("xx"));
    Open();
    QTRY_COMPARE(QApplication::activeWindow(), dialog_.data());
    Box("T1")->setText(QStringLiteral("MA"));
    Box("T2")->setText(QStringLiteral("EMA"));

    Press("Command1");
    QVERIFY(Box("T1")->hasFocus());
    QCOMPARE(Box("T1")->selectedText(), QStringLiteral("MA"));

    Press("Command2");
    QVERIFY(Box("T2")->hasFocus());
    QCOMPARE(Box("T2")->selectedText(), QStringLiteral("EMA"));
}

void FindDialogTest::replaceAllGivesFocusToMainWindow() {
    SetEditor(QStringLiteral("MA"));
    Open();
    QTRY_COMPARE(QApplication::activeWindow(), dialog_.data());
    Box("T1")->setText(QStringLiteral("MA"));
    Press("Command3");
    QTRY_COMPARE(QApplication::activeWindow(), owner_.get());
    QVERIFY(dialog_->isVisible());
}

void FindDialogTest::wholeWordSwitchColourAndEffect() {
    SetEditor(QStringLiteral("EMA"));
    Open();
    auto* check1 = dialog_->findChild<QCheckBox*>(QStringLiteral("Check1"));
    auto colour = [&] { return check1->palette().color(QPalette::WindowText); };
    QCOMPARE(colour(), QColor(255, 0, 255));
    Box("T1")->setText(QStringLiteral("ma"));
    // With whole words on, the MA inside EMA is no match. Once the switch is off, the same search
    // finds it at position 1.
    Press("Command1");
    QVERIFY(Caption().startsWith(u"查找完毕"_qs));

    QTest::mouseClick(check1, Qt::LeftButton);
    QVERIFY(!check1->isChecked());
    QCOMPARE(colour(), QColor(0, 0, 255));
    Press("Command1");
    QCOMPARE(editor_->textCursor().selectionStart(), 1);

    QTest::mouseClick(check1, Qt::LeftButton);
    QCOMPARE(colour(), QColor(255, 0, 255));
}

void FindDialogTest::showingAgainOnlyMovesTheOpenDialog() {
    SetEditor(QStringLiteral("MA MA"));
    Find* first = Open({100, 100});
    QCOMPARE(first->pos(), QPoint(100, 100));
    Box("T1")->setText(QStringLiteral("MA"));
    Press("Command1");

    Select(3, 2);  // would prefill a freshly loaded dialog
    Find* again = Open({220, 300});
    QCOMPARE(again, first);
    QCOMPARE(again->pos(), QPoint(220, 300));
    QVERIFY(again->isVisible());
    QCOMPARE(Box("T1")->text(), QStringLiteral("MA"));
    QCOMPARE(Caption(), u"查找到 1 处 "_qs);
    // Counting the main window's children shows that no second dialog was made behind the first.
    QCOMPARE(owner_->findChildren<Find*>().size(), 1);
}

// A window manager may minimise the dialog (with its owner, say); having no
// button to come back with, it comes back when the main window asks for it.
void FindDialogTest::showingAgainBringsAMinimisedDialogBack() {
    Find* first = Open();
    first->showMinimized();
    QVERIFY(first->isMinimized());
    QCOMPARE(Open(), first);
    QVERIFY(!first->isMinimized());
    QVERIFY(first->isVisible());
}

// The cases cover a window that fits, one past each kind of edge and one too large. The lowest top
// that fits is 600 - 71 = 529, and the furthest left side is 800 - 372 = 428. A window larger than
// the screen goes to its top left corner.
void FindDialogTest::keepOnScreen_data() {
    QTest::addColumn<QPoint>("topLeft");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("expected");

    // Screen (0, 0) 800 x 600.
    QTest::addRow("inside stays") << QPoint(100, 200) << QSize(372, 71) << QPoint(100, 200);
    QTest::addRow("touching the bottom stays") << QPoint(100, 529) << QSize(372, 71)
                                               << QPoint(100, 529);
    QTest::addRow("below the bottom") << QPoint(100, 600) << QSize(372, 71) << QPoint(100, 529);
    QTest::addRow("past the right") << QPoint(700, 10) << QSize(372, 71) << QPoint(428, 10);
    QTest::addRow("left of the screen") << QPoint(-50, -5) << QSize(372, 71) << QPoint(0, 0);
    QTest::addRow("larger than the screen") << QPoint(50, 50) << QSize(900, 700) << QPoint(0, 0);
}

void FindDialogTest::keepOnScreen() {
    QFETCH(QPoint, topLeft);
    QFETCH(QSize, size);
    QFETCH(QPoint, expected);
    QCOMPARE(quillon::ui::find_layout::KeepOnScreen(topLeft, size, QRect(0, 0, 800, 600)),
             expected);
}

void FindDialogTest::opensOnScreenBelowAMaximisedWindow() {
    const QRect screen = owner_->screen()->availableGeometry();
    // QRect::bottom() is the last row inside the rectangle, so one more is the first row below the
    // screen. The dialog has to move up until its frame fits, without losing its horizontal place.
    Open({screen.left() + 100, screen.bottom() + 1});
    QVERIFY(screen.contains(dialog_->frameGeometry()));
    QCOMPARE(dialog_->frameGeometry().left(), screen.left() + 100);
}

void FindDialogTest::closingUnloadsAndReopeningStartsAfresh() {
    SetEditor(QStringLiteral("MA MA"));
    Open();
    Box("T1")->setText(QStringLiteral("MA"));
    Box("T2")->setText(QStringLiteral("EMA"));
    dialog_->findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(false);
    Press("Command2");
    // Open will point dialog_ at the new dialog, so the closed one needs a pointer of its own.
    QPointer<Find> closed = dialog_.data();

    Press("Command4");
    QVERIFY(closed->IsUnloaded());
    QVERIFY(!closed->isVisible());
    // The replacement left EMA selected in the editor, and a new dialog would take that as its
    // search text. Clearing the selection lets the empty box be checked below.
    Select(0, 0);
    // Opened again before the closed one is gone: a new one all the same.
    Find* fresh = Open();
    QVERIFY(fresh != closed);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(closed.isNull());

    QVERIFY(Box("T1")->text().isEmpty());
    QVERIFY(Box("T2")->text().isEmpty());
    QVERIFY(dialog_->findChild<QCheckBox*>(QStringLiteral("Check1"))->isChecked());
    QVERIFY(Caption().isEmpty());
    QCOMPARE(dialog_->Session().ReplaceCount, 0u);

    // The close box unloads it as well.
    dialog_->close();
    QVERIFY(OpenFindDialog(owner_.get()) == nullptr);
}

void FindDialogTest::hidingAndShowingKeepsTheState() {
    SetEditor(QStringLiteral("MA MA MA"));
    Open();
    Box("T1")->setText(QStringLiteral("MA"));
    Box("T2")->setText(QStringLiteral("X"));
    Press("Command1");

    // What the tray toggle does with every top-level window.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        window->hide();
    }
    QVERIFY(!dialog_->isVisible());
    QCOMPARE(OpenFindDialog(owner_.get()), dialog_.data());
    for (QWidget* window : QApplication::topLevelWidgets()) {
        window->showNormal();
    }
    QVERIFY(dialog_->isVisible());
    QCOMPARE(Box("T1")->text(), QStringLiteral("MA"));
    QCOMPARE(Box("T2")->text(), QStringLiteral("X"));
    QCOMPARE(Caption(), u"查找到 1 处 "_qs);

    // The search goes on from the match at 0 to the one at 3 and counts it as the second, so the
    // session came through the hiding too.
    Press("Command1");
    QCOMPARE(Caption(), u"查找到 2 处 "_qs);
    QCOMPARE(editor_->textCursor().selectionStart(), 3);
}

QTEST_MAIN(FindDialogTest)
#include "find_dialog_test.moc"
