/*
 * Lets components hear a widget's events before and after the widget handles them. Each
 * TRxWindowHook names a control. Attaching asks the process-wide THookList for that control's
 * single TControlHook, which installs one event filter and keeps its attached hooks in order. The
 * filter wraps each event in a TMessage and runs the BeforeMessage handlers. When some hook has an
 * AfterMessage handler, the filter delivers the event itself, so those handlers see the result. A
 * control hook left with no hooks is deleted later, by a posted release event, and not inside the
 * call that emptied it.
 */
#include "imaging/gif/window_hook.h"

#include "framework/application.h"
#include "framework/definition_reader.h"
#include "framework/forms.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace {

// Set by THookList::Instance and cleared when the list is deleted. TControlHook's destructor reads
// it directly, so it must be null once the list is gone.
THookList* g_hookList = nullptr;

class THookReleaseEvent : public QEvent {
public:
    explicit THookReleaseEvent(TControlHook* hook) : QEvent(QEvent::Type(HookMsgRelease)), Hook(hook) {}
    // A QPointer, so a control hook deleted before the release event arrives reads as null.
    QPointer<TControlHook> Hook;
};

// Events that Qt passes on to the parent when the control leaves them unaccepted. They are
// handed to the control's own handler directly, so that Qt's propagation, which goes on after
// the filter, sees the control's answer once.
bool PropagatesToParent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ToolTip:
    case QEvent::WhatsThis:
    case QEvent::StatusTip:
        return true;
    default:
        return false;
    }
}

} // namespace

// ---- TRxWindowHook -----------------------------------------------------------------------------

TRxWindowHook::TRxWindowHook(QObject* AOwner) : TComponent(AOwner) {}

TRxWindowHook::~TRxWindowHook()
{
    // Set first, so that Attach, reached through the calls below, cannot attach again during
    // teardown.
    destroying_ = true;
    SetActive(false);
    SetWinControl(nullptr);
}

void TRxWindowHook::SetActive(bool value)
{
    if (value == active_)
        return;
    if (value)
        Attach();
    else
        Detach();
    // Recorded even when Attach found no control. A later SetWinControl therefore still attaches
    // once a control is given.
    active_ = value;
}

void TRxWindowHook::Attach()
{
    // Get returns the control hook already kept for this widget, or makes one. Two components on
    // one widget therefore share one filter.
    if (control_ && !destroying_)
        THookList::Instance()->Get(control_)->Attach(this);
}

void TRxWindowHook::Detach()
{
    // controlHook_ is set only by TControlHook::Attach and cleared by its Detach, so a hook that
    // was never attached does nothing here.
    if (TControlHook* hook = controlHook_) {
        hook->Detach(this);
        // An emptied control hook goes once control returns to the event loop.
        if (hook->Hooks().isEmpty())
            if (THookList* list = THookList::Instance(false))
                list->PostRelease(hook);
    }
}

TWinControl* TRxWindowHook::WinControl() const
{
    // While attached, the answer comes from the control hook, whose control becomes null when the
    // widget is destroyed.
    if (controlHook_)
        return qobject_cast<TWinControl*>(controlHook_->Control());
    return control_;
}

void TRxWindowHook::SetWinControl(TWinControl* value)
{
    if (value == control_)
        return;
    // active_ is cleared before the swap, so that SetActive(true) below is not a no-op and
    // attaches to the new control.
    const bool wasActive = active_;
    Detach();
    active_ = false;
    if (control_)
        RemoveFreeNotification(control_);
    control_ = value;
    if (value)
        FreeNotification(value);
    if (wasActive)
        SetActive(true);
}

void TRxWindowHook::Notification(QObject* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // The control is dropped when the control itself, the owner, or any component of an ownerless
    // hook is removed.
    if (Operation == opRemove && (AComponent == control_ || AComponent == Owner() || !Owner()))
        SetWinControl(nullptr);
}

