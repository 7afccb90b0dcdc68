#include "ui/form1.h"

#include "desktop/map_request.h"
#include "desktop/text_box_hook.h"
#include "engine/explanation.h"
#include "ui/captions.h"
#include "ui/caret_position.h"
#include "ui/clipboard_text.h"
#include "ui/date_label.h"
#include "ui/editor_box.h"
#include "ui/find_dialog.h"
#include "ui/fonts.h"
#include "ui/formula_editor.h"
#include "ui/formula_highlighter.h"
#include "ui/images.h"
#include "ui/label_fit.h"
#include "ui/line_breaks.h"
#include "ui/line_reasons.h"
#include "ui/result_tips.h"
#include "ui/target_box.h"
#include "ui/target_drop.h"
#include "ui/target_undo.h"
#include "ui/themed_palette.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QTextBlock>
#include <QTextCursor>
#include <QWindow>

#include <cmath>
#include <memory>
#include <type_traits>

namespace quillon::ui {
namespace {

constexpr std::size_t Index(Control control) { return static_cast<std::size_t>(control); }

// A little room between Label2 and the first button.
constexpr int kLabel2ButtonGap = 4;

// Buttons and the check box: the usual dialog font of a Simplified Chinese
// desktop; the text boxes and labels are larger.
constexpr double kFormPoints = 9;
constexpr double kTextPoints = 10.5;

}  // namespace

Form1::Form1(QWidget* parent) : QWidget(parent), confirmDrop_([this] { return AskDropConfirmation(); }) {
    CreateControls();
    ConnectControls();
    CreateShortcuts();
    Load();
}

Form1::~Form1() { Unload(); }

template <typename Widget>
Widget* Form1::Make(Control control) {
    const ControlDesign& row = Design(control);
    auto* widget = new Widget(ControlWidget(row.parent));  // owned by its parent
    widget->setObjectName(ToQString(row.objectName));
    if constexpr (std::is_base_of_v<QAbstractButton, Widget>) {
        widget->setText(ToQString(row.caption));
    }
    controls_[Index(control)] = widget;
    return widget;
}

QWidget* Form1::ControlWidget(Control control) const { return controls_[Index(control)]; }

void Form1::CreateControls() {
    const ControlDesign& form = Design(Control::Form1);
    controls_[Index(Control::Form1)] = this;
    setObjectName(ToQString(form.objectName));
    setWindowTitle(ToQString(form.caption));
    setWindowIcon(ShownImage());
    setFont(SongFont(kFormPoints));
    KeepThemedPartsReadable(*this);
    resize(ToPixels(form.rect).size());

    Picture1 = Make<QLabel>(Control::Picture1);
    Picture1->setPixmap(HiddenImage().pixmap(ToPixels(Design(Control::Picture1).rect).size()));
    Picture1->setVisible(false);

    Text1 = Make<TargetBox>(Control::Text1);
    Frame1 = Make<QWidget>(Control::Frame1);
    Command1 = Make<QPushButton>(Control::Command1);
    Command1->setEnabled(false);
    Check1 = Make<QCheckBox>(Control::Check1);
    Check1->setChecked(true);

    Text2 = Make<FormulaEditor>(Control::Text2);
    Text2->SetMarginPointer(MarginPointer());
    new FormulaHighlighter(Text2->document());  // owned by the document
    resultTips_ = new ResultTips(Text2);        // owned by the editor

    Frame2 = Make<QWidget>(Control::Frame2);
    // Label2 first: a long caption slides under the buttons, not over them.
    Label2 = Make<QLabel>(Control::Label2);
    Command2 = {Make<QPushButton>(Control::Command2_0), Make<QPushButton>(Control::Command2_1),
                Make<QPushButton>(Control::Command2_2), Make<QPushButton>(Control::Command2_3)};
    Label1 = Make<QLabel>(Control::Label1);
    // The bottom frame reaches 100 twips up into the editor; the editor
    // stays in front so its horizontal scroll bar is whole.
    Text2->raise();

    for (QWidget* text : {static_cast<QWidget*>(Text1), static_cast<QWidget*>(Text2),
                          static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2)}) {
        text->setFont(SongFont(kTextPoints));
    }
    ApplyLayout(DesignedLayout());
    SetTabOrder();
}

