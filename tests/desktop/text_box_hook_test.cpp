// The text-box hook with synthesized events: right-button presses and
// context-menu requests never reach a hooked box, everything else does, and
// unhooking gives the box its normal behaviour back.

#include "desktop/text_box_hook.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>

using quillon::desktop::HookTextBox;
using quillon::desktop::TextBoxProc;
using quillon::desktop::UnhookTextBox;

namespace {

// What reached the box's own handlers.
struct Seen {
    // Indexed by ButtonSlot().
    int presses[3] = {};  // left, right, middle
    int doubleClicks = 0;
    int contextMenus = 0;
};

// Every button other than left and right lands in slot 2, so the "middle" count would include
// extra buttons too.
int ButtonSlot(Qt::MouseButton button) {
    return button == Qt::LeftButton ? 0 : button == Qt::RightButton ? 1 : 2;
}

// Counts an event in the box's own handler, then passes mouse events on so that the box behaves as
// usual. An event swallowed by a filter never gets this far, which is why an unchanged count
// proves the hook worked.
template <typename Box>
class Recording : public Box {
public:
    Seen seen;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        ++seen.presses[ButtonSlot(event->button())];
        Box::mousePressEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        ++seen.doubleClicks;
        Box::mouseDoubleClickEvent(event);
    }
    void contextMenuEvent(QContextMenuEvent* event) override {
        ++seen.contextMenus;
        event->accept();  // no real menu in a test
    }
};

// One of the tool's two kinds of text box, with the widget that receives
// its mouse events (the viewport for a scroll area).
struct Box {
    // Owns the box. The two pointers below lead into it, so they are valid just as long as it
    // lives; moving a Box keeps them good because the widget stays where it is on the heap.
    std::unique_ptr<QWidget> widget;
    QWidget* target = nullptr;
    Seen* seen = nullptr;
};

Box MakeBox(const QString& kind) {
    Box box;
    if (kind == QLatin1String("line edit")) {
        auto edit = std::make_unique<Recording<QLineEdit>>();
        // Both pointers are taken while edit still holds the widget; the move two lines down
        // leaves it empty.
        box.target = edit.get();
        box.seen = &edit->seen;
        box.widget = std::move(edit);
    } else {
        auto edit = std::make_unique<Recording<QPlainTextEdit>>();
        // A scroll area gets its mouse events at the viewport and hands them to its own handlers,
        // so events sent here are counted by the edit's Recording.
        box.target = edit->viewport();
        box.seen = &edit->seen;
        box.widget = std::move(edit);
    }
    box.widget->resize(200, 100);
    box.widget->show();
    return box;
}

// Delivers the request at once and through event filters, as a real one would be, so the counts
// can be checked right after the call.
void SendContextMenu(QWidget* target, QContextMenuEvent::Reason reason) {
    QContextMenuEvent event(reason, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(target, &event);
}

}  // namespace

class TextBoxHookTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void swallowsRightPressesAndMenus_data() {
        QTest::addColumn<QString>("kind");
        QTest::addRow("one-line box") << QStringLiteral("line edit");
        QTest::addRow("editor") << QStringLiteral("plain text edit");
    }
    // The right-press count tells the story: 1 before hooking, still 1 while hooked, 2 after
    // unhooking.
    void swallowsRightPressesAndMenus() {
        QFETCH(QString, kind);
        Box box = MakeBox(kind);

        // Unhooked, the box sees a right press; so the test can tell.
        QTest::mousePress(box.target, Qt::RightButton);
        QTest::mouseRelease(box.target, Qt::RightButton);
        QCOMPARE(box.seen->presses[1], 1);

        HookTextBox(box.widget.get());
        QTest::mousePress(box.target, Qt::RightButton);
        QTest::mouseRelease(box.target, Qt::RightButton);
        // A double click has an event type of its own, so a hook that stopped only presses would
        // let this one through.
        QTest::mouseDClick(box.target, Qt::RightButton);
        SendContextMenu(box.target, QContextMenuEvent::Mouse);
        SendContextMenu(box.target, QContextMenuEvent::Keyboard);
        // For the editor this is a different widget from the target: the edit itself rather than
        // its viewport. The hook must cover both, while for the one-line box the two are the same.
        SendContextMenu(box.widget.get(), QContextMenuEvent::Keyboard);
        QCOMPARE(box.seen->presses[1], 1);
        QCOMPARE(box.seen->doubleClicks, 0);
        QCOMPARE(box.seen->contextMenus, 0);

        // Left and middle presses still reach the box.
        QTest::mousePress(box.target, Qt::LeftButton);
        QTest::mouseRelease(box.target, Qt::LeftButton);
        QTest::mousePress(box.target, Qt::MiddleButton);
        QTest::mouseRelease(box.target, Qt::MiddleButton);
        QCOMPARE(box.seen->presses[0], 1);
        QCOMPARE(box.seen->presses[2], 1);

        UnhookTextBox(box.widget.get());
        QTest::mousePress(box.target, Qt::RightButton);
        QTest::mouseRelease(box.target, Qt::RightButton);
        SendContextMenu(box.target, QContextMenuEvent::Mouse);
        // One press from before the hook and one from now. A count of 3 or more would mean that
        // swallowed presses had reached the box late.
        QCOMPARE(box.seen->presses[1], 2);
        QCOMPARE(box.seen->contextMenus, 1);
    }

    // Hooks do not stack: if the second call added another layer, the single unhook would leave
    // one in place and the press would not be counted.
    void hookingTwiceNeedsOneUnhook() {
        Box box = MakeBox(QStringLiteral("plain text edit"));
        HookTextBox(box.widget.get());
        HookTextBox(box.widget.get());
        UnhookTextBox(box.widget.get());
        QTest::mousePress(box.target, Qt::RightButton);
        QCOMPARE(box.seen->presses[1], 1);
        // Unhooking a box that is not hooked, or none at all, is harmless.
        UnhookTextBox(box.widget.get());
        UnhookTextBox(nullptr);
        HookTextBox(nullptr);
    }

    // The enums travel as ints and are cast back when the event is built, so the columns need no
    // metatypes of their own.
    void decidesPerEvent_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("swallowed");
        QTest::addRow("right press") << int(QEvent::MouseButtonPress) << int(Qt::RightButton) << true;
        QTest::addRow("right double click") << int(QEvent::MouseButtonDblClick) << int(Qt::RightButton) << true;
        // Releases pass even though the press before them was swallowed, so a hooked box can see a
        // right release without its press.
        QTest::addRow("right release") << int(QEvent::MouseButtonRelease) << int(Qt::RightButton) << false;
        QTest::addRow("left press") << int(QEvent::MouseButtonPress) << int(Qt::LeftButton) << false;
        QTest::addRow("left double click") << int(QEvent::MouseButtonDblClick) << int(Qt::LeftButton) << false;
        QTest::addRow("middle press") << int(QEvent::MouseButtonPress) << int(Qt::MiddleButton) << false;
        QTest::addRow("move") << int(QEvent::MouseMove) << int(Qt::NoButton) << false;
    }
    // Asks the decision function directly, with no box or hook involved; true means the event is
    // to be swallowed.
    void decidesPerEvent() {
        QFETCH(int, type);
        QFETCH(int, button);
        QFETCH(bool, swallowed);
        const QMouseEvent event(QEvent::Type(type), QPointF(1, 1), QPointF(1, 1), Qt::MouseButton(button),
                                Qt::MouseButtons(button), Qt::NoModifier);
        QCOMPARE(TextBoxProc(event), swallowed);
    }

    void menusAndKeysDecided() {
        const QContextMenuEvent byMouse(QContextMenuEvent::Mouse, QPoint(1, 1), QPoint(1, 1));
        const QContextMenuEvent byKey(QContextMenuEvent::Keyboard, QPoint(1, 1), QPoint(1, 1));
        const QKeyEvent menuKey(QEvent::KeyPress, Qt::Key_Menu, Qt::NoModifier);
        const QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QVERIFY(TextBoxProc(byMouse));
        QVERIFY(TextBoxProc(byKey));
        // The Menu key itself passes; the menu request it leads to does not.
        QVERIFY(!TextBoxProc(menuKey));
        QVERIFY(!TextBoxProc(letter));
    }
};

// Widgets need a full QApplication, which this macro creates before the test object.
QTEST_MAIN(TextBoxHookTest)
#include "text_box_hook_test.moc"
