// The main window fed what nobody means to paste: a clipboard far past the
// editor's limit, one exactly at it, NUL characters and lone surrogates,
// lone CR and LF line breaks, a full editor of semicolons, and a clipboard
// that holds a picture and no text. Nothing crashes, nothing is cut short
// or lost, and the result reaches the editor and the clipboard as the
// engine gave it.

#include "engine/extractor.h"
#include "ui/captions.h"
#include "ui/editor_limit.h"
#include "ui/line_breaks.h"
#include "window_driver.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QTest>

#include <memory>

using namespace quillon;
using namespace quillon::ui;
using namespace quillon::test;

namespace {

// The editor text that a refused or empty paste has to leave exactly as it is.
const QString kFormula = QStringLiteral("MA5:=MA(CLOSE,5);\nDIFF:=MA5-1;");

// `unit` repeated until the text is `length` characters long (the last copy
// cut short).
QString Filled(const QString& unit, qsizetype length) {
    QString text;
    text.reserve(length);
    while (text.size() < length) {
        // left() gives the whole unit while there is room and only its beginning at the end. The
        // 19 characters of "MA5:=MA(CLOSE,5);\r\n" fit 52631 times into 1000000, and the last 11
        // places take "MA5:=MA(CLO". An empty unit would never finish the loop.
        text += unit.left(length - text.size());
    }
    return text;
}

// What Extract should leave in the editor for this editor text and target.
QString EngineResult(const QString& source, const QString& target) {
    // Calls the engine directly, past the window, so a difference from the editor's text comes
    // from the way the window passes text in or out.
    return ToQString(ExtractIndicator(FromQString(source), FromQString(target)));
}

}  // namespace

// Qt Test calls init() and cleanup() around every data row, so each row gets a new form. The
// clipboard is shared by all of them and by the tests' own steps, which makes the order of
// clipboard calls matter.
class HostileInputTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void pastePastTheLimitIsRefusedWhole_data();
    void pastePastTheLimitIsRefusedWhole();
    void pasteOfExactlyTheLimitIsAccepted_data();
    void pasteOfExactlyTheLimitIsAccepted();
    void nulsAndLoneSurrogatesGoThroughExtract_data();
    void nulsAndLoneSurrogatesGoThroughExtract();
    void loneLineBreaksInPastedTextAreLines();
    void fullEditorOfSemicolonsExtracts();
    void clipboardWithoutTextLeavesTheEditorAlone_data();
    void clipboardWithoutTextLeavesTheEditorAlone();

private:
    FormulaEditor* Text2() const { return Editor(*form_); }
    TargetBox* Text1() const { return Target(*form_); }
    void Click(const char* button) const {
        QTest::mouseClick(Child<QPushButton>(*form_, button), Qt::LeftButton);
    }
    // Pastes the clipboard with the paste button or with Ctrl+V.
    void Paste(bool withButton) const {
        // Both routes must treat the clipboard alike, which is why the paste tests run their rows
        // through this switch.
        if (withButton) {
            Click("Command2_2");
        } else {
            QTest::keyClick(Text2(), Qt::Key_V, Qt::ControlModifier);
        }
    }
    // Makes `text` the restore text, as a paste does.
    void PasteAsRestoreText(const QString& text) const {
        // Overwrites the clipboard, so a test calls this before it puts its own content there.
        QGuiApplication::clipboard()->setText(text);
        Click("Command2_2");
    }
    QString RestoreText() const {
        // Reads the restore text by having the button put it into the editor. That replaces what
        // the editor held, so checks of the editor's text come first.
        Click("Command2_0");
        return Text2()->Text();
    }

    std::unique_ptr<Form1> form_;
};

