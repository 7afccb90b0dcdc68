#pragma once
// Asking the window system once more to show a window that never reached
// the screen. A window manager that starts at the same moment as the
// program can lose the request: openbox drops a map request that reaches it
// while it still reads its configuration and theme, before it handles
// events, and the window stays unmapped while the toolkit believes it shown.

#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace quillon::desktop {

// Looks at `window`, which the toolkit shows: true when it is on the screen,
// in the window manager's hands (minimised counts), or where the platform
// loses no such request. Otherwise asks for it to be mapped again and
// returns false.
bool MapIfLost(QWidget& window);

// Windows hides the windows a window owns when the owner is minimised and
// shows them again only when the owner comes back from the task bar, which
// a window in the tray never does; Qt is not told, believes them shown, and
// a later show() does nothing. This shows such a window again. X11 reports
// the same as a minimised window, so there it does nothing.
void ShowIfHiddenBySystem(QWidget& window);

// After each showing of a window, looks at it at short intervals until it
// is on the screen, asking again while it is lost. Owned by the window.
class MapKeeper : public QObject {
public:
    using Check = std::function<bool(QWidget&)>;

    static constexpr int kIntervalMs = 250;
    // Long enough for a window manager that starts on a loaded machine.
    static constexpr int kChecks = 120;

    explicit MapKeeper(QWidget& window);
    // Replaces MapIfLost (for tests).
    void SetCheck(Check check) { check_ = std::move(check); }
    bool Checking() const { return timer_.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Look();

    QWidget& window_;
    Check check_ = &MapIfLost;
    QTimer timer_;
    int checksLeft_ = 0;
};

}  // namespace quillon::desktop
