#include "mainwindow/keyboard_dispatch.h"

#include "document/newiconview.h"
#include "framework/application.h"
#include "framework/beep.h"
#include "framework/commands.h"
#include "framework/controls.h"
#include "framework/dialogs.h"
#include "framework/forms.h"
#include "framework/menus.h"
#include "mainwindow/command_routing.h"
#include "mainwindow/iconmain.h"
#include "mainwindow/work_area_windows.h"
#include "skin/form_frame.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <map>

const std::vector<TKeyboardDispatch::TKeyRow>& TKeyboardDispatch::KeyMap()
{
    static const std::vector<TKeyRow> rows = {
        {'A', true, kcDocument, "Selectall1"},
        {VK_LEFT, false, kcDocument, "ShiftLeft1"},
        {VK_RIGHT, false, kcDocument, "ShiftRight1"},
        {VK_UP, false, kcDocument, "ShiftUp1"},
        {VK_DOWN, false, kcDocument, "ShiftDown1"},
        {'X', true, kcOverlay, "ToolButton8"},
        {'C', true, kcOverlay, "ToolButton9"},
        {'Z', true, kcDocument, "ToolButton5"},
        {'S', false, kcNone, "tool_0"},
        {'P', false, kcNone, "tool_1"},
        {'L', false, kcNone, "tool_2"},
        {'B', false, kcNone, "tool_3"},
        {'R', false, kcNone, "tool_4"},
        {'I', false, kcNone, "tool_5"},
        {'E', false, kcNone, "tool_6"},
        {'F', false, kcNone, "tool_7"},
        {'T', false, kcNone, "tool_8"},
        {'C', false, kcNone, "tool_9"},
        {'D', false, kcNone, "tool_10"},
        {'U', false, kcNone, "tool_11"},
        {VK_F1, false, kcNone, "Help1"},
        {uint16_t(VK_F1 + 8), false, kcNone, "CustomizeWindowsIcons1"},
        {uint16_t(VK_F1 + 1), false, kcNone, "AnimationGIFBuilder1"},
        {uint16_t(VK_F1 + 2), false, kcNone, "AnimationCursorBuilder1"},
        {uint16_t(VK_F1 + 4), false, kcNone, "ToolButton28"},
        {uint16_t(VK_F1 + 5), false, kcNone, "ToolButton23"},
        {'I', true, kcNone, "AnimationCursorBuilder1"},
        {'G', true, kcNone, "AnimationGIFBuilder1"},
        {'D', true, kcDocument, "N30"},
        {'K', true, kcDocument, "ClearAll1"},
        {'Q', true, kcNone, "Exit1"},
        {'S', true, kcNone, "ToolButton3"},
        {'0', true, kcDocument, "ToolButton13"},
        {'9', true, kcDocument, "ToolButton14"},
        {'8', true, kcDocument, "ToolButton16"},
        {'O', true, kcNone, "ToolButton2"},
        {'N', true, kcNone, "ToolButton1"},
        {'Y', true, kcDocument, "ToolButton6"},
        {'W', true, kcNone, "Close1"},
        {VK_DELETE, false, kcDocument, "ToolButton11"},
        {'V', true, kcNone, "ToolButton10"},
    };
    return rows;
}

bool TKeyboardDispatch::IsTextField(QWidget* w)
{
    for (QWidget* p = w; p && !qobject_cast<TForm*>(p); p = p->parentWidget()) {
        if (qobject_cast<QLineEdit*>(p) || qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QTextEdit*>(p) ||
            qobject_cast<QPlainTextEdit*>(p))
            return true;
        if (auto* combo = qobject_cast<QComboBox*>(p); combo && combo->isEditable())
            return true;
    }
    return false;
}

