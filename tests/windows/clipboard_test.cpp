// What only the Windows platform shows, read and written with the Windows
// API rather than through Qt: what Extract leaves on the clipboard (the
// result with CR LF, the platform's convention; Qt turns line breaks back on
// the way in); text that a program put there only as ANSI text or in a
// format named for its charset, which "复 制" and Ctrl+V take; the main
// window's and the Find dialog's colours under a dark Windows colour
// scheme; and the Find dialog, which Windows hides along with its minimised
// owner, coming back with the main window. Needs the Windows platform
// (window_test.sh runs it on Wine's, with the ANSI code pages 1252 and 936).

#include "tests/ui/main_window/window_driver.h"

#include "tests/ui/palettes.h"
#include "ui/editor_colours.h"
#include "ui/find_colours.h"
#include "ui/find_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <array>
#include <cstring>
#include <optional>

#include <windows.h>

using namespace quillon::ui;
using namespace quillon::test;

namespace {

QString ClipboardAsWindowsHasIt() {
    QString text;
    if (!::OpenClipboard(nullptr)) {
        return text;
    }
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(::GlobalLock(data))) {
            text = QString::fromWCharArray(chars);
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return text;
}

// "均线:=MA(C,5);" and a second line, in code page 936 with CR LF, as a
// Chinese program hands it over; and as the editor holds it.
const QByteArray kGbkFormula = QByteArray::fromHex("bef9cfdf3a3d4d4128432c35293b0d0a423a3d323b");
const QString kFormula = QStringLiteral("均线:=MA(C,5);\nB:=2;");
constexpr LCID kChineseLocale = 0x0804;

HGLOBAL GlobalCopy(const void* bytes, std::size_t size, std::size_t terminator) {
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size + terminator);
    if (memory != nullptr) {
        std::memcpy(::GlobalLock(memory), bytes, size);
        ::GlobalUnlock(memory);
    }
    return memory;
}

// Puts `bytes` on the clipboard in the one format `format`, as a program
// that offers no other does, with the locale of ANSI text when `locale` is
// not 0. Windows itself adds the formats it makes from ANSI text.
bool OfferOnly(UINT format, const QByteArray& bytes, LCID locale) {
    // An owner window: with none, Windows refuses the data.
    HWND owner = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    bool offered = owner != nullptr && ::OpenClipboard(owner);
    if (offered) {
        ::EmptyClipboard();
        offered = ::SetClipboardData(format, GlobalCopy(bytes.constData(), bytes.size(), 2)) != nullptr;
        if (locale != 0) {
            offered = offered && ::SetClipboardData(CF_LOCALE, GlobalCopy(&locale, sizeof locale, 0)) != nullptr;
        }
        ::CloseClipboard();
    }
    if (owner != nullptr) {
        ::DestroyWindow(owner);
    }
    return offered;
}

// A dark Windows colour scheme while it lives; the colours that were there
// come back at its end, however the test ends.
class DarkColourScheme {
public:
    DarkColourScheme() {
        for (std::size_t i = 0; i < kElements.size(); ++i) {
            saved_[i] = ::GetSysColor(kElements[i]);
        }
        Set(kDark);
    }
    ~DarkColourScheme() { Set(saved_); }
    DarkColourScheme(const DarkColourScheme&) = delete;
    DarkColourScheme& operator=(const DarkColourScheme&) = delete;

private:
    static constexpr std::array<int, 6> kElements{COLOR_WINDOW,    COLOR_WINDOWTEXT, COLOR_BTNFACE,
                                                  COLOR_BTNTEXT,   COLOR_HIGHLIGHT,  COLOR_HIGHLIGHTTEXT};
    static constexpr std::array<COLORREF, 6> kDark{RGB(0x23, 0x26, 0x29), RGB(0xEF, 0xF0, 0xF1),
                                                   RGB(0x31, 0x36, 0x3B), RGB(0xEF, 0xF0, 0xF1),
                                                   RGB(0x3D, 0xAE, 0xE9), RGB(0xFC, 0xFC, 0xFC)};
    static void Set(const std::array<COLORREF, 6>& colours) {
        ::SetSysColors(static_cast<int>(kElements.size()), kElements.data(), colours.data());
    }
    std::array<COLORREF, 6> saved_{};
};

}  // namespace

class ClipboardTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void extractLeavesCrLfOnTheClipboard() {
        Form1 form;
        form.show();
        Editor(form)->SetText(QStringLiteral("A:=1;\nB:=2;\nC:=A;\n"));
        Target(form)->setText(QStringLiteral("R:C;"));
        QTest::mouseClick(Child<QPushButton>(form, "Command1"), Qt::LeftButton);
        QTRY_COMPARE(ClipboardAsWindowsHasIt(), QStringLiteral("A:=1;\r\nC:=A;\r\nR:C;"));
    }

    // What a program that knows no Unicode leaves: ANSI text alone, from
    // which Windows makes the Unicode text Qt reads, by the locale given
    // with it or else the input locale (on a Chinese Windows, 936); and
    // text in a format named for its charset, which Qt lists by that name
    // since the name is a MIME type's.
    void pastesWhatOtherProgramsOffer_data() {
        QTest::addColumn<bool>("withButton");
        QTest::addColumn<QString>("format");
        QTest::addColumn<LCID>("locale");
        QTest::addColumn<bool>("onlyOnChineseWindows");
        const QString ansi = QStringLiteral("CF_TEXT");
        const QString named = QStringLiteral("text/plain;charset=GBK");
        for (const bool withButton : {true, false}) {
            const char* how = withButton ? "复 制" : "Ctrl+V";
            QTest::addRow("%s, ANSI text in code page 936, its locale given", how)
                << withButton << ansi << kChineseLocale << false;
            QTest::addRow("%s, ANSI text on a Chinese Windows", how) << withButton << ansi << LCID(0) << true;
            QTest::addRow("%s, a format named %s", how, qPrintable(named)) << withButton << named << LCID(0) << false;
        }
    }

    void pastesWhatOtherProgramsOffer() {
        QFETCH(bool, withButton);
        QFETCH(QString, format);
        QFETCH(LCID, locale);
        QFETCH(bool, onlyOnChineseWindows);
        if (onlyOnChineseWindows && ::GetACP() != 936) {
            QSKIP("the ANSI code page is not 936 (QUILLON_WINE_LOCALE=zh_CN.UTF-8 makes it so)");
        }
        const UINT id = format == QLatin1String("CF_TEXT")
                            ? CF_TEXT
                            : ::RegisterClipboardFormatW(reinterpret_cast<const wchar_t*>(format.utf16()));
        QVERIFY(OfferOnly(id, kGbkFormula, locale));
        Form1 form;
        form.show();
        FormulaEditor* editor = Editor(form);
        editor->SetText(QStringLiteral("X:=1;"));
        if (withButton) {
            QTest::mouseClick(Child<QPushButton>(form, "Command2_2"), Qt::LeftButton);
        } else {
            editor->selectAll();
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        }
        QCOMPARE(editor->Text(), kFormula);
        // Restore puts back what was pasted.
        editor->SetText(QString());
        QTest::mouseClick(Child<QPushButton>(form, "Command2_0"), Qt::LeftButton);
        QCOMPARE(editor->Text(), kFormula);
    }

    // Under a dark colour scheme Qt gives the application a dark palette;
    // the editor and the Find dialog keep their own light looks, on which
    // their colours read, and so does the rest of the main window, whose
    // buttons and boxes this platform's style draws light whatever the
    // palette: open when the scheme changes, or opened under it.
    void coloursHoldUnderADarkColourScheme_data() {
        QTest::addColumn<bool>("openedUnderIt");
        QTest::addRow("the window open when the scheme changes") << false;
        QTest::addRow("the window opened under the scheme") << true;
    }

    void coloursHoldUnderADarkColourScheme() {
        QFETCH(bool, openedUnderIt);
        // Qt hears of the new scheme through its own windows.
        Form1 first;
        first.show();
        QVERIFY(QTest::qWaitForWindowExposed(&first));
        const DarkColourScheme dark;
        QTRY_VERIFY2(QApplication::palette().color(QPalette::Window).lightness() < 128,
                     "the application's palette did not follow the dark colour scheme");
        std::optional<Form1> later;
        if (openedUnderIt) {
            later.emplace();
            later->show();
            QVERIFY(QTest::qWaitForWindowExposed(&*later));
        }
        Form1& form = openedUnderIt ? *later : first;
        FormulaEditor* editor = Editor(form);
        editor->SetText(QStringLiteral("MA1:=MA(C,5);"));
        QCOMPARE(MostOf(*editor->viewport()), Colours().background);
        QCOMPARE(editor->palette().color(QPalette::Text), Colours().text);
        // The rest of the window: each control's text colour against what
        // the style drew under it.
        Target(form)->setText(QStringLiteral("SIG:MA1;"));
        struct Text {
            const char* control;
            QPalette::ColorRole role;
        };
        for (const Text& text : {Text{"Text1", QPalette::Text}, Text{"Command1", QPalette::ButtonText},
                                 Text{"Check1", QPalette::WindowText}, Text{"Command2_0", QPalette::ButtonText},
                                 Text{"Command2_1", QPalette::ButtonText}, Text{"Command2_2", QPalette::ButtonText},
                                 Text{"Command2_3", QPalette::ButtonText}, Text{"Label1", QPalette::WindowText}}) {
            auto* control = form.findChild<QWidget*>(QString::fromLatin1(text.control));
            QVERIFY2(control, text.control);
            const double contrast = ContrastRatio(control->palette().color(text.role), MostOf(*control));
            QVERIFY2(contrast >= kLeastContrast,
                     qPrintable(QStringLiteral("%1: %2:1").arg(QLatin1String(text.control)).arg(contrast, 0, 'f', 2)));
        }

        QTest::mouseClick(Child<QPushButton>(form, "Command2_1"), Qt::LeftButton);
        QWidget* dialog = OpenFindDialog(&form);
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        const DialogColours& colours = FindDialogColours();
        auto* check1 = dialog->findChild<QCheckBox*>(QStringLiteral("Check1"));
        auto* label1 = dialog->findChild<QLabel*>(QStringLiteral("Label1"));
        dialog->findChild<QPushButton*>(QStringLiteral("Command3"))->click();
        QCOMPARE(label1->palette().color(QPalette::WindowText), LabelColourValue(LabelColour::Black));
        for (QWidget* control : {static_cast<QWidget*>(check1), static_cast<QWidget*>(label1)}) {
            QCOMPARE(MostOf(*control), colours.background);
        }
        QCOMPARE(check1->palette().color(QPalette::WindowText), WholeWordColour(true));
    }

    // Minimised into the tray with the dialog open, then brought back by a
    // second start (the activation) or by "查找与替换" again: the dialog is on
    // the screen again, not only in Qt's belief.
    void findDialogComesBackAfterAMinimise_data() {
        QTest::addColumn<bool>("byFindButton");
        QTest::addRow("second start") << false;
        QTest::addRow("查找与替换 again") << true;
    }

    void findDialogComesBackAfterAMinimise() {
        QFETCH(bool, byFindButton);
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(Child<QPushButton>(form, "Command2_1"), Qt::LeftButton);
        QWidget* dialog = OpenFindDialog(&form);
        QVERIFY(dialog);
        const auto handle = reinterpret_cast<HWND>(dialog->windowHandle()->winId());
        QTRY_VERIFY(::IsWindowVisible(handle));

        ::ShowWindow(reinterpret_cast<HWND>(form.winId()), SW_MINIMIZE);
        QTRY_VERIFY(!form.isVisible());
        // Windows hides the owned dialog with its owner and tells Qt
        // nothing; Wine leaves that to the X window manager, so it is done
        // here the way Windows does it.
        ::ShowWindow(handle, SW_HIDE);
        QVERIFY(dialog->isVisible());
        form.Activate();
        QTRY_VERIFY(form.isVisible());
        if (byFindButton) {
            QTest::mouseClick(Child<QPushButton>(form, "Command2_1"), Qt::LeftButton);
        }
        QTRY_VERIFY(::IsWindowVisible(handle));
    }
};

QTEST_MAIN(ClipboardTest)
#include "clipboard_test.moc"
