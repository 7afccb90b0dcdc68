/*
 * Swallows chosen events of a text box through one event filter, which is a child of the box and
 * sits on both the box and its viewport, if it has one. TextBoxProc alone decides what is
 * swallowed. That child is also the only record that a box is hooked, so hooking and unhooking
 * both look it up first.
 */
#include "desktop/text_box_hook.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>

namespace quillon::desktop {
namespace {

// Q_OBJECT gives the class its own meta-object, so that findChild matches this type and not just
// any QObject child.
class TextBoxFilter : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (TextBoxProc(*event)) {
            // Accepted, so that the press does not travel on to the box's
            // parents either.
            event->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// The filter lives as a child of the box, so it goes when the box goes.
TextBoxFilter* FilterOf(QWidget* box) {
    return box->findChild<TextBoxFilter*>(QString(), Qt::FindDirectChildrenOnly);
}

QWidget* ViewportOf(QWidget* box) {
    auto* area = qobject_cast<QAbstractScrollArea*>(box);
    return area ? area->viewport() : nullptr;
}

}  // namespace

bool TextBoxProc(const QEvent& event) {
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return static_cast<const QMouseEvent&>(event).button() == Qt::RightButton;
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

void HookTextBox(QWidget* box) {
    if (!box || FilterOf(box)) {
        return;
    }
    auto* filter = new TextBoxFilter(box);
    box->installEventFilter(filter);
    if (QWidget* viewport = ViewportOf(box)) {
        viewport->installEventFilter(filter);
    }
}

void UnhookTextBox(QWidget* box) {
    if (!box) {
        return;
    }
    TextBoxFilter* filter = FilterOf(box);
    if (!filter) {
        return;
    }
    box->removeEventFilter(filter);
    if (QWidget* viewport = ViewportOf(box)) {
        viewport->removeEventFilter(filter);
    }
    // With the child gone, FilterOf finds nothing and the box can be hooked again.
    delete filter;
}

}  // namespace quillon::desktop

#include "text_box_hook.moc"
