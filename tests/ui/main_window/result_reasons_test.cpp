// After Extract: each line of the result tells why it is there when the
// pointer rests on it, for as long as the editor holds that result, and
// Label2 counts what was kept and what was dropped.

#include "engine/explanation.h"
#include "ui/line_breaks.h"
#include "ui/line_reasons.h"
#include "ui/result_tips.h"
#include "window_driver.h"

#include <QHelpEvent>
#include <QLabel>
#include <QTest>
#include <QToolTip>

#include <memory>

using namespace quillon::ui;
using namespace quillon::test;

namespace {

// Runs extractions and checks the explanation given for each kept line, first as plain texts from
// the engine and then through a real window. The reason texts come from ExplainExtraction and
// LineReasonTexts, while the window tests press Command1 and ask ResultTips what it would show at
// a point. Those tests share this formula. With the target SIG:DIFF+UP; it reduces to seven lines:
// MA5, MA10, DIFF, the IF header, UP, END and the target, with the VOL5 and DRAWTEXT statements
// dropped. The comments vanish too but are not counted as dropped.
const QString kFormula = QStringLiteral(
    "{moving averages}\nMA5:=MA(CLOSE,5);\nMA10:=MA(CLOSE,10);\nDIFF:=MA5-MA10; // gap\nVOL5:=MA(VOL,5);\n"
    "IF DIFF>0 THEN BEGIN\nUP:=1;\nEND;\nDRAWTEXT(CROSS(MA5,MA10),LOW,'X');");

}  // namespace

// A new form is made for each test row, so no text, tip or caption carries over from one to the
// next. The private helpers look the widgets up afresh on each call and hold no pointers that
// could outlive the form.
class ResultReasonsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void reasonTexts_data();
    void reasonTexts();
    void hoveringAResultLineShowsItsReason_data();
    void hoveringAResultLineShowsItsReason();
    void tipShowsOnAToolTipEvent();
    void tipsEndWhenTheTextChanges();
    void noTipsBeforeExtract();
    void label2CountsKeptAndDropped();

private:
    FormulaEditor* Text2() const { return Editor(*form_); }
    // ResultTips is found as a child object of the editor, so the tests depend on that parentage.
    ResultTips* Tips() const { return Text2()->findChild<ResultTips*>(); }
    QLabel* Label2() const { return Child<QLabel>(*form_, "Label2"); }
    // Goes the way a user does, through the button rather than a direct call, so that editor, tips
    // and Label2 are all updated. The target must be filled before the click, because Command1 is
    // disabled while the target box is empty.
    void Extract(const QString& source, const QString& target) {
        Text2()->SetText(source);
        Target(*form_)->setText(target);
        QTest::mouseClick(Child<QPushButton>(*form_, "Command1"), Qt::LeftButton);
    }
    // The middle of the first character of line `line` (from 0).
    QPoint LinePoint(int line) const {
        return PointAt(Text2(), Text2()->document()->findBlockByNumber(line).position());
    }

    // Owns the window for one test row; init fills it and cleanup destroys it.
    std::unique_ptr<Form1> form_;
};

