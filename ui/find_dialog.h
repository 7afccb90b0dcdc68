#pragma once
// The Find and Replace dialog that works on the main window's editor.

#include "ui/find_search.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quillon::ui {

// A small always-on-top tool window owned by the main window. It lives
// from its opening to its closing (Cancel, Esc or the close box), which
// destroys it; every search reads the editor afresh and moves its selection.
class Find final : public QDialog {
    Q_OBJECT

public:
    Find(QWidget* owner, QPlainTextEdit* editor);
    ~Find() override;

    // True once the dialog was closed; it is destroyed soon after.
    bool IsUnloaded() const { return unloaded_; }
    const FindSession& Session() const { return session_; }

    void done(int result) override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void ConnectControls();
    void Load();
    void OnActivated();

    using Action = ActionResult (*)(EditorState&, FindSession&, const FindQuery&);
    void Run(Action action);
    void ShowSession();
    void MoveFocus(FocusTarget target);
    void FocusMainWindow();
    void ShowWholeWordColour(bool checked);

    QPointer<QPlainTextEdit> editor_;
    FindSession session_;
    bool unloaded_ = false;

    QLineEdit* t1_ = nullptr;
    QLineEdit* t2_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
    QPushButton* command3_ = nullptr;
    QPushButton* command4_ = nullptr;
    QLabel* label1_ = nullptr;
    QCheckBox* check1_ = nullptr;
};

// The dialog of `owner` that is open now, or null.
Find* OpenFindDialog(QWidget* owner);

// Where the dialog goes, for its frame's size and the available part of the
// screen it opens on.
using FindDialogPlacer = std::function<QPoint(const QSize& frame, const QRect& screen)>;

// Places the dialog where `place` says (screen coordinates) and shows it
// modeless, owned by `owner`, working on `editor`. Loads the dialog first
// when it is not open; otherwise only moves and shows it.
void ShowFindDialog(QWidget* owner, QPlainTextEdit* editor, const FindDialogPlacer& place);
// At `topLeft`, moved just as far as needed to be whole on the screen.
void ShowFindDialog(QWidget* owner, QPlainTextEdit* editor, const QPoint& topLeft);

}  // namespace quillon::ui
