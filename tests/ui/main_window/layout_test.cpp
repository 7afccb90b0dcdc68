// The main window's layout rules: the twips-to-pixels conversion, the gaps
// taken from the design and the stretching on resize.

#include "ui/layout.h"

#include <QTest>

using namespace quillon::ui;

// Checks the window layout as pure arithmetic, with no window created: sizes go in as twips or
// plain rectangles, and the expected numbers are written out in tables. Each _data slot fills a
// table and the slot of the same name without _data runs once for each row, fetching columns by
// their string names. The resize test feeds the gaps from GapsFromDesign into ResizeLayout and
// compares what moved with the table and what stayed with DesignedLayout. The remaining tests
// cover when a layout is done at all, where the find dialog goes and how wide the left margin is.
class LayoutTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void twipsToPixels_data();
    void twipsToPixels();
    void gapsFromTheDesign();
    void resize_data();
    void resize();
    void onlyAMinimisedWindowKeepsItsLayout_data();
    void onlyAMinimisedWindowKeepsItsLayout();
    void findDialogOpensUnderTheWindow();
    void findDialogStaysOnTheScreenAndOffTheButtons_data();
    void findDialogStaysOnTheScreenAndOffTheButtons();
    void leftMarginIsFirst75Twips_data();
    void leftMarginIsFirst75Twips();
};

// The scale is 15 twips to a pixel, so 8670 / 15 = 578. Values between two pixels go to the
// nearest one: 7 / 15 = 0.47 gives 0 and 8 / 15 = 0.53 gives 1.
void LayoutTest::twipsToPixels_data() {
    QTest::addColumn<double>("twips");
    QTest::addColumn<int>("pixels");
    QTest::addRow("zero") << 0.0 << 0;
    QTest::addRow("one pixel") << 15.0 << 1;
    QTest::addRow("window width") << 8670.0 << 578;
    QTest::addRow("window height") << 5385.0 << 359;
    QTest::addRow("just under half rounds down") << 7.0 << 0;
    QTest::addRow("just over half rounds up") << 8.0 << 1;
    // 4715 / 15 = 314.33, so a frame top that is no multiple of 15 lands on 314.
    QTest::addRow("bottom frame after resize") << 4715.0 << 314;
}

void LayoutTest::twipsToPixels() {
    QFETCH(double, twips);
    QFETCH(int, pixels);
    QCOMPARE(TwipsToPixels(twips), pixels);
    // A whole number of pixels must survive the way to twips and back, or positions would drift
    // each time they are converted.
    QCOMPARE(TwipsToPixels(PixelsToTwips(pixels)), pixels);
}

// A gap is the designed window size less the designed control size, as the first row of
// resize_data shows: 8670 - 8595 = 75, 5385 - 4335 = 1050 and 8670 - 6675 = 1995.
void LayoutTest::gapsFromTheDesign() {
    const LayoutGaps gaps = GapsFromDesign();
    QCOMPARE(gaps.EditorWidthGap, 75.0f);
    QCOMPARE(gaps.EditorHeightGap, 1050.0f);
    QCOMPARE(gaps.TargetWidthGap, 1995.0f);
}

void LayoutTest::resize_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("editorWidth");
    QTest::addColumn<double>("editorHeight");
    QTest::addColumn<double>("targetWidth");
    QTest::addColumn<double>("frame1Left");
    QTest::addColumn<double>("frame2Top");
    QTest::addColumn<double>("label1Left");
    // At the designed size the gaps must reproduce the design. Frame1 sits 60 twips right of the
    // target width (6675 + 60 = 6735), and Frame2 380 below the editor height (4335 + 380 = 4715).
    QTest::addRow("designed size") << 8670.0 << 5385.0 << 8595.0 << 4335.0 << 6675.0 << 6735.0
                                   << 4715.0 << 5575.0;
    // Width grows by 3330 and height by 1615, and each stretched size and moved place grows by the
    // same amount: 6675 + 3330 = 10005, 4335 + 1615 = 5950.
    QTest::addRow("larger") << 12000.0 << 7000.0 << 11925.0 << 5950.0 << 10005.0 << 10065.0
                            << 6330.0 << 8905.0;
    // 500 - 1050 and 600 - 1995 are negative, so editor height and target width stop at 0. The
    // frames follow these clamped sizes (0 + 60 and 0 + 380), while Label1 keeps its fixed
    // distance from the window width and goes negative: 600 - 3095 = -2495.
    QTest::addRow("too small: sizes stay 0") << 600.0 << 500.0 << 525.0 << 0.0 << 0.0 << 60.0
                                             << 380.0 << -2495.0;
}

