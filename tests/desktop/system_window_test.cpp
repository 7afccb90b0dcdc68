// The requests that go to the system's windows on Windows (stay on top,
// show a window the system hid) reach none when the windows are not the
// system's: the offscreen platform numbers its windows 1, 2, 3…, and
// Windows reads such a number as the handle of whichever window holds that
// slot, in any process on the desktop. A hidden window of the test's own
// stands for those other windows.

#include "desktop/map_request.h"
#include "desktop/topmost.h"

#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <memory>

#include <windows.h>

using quillon::desktop::RestateTopmost;
using quillon::desktop::ShowIfHiddenBySystem;

class SystemWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void requestsForAnOffscreenWindowLeaveTheSystemsWindowsAlone() {
        if (QGuiApplication::platformName() != u"offscreen") {
            QSKIP("the windows of this platform are the system's");
        }
        // Message-only: without a display Wine makes no other windows.
        const HWND bystander = ::CreateWindowExW(0, L"STATIC", L"bystander", WS_POPUP, 0, 0, 10, 10,
                                                 HWND_MESSAGE, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        QVERIFY(bystander != nullptr);
        const WId slot = LOWORD(reinterpret_cast<quintptr>(bystander));

        // Offscreen windows until one has the number of the bystander's slot.
        std::unique_ptr<QWidget> window;
        WId id = 0;
        while (id < slot) {
            window = std::make_unique<QWidget>();
            id = window->winId();
        }
        QVERIFY2(id == slot, qPrintable(QStringLiteral("the offscreen windows' numbers went past %1 to %2")
                                            .arg(slot)
                                            .arg(id)));
        window->show();

        ShowIfHiddenBySystem(*window);
        RestateTopmost(*window);
        // (A message-only window's own style says it; its parent is never shown.)
        QVERIFY2((::GetWindowLongPtrW(bystander, GWL_STYLE) & WS_VISIBLE) == 0, "a window of the system's was shown");
        QVERIFY2((::GetWindowLongPtrW(bystander, GWL_EXSTYLE) & WS_EX_TOPMOST) == 0,
                 "a window of the system's was put on top");
        ::DestroyWindow(bystander);
    }
};

QTEST_MAIN(SystemWindowTest)
#include "system_window_test.moc"