// The wait matters because the tests turn text positions into points and compare widget geometry,
// which need a window that has been laid out and shown.
void ResultReasonsTest::init() {
    form_ = std::make_unique<Form1>();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void ResultReasonsTest::cleanup() { form_.reset(); }

// Each expected list has one text for each line of the result, the target last. Line numbers in
// the texts count from 1 within the result, not the source, and a second text line quotes the line
// referred to.
void ResultReasonsTest::reasonTexts_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("needed by name, with the using line")
        << QStringLiteral("A:=C-O;\r\nB:=A*2;") << QStringLiteral("X:B;")
        << QStringList{QStringLiteral("定义 A，第 2 行用到它\n第 2 行：B:=A*2;"),
                       QStringLiteral("定义 B，第 3 行用到它\n第 3 行：X:B;"), QStringLiteral("目标语句")};
    // The quoted header reads Then Begin although the source has THEN BEGIN, since the quote comes
    // from the rewritten result.
    QTest::newRow("block header and End")
        << QStringLiteral("IF C>O THEN BEGIN\r\nX:=1;\r\nY:=2;\r\nEND;") << QStringLiteral("R:X+Y;")
        << QStringList{QStringLiteral("块首，包含第 2–3 行"), QStringLiteral("定义 X，第 5 行用到它\n第 5 行：R:X+Y;"),
                       QStringLiteral("定义 Y，第 5 行用到它\n第 5 行：R:X+Y;"),
                       QStringLiteral("结束第 1 行开始的块\n第 1 行：IF C>O Then Begin"), QStringLiteral("目标语句")};
    QTest::newRow("loop kept for its variable")
        << QStringLiteral("FOR I=1 TO 5 DO BEGIN\r\nS:=S+REF(C,I);\r\nEND;") << QStringLiteral("R:S;")
        << QStringList{QStringLiteral("循环保留：第 2 行用到循环变量 I；包含第 2 行\n第 2 行：S:=S+REF(C,I);"),
                       QStringLiteral("定义 S，第 4 行用到它\n第 4 行：R:S;"),
                       QStringLiteral("结束第 1 行开始的块\n第 1 行：FOR I=1 TO 5 Do Begin"), QStringLiteral("目标语句")};
    QTest::newRow("kept for a later assignment, which only assigns it")
        << QStringLiteral("V0:=1;\r\nW1:=V0;\r\nIF C>O THEN BEGIN\r\nW1:=0;\r\nEND;") << QStringLiteral("R:W1;")
        << QStringList{QStringLiteral("定义 V0，第 2 行用到它\n第 2 行：W1:=V0;"),
                       QStringLiteral("定义 W1，第 4 行再次给它赋值：后面的行写到这个名字时，前面的赋值保留\n第 4 行：W1:=0;"),
                       QStringLiteral("块首，包含第 4 行"), QStringLiteral("定义 W1，第 6 行用到它\n第 6 行：R:W1;"),
                       QStringLiteral("结束第 3 行开始的块\n第 3 行：IF C>O Then Begin"), QStringLiteral("目标语句")};
    // The result has four lines, as X and Y are gone. The header's reason therefore quotes the
    // removed statement by its text, because it has no line number in the result.
    QTest::newRow("loop kept for a line removed later")
        << QStringLiteral("FOR I=1 TO 5 DO BEGIN\r\nX:=REF(C,I);\r\nY:=X AND B;\r\nIF C>REF(C,I) THEN BREAK;\r\nEND;")
        << QStringLiteral("R:C;")
        << QStringList{QStringLiteral("循环保留：分析循环时 “X:=REF(C,I)” 用到循环变量 I；那一行后来被删去；包含第 2 行"),
                       QStringLiteral("控制语句，在第 1 行开始的块中；没有 ':' 的行总是保留\n第 1 行：FOR I=1 TO 5 Do Begin"),
                       QStringLiteral("结束第 1 行开始的块\n第 1 行：FOR I=1 TO 5 Do Begin"), QStringLiteral("目标语句")};
    // The two kinds of declaration differ: the unused parameter M is taken out of INPUT, whereas
    // the unused V stays in VARIABLE and is reported as unused.
    QTest::newRow("declarations")
        << QStringLiteral("INPUT:N(1,1,9,1),M(2,1,9,1);\r\nVARIABLE:V:=0;\r\nA:=N;") << QStringLiteral("R:A;")
        << QStringList{QStringLiteral("INPUT 声明：N 用于第 3 行；已删去未用的参数 M"),
                       QStringLiteral("VARIABLE 声明（总是保留）：V 未用"),
                       QStringLiteral("定义 A，第 4 行用到它\n第 4 行：R:A;"), QStringLiteral("目标语句")};
}

void ResultReasonsTest::reasonTexts() {
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QStringList, expected);
    const quillon::Explanation explanation =
        quillon::ExplainExtraction(FromQString(source), FromQString(target));
    QCOMPARE(LineReasonTexts(explanation), expected);
}

void ResultReasonsTest::hoveringAResultLineShowsItsReason_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("tip");
    QTest::newRow("first") << 0 << QStringLiteral("定义 MA5，第 3 行用到它\n第 3 行：DIFF:=MA5-MA10;");
    QTest::newRow("block header") << 3 << QStringLiteral("块首，包含第 5 行");
    QTest::newRow("inside the block") << 4 << QStringLiteral("定义 UP，第 7 行用到它\n第 7 行：SIG:DIFF+UP;");
    QTest::newRow("target") << 6 << QStringLiteral("目标语句");
}

