#include "desktop/tray_icon.h"

#include "desktop/map_request.h"
#include "desktop/tool_windows.h"
#include "engine/text_utils.h"

#include <QMenu>
#include <QTimer>
#include <QWindow>

#include <algorithm>

#include <string_view>

namespace quillon::desktop {
namespace {

// Brings a window back in normal state. Qt's X11 platform maps a minimised
// window the moment its state changes, before it has told the window
// manager, with the size hints, that the window has a place of its own: a
// window manager that takes the window in right then places it afresh. So
// there the window is shown first, with its hints, and the state follows.
// Windows would show a window that is still minimised as a minimised one.
void ShowNormal(QWidget& window) {
#ifndef Q_OS_WIN
    if (window.isMinimized() && !window.isVisible()) {
        window.setVisible(true);
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
        return;
    }
#endif
    window.showNormal();
}

}  // namespace

TrayIcon::TrayIcon(QObject* parent) : TrayIcon(&QSystemTrayIcon::isSystemTrayAvailable, parent) {}

TrayIcon::TrayIcon(std::function<bool()> trayAvailable, QObject* parent)
    : QObject(parent), trayAvailable_(std::move(trayAvailable)) {}

TrayIcon::~TrayIcon() = default;

QString TrayIcon::TrayTip(const QString& caption) {
    const std::u16string_view trimmed =
        TrimSpaces(std::u16string_view(reinterpret_cast<const char16_t*>(caption.utf16()),
                                       static_cast<std::size_t>(caption.size())));
    return QString::fromUtf16(trimmed.data(), static_cast<qsizetype>(trimmed.size()));
}

void TrayIcon::AddTrayIcon(QWidget* window, const QIcon& hiddenImage) {
    window_ = window;
    hiddenImage_ = hiddenImage;
    if (!menu_) {
        menu_ = std::make_unique<QMenu>();
        connect(menu_->addAction(QString::fromUtf16(kToggleCaption)), &QAction::triggered, this,
                &TrayIcon::ToggleWindows);
        connect(menu_->addAction(QString::fromUtf16(kQuitCaption)), &QAction::triggered, this,
                &TrayIcon::Quit);
    }
    icon_ = std::make_unique<QSystemTrayIcon>();
    icon_->setToolTip(window ? TrayTip(window->windowTitle()) : QString());
    icon_->setContextMenu(menu_.get());
    connect(icon_.get(), &QSystemTrayIcon::activated, this, &TrayIcon::TrayFormProc);
    SetTrayIcon(ShownImage());
    icon_->show();
}

void TrayIcon::SetTrayIcon(const QIcon& image) {
    if (image.isNull()) {
        return;
    }
    currentImage_ = image;
    if (icon_) {
        icon_->setIcon(image);
    }
}

void TrayIcon::RemoveTrayIcon() { icon_.reset(); }

bool TrayIcon::MinimiseToTray() {
    if (trayHidden_ || !window_ || !icon_ || !trayAvailable_()) {
        return false;
    }
    RememberHidden(window_);
    window_->hide();
    SetTrayIcon(hiddenImage_);
    trayHidden_ = true;
    // Called from the window's state change, showMinimized() shows the
    // window again once the change is handled; hide it once more then.
    QTimer::singleShot(0, this, [this] {
        if (trayHidden_ && window_ && WasHidden(window_)) {
            window_->hide();
        }
    });
    return true;
}

void TrayIcon::Activate() {
    if (window_) {
        ShowInPlace(window_);
        RestoreMinimisedWindows();
        window_->raise();
        window_->activateWindow();
        Forget(window_);
    }
    SetTrayIcon(ShownImage());
    trayHidden_ = false;
}

void TrayIcon::TrayFormProc(QSystemTrayIcon::ActivationReason reason) {
    if (!icon_) {
        return;
    }
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
        ToggleWindows();
    }
}

void TrayIcon::ToggleWindows() {
    if (trayHidden_) {
        ShowWindows();
        SetTrayIcon(ShownImage());
    } else {
        HideWindows();
        SetTrayIcon(hiddenImage_);
    }
    trayHidden_ = !trayHidden_;
}

void TrayIcon::Quit() {
    if (window_) {
        window_->close();
    }
    quit_();
}

void TrayIcon::HideWindows() {
    for (QWidget* window : ToolWindows()) {
        // Hiding a modal box would end it as if the user had refused it.
        if (window->isVisible() && window->windowModality() == Qt::NonModal) {
            RememberHidden(window);
            window->hide();
        }
    }
}

void TrayIcon::ShowWindows() {
    if (window_) {
        ShowInPlace(window_);
    }
    for (const HiddenWindow& hidden : std::as_const(hiddenWindows_)) {
        if (hidden.window && hidden.window != window_) {
            ShowInPlace(hidden.window);
        }
    }
    hiddenWindows_.clear();
    RestoreMinimisedWindows();
    if (window_) {
        window_->raise();
        window_->activateWindow();
    }
}

// Window managers minimise a dialog together with the window that owns it,
// and Windows hides it; when the main window comes back, so do they.
void TrayIcon::RestoreMinimisedWindows() {
    for (QWidget* window : ToolWindows()) {
        if (window == window_ || !window->isVisible()) {
            continue;
        }
        if (window->isMinimized()) {
            window->showNormal();
        } else {
            ShowIfHiddenBySystem(*window);
        }
    }
}

void TrayIcon::RememberHidden(QWidget* window) {
    Forget(window);
    // A minimised window's geometry is still its normal one.
    hiddenWindows_.append({window, window->geometry()});
}

void TrayIcon::ShowInPlace(QWidget* window) {
    for (const HiddenWindow& hidden : std::as_const(hiddenWindows_)) {
        if (hidden.window == window && !window->isVisible()) {
            // The inner geometry: the frame's size is not known again
            // until the window manager has framed the window once more.
            // Set on the native window too: only a place the program set
            // goes to the window manager as the window's own (Qt marks it
            // so even when the place is unchanged), and without one the
            // window manager places the window afresh.
            window->setGeometry(hidden.geometry);
            if (QWindow* native = window->windowHandle()) {
                native->setGeometry(hidden.geometry);
                placing_.insert(native, hidden);
                native->installEventFilter(this);
            }
            break;
        }
    }
    ShowNormal(*window);
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event) {
    auto* native = qobject_cast<QWindow*>(watched);
    if (native != nullptr && event->type() == QEvent::Expose && native->isExposed()) {
        const auto found = placing_.constFind(native);
        if (found != placing_.cend()) {
            const HiddenWindow hidden = *found;
            placing_.erase(found);
            native->removeEventFilter(this);
            if (hidden.window && hidden.window->geometry() != hidden.geometry) {
                hidden.window->setGeometry(hidden.geometry);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

bool TrayIcon::WasHidden(const QWidget* window) const {
    return std::any_of(hiddenWindows_.cbegin(), hiddenWindows_.cend(),
                       [window](const HiddenWindow& hidden) { return hidden.window == window; });
}

void TrayIcon::Forget(const QWidget* window) {
    hiddenWindows_.removeIf([window](const HiddenWindow& hidden) { return hidden.window == window; });
}

QIcon TrayIcon::ShownImage() const { return window_ ? window_->windowIcon() : QIcon(); }

}  // namespace quillon::desktop
