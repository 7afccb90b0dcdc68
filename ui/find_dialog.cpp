/*
 * Runs the Find and Replace dialog over the editor. ShowFindDialog reuses the owner's open dialog
 * or creates one, places it and brings it to the front. The constructor builds the controls,
 * connects them and then loads the session, an order the later steps rely on. A button press goes
 * through Run, which reads the editor and the boxes, lets the chosen action work on session_,
 * applies its result to the editor, then refreshes the label and moves the focus. Closing marks
 * the dialog as unloaded, so that it is not reused while it waits for deletion.
 */
#include "ui/find_dialog.h"

#include "desktop/map_request.h"
#include "desktop/text_box_hook.h"
#include "desktop/topmost.h"
#include "engine/text_utils.h"
#include "ui/find_colours.h"
#include "ui/find_editor.h"
#include "ui/find_layout.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScreen>

#include <type_traits>

namespace quillon::ui {
namespace {

using find_layout::ToQString;

// A fixed tool window with a close box only, above every other window and
// without a task-bar button.
constexpr Qt::WindowFlags kWindowFlags = Qt::Tool | Qt::CustomizeWindowHint |
                                         Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                         Qt::WindowStaysOnTopHint;

// Creates the control `name` of the layout table with its place, caption
// and font.
template <typename Control>
Control* MakeControl(QWidget* parent, std::u16string_view name) {
    auto* control = new Control(parent);
    const find_layout::ControlPlace place = find_layout::FindPlace(name).value();
    control->setObjectName(ToQString(place.name));
    if (place.boxFont) {
        control->setFont(find_layout::BoxFont());
    }
    const QRect rect = find_layout::PixelRect(place);
    // A control with no width in the table is only placed here; the result label gets its size
    // from adjustSize() in ShowSession.
    if (place.width > 0) {
        control->setGeometry(rect);
    } else {
        control->move(rect.topLeft());
    }
    // Labels and line edits are not buttons, so they get no caption here: Label1's text comes from
    // the session, the boxes' from Load or the user.
    if constexpr (std::is_base_of_v<QAbstractButton, Control>) {
        control->setText(ToQString(place.caption));
    }
    return control;
}

void SetTextColour(QWidget& widget, const QColor& colour) {
    // Starts from the widget's present palette so its other roles survive. Both text roles are set
    // because which one is drawn depends on the kind of widget and the style.
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget.setPalette(palette);
}

// The size of the dialog with its window frame. Before the window manager
// has framed it for the first time (which on X11 it tells only later), the
// main window's frame stands in.
QSize FrameSize(const QWidget& dialog, const QWidget& mainWindow) {
    const QSize framed = dialog.frameGeometry().size();
    if (framed != dialog.size()) {
        return framed;
    }
    // A 300x200 dialog beside an 800x600 main window whose frame measures 816x639 is taken as
    // 316x239.
    return dialog.size() + (mainWindow.frameGeometry().size() - mainWindow.size());
}

std::u16string BoxText(const QLineEdit& box) {
    return ToEditorLineBreaks(box.text().toStdU16String());
}

}  // namespace

Find::Find(QWidget* owner, QPlainTextEdit* editor) : QDialog(owner, kWindowFlags), editor_(editor) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(ToQString(find_layout::kDialogName));
    setWindowTitle(ToQString(find_layout::kDialogCaption));
    setFixedSize(find_layout::ClientPixelSize());
    // Its label's and check box's colours read on this look only.
    setPalette(FindPalette());
    // Always on top, also after the tray hid and showed it.
    new desktop::TopmostKeeper(*this, [] { return true; });  // owned by this
    CreateControls();
    ConnectControls();
    Load();
}

Find::~Find() {
    // The boxes are children, destroyed by the base class after this body, so both still exist
    // while they are unhooked.
    desktop::UnhookTextBox(t1_);
    desktop::UnhookTextBox(t2_);
}

