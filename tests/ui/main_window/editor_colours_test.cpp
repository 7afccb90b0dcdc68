// The editor's colours read on light and dark desktops alike: every colour
// the editor draws text in has a contrast of at least 4.5:1 against the
// background it is drawn on, and the editor keeps its own colours whatever
// palette the desktop gives the application, at start or later.

#include "tests/ui/palettes.h"
#include "ui/editor_colours.h"
#include "ui/formula_highlighter.h"
#include "window_driver.h"

#include <QApplication>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <memory>

using namespace quillon::ui;
using namespace quillon::test;

namespace {

// A formula with every kind of token.
const QString kAllTokens = QStringLiteral("MA5:=MA(CLOSE,5); {note} IF A>1 THEN B:='x';");

}  // namespace

class EditorColoursTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { QApplication::setPalette(LightPalette()); }

    void contrastRatio_data() {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        QTest::addRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::addRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::addRow("same colour") << QColor(0x80, 0x20, 0x40) << QColor(0x80, 0x20, 0x40) << 1.0;
        // The lightest grey that passes on white, and green on the grey.
        QTest::addRow("#767676 on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
        QTest::addRow("#008000 on #E0E0E0") << QColor(0x00, 0x80, 0x00) << QColor(0xE0, 0xE0, 0xE0) << 3.89;
        QTest::addRow("#EFF0F1 on #E0E0E0") << QColor(0xEF, 0xF0, 0xF1) << QColor(0xE0, 0xE0, 0xE0) << 1.16;
    }

    void contrastRatio() {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        QVERIFY2(qAbs(ContrastRatio(a, b) - ratio) < 0.01, qPrintable(QString::number(ContrastRatio(a, b))));
    }

    void everyColourReadsOnItsBackground() {
        const EditorColours& colours = Colours();
        QVERIFY(ContrastRatio(colours.text, colours.background) >= kLeastContrast);
        QVERIFY(ContrastRatio(colours.selectedText, colours.selection) >= kLeastContrast);
        for (std::size_t token = 0; token < colours.tokens.size(); ++token) {
            const QColor& colour = colours.tokens[token].colour;
            QVERIFY2(ContrastRatio(colour, colours.background) >= kLeastContrast, qPrintable(colour.name()));
            // A selected token is drawn in the selection's text colour.
            QCOMPARE(FormatOf(static_cast<FormulaToken>(token)).foreground().color(), colour);
        }
        QCOMPARE(colours.background, QColor(0xE0, 0xE0, 0xE0));
    }

    void editorKeepsItsColoursOnEveryPalette_data() {
        AddPaletteSequenceRows();
    }

    void editorKeepsItsColoursOnEveryPalette() {
        QFETCH(QPalette, atStart);
        QFETCH(QPalette, later);
        QApplication::setPalette(atStart);
        const auto form = std::make_unique<Form1>();
        form->show();
        FormulaEditor* editor = Editor(*form);
        editor->SetText(kAllTokens);
        QApplication::setPalette(later);

        const EditorColours& colours = Colours();
        const QPalette palette = editor->palette();
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            QCOMPARE(palette.color(group, QPalette::Base), colours.background);
            QCOMPARE(palette.color(group, QPalette::Text), colours.text);
            QCOMPARE(palette.color(group, QPalette::Highlight), colours.selection);
            QCOMPARE(palette.color(group, QPalette::HighlightedText), colours.selectedText);
        }
        QCOMPARE(MostOf(*editor->viewport()), colours.background);
        // What the highlighter put on the line is drawn on the editor's
        // background, and every kind of token is there.
        const QList<QTextLayout::FormatRange> ranges = editor->document()->firstBlock().layout()->formats();
        QSet<QRgb> seen;
        for (const QTextLayout::FormatRange& range : ranges) {
            const QColor colour = range.format.foreground().color();
            seen.insert(colour.rgb());
            QVERIFY2(ContrastRatio(colour, palette.color(QPalette::Base)) >= kLeastContrast,
                     qPrintable(colour.name()));
        }
        QCOMPARE(seen.size(), qsizetype(colours.tokens.size()));
    }
};

QTEST_MAIN(EditorColoursTest)
#include "editor_colours_test.moc"