bool TRxWindowHook::BindEvent(const QString& name, const TMethodRef& handler)
{
    // The first name that binds wins. Both events take the same handler signature.
    return BindEventTo(name, "BeforeMessage", BeforeMessage, handler, "TObject*,TMessage&,bool&")
        || BindEventTo(name, "AfterMessage", AfterMessage, handler, "TObject*,TMessage&,bool&");
}

bool TRxWindowHook::ReadDefinitionProperty(const QString& name, const TDefValue& value, TDefinitionReader& reader)
{
    if (name.compare(QLatin1String("IsForm"), Qt::CaseInsensitive) != 0)
        return TDefinitionTarget::ReadDefinitionProperty(name, value, reader);
    isForm_ = reader.BoolValue(value);
    // IsForm binds the hook to an owning TForm. Loaded repeats this for when no control was set
    // while the definition was read.
    if (isForm_)
        if (auto* form = qobject_cast<TForm*>(Owner()))
            SetWinControl(form);
    return true;
}

void TRxWindowHook::Loaded()
{
    TComponent::Loaded();
    if (isForm_ && !control_)
        if (auto* form = qobject_cast<TForm*>(Owner()))
            SetWinControl(form);
}

// ---- TControlHook ------------------------------------------------------------------------------

TControlHook::TControlHook() = default;

TControlHook::~TControlHook()
{
    // Set first, so that HookControl cannot reinstall the filter and Walk returns at once while
    // the hooks detach.
    destroying_ = true;
    // The global is read directly rather than through Instance, so destruction never creates a
    // list.
    if (g_hookList)
        g_hookList->Remove(this);
    // Each Detach removes the last hook and clears its controlHook_, so the loop ends.
    while (!hooks_.isEmpty())
        Detach(hooks_.last());
    SetControl(nullptr);
}

void TControlHook::SetControl(QWidget* control)
{
    if (control == control_)
        return;
    UnhookControl();
    if (destroyedConnection_)
        disconnect(destroyedConnection_);
    control_ = control;
    if (control)
        destroyedConnection_ = connect(control, &QObject::destroyed, this, [this] { ControlDestroyed(); });
    // A filter is installed only while some hook is attached.
    if (!hooks_.isEmpty())
        HookControl();
}

void TControlHook::ControlDestroyed()
{
    // The filter goes with the control; a later control at the same address is a new one.
    installed_ = false;
    control_ = nullptr;
    destroyedConnection_ = {};
}

void TControlHook::HookControl()
{
    // installed_ keeps the filter installed at most once per control.
    if (!control_ || destroying_ || installed_)
        return;
    control_->installEventFilter(this);
    installed_ = true;
}

void TControlHook::UnhookControl()
{
    if (control_ && installed_)
        control_->removeEventFilter(this);
    installed_ = false;
}

void TControlHook::Attach(TRxWindowHook* hook)
{
    if (!hook || hooks_.contains(hook))
        return;
    hooks_.append(hook);
    hook->controlHook_ = this;
    // The control hook takes the attaching hook's control. Because Get finds a control hook by its
    // widget, this is normally the widget it already holds.
    SetControl(hook->control_);
    HookControl();
}

void TControlHook::Detach(TRxWindowHook* hook)
{
    if (!hook)
        return;
    if (hook->controlHook_ == this)
        hook->controlHook_ = nullptr;
    hooks_.removeOne(hook);
    if (hooks_.isEmpty())
        UnhookControl();
}

bool TControlHook::AnyAfterHandler() const
{
    for (TRxWindowHook* h : hooks_)
        if (h->AfterMessage)
            return true;
    return false;
}