void HostileInputTest::init() {
    // The clipboard outlives the form, so text from the previous row would otherwise still be
    // there.
    QGuiApplication::clipboard()->clear();
    form_ = std::make_unique<Form1>();
    // The callback answers yes at once, so no test has to wait for somebody to reply.
    form_->SetDropConfirmation([] { return true; });
    form_->show();
    form_->activateWindow();
    // Activation arrives through the event loop, after activateWindow() has returned. If it fails
    // here, Qt Test skips the test function for this row.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void HostileInputTest::cleanup() { form_.reset(); }

void HostileInputTest::pastePastTheLimitIsRefusedWhole_data() {
    QTest::addColumn<bool>("withButton");
    QTest::addColumn<QString>("clipboard");
    // The cut at a million characters falls inside a statement, so the last line is incomplete.
    const QString formulaLines = Filled(QStringLiteral("MA5:=MA(CLOSE,5);\r\n"), 1000000);
    QTest::addRow("paste button, a million characters") << true << formulaLines;
    QTest::addRow("Ctrl+V, a million characters") << false << formulaLines;
    // The string carries its length, so a million NULs are a million characters and not an empty
    // text.
    QTest::addRow("paste button, a million NULs") << true << QString(1000000, QChar(u'\0'));
    QTest::addRow("Ctrl+V, a million line breaks") << false << QString(1000000, QChar(u'\n'));
}

void HostileInputTest::pastePastTheLimitIsRefusedWhole() {
    QFETCH(bool, withButton);
    QFETCH(QString, clipboard);
    // The order matters: the paste sets the restore text, then SetText changes the editor without
    // changing it. With two different texts the checks below can tell the editor from the restore
    // text.
    PasteAsRestoreText(QStringLiteral("R:=1;"));
    Text2()->SetText(kFormula);
    // With the cursor at the end and nothing selected, any part of the paste that got in would be
    // added to the formula and show in the comparison.
    Text2()->moveCursor(QTextCursor::End);

    QGuiApplication::clipboard()->setText(clipboard);
    Paste(withButton);
    QCOMPARE(Text2()->Text(), kFormula);
    QCOMPARE(Label2Text(*form_), ToQString(kLimitMessage));
    QCOMPARE(Label2Detail(*form_), ToQString(kLimitDetail));
    // A refused paste must not become the restore text either. This check is last because it
    // replaces the editor's text.
    QCOMPARE(RestoreText(), QStringLiteral("R:=1;"));
}

void HostileInputTest::pasteOfExactlyTheLimitIsAccepted_data() {
    QTest::addColumn<bool>("withButton");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("editor");
    const QString plain = Filled(QStringLiteral("A:=A+1;"), kEditorMaxLength);
    // Each CR LF is one character of the editor.
    QString crLf = Filled(QStringLiteral("A:=1;\n"), kEditorMaxLength);
    // Taken before the replacement, this copy keeps the single \n of the editor. Each line has 6
    // characters here and 7 on the clipboard, so the clipboard text is longer than
    // kEditorMaxLength and still has to be accepted: the limit applies to the text after its line
    // breaks are converted.
    const QString editorLines = crLf;
    crLf.replace(u'\n', QStringLiteral("\r\n"));
    QTest::addRow("paste button") << true << plain << plain;
    QTest::addRow("Ctrl+V") << false << plain << plain;
    QTest::addRow("paste button, CR LF lines") << true << crLf << editorLines;
    QTest::addRow("Ctrl+V, CR LF lines") << false << crLf << editorLines;
}

void HostileInputTest::pasteOfExactlyTheLimitIsAccepted() {
    QFETCH(bool, withButton);
    QFETCH(QString, clipboard);
    QFETCH(QString, editor);
    QGuiApplication::clipboard()->setText(clipboard);
    Paste(withButton);
    // The form is new and its editor empty, so the pasted text alone makes up the full length.
    QCOMPARE(Text2()->Length(), kEditorMaxLength);
    QCOMPARE(Text2()->Text(), editor);
    QVERIFY(!ShowsLimitMessage(*form_));

    // Puts other text into the editor, so that the pasted text can only come back through the
    // restore button.
    Text2()->SetText(QStringLiteral("edited"));
    QCOMPARE(RestoreText(), editor);
}

void HostileInputTest::nulsAndLoneSurrogatesGoThroughExtract_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("expected");
    const QChar nul(u'\0');
    const QChar high(u'\xD800');
    const QChar low(u'\xDC00');
    // The statement made only of two NULs disappears. B is still found through a target that has a
    // NUL right after the name, and A through B's line, and the NULs in the kept statements
    // survive.
    QTest::addRow("NULs") << QStringLiteral("A:=1;") + nul + nul + QStringLiteral(";\nB:=A") + nul + u';'
                          << QStringLiteral("R:B") + nul + u';'
                          << QStringLiteral("A:=1;\nB:=A") + nul + QStringLiteral(";\nR:B") + nul + u';';
    // Low followed by high is not a valid pair, so both halves stay alone. Each must come out as
    // it went in, without a replacement character.
    QTest::addRow("lone surrogates") << QStringLiteral("A:=1") + high + QStringLiteral(";\nB:=A") + low + high + u';'
                                     << QStringLiteral("R:B") + low + u';'
                                     << QStringLiteral("A:=1") + high + QStringLiteral(";\nB:=A") + low + high +
                                            QStringLiteral(";\nR:B") + low + u';';
    // The unit has 6 characters: a NUL, a valid pair, a lone low, a lone high and a semicolon.
    // R:1; refers to no name, so nothing of the source is kept.
    QTest::addRow("a full editor of NULs and surrogates")
        << Filled(QString(nul) + high + low + low + high + u';', kEditorMaxLength) << QStringLiteral("R:1;")
        << QStringLiteral("R:1;");
}