void LayoutTest::resize() {
    QFETCH(double, width);
    QFETCH(double, height);
    const Layout layout = ResizeLayout(GapsFromDesign(), width, height);

    QTEST(At(layout, Control::Text2).width, "editorWidth");
    QTEST(At(layout, Control::Text2).height, "editorHeight");
    QTEST(At(layout, Control::Text1).width, "targetWidth");
    QTEST(At(layout, Control::Frame1).left, "frame1Left");
    QTEST(At(layout, Control::Frame2).top, "frame2Top");
    // Frame2 spans the whole window, with no gap taken off, so it is compared with the input width
    // and needs no column.
    QCOMPARE(At(layout, Control::Frame2).width, width);
    QTEST(At(layout, Control::Label1).left, "label1Left");

    // Everything else keeps its designed place.
    const Layout designed = DesignedLayout();
    for (const Control unchanged : {Control::Command1, Control::Check1, Control::Command2_0,
                                    Control::Command2_3, Control::Label2, Control::Picture1}) {
        QCOMPARE(At(layout, unchanged).left, At(designed, unchanged).left);
        QCOMPARE(At(layout, unchanged).top, At(designed, unchanged).top);
        QCOMPARE(At(layout, unchanged).width, At(designed, unchanged).width);
    }
    // Text1 and Frame2 change in other ways, so their unchanged heights are checked apart from the
    // loop.
    QCOMPARE(At(layout, Control::Text1).height, At(designed, Control::Text1).height);
    QCOMPARE(At(layout, Control::Frame2).height, At(designed, Control::Frame2).height);
}

// Window states are bit flags that can be combined. The last row sets minimised and maximised
// together, so a test for equality with the minimised state alone would miss it. The casts give
// the single flags the column's type, Qt::WindowStates.
void LayoutTest::onlyAMinimisedWindowKeepsItsLayout_data() {
    QTest::addColumn<Qt::WindowStates>("states");
    QTest::addColumn<bool>("laysOut");
    QTest::addRow("normal") << Qt::WindowStates(Qt::WindowNoState) << true;
    QTest::addRow("maximised") << Qt::WindowStates(Qt::WindowMaximized) << true;
    QTest::addRow("active") << Qt::WindowStates(Qt::WindowActive) << true;
    QTest::addRow("full screen") << Qt::WindowStates(Qt::WindowFullScreen) << true;
    QTest::addRow("minimised") << Qt::WindowStates(Qt::WindowMinimized) << false;
    QTest::addRow("minimised from maximised")
        << (Qt::WindowMinimized | Qt::WindowMaximized) << false;
}

void LayoutTest::onlyAMinimisedWindowKeepsItsLayout() {
    QFETCH(Qt::WindowStates, states);
    QTEST(LaysOut(states), "laysOut");
}

// The dialog's left edge is a fifth of the window width in from the window's left, and its top is
// where the window ends: 100 + 600 / 5 = 220 and 50 + 400 = 450. The second window has a width
// that does not divide evenly: 604 / 5 = 120.8 counts as 120, so -30 + 120 = 90.
void LayoutTest::findDialogOpensUnderTheWindow() {
    QCOMPARE(FindDialogPlace(QRect(100, 50, 600, 400)), QPoint(220, 450));
    QCOMPARE(FindDialogPlace(QRect(-30, 0, 604, 401)), QPoint(90, 401));
}

