// The target box's rules: when Extract is offered, and what dropping the
// editor's selection does.

#include "ui/target_drop.h"

#include <QTest>

using namespace quillon::ui;

class TargetLogicTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void extractEnabled_data();
    void extractEnabled();
    void drop_data();
    void drop();
};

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

void TargetLogicTest::drop_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<QString>("newTarget");
    QTest::addColumn<bool>("cut");
    QTest::addRow("statement: appended without asking")
        << QStringLiteral("A:1;") << QStringLiteral("\nSIG:IF(DIFF>0,1,0);") << false << false
        << QStringLiteral("A:1;\nSIG:IF(DIFF>0,1,0);") << true;
    QTest::addRow("no ';', confirmed") << QStringLiteral("A:1;") << QStringLiteral("SIG:1") << true << true
                                       << QStringLiteral("A:1;SIG:1") << true;
    QTest::addRow("no ';', refused: target emptied")
        << QStringLiteral("A:1;") << QStringLiteral("SIG:1") << false << true << QString() << false;
    QTest::addRow("full-width semicolon does not count")
        << QString() << QStringLiteral("SIG:1；") << false << true << QString() << false;
}

void TargetLogicTest::drop() {
    QFETCH(QString, target);
    QFETCH(QString, selection);
    QFETCH(bool, confirmed);
    QTEST(DropNeedsConfirmation(selection), "asks");
    const DropOutcome outcome = TargetAfterDrop(target, selection, confirmed);
    QTEST(outcome.target, "newTarget");
    QTEST(outcome.cutSelection, "cut");
}

QTEST_GUILESS_MAIN(TargetLogicTest)
#include "target_logic_test.moc"
