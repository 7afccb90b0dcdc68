// Times the formula editor on the offscreen platform with and without its
// highlighter, at the editor's full size: pasting a 65,000-character formula
// (the text set, laid out and painted) and typing one character into it
// (the key handled, the changed lines coloured again, painted). Three texts:
// a formula of many lines, the same in one single line, and a key that
// changes every line after it (a "{" at the top opens a comment to the end).
//
//   QT_QPA_PLATFORM=offscreen quillon-editor-bench [Google Benchmark flags]

#include "bench/formula_shapes.h"
#include "ui/formula_editor.h"
#include "ui/formula_highlighter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextCursor>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

constexpr std::size_t kPastedChars = 65000;

QString PastedText(bool oneLine) {
    const quillon::bench::Formula formula = quillon::bench::Shapes().front().make(kPastedChars + kPastedChars / 10);
    QString text = QString::fromUtf16(formula.source.data(), static_cast<qsizetype>(formula.source.size()));
    text.replace(QStringLiteral("\r\n"), oneLine ? QStringLiteral(" ") : QStringLiteral("\n"));
    return text.left(static_cast<qsizetype>(kPastedChars));
}

// An editor as the main window has it, shown so that it lays out and paints.
struct Editor {
    explicit Editor(bool highlighted) {
        editor.resize(573, 289);
        if (highlighted) {
            new quillon::ui::FormulaHighlighter(editor.document());  // owned by the document
        }
        editor.show();
        QCoreApplication::processEvents();
    }

    void Paint() {
        editor.viewport()->repaint();
        QCoreApplication::processEvents();
    }

    void Type(char16_t character) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(character)));
        QCoreApplication::sendEvent(&editor, &press);
        Paint();
    }

    quillon::ui::FormulaEditor editor;
};

void BM_Paste(benchmark::State& state, bool highlighted, bool oneLine) {
    Editor editor(highlighted);
    const QString text = PastedText(oneLine);
    for (auto _ : state) {
        editor.editor.SetText(text);
        editor.Paint();
    }
    state.counters["chars"] = static_cast<double>(text.size());
}

// Types at `position` of the pasted text; only the keystroke is timed, and
// it is taken back afterwards, so every one meets the same text.
void BM_Type(benchmark::State& state, bool highlighted, bool oneLine, qsizetype position, char16_t key) {
    Editor editor(highlighted);
    const QString text = PastedText(oneLine);
    editor.editor.SetText(text.left(kPastedChars - 1));
    editor.Paint();
    for (auto _ : state) {
        QTextCursor cursor(editor.editor.document());
        cursor.setPosition(static_cast<int>(std::min(position, editor.editor.Length())));
        editor.editor.setTextCursor(cursor);
        editor.editor.ensureCursorVisible();
        editor.Paint();
        const auto start = std::chrono::steady_clock::now();
        editor.Type(key);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        editor.editor.undo();
        editor.Paint();
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                      : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    for (const bool highlighted : {false, true}) {
        const std::string look = highlighted ? "highlighted" : "plain";
        for (const bool oneLine : {false, true}) {
            const std::string shape = oneLine ? "one_line" : "lines";
            benchmark::RegisterBenchmark(("paste/" + look + "/" + shape).c_str(), BM_Paste, highlighted, oneLine)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("type/" + look + "/" + shape + "/middle").c_str(), BM_Type, highlighted,
                                         oneLine, kPastedChars / 2, u'A')
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
        benchmark::RegisterBenchmark(("type/" + look + "/lines/brace_at_top").c_str(), BM_Type, highlighted, false,
                                     0, u'{')
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