namespace {

// Whether the field edits with this key: what it claims before shortcuts are looked at, and
// every key without Ctrl or Alt (letters, Delete, arrows).
bool FieldTakesKey(QWidget* field, QKeyEvent* e)
{
    if (!(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return true;
    QKeyEvent probe(QEvent::ShortcutOverride, e->key(), e->modifiers(), e->text(), e->isAutoRepeat(), e->count());
    probe.ignore();
    static_cast<QObject*>(field)->event(&probe);
    return probe.isAccepted();
}

// The window in front of the work area is the one the user sees there: a window that a key
// closed a moment ago is hidden, yet stays the active child (and keeps the focus) until the work
// area hears of it, so keys typed right after it belong to the one activated last of those still
// shown.
TForm* ShownFrontChild(Ticonmain* main)
{
    TForm* front = main->ActiveMDIChild();
    QMdiArea* area = main->ClientArea();
    if (!front || front->isVisible() || !area)
        return front;
    QMdiSubWindow* shown = LastShownWindow(area);
    return shown ? qobject_cast<TForm*>(shown->widget()) : nullptr;
}

// The window a key was typed in: the one holding its target, or the main window when that one
// was closed before the key came (its focus not yet moved on), where the front decides.
TForm* KeyForm(QWidget* target, Ticonmain* main)
{
    TForm* form = FormOfWidget(target);
    if (form && form != main && !form->isVisible() && target->window() == main)
        return main;
    return form;
}

// The main window itself or one of the document windows in its client area, with a document (or
// nothing) in front of the work area and no modal window open over them. A key typed into a
// dialog, a builder or a question box belongs there, and so does one typed while the work area
// shows another window in front of the documents (a snapshot, the import window, a viewer, the
// disk search): the document behind it cannot be seen, and neither its picture nor the tools
// change unseen.
bool InMainFrame(QWidget* target, Ticonmain* main)
{
    if (target->window() != main || QApplication::activeModalWidget())
        return false;
    TForm* form = KeyForm(target, main);
    if (form != main && !qobject_cast<Tnewiconview*>(form))
        return false;
    TForm* front = ShownFrontChild(main);
    return !front || qobject_cast<Tnewiconview*>(front);
}

// The enabled, visible item of the menu that declares this key, as the menu's own shortcut
// handling would find it.
TMenuItem* MenuItemForKey(TMainMenu& menu, WORD key, TShiftState shift)
{
    TMenuItem* item = menu.Items()->FindByShortCut(ShortCut(key, shift & (TShiftState(ssShift) | ssCtrl | ssAlt)));
    for (TMenuItem* i = item; i; i = i->Parent())
        if (!i->Enabled() || !i->Visible())
            return nullptr;
    return item;
}

bool ConditionHolds(Ticonmain& main, TKeyboardDispatch::TCondition condition)
{
    if (condition == TKeyboardDispatch::kcNone)
        return true;
    TForm* document = ActiveDocumentWindow(main);
    if (!document)
        return false;
    if (condition == TKeyboardDispatch::kcDocument)
        return true;
    auto* overlay = qobject_cast<TControl*>(document->FindComponent(QStringLiteral("PaintBox1")));
    return overlay && overlay->Visible();
}

// A window's name as its title bar shows it: a skinned title bar keeps a caption of its own where
// the window's text names the program or a file.
QString ShownTitle(TForm* window)
{
    if (!window)
        return QString();
    if (QObject* skin = window->FindComponent(QStringLiteral("suiForm1")))
        if (const QString title = skin->property("Caption").toString(); !title.isEmpty())
            return title;
    return window->Caption();
}

// Shortcuts of the main window whose commands do not act on the project's picture: they run
// whatever window of the work area is in front.
bool ActsWithoutTheProject(const QString& component)
{
    static const char* const kIndependent[] = {"New1",   "ToolButton1",          "Open1",
                                               "ToolButton2", "Exit1",           "Help1",
                                               "AnimationGIFBuilder1", "AnimationCursorBuilder1",
                                               "CustomizeWindowsIcons1", "ToolButton23"};
    for (const char* name : kIndependent)
        if (component.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A shortcut of the main window (a menu item's, or a Ctrl combination or function key of the
// map) typed while another window of the work area is in front of the projects, which uses none
// of them: Close closes that window, a command that does not act on the project runs, and one
// that does says why it does not, as the project it would change is not the one in front. False
// for a key that is no such shortcut: the window in front keeps it.
bool RunShortcutOverWindow(Ticonmain& main, TForm* front, TMainMenu* menu, WORD key, TShiftState shift)
{
    const TShiftState held = shift & (TShiftState(ssShift) | ssCtrl | ssAlt);
    QPointer<QObject> command;
    QString words;
    if (TMenuItem* item = menu ? menu->Items()->FindByShortCut(ShortCut(key, held)) : nullptr) {
        command = item;
        words = StripHotkey(item->Caption());
    } else if (held == TShiftState(ssCtrl) || (held == TShiftState() && key >= VK_F1 && key <= VK_F12)) {
        for (const TKeyboardDispatch::TKeyRow& row : TKeyboardDispatch::KeyMap())
            if (row.Key == key && row.CtrlAlone == (held == TShiftState(ssCtrl)))
                command = main.FindComponent(QLatin1String(row.Component));
        if (auto* control = qobject_cast<TControl*>(command.data()))
            words = control->Hint().section(QLatin1Char('|'), 0, 0).trimmed();
    }
    if (!command)
        return false;
    while (words.endsWith(QLatin1Char('.')))
        words.chop(1);
    if (command->objectName().compare(QLatin1String("Close1"), Qt::CaseInsensitive) == 0) {
        if (front)
            front->Close();
        return true;
    }
    if (ActsWithoutTheProject(command->objectName())) {
        auto* item = qobject_cast<TMenuItem*>(command.data());
        if (!item || item->Enabled())
            ClickComponent(command);
        else
            MessageBeep(0);
        return true;
    }
    if (!SayWhenNoDocumentInSight(main))
        MessageBox(QStringLiteral("\"%1\" acts on the icon project, and \"%2\" is in front of it: bring the project "
                                  "forward first.")
                       .arg(words.trimmed(), ShownTitle(front)),
                   QStringLiteral("Brelnova Studio"), MB_ICONINFORMATION);
    return true;
}

} // namespace

namespace {

const char* const kServesMainShortcuts = "servesMainShortcuts";

// The help of the windows that have one of their own, by window.
std::map<const QWidget*, std::function<void()>>& OwnHelp()
{
    static std::map<const QWidget*, std::function<void()>> help;
    return help;
}

} // namespace

void TKeyboardDispatch::ServeMainShortcuts(QWidget* window, std::function<void()> ownHelp)
{
    if (!window)
        return;
    window->setProperty(kServesMainShortcuts, true);
    if (ownHelp) {
        OwnHelp()[window] = std::move(ownHelp);
        QObject::connect(window, &QObject::destroyed, [window] { OwnHelp().erase(window); });
    }
}

namespace {

// A key acts in the window where it was pressed. A press that closes its window and opens
// another (Return in File > Open's dialog opening the import window) leaves its release, and
// the repeats of a key held, to the window the action opened, whose focused control would take
// them as a key of its own: a check box there toggles on the release of Return or Space. Those
// stay out of any window the key was not pressed in.
class TKeyStaysWhereItWasPressed : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !event->spontaneous())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        QWidget* window = w->window();
        const auto pressed = pressedIn_.find(key->key());
        if (type == QEvent::KeyPress && !key->isAutoRepeat()) {
            pressedIn_[key->key()] = window;
            return false;
        }
        // A repeat, or the release: only where the key went down.
        const bool elsewhere = pressed == pressedIn_.end() || pressed->second != window;
        if (type == QEvent::KeyRelease && !key->isAutoRepeat() && pressed != pressedIn_.end())
            pressedIn_.erase(pressed);
        return elsewhere;
    }

private:
    std::map<int, QPointer<QWidget>> pressedIn_;
};

} // namespace

void TKeyboardDispatch::Install()
{
    static TsuiApplicationKeys* keys = nullptr;
    if (!keys) {
        keys = new TsuiApplicationKeys(&TKeyboardDispatch::HandleKey);
        keys->setParent(qApp);
    }
    static TKeyStaysWhereItWasPressed* stays = nullptr;
    if (!stays) {
        stays = new TKeyStaysWhereItWasPressed;
        stays->setParent(qApp);
        qApp->installEventFilter(stays);
    }
    // The hook installed last hears a key first: this one must decide before any window's own.
    qApp->removeEventFilter(keys);
    qApp->installEventFilter(keys);
}

bool TKeyboardDispatch::HandleKey(QWidget* target, QKeyEvent* e)
{
    static bool delivering = false;
    Ticonmain* main = iconmain;
    if (!main || !target || delivering)
        return false;
    TForm* form = KeyForm(target, main);
    if (!form)
        return false; // an open menu or another toolkit window has the key
    const WORD key = QtKeyToVirtualKey(e->key());
    if (key == 0)
        return false;
    const TShiftState shift = ShiftStateFromQt(e->modifiers(), QApplication::mouseButtons());
    // The main window's menu hears the keys of the main window and of the windows in its work
    // area, unless a modal window is open.
    const bool inFrame = target->window() == main && !QApplication::activeModalWidget();
    const bool mainInFront = InMainFrame(target, main);
    auto* menu = inFrame ? qobject_cast<TMainMenu*>(main->FindComponent(QStringLiteral("MainMenu1"))) : nullptr;
    // No text field edits with a function key: F2 is Save As, F3 the cursor builder, wherever the
    // focus is.
    const bool functionKey = key >= VK_F1 && key <= VK_F12;
    // A box whose text belongs to the document has no undo of its own.
    const bool documentUndo = target->property("documentUndo").toBool() &&
                              (e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo) ||
                               (shift == TShiftState(ssCtrl) && (key == 'Z' || key == 'Y')));
    const bool field = !functionKey && !documentUndo && TKeyboardDispatch::IsTextField(target);
    const bool fieldKey = field && FieldTakesKey(target, e);
    // With another window of the work area in front, the main window's shortcuts still do their
    // work, or say why not; that window keeps every other key.
    if (inFrame && !mainInFront && !fieldKey && !delivering) {
        // The window the key was typed in, or the one in front of the work area.
        TForm* front = form != main && !qobject_cast<Tnewiconview*>(form) ? form : ShownFrontChild(main);
        if (RunShortcutOverWindow(*main, front, menu, key, shift))
            return true;
    }
    // A window of its own that serves the main window's shortcuts (a builder) runs them the same
    // way; it keeps every other key.
    if (!inFrame && !fieldKey && form != main && form->property(kServesMainShortcuts).toBool() &&
        !QApplication::activeModalWidget() && target->window() == form->window()) {
        // F1 opens the window's own help page where it has one.
        if (key == VK_F1 && !(shift & (TShiftState(ssShift) | ssCtrl | ssAlt)))
            if (const auto help = OwnHelp().find(form); help != OwnHelp().end()) {
                RunGuarded(help->second, form);
                return true;
            }
        auto* mainMenu = qobject_cast<TMainMenu*>(main->FindComponent(QStringLiteral("MainMenu1")));
        if (RunShortcutOverWindow(*main, form, mainMenu, key, shift))
            return true;
    }
    // A window the work area shows in front of the documents keeps every key, as a text field
    // keeps the keys it edits with: no menu shortcut reaches the document hidden behind it.
    if (fieldKey || (inFrame && !mainInFront)) {
        QPointer<TMenuItem> item = menu ? MenuItemForKey(*menu, key, shift) : nullptr;
        if (!item)
            return false;
        // The field or window gets the key the usual way (its control's key handlers included)
        // while the menu item that declares the same key stands aside.
        item->SetEnabled(false);
        delivering = true;
        QCoreApplication::sendEvent(target, e);
        delivering = false;
        if (item)
            item->SetEnabled(true);
        return true;
    }
    if (mainInFront && menu && menu->IsShortCut(key, shift))
        return true;
    if (!mainInFront || field || main->ShortcutsSuspended != 0)
        return false;
    // A control that moves with the key (a bar, a list) has it to itself.
    if (FocusedControlWantsKey(target, key, shift))
        return false;
    const bool ctrlAlone = shift == TShiftState(ssCtrl);
    const bool noCtrlAlt = !(shift & (TShiftState(ssCtrl) | ssAlt));
    bool used = false;
    for (const TKeyRow& row : KeyMap()) {
        if (row.Key != key || !(row.CtrlAlone ? ctrlAlone : noCtrlAlt))
            continue;
        if (!ConditionHolds(*main, row.Condition)) {
            // A key for the picture with no document in sight has nothing to act on: it sounds.
            if (row.Condition == kcDocument && !ActiveDocumentWindow(*main)) {
                MessageBeep(0);
                used = true;
            }
            continue;
        }
        ClickComponent(main->FindComponent(QLatin1String(row.Component)));
        used = true;
        // A command may close the main window itself.
        if (iconmain != main)
            return true;
    }
    // A key of the map is the document's alone: the focused control does not act on it too.
    return used;
}

bool Ticonmain::focusNextPrevChild(bool next)
{
    // The chain runs through the windows of the work area too; a control of a document behind
    // the one in front, taking the focus, would bring its document forward.
    QMdiArea* area = ClientArea();
    QWidget* start = QApplication::focusWidget();
    if (!start || !isAncestorOf(start))
        start = this;
    QWidget* w = start;
    for (;;) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == start)
            return false;
        if (!isAncestorOf(w) || (area && area->isAncestorOf(w)) || !w->isVisible() || !w->isEnabled() ||
            !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy())
            continue;
        w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
}

