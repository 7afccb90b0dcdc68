// The desktop program: one main window per user session.

#include "desktop/single_instance.h"
#include "ui/form1.h"
#include "ui/platform_choice.h"

#include <QApplication>
#include <QByteArray>

#include <cstdio>
#include <span>

// Starts the desktop program: it settles the platform plugin, claims the single instance or hands
// over to a running one, and only then builds the window and enters the event loop. The
// environment has to be set before QApplication is constructed, because the plugin is loaded
// there.
int main(int argc, char** argv) {
#ifndef Q_OS_WIN
    // Windows has one platform plugin; Wine hands the X11 variables on.
    const std::span<const char* const> arguments(argv, static_cast<std::size_t>(argc));
    if (quillon::ui::ShouldUseXcb(qgetenv("WAYLAND_DISPLAY").toStdString(),
                                  qgetenv("DISPLAY").toStdString(),
                                  qgetenv("QT_QPA_PLATFORM").toStdString(), arguments)) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
#endif

    QApplication::setApplicationName(QStringLiteral("Quillon"));
    QApplication::setDesktopFileName(QStringLiteral("quillon"));
    QApplication app(argc, argv);

    quillon::desktop::SingleInstance instance;
    const quillon::desktop::StartOutcome start = quillon::desktop::ClaimOrHandOver(instance);
    if (!start.message.isEmpty()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(start.message));
    }
    // Leaves before any window exists, with the status the claim chose.
    if (!start.runsWindow) {
        return start.exitStatus;
    }

    quillon::ui::Form1 form;
    // Connected before the event loop starts, so activation requests delivered by the loop reach
    // the form.
    QObject::connect(&instance, &quillon::desktop::SingleInstance::activationRequested, &form,
                     &quillon::ui::Form1::Activate);
    form.show();
    return app.exec();
}