void HostileInputTest::nulsAndLoneSurrogatesGoThroughExtract() {
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, expected);
    QGuiApplication::clipboard()->setText(source);
    Click("Command2_2");
    // The source has only \n breaks, so the paste must leave it unchanged. Checking this and the
    // target box first separates a loss on the way in from one during Extract.
    QCOMPARE(Text2()->Text(), source);
    Text1()->setText(target);
    QCOMPARE(Text1()->text(), target);

    Click("Command1");
    // The first comparison ties the window to the engine, the second ties both to a written
    // result, so a change in the engine's own answer is noticed too.
    QCOMPARE(Text2()->Text(), EngineResult(source, target));
    QCOMPARE(Text2()->Text(), expected);
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    // Extract also empties the target box.
    QCOMPARE(Text1()->text(), QString());
}

void HostileInputTest::loneLineBreaksInPastedTextAreLines() {
    // Every break reaches the engine as CR LF, so each line's statement
    // starts a line and is found.
    QGuiApplication::clipboard()->setText(QStringLiteral("A:=1;\rB:=A;\nC:=B;\n\rD:=C;"));
    Click("Command2_2");
    // The \n\r is two breaks, not one pair like CR LF, so an empty line appears before D.
    QCOMPARE(Text2()->Text(), QStringLiteral("A:=1;\nB:=A;\nC:=B;\n\nD:=C;"));
    Text1()->setText(QStringLiteral("R:D;"));
    Click("Command1");
    // R needs D, D needs C, C needs B and B needs A, so all four definitions stay and only the
    // empty line goes. One definition not found would cut the chain and drop those behind it.
    const QString reduced = QStringLiteral("A:=1;\nB:=A;\nC:=B;\nD:=C;\nR:D;");
    QCOMPARE(Text2()->Text(), reduced);
    QCOMPARE(Text2()->document()->blockCount(), 5);
    QCOMPARE(QGuiApplication::clipboard()->text(), reduced);
}

void HostileInputTest::fullEditorOfSemicolonsExtracts() {
    QGuiApplication::clipboard()->setText(QString(kEditorMaxLength, QChar(u';')));
    Click("Command2_2");
    // Shows that the whole paste was accepted, so Extract really works on a full editor. All of
    // its statements are empty, which leaves the target alone as the result.
    QCOMPARE(Text2()->Length(), kEditorMaxLength);
    Text1()->setText(QStringLiteral("R:1;"));
    Click("Command1");
    QCOMPARE(Text2()->Text(), QStringLiteral("R:1;"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("R:1;"));
}

void HostileInputTest::clipboardWithoutTextLeavesTheEditorAlone_data() {
    QTest::addColumn<bool>("withButton");
    QTest::addRow("paste button") << true;
    QTest::addRow("Ctrl+V") << false;
}

void HostileInputTest::clipboardWithoutTextLeavesTheEditorAlone() {
    QFETCH(bool, withButton);
    PasteAsRestoreText(QStringLiteral("R:=1;"));
    Text2()->SetText(kFormula);
    // A new QImage has undefined pixels, so it is filled before use.
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QGuiApplication::clipboard()->setImage(picture);
    // Setting the image replaces the text that PasteAsRestoreText left on the clipboard. Were any
    // text still offered, the paste below would test something else.
    QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasText());

    Paste(withButton);
    QCOMPARE(Text2()->Text(), kFormula);
    QCOMPARE(RestoreText(), QStringLiteral("R:=1;"));
    // The picture is still there after both the paste and the restore, so neither of them wrote to
    // the clipboard.
    QVERIFY(!QGuiApplication::clipboard()->image().isNull());
}

QTEST_MAIN(HostileInputTest)
#include "hostile_input_test.moc"