// In the order a reader meets them: the target box, Extract and the switch
// beside it, the editor, then the buttons below it from left to right.
void Form1::SetTabOrder() {
    const std::array<QWidget*, 8> order{Text1, Command1, Check1, Text2, Command2[0], Command2[1],
                                        Command2[2], Command2[3]};
    for (std::size_t i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

void Form1::ConnectControls() {
    connect(Check1, &QCheckBox::toggled, this, [this](bool checked) {
        SetTopmost(checked);
        Text2->setFocus();
    });
    connect(Text1, &QLineEdit::textChanged, this, &Form1::UpdateExtractEnabled);
    connect(Text1, &TargetBox::selectionDropped, this, &Form1::DropSelectionIntoTarget,
            Qt::QueuedConnection);
    connect(Command1, &QPushButton::clicked, this, &Form1::Extract);

    using Action = void (Form1::*)();
    constexpr std::array<Action, 4> kCommand2Actions{&Form1::RestoreEditor, &Form1::OpenFindDialog,
                                                     &Form1::PasteClipboard, &Form1::ClearEditor};
    for (std::size_t index = 0; index < Command2.size(); ++index) {
        connect(Command2[index], &QPushButton::clicked, this,
                [this, action = kCommand2Actions[index]] { (this->*action)(); });
    }

    connect(Text2, &FormulaEditor::restorePasteStarted, this,
            [this](const QString& pasted) { RestoreText = pasted; });
    connect(Text2, &FormulaEditor::clicked, this, &Form1::RememberClickPosition);
    // The caret label follows the caret however it moves: keys, Extract,
    // Find; and the selection's start, which a replacement can move alone.
    connect(Text2, &QPlainTextEdit::cursorPositionChanged, this, &Form1::ShowCaretPosition);
    connect(Text2, &QPlainTextEdit::selectionChanged, this, &Form1::ShowCaretPosition);
    connect(Text2, &FormulaEditor::doubleClicked, this, &Form1::SelectClickedLine);
    connect(Text2, &FormulaEditor::insertionRefused, this, &Form1::ShowLimitMessage);
    connect(Text2, &FormulaEditor::clipboardUnusable, this, &Form1::ShowNoClipboardText);
}

// Every button and the switch have a key, named in their tool tips; the
// captions stay as designed. Ctrl+Enter extracts and Ctrl+F finds, as users
// of an editor expect.
void Form1::CreateShortcuts() {
    struct Key {
        Control control;
        QKeyCombination keys;
    };
    const std::array<Key, 7> keys{{
        {Control::Command1, Qt::CTRL | Qt::Key_Return},
        {Control::Command1, Qt::CTRL | Qt::Key_Enter},
        {Control::Check1, Qt::CTRL | Qt::Key_T},
        {Control::Command2_0, Qt::CTRL | Qt::Key_R},
        {Control::Command2_1, Qt::CTRL | Qt::Key_F},
        {Control::Command2_2, Qt::CTRL | Qt::SHIFT | Qt::Key_V},
        {Control::Command2_3, Qt::CTRL | Qt::SHIFT | Qt::Key_Delete},
    }};
    for (const Key& key : keys) {
        auto* button = static_cast<QAbstractButton*>(ControlWidget(key.control));
        // A disabled button ignores its click, so a disabled Extract does nothing.
        connect(new QShortcut(QKeySequence(key.keys), this), &QShortcut::activated, button,
                &QAbstractButton::click);
        if (button->toolTip().isEmpty()) {
            button->setToolTip(ShortcutTip(QKeySequence(key.keys)));
        }
    }
}

void Form1::Load() {
    ShowDate(DateLabelText(QDateTime::currentDateTime(), QLocale()));
    SetEditorBox(Text2);
    const LayoutGaps gaps = GapsFromDesign();
    EditorWidthGap = gaps.EditorWidthGap;
    EditorHeightGap = gaps.EditorHeightGap;
    TargetWidthGap = gaps.TargetWidthGap;
    SetTopmost(Check1->isChecked());
    topmost_ = new desktop::TopmostKeeper(*this, [this] { return Check1->isChecked(); });  // owned by this
    new desktop::MapKeeper(*this);  // owned by this
    tray_.AddTrayIcon(this, HiddenImage());
    desktop::HookTextBox(Text1);
    desktop::HookTextBox(Text2);
}

void Form1::Unload() {
    if (unloaded_) {
        return;
    }
    unloaded_ = true;
    tray_.RemoveTrayIcon();
    desktop::UnhookTextBox(Text1);
    desktop::UnhookTextBox(Text2);
}

void Form1::Activate() { tray_.Activate(); }

void Form1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut();
}

void Form1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) {
        return;
    }
    if (isMinimized()) {
        if (!tray_.TrayHidden()) {
            tray_.MinimiseToTray();
        }
    } else {
        // Coming back from minimised brings no resize when the size was
        // changed while minimised.
        LayOut();
    }
}

