// One extraction as a user does it: paste a formula copied with CR LF line
// breaks, drag the output statement into the target box, press Extract, and
// find the reduced formula in the editor and on the clipboard.

#include "window_driver.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

using namespace quillon::ui;
using namespace quillon::test;

// Plays one complete extraction through the real widgets and the clipboard, in the order a user
// works. Each step relies on the one before: the paste needs an active window and a focused
// editor, the drop needs a selection, and the button needs the statement that the drop puts in the
// target.
class RoundTripTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pasteDropExtract();
};

void RoundTripTest::pasteDropExtract() {
    Form1 form;
    form.SetDropConfirmation([] {
        // The dragged statement ends with ';', so a call here means the rule is broken. qFatal
        // ends the program at once; the return merely satisfies the callback's type.
        qFatal("a statement with ';' needs no confirmation");
        return false;
    });
    form.show();
    form.activateWindow();
    // Keyboard input and focus depend on the window being active, so nothing is sent before that.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    FormulaEditor* editor = Editor(form);
    TargetBox* target = Target(form);
    auto* extract = Child<QPushButton>(form, "Command1");

    QGuiApplication::clipboard()->setText(QStringLiteral(
        "MA5:=MA(CLOSE,5);\r\nMA10:=MA(CLOSE,10);\r\nDIFF:=MA5-MA10;\r\nVOL5:=MA(VOL,5);\r\n"
        "DRAWTEXT(CROSS(MA5,MA10),LOW,'X');\r\nSIG:IF(DIFF>0,1,0);"));
    ClickEditor(editor, QPoint(40, 10));
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    // Five CR LF pairs must give six lines; counting CR and LF apart would give more.
    QCOMPARE(editor->document()->blockCount(), 6);

    QVERIFY(SelectInEditor(editor, QStringLiteral("SIG:IF(DIFF>0,1,0);")));
    QVERIFY(DropSelectionOnTarget(form));
    QCOMPARE(target->text(), QStringLiteral("SIG:IF(DIFF>0,1,0);"));
    // The drop moves the statement out of the editor. The break before it stays, so the text now
    // ends with an empty line.
    QCOMPARE(editor->Text(), QStringLiteral("MA5:=MA(CLOSE,5);\nMA10:=MA(CLOSE,10);\nDIFF:=MA5-MA10;\n"
                                            "VOL5:=MA(VOL,5);\nDRAWTEXT(CROSS(MA5,MA10),LOW,'X');\n"));
    QVERIFY(extract->isEnabled());

    QTest::mouseClick(extract, Qt::LeftButton);
    // SIG needs DIFF, which needs MA5 and MA10. VOL5, DRAWTEXT and the trailing empty line go.
    const QString reduced =
        QStringLiteral("MA5:=MA(CLOSE,5);\nMA10:=MA(CLOSE,10);\nDIFF:=MA5-MA10;\nSIG:IF(DIFF>0,1,0);");
    QCOMPARE(editor->Text(), reduced);
    QCOMPARE(editor->document()->blockCount(), 4);
    QCOMPARE(target->text(), QString());
    QVERIFY(!extract->isEnabled());
    QVERIFY(editor->hasFocus());
    QCOMPARE(QGuiApplication::clipboard()->text(), reduced);
}

QTEST_MAIN(RoundTripTest)
#include "round_trip_test.moc"
