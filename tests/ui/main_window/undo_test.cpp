// Undo in the main window: Extract, "清 空", "复 制", "还 原", a drop on the
// target box and Ctrl+V are each one step that Ctrl+Z takes back and
// Ctrl+Y or Ctrl+Shift+Z does again, the target box's text going back and
// forth with the editor's, so that no statement is ever in both boxes or in
// neither.

#include "window_driver.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <memory>
#include <utility>

using namespace quillon::ui;
using namespace quillon::test;

namespace {

const QString kFormula = QStringLiteral(
    "MA5:=MA(CLOSE,5);\nMA10:=MA(CLOSE,10);\nDIFF:=MA5-MA10;");

}  // namespace

class UndoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        QGuiApplication::clipboard()->clear();
        form_ = std::make_unique<Form1>();
        form_->show();
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }
    void cleanup() { form_.reset(); }

    void everyEditIsOneUndoStep_data();
    void everyEditIsOneUndoStep();
    void undoneDropNeverDoublesAStatement();

private:
    FormulaEditor* Text2() const { return Editor(*form_); }
    TargetBox* Text1() const { return Target(*form_); }
    QPushButton* Button(const char* name) const { return Child<QPushButton>(*form_, name); }
    void Click(const char* button) const { QTest::mouseClick(Button(button), Qt::LeftButton); }

    std::unique_ptr<Form1> form_;
};

// What a case does to the window once the editor and the target box hold
// their starting texts.
enum class Edit { Extract, Clear, PasteButton, Restore, Drop, CtrlV };

void UndoTest::everyEditIsOneUndoStep_data() {
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("editorAfter");
    QTest::addColumn<QString>("targetAfter");
    const QString sig = QStringLiteral("\nSIG:IF(DIFF>0,1,0);");
    QTest::addRow("Extract") << Edit::Extract << QString() << sig.mid(1)
                             << QStringLiteral("MA5:=MA(CLOSE,5);\r\nMA10:=MA(CLOSE,10);\r\n"
                                               "DIFF:=MA5-MA10;\r\nSIG:IF(DIFF>0,1,0);")
                             << QString();
    QTest::addRow("清 空") << Edit::Clear << QString() << QStringLiteral("A:1;") << QString()
                         << QStringLiteral("A:1;");
    QTest::addRow("复 制") << Edit::PasteButton << QStringLiteral("P:=1;\nQ:=P;") << QString()
                         << QStringLiteral("P:=1;\nQ:=P;") << QString();
    QTest::addRow("还 原") << Edit::Restore << QStringLiteral("R:=1;") << QString()
                         << QStringLiteral("R:=1;") << QString();
    QTest::addRow("drop on the target") << Edit::Drop << QString() << QStringLiteral("A:1;")
                                        << QStringLiteral("MA5:=MA(CLOSE,5);\nMA10:=MA(CLOSE,10);")
                                        << QStringLiteral("A:1;\nDIFF:=MA5-MA10;");
    QTest::addRow("Ctrl+V") << Edit::CtrlV << QStringLiteral("\nV:=1;") << QString()
                            << kFormula + QStringLiteral("\nV:=1;") << QString();
}

// Ctrl+Z gives back both texts as they were before the edit, Ctrl+Y and
// Ctrl+Shift+Z both the texts after it; the result's line breaks are the
// editor's own.
void UndoTest::everyEditIsOneUndoStep() {
    QFETCH(Edit, edit);
    QFETCH(QString, clipboard);
    QFETCH(QString, target);
    QFETCH(QString, editorAfter);
    QFETCH(QString, targetAfter);
    editorAfter.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (edit == Edit::Restore) {
        // Restore needs a paste to give back: made before the formula is in.
        QGuiApplication::clipboard()->setText(clipboard);
        QTest::keyClick(Text2(), Qt::Key_V, Qt::ControlModifier);
    }
    const QString editorBefore = kFormula;
    Text2()->SetText(editorBefore);
    Text1()->setText(target);
    if (!clipboard.isEmpty()) {
        QGuiApplication::clipboard()->setText(clipboard);
    }
    Text2()->setFocus();
    switch (edit) {
    case Edit::Extract:
        Click("Command1");
        break;
    case Edit::Clear:
        Click("Command2_3");
        break;
    case Edit::PasteButton:
        Click("Command2_2");
        break;
    case Edit::Restore:
        Click("Command2_0");
        break;
    case Edit::Drop:
        QVERIFY(SelectInEditor(Text2(), QStringLiteral("\nDIFF:=MA5-MA10;")));
        QVERIFY(DropSelectionOnTarget(*form_));
        break;
    case Edit::CtrlV:
        Text2()->moveCursor(QTextCursor::End);
        QTest::keyClick(Text2(), Qt::Key_V, Qt::ControlModifier);
        break;
    }
    const auto texts = [this] { return std::pair(Text2()->Text(), Text1()->text()); };
    const auto before = std::pair(editorBefore, target);
    const auto after = std::pair(editorAfter, targetAfter);
    QCOMPARE(texts(), after);

    Text2()->setFocus();
    for (const QKeyCombination redo : {Qt::CTRL | Qt::Key_Y, Qt::CTRL | Qt::SHIFT | Qt::Key_Z}) {
        QTest::keyClick(Text2(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(texts(), before);
        QTest::keyClick(Text2(), redo.key(), redo.keyboardModifiers());
        QCOMPARE(texts(), after);
    }
    // Back to the start the buttons keep working on the texts they find.
    QTest::keyClick(Text2(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Button("Command1")->isEnabled(), !target.trimmed().isEmpty());
}

// Dragged into the target box and taken back with Ctrl+Z, a statement is in
// the editor once and in the target box not at all, so Extract cannot put
// it into the result twice; undoing and redoing a drop and an Extract in a
// row walks both texts through every state.
void UndoTest::undoneDropNeverDoublesAStatement() {
    const QString formula = kFormula + QStringLiteral("\nSIG:IF(DIFF>0,1,0);");
    Text2()->SetText(formula);
    QVERIFY(SelectInEditor(Text2(), QStringLiteral("SIG:IF(DIFF>0,1,0);")));
    QVERIFY(DropSelectionOnTarget(*form_));
    const std::pair dropped(Text2()->Text(), Text1()->text());
    QCOMPARE(dropped.second, QStringLiteral("SIG:IF(DIFF>0,1,0);"));

    Text2()->setFocus();
    QTest::keyClick(Text2(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Text2()->Text(), formula);
    QCOMPARE(Text1()->text(), QString());
    QTest::keyClick(Text2(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(Text2()->Text(), formula);

    QTest::keyClick(Text2(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(std::pair(Text2()->Text(), Text1()->text()), dropped);
    QTest::keyClick(Text2(), Qt::Key_Return, Qt::ControlModifier);
    const std::pair extracted(Text2()->Text(), Text1()->text());
    QCOMPARE(extracted.first.count(QStringLiteral("SIG:")), 1);
    QCOMPARE(extracted.second, QString());

    Text2()->setFocus();
    QTest::keyClick(Text2(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(std::pair(Text2()->Text(), Text1()->text()), dropped);
    QTest::keyClick(Text2(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(std::pair(Text2()->Text(), Text1()->text()), std::pair(formula, QString()));
    QTest::keyClick(Text2(), Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(Text2(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(std::pair(Text2()->Text(), Text1()->text()), extracted);
}


QTEST_MAIN(UndoTest)
#include "undo_test.moc"