void ResultReasonsTest::hoveringAResultLineShowsItsReason() {
    QFETCH(int, line);
    QFETCH(QString, tip);
    Extract(kFormula, QStringLiteral("SIG:DIFF+UP;"));
    // Settles that the result has the seven lines the rows count on before a tip is looked up by
    // line.
    QCOMPARE(Text2()->document()->blockCount(), 7);
    QCOMPARE(Tips()->TipAt(LinePoint(line)), tip);
    // Anywhere along the line, also past its end.
    QCOMPARE(Tips()->TipAt(LinePoint(line) + QPoint(300, 0)), tip);
}

void ResultReasonsTest::tipShowsOnAToolTipEvent() {
    Extract(kFormula, QStringLiteral("SIG:DIFF+UP;"));
    // TipAt and the event both take viewport coordinates, so one point serves for both. The global
    // position is derived from it, as QHelpEvent carries the two.
    const QPoint point = LinePoint(6);
    QHelpEvent event(QEvent::ToolTip, point, Text2()->viewport()->mapToGlobal(point));
    QCoreApplication::sendEvent(Text2()->viewport(), &event);
    // Tool tips appear and disappear with a delay, so both visibility checks poll instead of
    // testing once.
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("目标语句"));

    // Below the last line there is no line to explain.
    const QPoint below(point.x(), Text2()->viewport()->height() - 2);
    QVERIFY(Tips()->TipAt(below).isEmpty());
    QHelpEvent empty(QEvent::ToolTip, below, Text2()->viewport()->mapToGlobal(below));
    QCoreApplication::sendEvent(Text2()->viewport(), &empty);
    QTRY_VERIFY(!QToolTip::isVisible());
}

void ResultReasonsTest::tipsEndWhenTheTextChanges() {
    Extract(kFormula, QStringLiteral("SIG:DIFF+UP;"));
    QVERIFY(!Tips()->TipAt(LinePoint(0)).isEmpty());
    // Ctrl+End puts the caret after the last character, so the typed letter changes the last line
    // alone. The tip of the untouched first line must go as well: tips hold for the whole text,
    // not line by line.
    QTest::keyClick(Text2(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(Text2(), Qt::Key_X);
    QVERIFY(Tips()->TipAt(LinePoint(0)).isEmpty());
    // Undoing back to the result: the editor holds it again.
    Text2()->undo();
    QVERIFY(!Tips()->TipAt(LinePoint(0)).isEmpty());
    // A new paste ends them for good.
    Text2()->SetText(kFormula);
    QVERIFY(Tips()->TipAt(LinePoint(0)).isEmpty());
}

// The same formula as in the other tests, but Command1 is not pressed, so there are no reasons to
// show.
void ResultReasonsTest::noTipsBeforeExtract() {
    Text2()->SetText(kFormula);
    QVERIFY(Tips()->TipAt(LinePoint(0)).isEmpty());
}

void ResultReasonsTest::label2CountsKeptAndDropped() {
    Extract(kFormula, QStringLiteral("SIG:DIFF+UP;"));
    QCOMPARE(Label2()->text(), QStringLiteral("保留7 删去2"));
    // The caption is short, and the tool tip spells out the same counts: 7 lines kept and 2
    // statements dropped.
    QCOMPARE(Label2()->toolTip(), QStringLiteral("结果保留 7 行，删去 2 条语句；指向结果的一行可看保留它的原因"));
    // A click in the editor shows the caret place again, without the tip.
    ClickEditor(Text2(), LinePoint(1));
    QVERIFY(!Label2()->text().contains(QStringLiteral("保留")));
    QVERIFY(Label2Detail(*form_).isEmpty());
    // The caption fits left of the editor's buttons.
    Extract(kFormula, QStringLiteral("SIG:DIFF+UP;"));
    QVERIFY(Label2()->geometry().right() < Child<QPushButton>(*form_, "Command2_0")->geometry().left());
}

QTEST_MAIN(ResultReasonsTest)
#include "result_reasons_test.moc"
