#pragma once
// The tool tip of each result line: after Extract, pointing at a line of the
// editor shows why it is there, for as long as the editor still holds that
// result. Any change of the text ends the tips; they are checked against the
// text itself, so undoing back to the result brings them back.

#include <QObject>
#include <QString>
#include <QStringList>

class QEvent;
class QPoint;
class QWidget;

namespace quillon::ui {

class FormulaEditor;

class ResultTips : public QObject {
    Q_OBJECT

public:
    explicit ResultTips(FormulaEditor* editor);  // a child of the editor

    // `text` is the editor's text with the result, `reasons` one per line.
    void Show(const QString& text, const QStringList& reasons);

    // The tip for a point of the editor's viewport; empty when there is none.
    QString TipAt(const QPoint& point) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FormulaEditor* editor_;
    QWidget* viewport_;
    QString text_;
    QStringList reasons_;
};

}  // namespace quillon::ui
