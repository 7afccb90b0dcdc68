#include "desktop/map_request.h"

#include <QEvent>

namespace quillon::desktop {

MapKeeper::MapKeeper(QWidget& window) : QObject(&window), window_(window) {
    timer_.setInterval(kIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &MapKeeper::Look);
    window_.installEventFilter(this);
}

bool MapKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_) {
        if (event->type() == QEvent::Show) {
            // The showing maps the window after this event; the first look
            // comes one interval later.
            checksLeft_ = kChecks;
            timer_.start();
        } else if (event->type() == QEvent::Hide) {
            timer_.stop();
        }
    }
    return QObject::eventFilter(watched, event);
}

void MapKeeper::Look() {
    if (!window_.isVisible() || check_(window_) || --checksLeft_ <= 0) {
        timer_.stop();
    }
}

}  // namespace quillon::desktop
