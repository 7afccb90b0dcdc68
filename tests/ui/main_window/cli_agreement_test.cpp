// The window and the command line choose the same way: statements dragged
// one after another into the target box give the result and the reasons
// that quillon-extract gives for the same outputs named with --output.

#include "cli/explain_output.h"
#include "cli/extract_cli.h"
#include "engine/explanation.h"
#include "text/text_bridge.h"
#include "ui/line_breaks.h"
#include "ui/line_reasons.h"
#include "window_driver.h"

#include <nlohmann/json.hpp>

#include <QTest>

#include <sstream>

using namespace quillon::ui;
using namespace quillon::test;

// One data-driven test. QTest calls the _data slot first and then runs the test once for each row
// it added; it finds both by name through the meta-object, so the two names must keep matching.
class CliAgreementTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sameChoiceSameResult_data();
    void sameChoiceSameResult();
};

namespace {

struct CliRun {
    int status = 0;
    std::string out;
    std::string err;
};

// Runs the extractor inside this process: string streams stand for standard input, output and
// error, so a run needs no files and both output streams come back whole.
CliRun RunCli(const std::vector<std::string>& args, const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int status = quillon::cli::RunExtract(args, in, out, err);
    return {status, out.str(), err.str()};
}

// The sample formula of samples/ma_cross_whole.txt, with LF.
const QString kSample = QStringLiteral(
    "{moving-average cross: two averages, their gap, a volume filter and two signals}\n"
    "INPUT:N1(5,1,100,1),N2(10,2,200,1),M(3,1,50,1);\n"
    "MA5:=MA(CLOSE,N1);\n"
    "MA10:=MA(CLOSE,N2);\n"
    "DIFF:=MA5-MA10; // gap\n"
    "VOL5:=MA(VOL,M);\n"
    "SIG:IF(DIFF>0,1,0);\n"
    "VOLSIG:IF(VOL>VOL5,1,0);\n"
    "DRAWTEXT(CROSS(MA5,MA10),LOW,'X');");

}  // namespace

void CliAgreementTest::sameChoiceSameResult_data() {
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QStringList>("dragged");  // in source order, as a user drags them
    QTest::addColumn<QStringList>("names");     // as given to --output
    QTest::addRow("one output") << kSample << QStringList{QStringLiteral("SIG:IF(DIFF>0,1,0);")}
                                << QStringList{QStringLiteral("SIG")};
    // The names are in the reverse of the drag order and one is in lower case, so the row passes
    // only if neither order nor case changes the command line's answer.
    QTest::addRow("two outputs, named in the other order")
        << kSample << QStringList{QStringLiteral("SIG:IF(DIFF>0,1,0);"), QStringLiteral("VOLSIG:IF(VOL>VOL5,1,0);")}
        << QStringList{QStringLiteral("VOLSIG"), QStringLiteral("sig")};
    QTest::addRow("Chinese names")
        << QStringLiteral("均线:=MA(CLOSE,5);\n长线:=MA(CLOSE,20);\n快:均线;\n慢:长线;\n差:均线-长线;")
        << QStringList{QStringLiteral("快:均线;"), QStringLiteral("差:均线-长线;")}
        << QStringList{QStringLiteral("快"), QStringLiteral("差")};
    // T sits inside an IF, so the drag takes the whole statement while --output names only T; both
    // ways must end in the same text.
    QTest::addRow("an output inside an IF: the whole IF")
        << QStringLiteral("A:=C-O;\nB:=H-L;\nIF A>0 THEN T:B;\nX:A;")
        << QStringList{QStringLiteral("IF A>0 THEN T:B;"), QStringLiteral("X:A;")}
        << QStringList{QStringLiteral("T"), QStringLiteral("X")};
    // One drag brings both outputs, since the block is a single statement; the command line needs
    // two --output names for it.
    QTest::addRow("two outputs of one block")
        << QStringLiteral("A:=1;\nIF A>0 THEN BEGIN\n U:A;\n V:A+1;\nEND;\nW:2;")
        << QStringList{QStringLiteral("IF A>0 THEN BEGIN\n U:A;\n V:A+1;\nEND;")}
        << QStringList{QStringLiteral("V"), QStringLiteral("U")};
}

void CliAgreementTest::sameChoiceSameResult() {
    QFETCH(QString, formula);
    QFETCH(QStringList, dragged);
    QFETCH(QStringList, names);

    Form1 form;
    // Answers yes to whatever a drop asks, so the run does not wait for a user.
    form.SetDropConfirmation([] { return true; });
    form.show();
    FormulaEditor* editor = Editor(form);
    editor->SetText(formula);
    for (const QString& statement : dragged) {
        QVERIFY2(SelectInEditor(editor, statement), qPrintable(statement));
        QVERIFY(DropSelectionOnTarget(form));
    }
    // Both texts must be read before the click: Extract writes its result into the same editor,
    // and these are the texts it is about to take.
    const QString source = editor->Text();
    const QString target = Target(form)->text();
    QTest::mouseClick(Child<QPushButton>(form, "Command1"), Qt::LeftButton);
    const QString windowResult = editor->Text();

    std::vector<std::string> args;
    nlohmann::json outputs = nlohmann::json::array();
    for (const QString& name : names) {
        args.insert(args.end(), {"--output", name.toStdString()});
        outputs.push_back(name.toStdString());
    }
    // The command line gets the full formula, while source above has lost the statements that the
    // drops moved to the target.
    const std::string formulaUtf8 = formula.toStdString();
    const CliRun single = RunCli(args, formulaUtf8);
    QCOMPARE(single.status, 0);
    QCOMPARE(QString::fromStdString(single.out), windowResult);

    // The reasons: the window's, for the texts its Extract took, against
    // the batch answer for the same source and names.
    const nlohmann::json line{{"source", formulaUtf8}, {"output", outputs}};
    const CliRun batch = RunCli({"--batch", "--explain"}, line.dump() + "\n");
    QCOMPARE(batch.status, 0);
    quillon::Explanation explanation = quillon::ExplainExtraction(FromQString(source), FromQString(target));
    QCOMPARE(ToQString(explanation.result), windowResult);
    // The batch run was given LF breaks, so the result is brought to LF before it goes into the
    // JSON; otherwise the strings below could differ in their breaks alone.
    explanation.result = quillon::WithLineBreaks(explanation.result, quillon::LineBreak::Lf);
    const std::optional<std::string> windowJson = quillon::cli::ExplanationJson(explanation);
    QVERIFY(windowJson);
    QCOMPARE(QString::fromStdString(batch.out), QString::fromStdString(*windowJson + "\n"));

    // And what the window says of it under the editor.
    const nlohmann::json answer = nlohmann::json::parse(batch.out);
    // Label2 shows two counts, kept and dropped, and they must equal the lengths of the two arrays
    // in the batch answer.
    QCOMPARE(Label2Text(form), QStringLiteral("保留%1 删去%2").arg(answer["lines"].size()).arg(answer["dropped"].size()));
}

QTEST_MAIN(CliAgreementTest)
#include "cli_agreement_test.moc"