namespace {

// The main window coming back to the front (a dialog gone, the program activated) gives the focus
// back to the control that had it. When that control was hidden or disabled meanwhile (a colour
// box the kind of a new format does not offer), the window system hands the focus on along the
// focus chain instead, past the window's own focusNextPrevChild, and the chain runs through the
// windows of the work area: the first one it reaches would come to the front. The window in front
// of the work area, the one the user left there, takes the focus then.
class TFocusStaysInFront : public QObject {
public:
    explicit TFocusStaysInFront(Ticonmain& main) : QObject(&main), main_(main) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &main_ || event->type() != QEvent::WindowActivate)
            return false;
        const QWidget* had = main_.focusWidget();
        if (!had || (had->isVisible() && had->isEnabled()))
            return false;
        QMdiArea* area = main_.ClientArea();
        QMdiSubWindow* front = area ? area->currentSubWindow() : nullptr;
        QWidget* window = front && front->isVisible() && !front->isMinimized() ? front->widget() : nullptr;
        QWidget* inside = window ? window->focusWidget() : nullptr;
        QWidget* taker = inside && inside->isVisible() && inside->isEnabled() ? inside : window;
        (taker ? taker : static_cast<QWidget*>(&main_))->setFocus(Qt::ActiveWindowFocusReason);
        return false;
    }

private:
    Ticonmain& main_;
};

} // namespace

void Ticonmain::KeepFocusInFront()
{
    installEventFilter(new TFocusStaysInFront(*this));
}
