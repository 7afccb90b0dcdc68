#pragma once
// What the tray tests and the helper process share: plain icons and the main
// window's resize step, minimising into the tray while the tool is shown.

#include "desktop/tray_icon.h"

#include <QEvent>
#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QWidget>

namespace quillon::desktop::test {

inline QIcon FilledIcon(Qt::GlobalColor color) {
    QPixmap pixmap(32, 32);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// Installed on a window: a change into the minimised state while shown goes
// into the tray, as Form1 does on resize.
class MinimiseIntoTray : public QObject {
public:
    explicit MinimiseIntoTray(TrayIcon& tray) : tray_(tray) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowStateChange && static_cast<QWidget*>(watched)->isMinimized() &&
            !tray_.TrayHidden()) {
            tray_.MinimiseToTray();
        }
        return false;
    }

private:
    TrayIcon& tray_;
};

}  // namespace quillon::desktop::test
