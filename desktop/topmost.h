#pragma once
// Telling the window system, once more, that a window stays above all
// others. A window manager may drop that state from a window that was
// hidden (into the tray) or minimised and shown again, while the toolkit
// still believes it set and so never sends it again.

#include <QObject>
#include <QWidget>

#include <functional>

namespace quillon::desktop {

// Asks for `window` to stay on top; call it once the window is on the
// screen. Where the platform offers no such request it does nothing.
void RestateTopmost(QWidget& window);

// Asks for a window to stay on top again each time it is back on the screen
// after a showing, while `wanted` says it should. Owned by the window.
class TopmostKeeper : public QObject {
public:
    using Request = std::function<void(QWidget&)>;

    TopmostKeeper(QWidget& window, std::function<bool()> wanted);
    // Replaces RestateTopmost (for tests).
    void SetRequest(Request request) { request_ = std::move(request); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    std::function<bool()> wanted_;
    Request request_ = &RestateTopmost;
    // Set by a showing; the request goes out once the window is exposed.
    bool pending_ = false;
};

}  // namespace quillon::desktop