void Find::CreateControls() {
    t1_ = MakeControl<QLineEdit>(this, u"T1");
    t2_ = MakeControl<QLineEdit>(this, u"T2");
    command1_ = MakeControl<QPushButton>(this, u"Command1");
    command2_ = MakeControl<QPushButton>(this, u"Command2");
    command3_ = MakeControl<QPushButton>(this, u"Command3");
    command4_ = MakeControl<QPushButton>(this, u"Command4");
    label1_ = MakeControl<QLabel>(this, u"Label1");
    check1_ = MakeControl<QCheckBox>(this, u"Check1");

    label1_->setTextFormat(Qt::PlainText);
    // As the default button it is also pressed by Enter in either box.
    command1_->setDefault(true);
    check1_->setChecked(true);
    // The toggled signal is not connected yet, so the colour for the checked state has to be set
    // by hand.
    ShowWholeWordColour(true);

    setTabOrder(t1_, t2_);
    setTabOrder(t2_, command1_);
    setTabOrder(command1_, command2_);
    setTabOrder(command2_, command3_);
    setTabOrder(command3_, command4_);
    setTabOrder(command4_, check1_);

    t1_->installEventFilter(this);
    t2_->installEventFilter(this);
}

void Find::ConnectControls() {
    // Only a change of the search text resets the counters; editing the replacement leaves them as
    // they are.
    connect(t1_, &QLineEdit::textChanged, this, [this] { ResetCounters(session_); });
    connect(command1_, &QPushButton::clicked, this, [this] { Run(&FindNext); });
    connect(command2_, &QPushButton::clicked, this, [this] { Run(&Replace); });
    connect(command3_, &QPushButton::clicked, this, [this] { Run(&ReplaceAll); });
    // Esc reaches reject() through QDialog itself.
    connect(command4_, &QPushButton::clicked, this, &QDialog::reject);
    connect(check1_, &QCheckBox::toggled, this, &Find::ShowWholeWordColour);
}

void Find::Load() {
    const std::optional<std::u16string> prefill =
        editor_ ? PrefillText(ReadEditorState(*editor_)) : std::nullopt;
    if (prefill) {
        t1_->setText(ToQString(*prefill));
    }
    // The session is set after the prefill because setText() above fires textChanged, which runs
    // ResetCounters on session_. This assignment replaces whatever that left.
    session_ = LoadSession(prefill.has_value());
    ShowSession();
    desktop::HookTextBox(t1_);
    desktop::HookTextBox(t2_);
    // The showing that follows activates the dialog.
    FocusMainWindow();
}

void Find::OnActivated() {
    // A search text already in the box is kept when the user comes back to the dialog; a box
    // holding only spaces counts as empty.
    if (!editor_ || !TrimSpaces(t1_->text().toStdU16String()).empty()) {
        return;
    }
    if (const auto prefill = PrefillText(ReadEditorState(*editor_))) {
        t1_->setText(ToQString(*prefill));
    }
}

void Find::Run(Action action) {
    if (!editor_) {
        return;
    }
    // The state is read afresh on each press, since the user may edit or move the caret between
    // two presses.
    EditorState editor = ReadEditorState(*editor_);
    const std::u16string findText = BoxText(*t1_);
    const std::u16string replaceText = BoxText(*t2_);
    const FindQuery query{findText, replaceText, check1_->isChecked()};
    const ActionResult result = action(editor, session_, query);
    ApplyToEditor(*editor_, result, findText.size(), replaceText, editor);
    // The label is refreshed after the action, which has updated session_ by then, and the focus
    // moves last.
    ShowSession();
    MoveFocus(result.focus);
}

void Find::ShowSession() {
    const ResultLabel& label = session_.label;
    label1_->setText(ToQString(label.caption));
    SetTextColour(*label1_, LabelColourValue(label.colour));
    QFont font = label1_->font();
    font.setBold(label.bold);
    label1_->setFont(font);
    // The label sits in no layout, so it must be resized by hand when a longer or bold caption
    // needs more room.
    label1_->adjustSize();
    command1_->setText(ToQString(session_.findButtonCaption));
}

