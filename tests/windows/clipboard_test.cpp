// What only the Windows platform shows, read with the Windows API rather
// than through Qt: what Extract leaves on the clipboard (the result with
// CR LF, the platform's convention; Qt turns line breaks back on the way
// in), and the Find dialog, which Windows hides along with its minimised
// owner, coming back with the main window. Needs the Windows platform
// (window_test.sh runs it on Wine's).

#include "tests/ui/main_window/window_driver.h"

#include "ui/find_dialog.h"

#include <QPushButton>
#include <QWindow>
#include <QTest>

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