void Form1::LayOut() {
    if (LaysOut(windowState())) {
        const LayoutGaps gaps{EditorWidthGap, EditorHeightGap, TargetWidthGap};
        ApplyLayout(ResizeLayout(gaps, PixelsToTwips(width()), PixelsToTwips(height()), dateLabelWidth_));
    }
}

// The date label never covers a button and never clips its text: it is as
// wide as its text, and the window no narrower than the label and the
// buttons beside it need.
void Form1::ShowDate(const QString& text) {
    Label1->setText(text);
    dateLabelWidth_ = DateLabelWidth(PixelsToTwips(Label1->sizeHint().width()));
    const QSizeF smallest = MinimumClientSize(GapsFromDesign(), dateLabelWidth_);
    setMinimumSize(static_cast<int>(std::ceil(smallest.width() / kTwipsPerPixel)),
                   static_cast<int>(std::ceil(smallest.height() / kTwipsPerPixel)));
    LayOut();
}

void Form1::closeEvent(QCloseEvent* event) {
    Unload();
    QWidget::closeEvent(event);
}

void Form1::ApplyLayout(const Layout& layout) {
    for (const ControlDesign& row : DesignTable()) {
        if (row.control == Control::Form1) {
            continue;
        }
        QWidget* widget = ControlWidget(row.control);
        const QRect place = ToPixels(At(layout, row.control));
        if (row.autoSize) {
            widget->move(place.topLeft());
        } else {
            widget->setGeometry(place);
        }
    }
}

void Form1::SetTopmost(bool on) {
    Qt::WindowFlags flags = windowFlags();
    if (flags.testFlag(Qt::WindowStaysOnTopHint) == on) {
        return;
    }
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    if (QWindow* native = windowHandle()) {
        // Changing a shown widget's flags recreates its native window, which
        // hides it and may move it; the native window takes the hint in place.
        overrideWindowFlags(flags);
        native->setFlags(flags);
    } else {
        setWindowFlags(flags);
    }
}

void Form1::UpdateExtractEnabled() { Command1->setEnabled(ExtractEnabled(Text1->text())); }

void Form1::DropSelectionIntoTarget() {
    const QString selection = Text2->SelectedText();
    const bool confirmed = !DropNeedsConfirmation(selection) || confirmDrop_();
    const QString before = Text1->text();
    const QTextCursor cursor = Text2->textCursor();
    const CutRange selected{static_cast<std::size_t>(cursor.selectionStart()),
                             static_cast<std::size_t>(cursor.selectionEnd())};
    const DropOutcome outcome = TargetAfterDrop(Text2->Text(), selected, before, confirmed);
    Text1->setText(outcome.target);
    if (outcome.cutSelection) {
        // Undone, the statement goes back from the target into the editor.
        Text2->RemoveSelectedText(std::make_unique<TargetUndo>(Text1, before, outcome.target));
    }
}

