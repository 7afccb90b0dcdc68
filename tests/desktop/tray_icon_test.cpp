// The tray state machine, driven without a real tray: which windows are
// visible, the image the icon shows, and TrayHidden after each action.

#include "desktop/tool_windows.h"
#include "desktop/tray_icon.h"
#include "tests/desktop/tray_test_support.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QPixmap>
#include <QTest>

#include <memory>

using quillon::desktop::IsToolWindow;
using quillon::desktop::TrayIcon;
using quillon::desktop::test::FilledIcon;
using quillon::desktop::test::MinimiseIntoTray;

namespace {

// Counts the close events sent to the object it is installed on. It returns false so that the
// window still handles each one and really closes.
class CountCloses : public QObject {
public:
    // Keeps a reference, so the counter variable must outlive this object; the test declares it
    // first for that reason.
    explicit CountCloses(int& closes) : closes_(closes) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        closes_ += event->type() == QEvent::Close ? 1 : 0;
        return false;
    }

private:
    int& closes_;
};

}  // namespace

class TrayIconTest : public QObject {
    Q_OBJECT

private:
    // Read through the callback given to TrayIcon in init(), so a test can take the tray away
    // after the icon has been added.
    bool trayAvailable_ = true;
    std::unique_ptr<QWidget> main_;
    std::unique_ptr<TrayIcon> tray_;
    // Made once and kept for all tests. Icons need the application object, which QTEST_MAIN
    // creates before this class.
    QIcon shown_ = FilledIcon(Qt::green);
    QIcon hidden_ = FilledIcon(Qt::red);

    // Compares identity, not pixels: copies of a QIcon share a cache key, while one rebuilt from
    // the same picture gets a new key. CurrentImage() must therefore hand back a copy of the icon
    // it was given.
    bool ShowsShownImage() const { return tray_->CurrentImage().cacheKey() == shown_.cacheKey(); }
    bool ShowsHiddenImage() const { return tray_->CurrentImage().cacheKey() == hidden_.cacheKey(); }

    // The Find and Replace dialog stands in as a modeless dialog owned by
    // the main window.
    std::unique_ptr<QDialog> OpenDialog() {
        // The dialog has two owners, this pointer and its parent. The pointer has to go first, as
        // it does when a test returns before cleanup() runs; deleting the main window first would
        // delete the dialog twice.
        auto dialog = std::make_unique<QDialog>(main_.get());
        dialog->show();
        return dialog;
    }

private Q_SLOTS:
    // Runs before each test and each data row, so all of them start with the window shown. Title
    // and icon are set before AddTrayIcon(), because the tray takes its tip and its shown image
    // from the window.
    void init() {
        trayAvailable_ = true;
        main_ = std::make_unique<QWidget>();
        main_->setWindowTitle(QStringLiteral(" Quillon"));
        main_->setWindowIcon(shown_);
        main_->show();
        tray_ = std::make_unique<TrayIcon>([this] { return trayAvailable_; });
        tray_->AddTrayIcon(main_.get(), hidden_);
    }

    // Also runs after a failed test. The tray goes before the window because it was given a plain
    // pointer to it.
    void cleanup() {
        tray_->RemoveTrayIcon();
        tray_.reset();
        main_.reset();
    }

    void startsShownWithTheWindowIconAndTrimmedCaption() {
        QVERIFY(!tray_->TrayHidden());
        QVERIFY(ShowsShownImage());
        QVERIFY(tray_->SystemTrayIcon());
        QCOMPARE(tray_->SystemTrayIcon()->toolTip(), QStringLiteral("Quillon"));
    }

