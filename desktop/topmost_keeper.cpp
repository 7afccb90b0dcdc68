/*
 * Waits in two steps: a Show event on the widget arms the request, and the first Expose that finds
 * the native window exposed sends it, if still wanted.
 */
#include "desktop/topmost.h"

#include <QEvent>
#include <QWindow>

namespace quillon::desktop {

TopmostKeeper::TopmostKeeper(QWidget& window, std::function<bool()> wanted)
    : QObject(&window), window_(window), wanted_(std::move(wanted)) {
    window_.installEventFilter(this);
}

bool TopmostKeeper::eventFilter(QObject* watched, QEvent* event) {
    QWindow* native = window_.windowHandle();
    if (watched == &window_ && event->type() == QEvent::Show) {
        // The native window exists from the first showing on.
        pending_ = true;
        // Repeated at each showing: Qt does not install the same filter twice, and a native window
        // created anew gets it too.
        if (native != nullptr) {
            native->installEventFilter(this);
        }
    } else if (watched == native && native != nullptr && event->type() == QEvent::Expose && pending_ &&
               native->isExposed()) {
        pending_ = false;
        if (wanted_()) {
            request_(window_);
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace quillon::desktop
