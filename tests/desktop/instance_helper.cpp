// A stand-in for the tool's main(): claims the single instance, or as a
// second start sends the activation command and ends. As the running
// instance it shows a plain window with a tray icon and answers lines on
// standard input:
//   state     prints "state hidden=H visible=V minimised=M"
//   minimise  minimises the window, then state
// A minimise, by command or by the window manager, hides the window into the
// tray the way the main window does.
//   toggle    a left click on the tray icon, then state
//   quit      ends
// Each activation prints "activated hidden=H visible=V minimised=M".
// Options: --real-tray asks the desktop whether it has a tray (otherwise one
// is assumed, as on the offscreen platform there is none).

#include "desktop/single_instance.h"
#include "desktop/tray_icon.h"
#include "tests/desktop/tray_test_support.h"

#include <QApplication>
#include <QEvent>
#include <QPixmap>
#include <QTimer>
#include <QWidget>


#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <thread>

using quillon::desktop::SingleInstance;
using quillon::desktop::TrayIcon;
using quillon::desktop::test::FilledIcon;
using quillon::desktop::test::MinimiseIntoTray;

namespace {

void PrintState(const char* prefix, const QWidget& window, const TrayIcon& tray) {
    std::printf("%s hidden=%d visible=%d minimised=%d\n", prefix, tray.TrayHidden() ? 1 : 0,
                window.isVisible() ? 1 : 0, window.isMinimized() ? 1 : 0);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool realTray = app.arguments().contains(QStringLiteral("--real-tray"));

    SingleInstance instance;
    const quillon::desktop::StartOutcome start = quillon::desktop::ClaimOrHandOver(instance);
    if (!start.message.isEmpty()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(start.message));
    }
    if (!start.runsWindow) {
        std::printf("second %s\n", start.exitStatus == 0 ? "sent" : "unreached");
        return start.exitStatus;
    }

    QWidget window;
    window.setWindowTitle(QStringLiteral(" Quillon"));
    window.setWindowIcon(FilledIcon(Qt::darkGreen));
    window.resize(400, 300);
    TrayIcon tray(realTray ? std::function<bool()>(&QSystemTrayIcon::isSystemTrayAvailable)
                           : std::function<bool()>([] { return true; }));
    QObject::connect(&instance, &SingleInstance::activationRequested, &tray, &TrayIcon::Activate);
    QObject::connect(&instance, &SingleInstance::activationRequested, &window,
                     [&] { PrintState("activated", window, tray); });
    MinimiseIntoTray minimiseToTray(tray);
    window.installEventFilter(&minimiseToTray);
    window.show();
    tray.AddTrayIcon(&window, FilledIcon(Qt::darkRed));

    // Commands come from a reader thread, line by line: a pipe can be
    // watched by a socket notifier on POSIX systems but not on Windows.
    const auto handle = [&](const std::string& line) {
        if (line == "quit") {
            app.quit();
            return;
        }
        if (line == "minimise") {
            window.showMinimized();
        } else if (line == "toggle") {
            tray.TrayFormProc(QSystemTrayIcon::Trigger);
        }
        // Reported once the event loop has finished what the command set off.
        QTimer::singleShot(0, &window, [&] { PrintState("state", window, tray); });
    };
    // The thread ends with "quit" or the end of input, which is also the
    // only way the event loop ends, so it can be joined after it.
    std::thread reader([&app, handle] {
        std::string line;
        while (std::getline(std::cin, line)) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            QMetaObject::invokeMethod(&app, [handle, line] { handle(line); }, Qt::QueuedConnection);
            if (line == "quit") {
                return;
            }
        }
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });

    std::printf("primary ready\n");
    std::fflush(stdout);
    const int status = app.exec();
    reader.join();
    tray.RemoveTrayIcon();
    return status;
}