void Find::MoveFocus(FocusTarget target) {
    switch (target) {
    case FocusTarget::SearchBox:
        t1_->setFocus();
        // Selecting the old entry lets the next typed character replace it.
        t1_->selectAll();
        break;
    case FocusTarget::ReplaceBox:
        t2_->setFocus();
        t2_->selectAll();
        break;
    case FocusTarget::MainWindow:
        FocusMainWindow();
        break;
    case FocusTarget::Unchanged:
        break;
    }
}

void Find::FocusMainWindow() {
    if (QWidget* owner = parentWidget()) {
        owner->window()->activateWindow();
    }
}

void Find::ShowWholeWordColour(bool checked) {
    SetTextColour(*check1_, WholeWordColour(checked));
}

void Find::done(int result) {
    // Set before the base call: WA_DeleteOnClose deletes the dialog later, and until then it is
    // still among the owner's children, where OpenFindDialog must pass over it. The Command4
    // button and Esc also end here through reject().
    unloaded_ = true;
    QDialog::done(result);
}

bool Find::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        OnActivated();
    } else if (event->type() == QEvent::Close) {
        // A close while hidden (by the tray) bypasses done().
        const bool handled = QDialog::event(event);
        unloaded_ = unloaded_ || event->isAccepted();
        return handled;
    }
    return QDialog::event(event);
}

bool Find::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box == nullptr || (box != t1_ && box != t2_)) {
        return QDialog::eventFilter(watched, event);
    }
    // A double-click empties the box; returning true keeps the line edit from also selecting a
    // word.
    if (event->type() == QEvent::MouseButtonDblClick) {
        box->clear();
        return true;
    }
    if (box == t1_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Masking to these three leaves out other flags, such as the keypad's, that would spoil
        // the exact comparison with Ctrl. The key is handled for T1 alone.
        const Qt::KeyboardModifiers shifts =
            key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (key->key() == Qt::Key_A && shifts == Qt::ControlModifier) {
            box->selectAll();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

Find* OpenFindDialog(QWidget* owner) {
    if (owner == nullptr) {
        return nullptr;
    }
    // The search is limited to direct children, which matches how ShowFindDialog creates the
    // dialog with the owner as its parent.
    for (Find* dialog : owner->findChildren<Find*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!dialog->IsUnloaded()) {
            return dialog;
        }
    }
    return nullptr;
}

void ShowFindDialog(QWidget* owner, QPlainTextEdit* editor, const QPoint& topLeft) {
    // The point is captured by value and fitted to the screen once the other overload knows the
    // frame's size.
    ShowFindDialog(owner, editor, [topLeft](const QSize& frame, const QRect& screen) {
        return find_layout::KeepOnScreen(topLeft, frame, screen);
    });
}

void ShowFindDialog(QWidget* owner, QPlainTextEdit* editor, const FindDialogPlacer& place) {
    if (editor == nullptr) {
        return;
    }
    if (owner == nullptr) {
        // Falling back to the editor's window gives the dialog a parent, by which the next call
        // can find it again.
        owner = editor->window();
    }
    Find* dialog = OpenFindDialog(owner);
    if (dialog == nullptr) {
        // Owned by `owner`; deletes itself when closed.
        dialog = new Find(owner, editor);
    }
    // The main window's screen decides the placement, even if an open dialog was last on another
    // one.
    const QScreen* screen = owner->window()->screen();
    dialog->move(place(FrameSize(*dialog, *owner->window()), screen->availableGeometry()));
    // A window manager may have minimised the dialog along with the main
    // window, and Windows may have hidden it; it has no button of its own to
    // come back with.
    dialog->setWindowState(dialog->windowState() & ~Qt::WindowMinimized);
    desktop::ShowIfHiddenBySystem(*dialog);
    dialog->show();
    dialog->raise();
    // Activation sends WindowActivate, so OnActivated can fill an empty search box from the
    // editor, for a reused dialog too.
    dialog->activateWindow();
}

}  // namespace quillon::ui
