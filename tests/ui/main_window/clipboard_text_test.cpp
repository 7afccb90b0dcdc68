// Text from the clipboard or a drop: Qt's plain text first, else text in a
// named charset through the project's codecs; nothing the window cannot
// use, and the window says so instead of pasting.

#include "ui/captions.h"
#include "ui/clipboard_text.h"
#include "window_driver.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <memory>
#include <optional>

using namespace quillon::ui;
using namespace quillon::test;

// QTest stores column values in QVariant and addColumn accepts only types known to the meta-object
// system, so the optional has to be declared before usableText_data uses it.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// "均线:=MA(C,5);" in code page 936.
const QByteArray kGbkFormula = QByteArray::fromHex("bef9cfdf3a3d4d4128432c35293b");
const QString kFormula = QStringLiteral("均线:=MA(C,5);");

// An empty format leaves the object with no data at all, which differs from a format offered with
// empty bytes; the rows "nothing" and "empty text" use one each. The caller owns the result.
std::unique_ptr<QMimeData> Offered(const QString& format, const QByteArray& bytes) {
    auto data = std::make_unique<QMimeData>();
    if (!format.isEmpty()) {
        data->setData(format, bytes);
    }
    return data;
}

}  // namespace

class ClipboardTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void usableText_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<std::optional<QString>>("text");
        // An empty optional in a row means the offer must be refused. It is not the same as an
        // optional that holds an empty string.
        const auto none = std::optional<QString>();
        QTest::addRow("plain text, breaks as the editor has them")
            << QStringLiteral("text/plain") << QByteArray("A:=1;\r\nB:=2;") << std::optional(QStringLiteral("A:=1;\nB:=2;"));
        QTest::addRow("GBK only") << QStringLiteral("text/plain;charset=GBK") << kGbkFormula << std::optional(kFormula);
        QTest::addRow("gb2312, a part of GBK")
            << QStringLiteral("text/plain; charset=gb2312") << kGbkFormula << std::optional(kFormula);
        // The bytes end in a zero byte, as C strings do; the expected text has no such character,
        // so the NUL must be gone after decoding.
        QTest::addRow("GBK with the C string's NUL")
            << QStringLiteral("text/plain;charset=GBK") << kGbkFormula + '\0' << std::optional(kFormula);
        QTest::addRow("GBK line breaks") << QStringLiteral("text/plain;charset=cp936")
                                         << QByteArray("A:=1;\r\nB:=2;") << std::optional(QStringLiteral("A:=1;\nB:=2;"));
        QTest::addRow("UTF-16LE without a mark")
            << QStringLiteral("text/plain;charset=utf-16le") << QByteArray::fromHex("4757bf7e") << std::optional(QStringLiteral("均线"));
        // 0x81 opens a two-byte character in GBK and no second byte follows, so the whole offer is
        // refused; the readable A before it is not kept.
        QTest::addRow("not GBK at all") << QStringLiteral("text/plain;charset=GBK") << QByteArray("A\x81") << none;
        QTest::addRow("a charset the codecs do not know")
            << QStringLiteral("text/plain;charset=Shift_JIS") << QByteArray("A:=1;") << none;
        QTest::addRow("a picture") << QStringLiteral("image/png") << QByteArray("\x89PNG") << none;
        QTest::addRow("nothing") << QString() << QByteArray() << none;
        QTest::addRow("empty text") << QStringLiteral("text/plain") << QByteArray() << none;
    }

    void usableText() {
        QFETCH(QString, format);
        QFETCH(QByteArray, bytes);
        QTEST(UsableText(Offered(format, bytes).get()), "text");
    }

    void plainTextGoesBeforeTheCharsets() {
        auto data = Offered(QStringLiteral("text/plain;charset=GBK"), kGbkFormula);
        // setText adds text/plain beside the GBK entry, so both are on offer at once and only the
        // order of preference decides.
        data->setText(QStringLiteral("X:=1;"));
        QCOMPARE(UsableText(data.get()), std::optional(QStringLiteral("X:=1;")));
    }

    // The paste button and Ctrl+V take a GBK-only clipboard; a clipboard the
    // window cannot use leaves the editor and the restore text alone and
    // says so in Label2.
    void windowPastesGbkAndSaysWhenItCannot_data() {
        QTest::addColumn<bool>("withButton");
        QTest::addRow("复 制") << true;
        QTest::addRow("Ctrl+V") << false;
    }

    void windowPastesGbkAndSaysWhenItCannot() {
        QFETCH(bool, withButton);
        Form1 form;
        form.show();
        FormulaEditor* editor = Editor(form);
        const auto paste = [&] {
            // One lambda covers both ways of pasting, so the same steps and checks run for the
            // button and for the key.
            if (withButton) {
                QTest::mouseClick(Child<QPushButton>(form, "Command2_2"), Qt::LeftButton);
            } else {
                editor->setFocus();
                QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
            }
        };
        // The clipboard takes ownership of the object it is given, hence release(); a unique_ptr
        // that kept it would delete it a second time.
        QGuiApplication::clipboard()->setMimeData(Offered(QStringLiteral("text/plain;charset=GBK"), kGbkFormula).release());
        paste();
        QCOMPARE(editor->Text(), kFormula);

        QGuiApplication::clipboard()->setMimeData(Offered(QStringLiteral("image/png"), "\x89PNG").release());
        paste();
        QCOMPARE(editor->Text(), kFormula);
        QCOMPARE(Label2Text(form), ToQString(kNoClipboardText));
        QVERIFY(!Label2Detail(form).isEmpty());
        // The restore text is still the pasted formula.
        editor->SetText(QStringLiteral("edited"));
        // The editor holds other text by now, so kFormula can only come back from the restore
        // text; had the picture been taken as a paste, something else would appear.
        QTest::mouseClick(Child<QPushButton>(form, "Command2_0"), Qt::LeftButton);
        QCOMPARE(editor->Text(), kFormula);
    }
};

QTEST_MAIN(ClipboardTextTest)
#include "clipboard_text_test.moc"
