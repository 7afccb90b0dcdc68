// What Extract leaves on the Windows clipboard, read with the Windows API
// rather than through Qt, which turns line breaks back on the way in: the
// result with CR LF, the platform's convention. Needs the Windows platform
// (window_test.sh runs it on Wine's).

#include "tests/ui/main_window/window_driver.h"

#include <QPushButton>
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
};

QTEST_MAIN(ClipboardTest)
#include "clipboard_test.moc"