// Three places are tried in turn on a screen of 1280 by 800: under the window, above it, and above
// the buttons inside it. The left edge is then kept between 0 and the screen width less the dialog
// width.
void LayoutTest::findDialogStaysOnTheScreenAndOffTheButtons_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<int>("buttonsTop");
    QTest::addColumn<QSize>("dialog");
    QTest::addColumn<QPoint>("place");
    const QSize dialog(380, 100);
    QTest::addRow("room under the window") << QRect(100, 50, 600, 400) << 410 << dialog << QPoint(220, 450);
    // The dialog ends exactly at the screen's edge, 700 + 100 = 800, which still counts as room.
    QTest::addRow("just room under it") << QRect(100, 300, 600, 400) << 660 << dialog << QPoint(220, 700);
    // Under the window it would end at 790 + 100 = 890, beyond 800, so it goes above: 500 - 100 =
    // 400.
    QTest::addRow("no room under it: above") << QRect(100, 500, 600, 290) << 750 << dialog << QPoint(220, 400);
    // Neither outer place fits, so the dialog covers part of the window but ends where the buttons
    // start: 760 - 100 = 660.
    QTest::addRow("as tall as the screen: above the buttons")
        << QRect(0, 0, 1280, 800) << 760 << dialog << QPoint(256, 660);
    // At twice the scale the window fills most of the screen's height.
    QTest::addRow("scale 2, neither above nor under")
        << QRect(200, 30, 1160, 730) << 690 << QSize(760, 142) << QPoint(432, 548);
    // A fifth in would be 1000 + 120 = 1120, but 1280 - 380 = 900 is the last left edge that keeps
    // the dialog on the screen.
    QTest::addRow("near the right edge") << QRect(1000, 50, 600, 400) << 410 << dialog << QPoint(900, 450);
    QTest::addRow("left of the screen") << QRect(-900, 50, 600, 400) << 410 << dialog << QPoint(0, 450);
}

void LayoutTest::findDialogStaysOnTheScreenAndOffTheButtons() {
    QFETCH(QRect, frame);
    QFETCH(int, buttonsTop);
    QFETCH(QSize, dialog);
    const QRect screen(0, 0, 1280, 800);
    const QPoint place = PlaceFindDialog(frame, buttonsTop, dialog, screen);
    QTEST(place, "place");
    // The two checks below hold for every row whatever place was chosen, so a new row is tested
    // against the rule as well as against its own numbers.
    const QRect placed(place, dialog);
    QVERIFY(screen.contains(placed));
    // The buttons' strip runs from buttonsTop to the window's lower edge. QRect::bottom() is the
    // last row inside the rectangle, hence the + 1: for the first row 449 + 1 - 410 gives a height
    // of 40.
    const QRect buttons(frame.left(), buttonsTop, frame.width(), frame.bottom() + 1 - buttonsTop);
    QVERIFY(!placed.intersects(buttons));
}

// The input is in pixels while the limit is 75 twips, which is 75 / 15 = 5 pixels. The limit
// itself belongs to the margin, and fractions count: 5.01 is already outside.
void LayoutTest::leftMarginIsFirst75Twips_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<bool>("inMargin");
    QTest::addRow("left edge") << 0.0 << true;
    QTest::addRow("75 twips") << 5.0 << true;
    QTest::addRow("just beyond") << 5.01 << false;
    QTest::addRow("in the text") << 40.0 << false;
}

void LayoutTest::leftMarginIsFirst75Twips() {
    QFETCH(double, x);
    QTEST(InLeftMargin(x), "inMargin");
}

// The guiless main creates no GUI application, which is enough for rectangles, points and numbers.
QTEST_GUILESS_MAIN(LayoutTest)
#include "layout_test.moc"
