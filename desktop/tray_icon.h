#pragma once
// The tool's place in the notification area: one icon whose image tells
// whether the tool's windows are shown or hidden, and whose click toggles them.

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>

namespace quillon::desktop {

class TrayIcon : public QObject {
    Q_OBJECT

public:
    explicit TrayIcon(QObject* parent = nullptr);

    // Adds the icon for `window`: its tip is the window title trimmed, its
    // image the window icon; `hiddenImage` stands for the hidden state.
    void AddTrayIcon(QWidget* window, const QIcon& hiddenImage);
    void SetTrayIcon(const QIcon& image);
    void RemoveTrayIcon();

    bool TrayHidden() const { return trayHidden_; }

    // Called when the main window was minimised: hides it into the tray
    // while the tool is shown. Returns true when it hid the window.
    bool MinimiseToTray();

    // The activation command of a second start: the main window comes back
    // active, in normal state, with the shown image.
    void Activate();

public Q_SLOTS:
    // Reacts to clicks on the icon: a left click toggles every window.
    void TrayFormProc(QSystemTrayIcon::ActivationReason reason);

private:
    QPointer<QWidget> window_;
    QIcon hiddenImage_;
    bool trayHidden_ = false;
};

}  // namespace quillon::desktop
