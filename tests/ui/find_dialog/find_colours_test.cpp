// The Find and Replace dialog reads on light and dark desktops alike: its
// label and check box keep their designed colours, drawn on the dialog's own
// light look, which no palette of the desktop changes, at start or later.

#include "tests/ui/palettes.h"
#include "ui/editor_colours.h"
#include "ui/find_colours.h"
#include "ui/find_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace quillon::ui;
using namespace quillon::test;

// Checks the dialog's colours in two ways. The contrast tests work on the colour values alone and
// open no window; the palette test opens a real dialog, changes the application palette under it
// and walks the label and check box through their states.
class FindColoursTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each data row too. The palette belongs to the whole application, so
    // without the reset one row's dark palette would still be set when the next one begins.
    void cleanup() { QApplication::setPalette(LightPalette()); }

    // Each row names a foreground, the background it is drawn on and the lowest ratio allowed. Red
    // and the checked whole-word colour are held to a floor of their own, kLeastDesignedContrast;
    // the other rows use kLeastContrast.
    void everyColourReadsOnTheDialog_data() {
        QTest::addColumn<QColor>("foreground");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<double>("least");
        const DialogColours& colours = FindDialogColours();
        QTest::addRow("captions") << colours.text << colours.background << kLeastContrast;
        QTest::addRow("the boxes' text") << colours.text << colours.box << kLeastContrast;
        QTest::addRow("buttons") << colours.text << colours.button << kLeastContrast;
        QTest::addRow("selected text") << colours.selectedText << colours.selection << kLeastContrast;
        const QColor background = colours.background;
        QTest::addRow("found (green)") << LabelColourValue(LabelColour::Green) << background << kLeastContrast;
        QTest::addRow("an end (red)") << LabelColourValue(LabelColour::Red) << background << kLeastDesignedContrast;
        QTest::addRow("nothing to replace (black)")
            << LabelColourValue(LabelColour::Black) << background << kLeastContrast;
        QTest::addRow("whole word on (magenta)") << WholeWordColour(true) << background << kLeastDesignedContrast;
        QTest::addRow("whole word off (blue)") << WholeWordColour(false) << background << kLeastContrast;
    }

    void everyColourReadsOnTheDialog() {
        QFETCH(QColor, foreground);
        QFETCH(QColor, background);
        QFETCH(double, least);
        const double ratio = ContrastRatio(foreground, background);
        // The message prints both colours and the ratio to two decimals, so that a failing row
        // shows how far it missed its floor.
        QVERIFY2(ratio >= least, qPrintable(QStringLiteral("%1 on %2: %3:1")
                                                .arg(foreground.name(), background.name())
                                                .arg(ratio, 0, 'f', 2)));
    }

    // No background reads better with the designed colours than the
    // dialog's: a lighter one does not exist, and a darker one loses the
    // contrast of black and blue first.
    void noBackgroundReadsBetter() {
        const QColor designed[] = {LabelColourValue(LabelColour::Green), LabelColourValue(LabelColour::Red),
                                   LabelColourValue(LabelColour::Black), WholeWordColour(true),
                                   WholeWordColour(false)};
        // A background is judged by its worst pair: the lowest contrast among the five designed
        // colours. The minimum starts at 21, so a result is never above that.
        const auto least = [&](const QColor& background) {
            double ratio = 21;
            for (const QColor& colour : designed) {
                ratio = qMin(ratio, ContrastRatio(colour, background));
            }
            return ratio;
        };
        const double ours = least(FindDialogColours().background);
        // Steps of 5 reach both ends, since 51 * 5 = 255: 52 greys from black to white. A tie
        // passes, which matters if the dialog's own background is among the greys tried.
        for (int grey = 0; grey < 256; grey += 5) {
            QVERIFY2(least(QColor(grey, grey, grey)) <= ours, qPrintable(QString::number(grey)));
        }
    }

    // Every state of the label and the check box, on every palette the
    // desktop may give: the designed colour, on the dialog's background as
    // it is drawn.
    void dialogKeepsItsLookOnEveryPalette_data() {
        AddPaletteSequenceRows();
    }

    void dialogKeepsItsLookOnEveryPalette() {
        QFETCH(QPalette, atStart);
        QFETCH(QPalette, later);
        // The first palette must be in place before any widget exists, so that the dialog is built
        // under it. The second is set once the dialog is on screen, which tests that a change at
        // run time leaves it alone too.
        QApplication::setPalette(atStart);
        // The owner holds the editor as its child, and leaving the function destroys it, also when
        // a failed check returns early.
        const auto owner = std::make_unique<QWidget>();
        auto* editor = new QPlainTextEdit(owner.get());
        (new QVBoxLayout(owner.get()))->addWidget(editor);
        editor->setPlainText(QStringLiteral("MA1:=MA(C,5);"));
        owner->show();
        QVERIFY(QTest::qWaitForWindowExposed(owner.get()));
        ShowFindDialog(owner.get(), editor, QPoint(100, 100));
        const QPointer<Find> dialog = OpenFindDialog(owner.get());
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QApplication::setPalette(later);

        const DialogColours& colours = FindDialogColours();
        // Active and Inactive are both compared, because the dialog loses the active state
        // whenever the main window is used. The boxes are read separately, as their own palettes
        // could differ from the dialog's.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            const QPalette palette = dialog->palette();
            QCOMPARE(palette.color(group, QPalette::Window), colours.background);
            QCOMPARE(palette.color(group, QPalette::WindowText), colours.text);
            QCOMPARE(palette.color(group, QPalette::Button), colours.button);
            QCOMPARE(palette.color(group, QPalette::ButtonText), colours.text);
            for (const char* box : {"T1", "T2"}) {
                const QPalette boxPalette = dialog->findChild<QLineEdit*>(QLatin1String(box))->palette();
                QCOMPARE(boxPalette.color(group, QPalette::Base), colours.box);
                QCOMPARE(boxPalette.color(group, QPalette::Text), colours.text);
                QCOMPARE(boxPalette.color(group, QPalette::Highlight), colours.selection);
                QCOMPARE(boxPalette.color(group, QPalette::HighlightedText), colours.selectedText);
            }
        }

        auto* t1 = dialog->findChild<QLineEdit*>(QStringLiteral("T1"));
        auto* label1 = dialog->findChild<QLabel*>(QStringLiteral("Label1"));
        auto* check1 = dialog->findChild<QCheckBox*>(QStringLiteral("Check1"));
        const auto press = [&](const char* button) {
            dialog->findChild<QPushButton*>(QLatin1String(button))->click();
        };
        struct State {
            const char* name;
            std::function<void()> reach;
            QWidget* control;
            QColor colour;
        };
        // The order counts, since each step starts from where the last one left the dialog. In
        // "MA1:=MA(C,5);" the whole word MA occurs once, at 5, so the first search turns the label
        // green and the second, finding no more, turns it red. "ZZ" does not occur, so Replace All
        // ends in black. The last step clears the check box, which starts out checked.
        const State states[] = {
            {"whole word on", [] {}, check1, WholeWordColour(true)},
            {"found", [&] { t1->setText(QStringLiteral("MA")); press("Command1"); }, label1,
             LabelColourValue(LabelColour::Green)},
            {"end of the search", [&] { press("Command1"); }, label1, LabelColourValue(LabelColour::Red)},
            {"nothing to replace", [&] { t1->setText(QStringLiteral("ZZ")); press("Command3"); }, label1,
             LabelColourValue(LabelColour::Black)},
            {"whole word off", [&] { check1->click(); }, check1, WholeWordColour(false)},
        };
        for (const State& state : states) {
            state.reach();
            // The control pointers in the table belong to the dialog. If a step had destroyed it,
            // they would dangle, so this must come before they are used.
            QVERIFY(dialog);
            QVERIFY2(!state.control->geometry().isEmpty(), state.name);
            QCOMPARE(state.control->palette().color(QPalette::WindowText), state.colour);
            // The palette alone would not show what lies behind the text, so the control's main
            // colour is compared with the dialog's background as well.
            QVERIFY2(MostOf(*state.control) == colours.background, state.name);
        }
    }
};

QTEST_MAIN(FindColoursTest)
#include "find_colours_test.moc"
