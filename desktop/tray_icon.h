#pragma once
// The tool's place in the notification area: one icon whose image tells
// whether the tool's windows are shown or hidden, and whose click toggles them.

#include <QCoreApplication>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QSystemTrayIcon>
#include <QWidget>

#include <functional>
#include <memory>

class QMenu;
class QWindow;

namespace quillon::desktop {

class TrayIcon : public QObject {
    Q_OBJECT

public:
    // The caption of the icon's one menu entry, which toggles like a left
    // click for tray hosts that deliver no plain click.
    static constexpr const char16_t* kToggleCaption = u"显示/隐藏";
    // The entry that ends the program: closes the main window (which takes
    // the icon away) and quits.
    static constexpr const char16_t* kQuitCaption = u"退出";

    explicit TrayIcon(QObject* parent = nullptr);
    // `trayAvailable` tells whether the desktop shows tray icons at all;
    // by default QSystemTrayIcon::isSystemTrayAvailable.
    explicit TrayIcon(std::function<bool()> trayAvailable, QObject* parent = nullptr);
    ~TrayIcon() override;

    // Adds the icon for `window`: its tip is the window title trimmed, its
    // image the window icon; `hiddenImage` stands for the hidden state.
    void AddTrayIcon(QWidget* window, const QIcon& hiddenImage);
    // Changes the icon's image; a null icon is ignored.
    void SetTrayIcon(const QIcon& image);
    void RemoveTrayIcon();

    bool TrayHidden() const { return trayHidden_; }

    // Called when the main window was minimised: hides it into the tray
    // while the tool is shown. Returns true when it hid the window. Where
    // the desktop has no tray (or the icon is gone) the window stays an
    // ordinary minimised window and this returns false.
    bool MinimiseToTray();

    // The activation command of a second start: the main window comes back
    // active, in normal state, with the shown image; windows minimised along
    // with it come back too.
    void Activate();

    // Replaces what the quit entry does after closing the window (for tests).
    void SetQuitRequest(std::function<void()> quit) { quit_ = std::move(quit); }

    // The image the icon shows now, and the icon itself while it exists.
    QIcon CurrentImage() const { return currentImage_; }
    QSystemTrayIcon* SystemTrayIcon() const { return icon_.get(); }

    // The tip for a window caption: the caption without leading and
    // trailing spaces.
    static QString TrayTip(const QString& caption);

public Q_SLOTS:
    // Reacts to clicks on the icon: a left click toggles every window. A
    // double click arrives as a click and then a double click, so it
    // toggles twice; every other action on the icon changes nothing.
    void TrayFormProc(QSystemTrayIcon::ActivationReason reason);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ToggleWindows();
    void Quit();
    void HideWindows();
    void ShowWindows();
    void RestoreMinimisedWindows();
    QIcon ShownImage() const;

    std::function<bool()> trayAvailable_;
    std::function<void()> quit_ = &QCoreApplication::quit;
    QPointer<QWidget> window_;
    QIcon hiddenImage_;
    QIcon currentImage_;
    bool trayHidden_ = false;
    // The windows the tray put away, to bring back on the next toggle, each
    // with the place and size it had: a window manager places a window
    // that is mapped again afresh.
    struct HiddenWindow {
        QPointer<QWidget> window;
        QRect geometry;
    };
    void RememberHidden(QWidget* window);
    // Shows `window` in normal state where it was when the tray hid it.
    void ShowInPlace(QWidget* window);
    bool WasHidden(const QWidget* window) const;
    void Forget(const QWidget* window);
    QList<HiddenWindow> hiddenWindows_;
    // Windows shown again whose place is set once more when they are on the
    // screen: some window managers place a window mapped again afresh,
    // whatever place it asks for.
    QHash<QWindow*, HiddenWindow> placing_;
    // The menu outlives the icon that refers to it.
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> icon_;
};

}  // namespace quillon::desktop
