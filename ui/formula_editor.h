#pragma once
// Text2, the formula editor: a plain text box that keeps to the editor's
// length limit for every kind of insertion, drags its selection out as a
// copy, and reports the clicks and the Ctrl+V paste the main window follows.

#include <QCursor>
#include <QTextDocument>
#include <QPlainTextEdit>
#include <QPoint>
#include <QString>

#include <memory>

namespace quillon::ui {

class FormulaEditor : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit FormulaEditor(QWidget* parent = nullptr);

    // The text with "\n" line breaks, every character as typed.
    QString Text() const;
    // Replaces the whole text, whatever its length (an Extract result), as
    // one step that Undo takes back; `alongside` joins that step (the
    // document owns it). The caret goes to the start.
    void SetText(QStringView text, std::unique_ptr<QAbstractUndoItem> alongside = nullptr);
    // Replaces the whole text unless it passes the limit, as one undo step.
    bool SetTextWithinLimit(QStringView text);
    // Replaces the selection (or inserts at the caret) unless the text would
    // pass the limit; the caret ends behind the inserted text.
    bool InsertText(QStringView text);

    qsizetype Length() const;
    qsizetype SelectionStart() const;
    QString SelectedText() const;
    // Deletes the selection as one undo step, which `alongside` joins.
    void RemoveSelectedText(std::unique_ptr<QAbstractUndoItem> alongside = nullptr);
    void Select(qsizetype start, qsizetype end);

    void SetMarginPointer(const QCursor& pointer) { marginPointer_ = pointer; }

    // A tab stops every eight average characters of the editor's font, as
    // in Windows' edit boxes, whatever the font and the screen's scale.
    static constexpr int kTabCharacters = 8;
    static qreal TabWidth(const QFont& font);

Q_SIGNALS:
    // An insertion was refused because of the limit; the text is unchanged.
    void insertionRefused();
    // Ctrl+V is about to paste `text` (the clipboard's, with "\n" breaks).
    void restorePasteStarted(const QString& text);
    // Ctrl+V found no text it could use on the clipboard; nothing changed.
    void clipboardUnusable();
    // A left click ended (the caret and selection are the click's).
    void clicked();
    // A left double-click was handled by the box itself (word selection).
    void doubleClicked();

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool Fits(qsizetype insertedLength) const;
    void ReplaceAll(const QString& editorText, std::unique_ptr<QAbstractUndoItem> alongside);
    void ShowPointerFor(const QPointF& position);
    void StartSelectionDrag();

    QCursor marginPointer_;
    // A left press on the selection: moving far enough drags it out.
    bool dragPending_ = false;
    QPoint dragStart_;
};

}  // namespace quillon::ui
