#pragma once
// Form1, the tool's main window: the formula editor, the target box, Extract
// and the editor's buttons. It owns the two texts the engine works on and
// hooks the desktop integration in at load and out at unload.

#include "desktop/topmost.h"
#include "desktop/tray_icon.h"
#include "ui/layout.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace quillon::ui {

class FormulaEditor;
class ResultTips;
class TargetBox;

class Form1 : public QWidget {
    Q_OBJECT

public:
    // Answers whether a dropped selection without ';' goes into the target.
    using DropConfirmation = std::function<bool()>;

    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // Replaces the message box that asks about a drop (for tests).
    void SetDropConfirmation(DropConfirmation confirm) { confirmDrop_ = std::move(confirm); }
    // Replaces the stay-on-top request sent after every showing (for tests).
    void SetTopmostRequest(desktop::TopmostKeeper::Request request) { topmost_->SetRequest(std::move(request)); }

    // Shows `text` in the date label, which sizes itself and the window's
    // smallest size to it; the load shows the current date and time.
    void ShowDate(const QString& text);

public Q_SLOTS:
    // A second start asked for the window.
    void Activate();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    template <typename Widget>
    Widget* Make(Control control);
    QWidget* ControlWidget(Control control) const;
    void CreateControls();
    void ConnectControls();
    void CreateShortcuts();
    void Load();
    void Unload();
    void LayOut();
    void ApplyLayout(const Layout& layout);

    void SetTopmost(bool on);
    void UpdateExtractEnabled();
    void DropSelectionIntoTarget();
    void Extract();
    void RestoreEditor();
    void OpenFindDialog();
    void PasteClipboard();
    void ClearEditor();
    void ShowCaretPosition();
    void RememberClickPosition();
    void SelectClickedLine();
    void ShowLimitMessage();
    void ShowNoClipboardText();
    void ShowMessage(const QString& message, const QString& detail);
    void SetLabel2(const QString& text, const QString& detail);
    void SetTabOrder();
    bool AskDropConfirmation();

    std::array<QWidget*, kControlCount> controls_{};
    QLabel* Picture1 = nullptr;
    TargetBox* Text1 = nullptr;
    QWidget* Frame1 = nullptr;
    QPushButton* Command1 = nullptr;
    QCheckBox* Check1 = nullptr;
    FormulaEditor* Text2 = nullptr;
    ResultTips* resultTips_ = nullptr;
    QWidget* Frame2 = nullptr;
    std::array<QPushButton*, 4> Command2{};
    QLabel* Label2 = nullptr;
    QLabel* Label1 = nullptr;

    float EditorWidthGap = 0;
    float EditorHeightGap = 0;
    float TargetWidthGap = 0;
    qsizetype ClickPos = 0;
    QString RestoreText;
    // Label1's width in twips: its text's, at least the designed one.
    double dateLabelWidth_ = 0;

    desktop::TrayIcon tray_;
    DropConfirmation confirmDrop_;
    // A window manager may drop the stay-on-top state of a window that was
    // hidden (into the tray) or minimised; it is asked for again.
    desktop::TopmostKeeper* topmost_ = nullptr;
    bool unloaded_ = false;
};

}  // namespace quillon::ui
