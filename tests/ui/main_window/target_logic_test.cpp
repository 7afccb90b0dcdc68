// The target box's rules: when Extract is offered, and what dropping the
// editor's selection does.

#include "ui/target_drop.h"

#include <QTest>

using namespace quillon::ui;

// Checks the target box's rules on plain strings, without widgets or a real drag. The drop test
// follows the same two steps as a drop: DropNeedsConfirmation decides from the selected text
// whether to ask, then TargetAfterDrop takes the answer and yields the new target, the new editor
// text and whether the selection was cut.
class TargetLogicTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void extractEnabled_data();
    void extractEnabled();
    void drop_data();
    void drop();
};

// A target counts as empty when it holds nothing but U+0020 spaces. A tab, a line break or an
// ideographic space enables the button, so a general whitespace trim would fail the last three
// rows.
void TargetLogicTest::extractEnabled_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("enabled");
    QTest::addRow("empty") << QString() << false;
    QTest::addRow("spaces only") << QStringLiteral("   ") << false;
    QTest::addRow("statement between spaces") << QStringLiteral("  SIG:1; ") << true;
    QTest::addRow("a tab is not a space") << QStringLiteral(" \t ") << true;
    QTest::addRow("a line break is not a space") << QStringLiteral("\n") << true;
    QTest::addRow("ideographic space is not a space") << QStringLiteral("\u3000") << true;
}

void TargetLogicTest::extractEnabled() {
    QFETCH(QString, target);
    QTEST(ExtractEnabled(target), "enabled");
}

// Ranges are half-open offsets into the editor text. The confirmed column is the user's answer; it
// has no effect in rows where asks is false.
void TargetLogicTest::drop_data() {
    QTest::addColumn<QString>("editor");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<QString>("newTarget");
    QTest::addColumn<QString>("newEditor");
    QTest::addColumn<bool>("cut");
    const QString formula = QStringLiteral("A:=1;\nSIG:IF(A>0,1,0);\nB:=2;");
    // Offset 5 is the line break before SIG and 22 the break after its ';'. The selection thus
    // brings its own leading break into the target, and the editor keeps one break between its two
    // remaining lines.
    QTest::addRow("statement: appended without asking")
        << formula << 5 << 22 << QStringLiteral("A:1;") << false << false
        << QStringLiteral("A:1;\nSIG:IF(A>0,1,0);") << QStringLiteral("A:=1;\nB:=2;") << true;
    // The break at offset 5 is not selected, so the editor keeps it and starts with an empty line.
    QTest::addRow("into an empty target") << formula << 0 << 5 << QString() << false << false
                                          << QStringLiteral("A:=1;") << QStringLiteral("\nSIG:IF(A>0,1,0);\nB:=2;")
                                          << true;
    // The text is joined straight on, as no break was selected and none is added.
    QTest::addRow("no ';', confirmed") << QStringLiteral("X;SIG:1") << 2 << 7 << QStringLiteral("A:1;") << true
                                       << true << QStringLiteral("A:1;SIG:1") << QStringLiteral("X;") << true;
    // Refusing does more than cancel: the editor keeps its text, but the target loses the A:1; it
    // already held.
    QTest::addRow("no ';', refused: target emptied")
        << QStringLiteral("X;SIG:1") << 2 << 7 << QStringLiteral("A:1;") << false << true << QString()
        << QStringLiteral("X;SIG:1") << false;
    // Only the ASCII ';' ends a statement. The full-width one is a different character, so the
    // question is still asked.
    QTest::addRow("full-width semicolon does not count") << QStringLiteral("SIG:1；") << 0 << 6 << QString()
                                                         << false << true << QString()
                                                         << QStringLiteral("SIG:1；") << false;
}

void TargetLogicTest::drop() {
    QFETCH(QString, editor);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, target);
    QFETCH(bool, confirmed);
    const quillon::CutRange selection{static_cast<std::size_t>(from), static_cast<std::size_t>(to)};
    // mid takes a length, not an end, hence to - from.
    QTEST(DropNeedsConfirmation(editor.mid(from, to - from)), "asks");
    const DropOutcome outcome = TargetAfterDrop(editor, selection, target, confirmed);
    QTEST(outcome.target, "newTarget");
    QTEST(outcome.editor, "newEditor");
    QTEST(outcome.cutSelection, "cut");
}

QTEST_GUILESS_MAIN(TargetLogicTest)
#include "target_logic_test.moc"