// The newest hook hears first; the first hook that handles the message ends the walk. A handler
// may detach hooks or destroy the control, so the walk checks both at every step.
void TControlHook::Walk(bool after, TMessage& msg, bool& handled)
{
    if (destroying_ || !control_ || hooks_.isEmpty())
        return;
    // The walk works on a guarded copy, because handlers can delete hooks or change hooks_.
    QList<QPointer<TRxWindowHook>> order;
    for (TRxWindowHook* h : hooks_)
        order.append(h);
    // Reverse order means the newest hook hears first.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        TRxWindowHook* h = *it;
        if (!h || !hooks_.contains(h))
            continue;
        const THookMessageEvent& event = after ? h->AfterMessage : h->BeforeMessage;
        if (event)
            RunGuarded([&] { event(h, msg, handled); }, h);
        if (handled || destroying_ || !control_)
            break;
    }
}

bool TControlHook::eventFilter(QObject* watched, QEvent* e)
{
    // Without the redispatched_ check, the event this filter sends itself through sendEvent would
    // be walked a second time.
    if (watched != control_ || e == redispatched_ || destroying_ || hooks_.isEmpty())
        return false;
    const QEvent::Type type = e->type();
    TMessage msg;
    msg.Msg = unsigned(type);
    msg.Event = e;
    bool handled = false;
    if (type != QEvent::Quit)
        Walk(false, msg, handled);
    // A deferred delete always reaches the control: a hook must not keep it alive.
    const bool alwaysDeliver = type == QEvent::DeferredDelete;
    if (handled && !alwaysDeliver)
        return true;
    // With no after handlers, returning false lets Qt deliver the event normally.
    if (!AnyAfterHandler())
        return false;

    // Deliver now, so that the after events see the control's answer.
    QPointer<TControlHook> self(this);
    QPointer<QObject> target(watched);
    bool result;
    if (PropagatesToParent(type)) {
        result = watched->event(e);
    } else {
        // The outer value is saved so a nested redispatch of another event restores it. It is
        // written back only if this object still exists.
        const QEvent* outer = redispatched_;
        redispatched_ = e;
        result = QCoreApplication::sendEvent(watched, e);
        if (self)
            redispatched_ = outer;
    }
    // The event has already been delivered, so it must not reach the widget again.
    if (!self)
        return true;
    msg.Result = result ? 1 : 0;
    if (target && control_)
        Walk(true, msg, handled);
    return true;
}

// ---- THookList ---------------------------------------------------------------------------------

THookList* THookList::Instance(bool create)
{
    // The list is deleted at application shutdown through Qt's post routine.
    if (!g_hookList && create) {
        g_hookList = new THookList;
        qAddPostRoutine([] {
            delete g_hookList;
            g_hookList = nullptr;
        });
    }
    return g_hookList;
}

THookList::~THookList()
{
    // Each control hook's destructor detaches its remaining hooks.
    while (!items_.isEmpty())
        delete items_.takeLast();
    if (g_hookList == this)
        g_hookList = nullptr;
}

TControlHook* THookList::Find(const QWidget* control) const
{
    if (!control)
        return nullptr;
    for (TControlHook* h : items_)
        if (h->Control() == control)
            return h;
    return nullptr;
}

TControlHook* THookList::Get(QWidget* control)
{
    if (TControlHook* h = Find(control))
        return h;
    // A new control hook installs no filter until a hook attaches.
    auto* h = new TControlHook;
    h->SetControl(control);
    items_.append(h);
    return h;
}

void THookList::PostRelease(TControlHook* hook)
{
    // The release runs only after control returns to the event loop, never inside the handler that
    // emptied the hook.
    QCoreApplication::postEvent(this, new THookReleaseEvent(hook));
}

void THookList::customEvent(QEvent* e)
{
    if (int(e->type()) != HookMsgRelease)
        return QObject::customEvent(e);
    RunGuarded([&] {
        TControlHook* hook = static_cast<THookReleaseEvent*>(e)->Hook;
        // The control hook may have been deleted, dropped from the list, or given a hook again
        // since the release was posted. It is deleted only if it is still listed and still empty.
        if (hook && items_.contains(hook) && hook->Hooks().isEmpty())
            delete hook;
    });
}

#include "moc_window_hook.cpp"