    void trayTipTrimsSpacesOnly_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("tip");
        QTest::addRow("leading space") << QStringLiteral(" Quillon") << QStringLiteral("Quillon");
        QTest::addRow("both sides") << QStringLiteral("   A B  ") << QStringLiteral("A B");
        // Only the space character is trimmed. The tabs are outermost here, so they also shield
        // the space between them and the whole caption stays.
        QTest::addRow("tab kept") << QStringLiteral("\tQ \t") << QStringLiteral("\tQ \t");
        QTest::addRow("chinese") << QStringLiteral(" 公式 提取 ") << QStringLiteral("公式 提取");
        // Nothing is left after trimming; QCOMPARE treats a null and an empty string as equal.
        QTest::addRow("all spaces") << QStringLiteral("   ") << QString();
    }
    void trayTipTrimsSpacesOnly() {
        QFETCH(QString, caption);
        QFETCH(QString, tip);
        QCOMPARE(TrayIcon::TrayTip(caption), tip);
    }

    void minimiseHidesOnlyTheMainWindow() {
        const auto dialog = OpenDialog();
        main_->showMinimized();
        QVERIFY(tray_->MinimiseToTray());
        QVERIFY(tray_->TrayHidden());
        QVERIFY(!main_->isVisible());
        // The difference from a click on the icon, which hides the dialogs as well.
        QVERIFY(dialog->isVisible());
        QVERIFY(ShowsHiddenImage());
        // Already hidden: a second minimise changes nothing.
        QVERIFY(!tray_->MinimiseToTray());
    }

    // The main window calls MinimiseToTray from its state change, inside
    // showMinimized(), which shows the window again afterwards.
    void minimiseFromTheStateChangeEndsHidden() {
        MinimiseIntoTray hook(*tray_);
        main_->installEventFilter(&hook);
        main_->showMinimized();
        // Lets the late hide run. Inside showMinimized() a hide would be undone when that call
        // shows the window again, so the window is gone for good only after the event loop has
        // turned.
        QCoreApplication::processEvents();
        QVERIFY(tray_->TrayHidden());
        QVERIFY(!main_->isVisible());
        QVERIFY(ShowsHiddenImage());

        // Brought back before the event loop ran: the late hide must not
        // take the window away again.
        main_->removeEventFilter(&hook);
        main_->showMinimized();
        // TrayHidden() is still true from the first half, while the window itself has just been
        // shown minimised. Activation has to settle both, and the events processed next must not
        // hide it again.
        tray_->Activate();
        QCoreApplication::processEvents();
        QVERIFY(main_->isVisible());
    }

    void oneClickAfterMinimiseBringsTheWindowBackNormal() {
        main_->showMinimized();
        QVERIFY(tray_->MinimiseToTray());
        // If the minimise had not been recorded as hidden, this click would count as a hide and
        // the user would need a second one.
        tray_->TrayFormProc(QSystemTrayIcon::Trigger);
        QVERIFY(!tray_->TrayHidden());
        QVERIFY(main_->isVisible());
        QCOMPARE(main_->windowState(), Qt::WindowNoState);
        QVERIFY(ShowsShownImage());
    }

    // However the windows go into the tray and come back, they come back
    // where the user left them and as large; a window manager would place
    // a window shown again afresh unless told.
    void windowsComeBackWhereTheUserLeftThem_data() {
        QTest::addColumn<bool>("byMinimise");
        QTest::addColumn<bool>("byActivation");
        QTest::addRow("minimise, click") << true << false;
        QTest::addRow("click, click") << false << false;
        QTest::addRow("minimise, second start") << true << true;
    }
    void windowsComeBackWhereTheUserLeftThem() {
        QFETCH(bool, byMinimise);
        QFETCH(bool, byActivation);
        main_->setGeometry(140, 90, 420, 260);
        // Read back instead of reusing 140, 90: setGeometry() places the area inside the frame,
        // while pos() includes the frame, so the two can differ.
        const QPoint place = main_->pos();
        const auto dialog = OpenDialog();
        dialog->move(300, 420);
        const QPoint dialogPlace = dialog->pos();
        if (byMinimise) {
            main_->showMinimized();
            QVERIFY(tray_->MinimiseToTray());
        } else {
            // Hides the dialog together with the main window, so this way in also tests the
            // dialog's place.
            tray_->TrayFormProc(QSystemTrayIcon::Trigger);
        }
        QVERIFY(!main_->isVisible());
        if (byActivation) {
            tray_->Activate();
        } else {
            tray_->TrayFormProc(QSystemTrayIcon::Trigger);
        }
        QVERIFY(main_->isVisible());
        QCOMPARE(main_->pos(), place);
        QCOMPARE(main_->size(), QSize(420, 260));
        // After a minimise the dialog was never put away by the tray, so there is no return to
        // check.
        if (!byMinimise) {
            QCOMPARE(dialog->pos(), dialogPlace);
        }
    }

    void withoutTrayMinimiseStaysAnOrdinaryMinimise() {
        // Changed after the icon was added in init(): the answer that counts is the one at the
        // moment of minimising.
        trayAvailable_ = false;
        main_->showMinimized();
        QVERIFY(!tray_->MinimiseToTray());
        QVERIFY(!tray_->TrayHidden());
        // Qt counts a minimised window as visible, so this tells an ordinary minimise from a hide
        // into the tray.
        QVERIFY(main_->isVisible());
        QVERIFY(main_->isMinimized());
        QVERIFY(ShowsShownImage());
    }

    void afterRemovalMinimiseAndClicksChangeNothing() {
        // cleanup() calls this a second time, so removal must also work when there is no icon
        // left.
        tray_->RemoveTrayIcon();
        QVERIFY(!tray_->SystemTrayIcon());
        QVERIFY(!tray_->MinimiseToTray());
        // With no icon a click must not hide the window, since there would be nothing to click to
        // get it back.
        tray_->TrayFormProc(QSystemTrayIcon::Trigger);
        QVERIFY(main_->isVisible());
        QVERIFY(!tray_->TrayHidden());
    }

    void clickWhileShownHidesEveryWindowAndBringsThemBack() {
        const auto dialog = OpenDialog();
        tray_->TrayFormProc(QSystemTrayIcon::Trigger);
        QVERIFY(tray_->TrayHidden());
        QVERIFY(!main_->isVisible());
        QVERIFY(!dialog->isVisible());
        QVERIFY(ShowsHiddenImage());

        tray_->TrayFormProc(QSystemTrayIcon::Trigger);
        QVERIFY(!tray_->TrayHidden());
        QVERIFY(main_->isVisible());
        QVERIFY(dialog->isVisible());
        // The state is checked apart from visibility, because a window brought back minimised
        // would still count as visible.
        QCOMPARE(main_->windowState(), Qt::WindowNoState);
        QCOMPARE(dialog->windowState(), Qt::WindowNoState);
        QVERIFY(ShowsShownImage());
    }

    void minimisedWindowsComeBackInNormalState() {
        const auto dialog = OpenDialog();
        dialog->showMinimized();
        // Even a maximised window comes back normal: the tray keeps place and size but not the
        // window state.
        main_->showMaximized();
        tray_->TrayFormProc(QSystemTrayIcon::Trigger);
        tray_->TrayFormProc(QSystemTrayIcon::Trigger);
        QCOMPARE(main_->windowState(), Qt::WindowNoState);
        QCOMPARE(dialog->windowState(), Qt::WindowNoState);
        QVERIFY(dialog->isVisible());
    }

    // The window manager minimises an owned dialog together with the main
    // window; bringing the main window back restores it as well.
    void dialogMinimisedWithTheMainWindowComesBack_data() {
        QTest::addColumn<bool>("byActivation");
        QTest::addRow("tray click") << false;
        QTest::addRow("second start") << true;
    }
    // MinimiseToTray() leaves the dialog alone, so it stays minimised and still counts as visible.
    // The check that matters is therefore its window state, which both ways back must reset.
    void dialogMinimisedWithTheMainWindowComesBack() {
        QFETCH(bool, byActivation);
        const auto dialog = OpenDialog();
        dialog->showMinimized();
        main_->showMinimized();
        QVERIFY(tray_->MinimiseToTray());
        if (byActivation) {
            tray_->Activate();
        } else {
            tray_->TrayFormProc(QSystemTrayIcon::Trigger);
        }
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowState(), Qt::WindowNoState);
        QCOMPARE(main_->windowState(), Qt::WindowNoState);
    }

    void closedDialogIsNotBroughtBack() {
        const auto dialog = OpenDialog();
        // Closing only hides the dialog, as it is not set to delete itself, so it can still be
        // inspected below. It was not visible at the first click, so the second has no claim on
        // it.
        dialog->close();
        tray_->TrayFormProc(QSystemTrayIcon::Trigger);
        tray_->TrayFormProc(QSystemTrayIcon::Trigger);
        QVERIFY(main_->isVisible());
        QVERIFY(!dialog->isVisible());
    }

    void modalBoxIsLeftOpen() {
        QDialog box(main_.get());
        // Set before show(), since modality has no effect on a window already visible. show() also
        // returns at once, where exec() would block the test.
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        tray_->TrayFormProc(QSystemTrayIcon::Trigger);
        QVERIFY(!main_->isVisible());
        QVERIFY(box.isVisible());
    }

    void deletedDialogIsForgotten() {
        auto dialog = OpenDialog();
        tray_->TrayFormProc(QSystemTrayIcon::Trigger);
        // Deleted while the tray still counts it among the windows to bring back. The next click
        // must notice that instead of using a dangling pointer.
        dialog.reset();
        tray_->TrayFormProc(QSystemTrayIcon::Trigger);
        QVERIFY(main_->isVisible());
        QVERIFY(!tray_->TrayHidden());
    }

    // A double click is delivered as Trigger then DoubleClick on X11 and
    // Windows, and so toggles twice.
    void iconActionsToggleAsTheyShould_data() {
        QTest::addColumn<QList<QSystemTrayIcon::ActivationReason>>("reasons");
        QTest::addColumn<bool>("hidden");
        using R = QSystemTrayIcon::ActivationReason;
        // The result is a matter of parity: Trigger and DoubleClick each toggle once and the other
        // reasons not at all. Trigger, Trigger, Trigger makes three toggles and ends hidden;
        // Trigger, Context makes one and ends hidden too.
        QTest::addRow("left click") << QList<R>{R::Trigger} << true;
        QTest::addRow("double click") << QList<R>{R::Trigger, R::DoubleClick} << false;
        QTest::addRow("two clicks") << QList<R>{R::Trigger, R::Trigger} << false;
        QTest::addRow("three clicks") << QList<R>{R::Trigger, R::Trigger, R::Trigger} << true;
        QTest::addRow("right button") << QList<R>{R::Context} << false;
        QTest::addRow("middle button") << QList<R>{R::MiddleClick} << false;
        QTest::addRow("unknown") << QList<R>{R::Unknown} << false;
        QTest::addRow("click then right button") << QList<R>{R::Trigger, R::Context} << true;
    }
    void iconActionsToggleAsTheyShould() {
        QFETCH(QList<QSystemTrayIcon::ActivationReason>, reasons);
        QFETCH(bool, hidden);
        for (const auto reason : reasons) {
            tray_->TrayFormProc(reason);
        }
        // Recorded state, real visibility and image are checked together, because a fault could
        // change one without the others.
        QCOMPARE(tray_->TrayHidden(), hidden);
        QCOMPARE(main_->isVisible(), !hidden);
        QVERIFY(hidden ? ShowsHiddenImage() : ShowsShownImage());
    }

    void menuEntryTogglesLikeAClick() {
        QMenu* menu = tray_->SystemTrayIcon()->contextMenu();
        QVERIFY(menu);
        // The order is fixed: the toggle entry first, the quit entry second. The quit test fetches
        // its entry by index 1.
        QCOMPARE(menu->actions().size(), 2);
        QAction* entry = menu->actions().constFirst();
        QCOMPARE(entry->text(), QString::fromUtf16(TrayIcon::kToggleCaption));
        // Opening the menu arrives as a context request and changes nothing.
        tray_->TrayFormProc(QSystemTrayIcon::Context);
        QVERIFY(!tray_->TrayHidden());

        // The entry follows the current state as a click does: the first trigger hides, the second
        // shows.
        entry->trigger();
        QVERIFY(tray_->TrayHidden());
        QVERIFY(!main_->isVisible());
        entry->trigger();
        QVERIFY(!tray_->TrayHidden());
        QVERIFY(main_->isVisible());
    }

    // Hidden in the tray or shown, the window closes (so that it unloads)
    // and the program is asked to end.
    void quitEntryClosesTheWindowAndQuits_data() {
        QTest::addColumn<bool>("inTray");
        QTest::addRow("shown") << false;
        QTest::addRow("hidden in the tray") << true;
    }

    void quitEntryClosesTheWindowAndQuits() {
        QFETCH(bool, inTray);
        int quits = 0;
        int closes = 0;
        // The callback refers to a local that is gone when cleanup() runs, so removing the icon
        // must not send a quit request.
        tray_->SetQuitRequest([&] { ++quits; });
        CountCloses counter(closes);
        // Qt drops the filter by itself when the counter is destroyed at the end of the test,
        // before the window goes.
        main_->installEventFilter(&counter);
        if (inTray) {
            tray_->TrayFormProc(QSystemTrayIcon::Trigger);
            QVERIFY(!main_->isVisible());
        }
        // value() gives null when the entry is missing, so the test fails at the next line instead
        // of reading past the list.
        QAction* quit = tray_->SystemTrayIcon()->contextMenu()->actions().value(1);
        QVERIFY(quit);
        QCOMPARE(quit->text(), QString::fromUtf16(TrayIcon::kQuitCaption));
        quit->trigger();
        // Exactly one close, also for a window already hidden: hiding alone sends no close event,
        // and a second one would unload twice.
        QCOMPARE(closes, 1);
        QCOMPARE(quits, 1);
        QVERIFY(!main_->isVisible());
    }

    void activationShowsTheHiddenWindowAndTheNextClickHidesIt() {
        main_->showMinimized();
        QVERIFY(tray_->MinimiseToTray());
        tray_->Activate();
        QVERIFY(!tray_->TrayHidden());
        QVERIFY(main_->isVisible());
        QCOMPARE(main_->windowState(), Qt::WindowNoState);
        QVERIFY(ShowsShownImage());

        // Shows that activation reset the tray's state as well as the window; otherwise this click
        // would try to show it again.
        tray_->TrayFormProc(QSystemTrayIcon::Trigger);
        QVERIFY(tray_->TrayHidden());
        QVERIFY(!main_->isVisible());
    }

    // Activation brings back the main window only; a dialog the tray put
    // away returns with the next hide-and-show round.
    void activationLeavesTheTrayHiddenDialogForTheNextRound() {
        const auto dialog = OpenDialog();
        tray_->TrayFormProc(QSystemTrayIcon::Trigger);
        tray_->Activate();
        QVERIFY(main_->isVisible());
        QVERIFY(!dialog->isVisible());
        // Hides just the main window, as the dialog is still away from the first click. This hide
        // must add to the remembered windows, not replace them, or the click after it would bring
        // back the main window alone.
        tray_->TrayFormProc(QSystemTrayIcon::Trigger);
        tray_->TrayFormProc(QSystemTrayIcon::Trigger);
        QVERIFY(main_->isVisible());
        QVERIFY(dialog->isVisible());
    }

    void toolWindowsAreRealWindowsOnly_data() {
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("toolWindow");
        QTest::addRow("window") << int(Qt::Window) << true;
        QTest::addRow("dialog") << int(Qt::Dialog) << true;
        QTest::addRow("tool") << int(Qt::Tool) << true;
        // Popup, tooltip and splash screen all contain the Qt::Window bit, as dialog and tool do,
        // so the whole window type has to be compared and not that bit alone.
        QTest::addRow("popup menu") << int(Qt::Popup) << false;
        QTest::addRow("tooltip") << int(Qt::ToolTip) << false;
        QTest::addRow("splash screen") << int(Qt::SplashScreen) << false;
        // Its type is plain Qt::Window, like the first row's, so here the extra hints decide.
        QTest::addRow("embedded tray icon")
            << int(Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint) << false;
    }
    void toolWindowsAreRealWindowsOnly() {
        QFETCH(int, flags);
        QFETCH(bool, toolWindow);
        const QWidget widget(nullptr, Qt::WindowFlags(flags));
        QCOMPARE(IsToolWindow(widget), toolWindow);
    }

    void childWidgetIsNoToolWindow() {
        // A parent and no window flags make this an embedded widget. It is destroyed at the end of
        // the test, before its parent.
        const QWidget child(main_.get());
        QVERIFY(!IsToolWindow(child));
    }
};

QTEST_MAIN(TrayIconTest)
#include "tray_icon_test.moc"