void Form1::Extract() {
    const QString target = Text1->text();
    const Explanation explanation = ExplainExtraction(FromQString(Text2->Text()), FromQString(target));
    // Undone, the target comes back with the formula it was taken from.
    Text2->SetText(explanation.result, std::make_unique<TargetUndo>(Text1, target, QString()));
    resultTips_->Show(Text2->Text(), LineReasonTexts(explanation));
    ShowMessage(KeptDroppedMessage(explanation), KeptDroppedDetail(explanation));
    Text1->clear();
    Text2->setFocus();
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(Text2->Text());
}

void Form1::RestoreEditor() { Text2->SetText(RestoreText); }

void Form1::OpenFindDialog() {
    const QRect frame = frameGeometry();
    const int buttonsTop = Command2[0]->mapToGlobal(QPoint(0, 0)).y();
    ShowFindDialog(this, Text2, [frame, buttonsTop](const QSize& dialog, const QRect& screen) {
        return PlaceFindDialog(frame, buttonsTop, dialog, screen);
    });
}

void Form1::PasteClipboard() {
    // A clipboard without text (a picture, say) has nothing to paste, and
    // the formula in the editor is not thrown away for it.
    const std::optional<QString> pasted = UsableText(QGuiApplication::clipboard()->mimeData());
    if (!pasted) {
        ShowNoClipboardText();
        return;
    }
    if (!Text2->SetTextWithinLimit(*pasted)) {
        return;
    }
    RestoreText = Text2->Text();
    Text2->setFocus();
    Text2->moveCursor(QTextCursor::End);
}

void Form1::ClearEditor() {
    Text2->SetText(QStringView());
    Text2->setFocus();
}

void Form1::ShowCaretPosition() {
    const QTextCursor cursor = Text2->textCursor();
    const bool plain = cursor.block().length() - 1 > kLongestColouredLine;
    SetLabel2(CaretLabelText(CaretAt(Text2->Text(), cursor.selectionStart(), cursor.position())),
              plain ? ToQString(kLongLineDetail) : QString());
}

void Form1::RememberClickPosition() {
    ShowCaretPosition();
    ClickPos = Text2->textCursor().selectionStart();
}

void Form1::SelectClickedLine() {
    const QString text = Text2->Text();
    const QTextCursor cursor = Text2->textCursor();
    const CaretPlace place = CaretAt(text, cursor.selectionStart(), cursor.position());
    if (const std::optional<TextRange> line = WholeLineSelection(text, ClickPos, place.column)) {
        Text2->Select(line->start, line->end);
    }
}

void Form1::ShowNoClipboardText() {
    ShowMessage(ToQString(kNoClipboardText), ToQString(kNoClipboardTextDetail));
}

void Form1::ShowLimitMessage() { ShowMessage(ToQString(kLimitMessage), ToQString(kLimitDetail)); }

void Form1::ShowMessage(const QString& message, const QString& detail) { SetLabel2(message, detail); }

// Label2 sizes itself to its text, up to the first button: a longer text is
// cut short there and shown whole in the tool tip.
void Form1::SetLabel2(const QString& text, const QString& detail) {
    const int room = Command2[0]->x() - Label2->x() - kLabel2ButtonGap;
    const LabelText shown = FitLabelText(Label2->fontMetrics(), text, detail, room);
    Label2->setText(shown.text);
    Label2->setToolTip(shown.toolTip);
    Label2->adjustSize();
}

bool Form1::AskDropConfirmation() {
    QMessageBox box(QMessageBox::Question, ToQString(kDropQuestionTitle), ToQString(kDropQuestionText),
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    box.button(QMessageBox::Ok)->setText(ToQString(kOkCaption));
    box.button(QMessageBox::Cancel)->setText(ToQString(kCancelCaption));
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok;
}

}  // namespace quillon::ui
