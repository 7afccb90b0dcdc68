// What the window and the program settle at start: the date label, the
// text font, and whether to run on XWayland.

#include "ui/date_label.h"
#include "ui/fonts.h"
#include "ui/platform_choice.h"

#include <QTest>

#include <array>

using namespace quillon::ui;

// Checks three decisions made from plain inputs, so no main window is needed. The date label is
// built from a fixed time and an explicit locale, and the platform choice from strings standing
// for environment and command line, which keeps the results independent of the machine's clock,
// language and session.
class StartupLogicTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dateLabel_data();
    void dateLabel();
    void songFont();
    void platform_data();
    void platform();
};

// Both rows describe the same moment, 5 March 2024 at 14:07. The locale decides the order of the
// date, the 12 or 24 hour clock and the language of the weekday.
void StartupLogicTest::dateLabel_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("label");
    QTest::addRow("Simplified Chinese") << QLocale(QLocale::Chinese, QLocale::China)
                                        << QStringLiteral("2024/3/5 14:07 星期二");
    QTest::addRow("US English") << QLocale(QLocale::English, QLocale::UnitedStates)
                                << QStringLiteral("3/5/24 2:07 PM Tuesday");
}

void StartupLogicTest::dateLabel() {
    QFETCH(QLocale, locale);
    // The 31 seconds are set so that a label showing seconds would fail.
    const QDateTime now(QDate(2024, 3, 5), QTime(14, 7, 31));
    // Newer locale data puts a narrow no-break space before "PM".
    QTEST(DateLabelText(now, locale).replace(u'\u202f', u' '), "label");
}

void StartupLogicTest::songFont() {
    const QFont font = SongFont(10.5);
    QCOMPARE(font.pointSizeF(), 10.5);
    // Must come before first(), which may not be called on an empty list; a failed QVERIFY leaves
    // the test here.
    QVERIFY(!font.families().isEmpty());
    QCOMPARE(font.families().first(), QStringLiteral("宋体"));
    // A second family in the list gives Qt something to fall back on where 宋体 is not installed.
    QVERIFY(font.families().contains(QStringLiteral("WenQuanYi Micro Hei")));
}

// The answer is true when both display names are set and nobody has chosen a platform. Each false
// row removes one of these conditions: no Wayland, no X11 display, a platform in the environment,
// or a platform argument with one or two dashes.
void StartupLogicTest::platform_data() {
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("x11");
    QTest::addColumn<QByteArray>("qpa");
    QTest::addColumn<QByteArray>("argument");
    QTest::addColumn<bool>("xcb");
    const QByteArray none;
    QTest::addRow("Wayland with XWayland") << QByteArray("wayland-0") << QByteArray(":0") << none << none
                                           << true;
    QTest::addRow("X11 session") << none << QByteArray(":0") << none << none << false;
    QTest::addRow("Wayland without XWayland") << QByteArray("wayland-0") << none << none << none << false;
    QTest::addRow("platform chosen in the environment")
        << QByteArray("wayland-0") << QByteArray(":0") << QByteArray("wayland") << none << false;
    QTest::addRow("platform chosen on the command line")
        << QByteArray("wayland-0") << QByteArray(":0") << none << QByteArray("-platform") << false;
    QTest::addRow("platform chosen with two dashes")
        << QByteArray("wayland-0") << QByteArray(":0") << none << QByteArray("--platform") << false;
    // An argument that does not choose a platform leaves the answer as it was.
    QTest::addRow("other arguments") << QByteArray("wayland-0") << QByteArray(":0") << none
                                     << QByteArray("-reverse") << true;
}

void StartupLogicTest::platform() {
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, x11);
    QFETCH(QByteArray, qpa);
    QFETCH(QByteArray, argument);
    // Built like a real argument list. Without an argument the count is 1 and the second entry is
    // null but lies outside the span. Otherwise all three entries count, and "wayland" serves as
    // the value after the argument.
    std::array<const char*, 3> argv{"quillon", argument.isEmpty() ? nullptr : argument.constData(),
                                    "wayland"};
    const std::size_t argc = argument.isEmpty() ? 1 : 3;
    QTEST(ShouldUseXcb(wayland.toStdString(), x11.toStdString(), qpa.toStdString(),
                       std::span<const char* const>(argv.data(), argc)),
          "xcb");
}

// Uses the full main rather than the guiless one, since QFont needs a GUI application.
QTEST_MAIN(StartupLogicTest)
#include "startup_logic_test.moc"
