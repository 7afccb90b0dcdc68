#include "desktop/tray_icon.h"

namespace quillon::desktop {

TrayIcon::TrayIcon(QObject* parent) : QObject(parent) {}

void TrayIcon::AddTrayIcon(QWidget* window, const QIcon& hiddenImage) {
    window_ = window;
    hiddenImage_ = hiddenImage;
}

void TrayIcon::SetTrayIcon(const QIcon&) {}

void TrayIcon::RemoveTrayIcon() {}

bool TrayIcon::MinimiseToTray() { return false; }

void TrayIcon::Activate() {
    if (window_) {
        window_->showNormal();
        window_->activateWindow();
        window_->raise();
    }
    trayHidden_ = false;
}

void TrayIcon::TrayFormProc(QSystemTrayIcon::ActivationReason) {}

}  // namespace quillon::desktop
