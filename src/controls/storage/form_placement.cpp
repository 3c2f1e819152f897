/*
 * Keeps a form's size and position in an INI file or a registry key. TFormPlacement replaces the
 * form's show, close-query and destroy handlers with its own. It restores the stored placement on
 * show and saves it when the form may close or is being destroyed, then passes each event on to
 * the handler it replaced. A store is opened only for the duration of a read or write unless one
 * is already open. Attached TIniLink objects have their save or load handlers run after the
 * placement keys, and TWinMinMaxInfo limits or PreventResize are enforced by a SizeHook event
 * filter the placement creates and drops as needed.
 */
#include "controls/storage/form_placement.h"

#include "controls/storage/placement_store.h"
#include "framework/application.h"
#include "framework/forms.h"
#include "framework/ini_file.h"
#include "framework/registry.h"

#include <QEvent>
#include <algorithm>

// --- TWinMinMaxInfo ----------------------------------------------------------------------------

TWinMinMaxInfo::TWinMinMaxInfo(TFormPlacement* owner) : owner_(owner) {}

// Stores one limit and notifies the owner only on a real change, so assigning the same value again
// does not re-run the hook or the maximised-position update.
void TWinMinMaxInfo::SetValue(int index, int value)
{
    if (values_[index] == value)
        return;
    values_[index] = value;
    if (owner_)
        owner_->SizeLimitsChanged();
}

// Zero means unset, as Apply uses each limit only when it is above zero; a single nonzero entry
// makes the set non-empty.
bool TWinMinMaxInfo::IsEmpty() const
{
    return std::all_of(std::begin(values_), std::end(values_), [](int v) { return v == 0; });
}

// Copies every limit at once and notifies the owner a single time, even when the values were
// already equal; any other source type is handed to the base class.
void TWinMinMaxInfo::Assign(TPersistent* source)
{
    if (auto other = dynamic_cast<TWinMinMaxInfo*>(source)) {
        std::copy(std::begin(other->values_), std::end(other->values_), std::begin(values_));
        if (owner_)
            owner_->SizeLimitsChanged();
        return;
    }
    TPersistent::Assign(source);
}

// --- size limits -------------------------------------------------------------------------------

// The form's size limits as widget properties: with PreventResize the size it has while it is
// shown, otherwise the tracking limits of MinMaxInfo. The form's own limits come back when the
// hook is released or the limit is lifted.
class TFormPlacement::SizeHook : public QObject {
public:
    // The form's own limits are recorded before anything changes them, so the destructor can put
    // them back.
    SizeHook(TFormPlacement* placement, TForm* form)
        : placement_(placement), form_(form), ownMin_(form->minimumSize()), ownMax_(form->maximumSize())
    {
        form->installEventFilter(this);
    }
    ~SizeHook() override
    {
        // form_ is a QPointer: if the form was destroyed first, nothing is touched.
        if (form_) {
            form_->removeEventFilter(this);
            form_->setMinimumSize(ownMin_);
            form_->setMaximumSize(ownMax_);
        }
    }
    TForm* Form() const { return form_; }

    // Starts from the form's own limits on every call, so a limit that is lifted falls back to the
    // form's value. Example: MinTrackWidth 200 with the other three at 0 raises only the minimum
    // width to 200 and keeps the form's own maximum.
    void Apply()
    {
        if (!form_)
            return;
        QSize lo = ownMin_;
        QSize hi = ownMax_;
        if (placement_->PreventResize()) {
            // Fixed only while shown, so that the stored size can still be given on showing.
            if (form_->isVisible())
                lo = hi = form_->size();
        } else {
            const TWinMinMaxInfo* mm = placement_->MinMaxInfo();
            if (mm->MinTrackWidth() > 0)
                lo.setWidth(mm->MinTrackWidth());
            if (mm->MinTrackHeight() > 0)
                lo.setHeight(mm->MinTrackHeight());
            if (mm->MaxTrackWidth() > 0)
                hi.setWidth(mm->MaxTrackWidth());
            if (mm->MaxTrackHeight() > 0)
                hi.setHeight(mm->MaxTrackHeight());
        }
        form_->setMinimumSize(lo);
        // expandedTo keeps the maximum at least the minimum in each dimension: MaxTrackWidth 100
        // with MinTrackWidth 300 gives both a minimum and maximum width of 300.
        form_->setMaximumSize(hi.expandedTo(lo));
    }

protected:
    // On Hide the form is no longer visible, so PreventResize falls back to the form's own limits
    // and the next show can still restore a stored size. Returning false lets the form handle the
    // event as usual.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // ShowToParent comes after the form's show handling, where the stored size is restored.
        if (watched == form_ && (e->type() == QEvent::ShowToParent || e->type() == QEvent::Hide))
            Apply();
        return false;
    }

private:
    // Not owned: the placement owns this hook through sizeHook_ and resets it in its destructor.
    TFormPlacement* placement_;
    QPointer<TForm> form_;
    // The limits the form had when the hook was made; they are both the base of Apply and what the
    // destructor restores.
    QSize ownMin_;
    QSize ownMax_;
};

// --- TFormPlacement ----------------------------------------------------------------------------

TFormPlacement::TFormPlacement(QObject* AOwner)
    : TComponent(AOwner), minMaxInfo_(std::make_unique<TWinMinMaxInfo>(this))
{
    // The window-definition loader creates components first and gives them their form after.
    if (!AOwner || qobject_cast<TForm*>(AOwner))
        options_ = TPlacementOptions(fpState) | fpPosition;
}

// Each link's back-pointer is cleared so a link destroyed later does not call DetachLink on this
// object. The size hook goes before the handlers are given back, which returns the form's own
// limits.
TFormPlacement::~TFormPlacement()
{
    CloseStore();
    for (TIniLink* link : links_)
        link->store_ = nullptr;
    links_.clear();
    sizeHook_.reset();
    UnhookFormEvents();
    minMaxInfo_.reset();
}

// Null when the owner is not a TForm; most methods then do nothing.
TForm* TFormPlacement::Form() const
{
    return qobject_cast<TForm*>(Owner());
}

// Loading while either this component or its form is still being read from its definition.
bool TFormPlacement::IsLoading() const
{
    if (ComponentState() & csLoading)
        return true;
    TForm* form = Form();
    return form && form->Loading();
}

// An empty section name means the default section derived from the owner.
QString TFormPlacement::IniSectionInUse() const
{
    return iniSection_.isEmpty() ? DefaultStorageSection(Owner()) : iniSection_;
}

// Ignored without a form. The maximised position is recomputed first, then the border icons and
// the size hook follow the new flag.
void TFormPlacement::SetPreventResize(bool v)
{
    if (!Form() || v == preventResize_)
        return;
    preventResize_ = v;
    AdjustMaximizedPosition();
    ApplyPreventResize();
}

// Handlers are hooked only once loading is done and the owner form is known, and never at design
// time.
void TFormPlacement::Loaded()
{
    TComponent::Loaded();
    if (ComponentState() & csDesigning)
        return;
    HookFormEvents();
    UpdateWindowHook();
}

// hooked_ allows a single hook. A second one would save this object's own lambdas as the previous
// handlers, and each event would then call itself. The lambdas hold a QPointer, so an event
// arriving after this object is gone does nothing.
void TFormPlacement::HookFormEvents()
{
    TForm* form = Form();
    if (!form || hooked_)
        return;
    hooked_ = true;
    hookedForm_ = form;
    saveShow_ = form->OnShow;
    saveCloseQuery_ = form->OnCloseQuery;
    saveDestroy_ = form->OnDestroy;
    QPointer<TFormPlacement> self(this);
    form->OnShow = [self](TObject* sender) {
        if (self)
            self->FormShown(sender);
    };
    form->OnCloseQuery = [self](TObject* sender, bool& canClose) {
        if (self)
            self->FormClosing(sender, canClose);
    };
    form->OnDestroy = [self](TObject* sender) {
        if (self)
            self->FormDestroying(sender);
    };
    // Once ApplyPreventResize has taken the maximise button away, the earlier record of whether
    // the form had one stands.
    if (!maximizeTaken_)
        defaultMaximize_ = form->BorderIcons().testFlag(biMaximize);
    if (preventResize_)
        ApplyPreventResize();
}

// Gives the saved handlers back to the form that was hooked, even if the owner changed since; if
// that form is gone, only the saved copies are cleared.
void TFormPlacement::UnhookFormEvents()
{
    if (!hooked_)
        return;
    hooked_ = false;
    if (TForm* form = hookedForm_) {
        form->OnShow = saveShow_;
        form->OnCloseQuery = saveCloseQuery_;
        form->OnDestroy = saveDestroy_;
    }
    saveShow_ = nullptr;
    saveCloseQuery_ = nullptr;
    saveDestroy_ = nullptr;
}

// Restores before the form's own show handler runs, so that handler already sees the restored
// placement.
void TFormPlacement::FormShown(TObject* sender)
{
    if (active_)
        RunGuarded([this] { RestoreFromStore(); }, this);
    if (saveShow_)
        saveShow_(sender);
}

// The form's own handler decides first; the placement is saved only if closing is still allowed
// afterwards.
void TFormPlacement::FormClosing(TObject* sender, bool& canClose)
{
    if (saveCloseQuery_)
        saveCloseQuery_(sender, canClose);
    if (canClose && active_ && Form())
        RunGuarded([this] { SaveToStore(); }, this);
}

// Saves on destruction only when no save has happened since the last restore. destroying_ makes
// this save store Visible as 1.
void TFormPlacement::FormDestroying(TObject* sender)
{
    if (active_ && !saved_) {
        destroying_ = true;
        RunGuarded([this] { SaveToStore(); }, this);
        destroying_ = false;
    }
    if (saveDestroy_)
        saveDestroy_(sender);
}

// An open store is reused, so nested reads and writes share it. For a non-current-user root,
// registryRoot_ picks its entry from the roots table. A read-only open does not create the key.
void TFormPlacement::OpenStore(bool readOnly)
{
    if (store_)
        return;
    if (useRegistry_) {
        const QString key = iniFileName_.isEmpty() ? DefaultRegistryKey() : iniFileName_;
        static const HKEY roots[] = {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_CURRENT_CONFIG,
                                     HKEY_CLASSES_ROOT, HKEY_USERS, HKEY_DYN_DATA};
        std::unique_ptr<TRegIniFile> reg;
        if (registryRoot_ == prCurrentUser) {
            reg = std::make_unique<TRegIniFile>(key);
        } else {
            // Opened where it belongs only: nothing is made under the current user on the way.
            reg = std::make_unique<TRegIniFile>(QString(), readOnly ? KEY_READ : KEY_ALL_ACCESS);
            reg->SetRootKey(roots[registryRoot_]);
            reg->OpenKey(key, !readOnly);
        }
        if (readOnly)
            reg->SetAccess(KEY_READ);
        store_ = std::move(reg);
    } else {
        store_ = std::make_unique<TIniFile>(iniFileName_.isEmpty() ? DefaultIniFileName() : iniFileName_);
    }
}

void TFormPlacement::CloseStore()
{
    store_.reset();
}

// Uses an open store as it is; otherwise it opens one read-only for this call, and the Close guard
// closes it on return or on exception.
QString TFormPlacement::ReadStorageString(const QString& section, const QString& key, const QString& def)
{
    if (store_)
        return StoreReadString(store_.get(), section, key, def);
    OpenStore(true);
    struct Close {
        TFormPlacement* p;
        ~Close() { p->CloseStore(); }
    } close{this};
    return StoreReadString(store_.get(), section, key, def);
}

// Same pattern as the read, but the store is opened writable so a missing key or file can be
// created.
void TFormPlacement::WriteStorageString(const QString& section, const QString& key, const QString& value)
{
    if (store_) {
        StoreWriteString(store_.get(), section, key, value);
        return;
    }
    OpenStore(false);
    struct Close {
        TFormPlacement* p;
        ~Close() { p->CloseStore(); }
    } close{this};
    StoreWriteString(store_.get(), section, key, value);
}

QString TFormPlacement::ReadValue(const QString& key, const QString& def)
{
    return ReadStorageString(IniSectionInUse(), key, def);
}

void TFormPlacement::WriteValue(const QString& key, const QString& value)
{
    WriteStorageString(IniSectionInUse(), key, value);
}

// Integer form of ReadStorageString, always in the section in use.
int TFormPlacement::ReadIntValue(const QString& key, int def)
{
    if (store_)
        return StoreReadInteger(store_.get(), IniSectionInUse(), key, def);
    OpenStore(true);
    struct Close {
        TFormPlacement* p;
        ~Close() { p->CloseStore(); }
    } close{this};
    return StoreReadInteger(store_.get(), IniSectionInUse(), key, def);
}

void TFormPlacement::WriteIntValue(const QString& key, int value)
{
    if (store_) {
        StoreWriteInteger(store_.get(), IniSectionInUse(), key, value);
        return;
    }
    OpenStore(false);
    struct Close {
        TFormPlacement* p;
        ~Close() { p->CloseStore(); }
    } close{this};
    StoreWriteInteger(store_.get(), IniSectionInUse(), key, value);
}

// While active, nothing is saved before a restore has run, so a form closed before it was ever
// shown keeps the stored placement. FormVersion is written first for RestoreFromStore to compare.
// On failure the store is closed, the exception passes on and saved_ is left unchanged.
void TFormPlacement::SaveToStore()
{
    if (!restored_ && active_)
        return;
    OpenStore(false);
    try {
        StoreWriteInteger(store_.get(), IniSectionInUse(), QStringLiteral("FormVersion"), version_);
        SavePlacement();
        NotifySaved();
    } catch (...) {
        CloseStore();
        throw;
    }
    saved_ = true;
    CloseStore();
}

// Placement is applied only when the stored FormVersion is at least version_; a missing entry
// reads 0. With version_ 2, a section written with 1 is skipped and the form keeps its designed
// placement. restored_ becomes true in every case, including exceptions, which lets SaveToStore
// run.
void TFormPlacement::RestoreFromStore()
{
    saved_ = false;
    OpenStore(true);
    try {
        const QString section = IniSectionInUse();
        if (StoreReadInteger(store_.get(), section, QStringLiteral("FormVersion"), 0) >= version_) {
            RestorePlacement();
            restored_ = true;
            NotifyRestored();
            TForm* form = Form();
            // The stored control is focused only if it is found by name on the form, is a
            // TWinControl and can take focus.
            if (form && options_.testFlag(fpActiveControl)) {
                const QString name = StoreReadString(store_.get(), section, QStringLiteral("ActiveControl"), QString());
                auto control = qobject_cast<TWinControl*>(form->FindComponent(name));
                if (control && control->CanFocus())
                    form->SetActiveControl(control);
            }
        }
    } catch (...) {
        restored_ = true;
        CloseStore();
        throw;
    }
    restored_ = true;
    CloseStore();
    AdjustMaximizedPosition();
}

// Placement keys and Visible are written when either fpState or fpPosition is set. Link handlers
// run after the form's keys in every case, even without a form.
void TFormPlacement::SavePlacement()
{
    if (TForm* form = Form()) {
        const QString section = IniSectionInUse();
        if (options_ & (TPlacementOptions(fpState) | fpPosition)) {
            StorePlacementKeys(form, store_.get(), section);
            StoreWriteInteger(store_.get(), section, QStringLiteral("Visible"), destroying_ ? 1 : 0);
        }
        if (options_.testFlag(fpActiveControl) && form->ActiveControl())
            StoreWriteString(store_.get(), section, QStringLiteral("ActiveControl"), form->ActiveControl()->objectName());
    }
    NotifyLinks(true);
}

// Links are notified even when there is no form, matching SavePlacement.
void TFormPlacement::RestorePlacement()
{
    if (TForm* form = Form())
        LoadPlacementKeys(form, store_.get(), IniSectionInUse(), options_.testFlag(fpPosition), options_.testFlag(fpState));
    NotifyLinks(false);
}

void TFormPlacement::NotifySaved()
{
    if (OnSavePlacement)
        OnSavePlacement(this);
}

void TFormPlacement::NotifyRestored()
{
    if (OnRestorePlacement)
        OnRestorePlacement(this);
}

void TFormPlacement::NotifyLinks(bool save)
{
    // A handler may detach its own link; walk a copy.
    const std::vector<TIniLink*> links = links_;
    // Each link is checked against the live list before it fires, so one detached by an earlier
    // handler is skipped.
    for (TIniLink* link : links) {
        if (std::find(links_.begin(), links_.end(), link) == links_.end())
            continue;
        if (save)
            link->FireSave();
        else
            link->FireLoad();
    }
}

// Null and already attached links are ignored, so each link fires once per save or load.
void TFormPlacement::AttachLink(TIniLink* link)
{
    if (link && std::find(links_.begin(), links_.end(), link) == links_.end())
        links_.push_back(link);
}

// Removing a link that is not attached does nothing.
void TFormPlacement::DetachLink(TIniLink* link)
{
    links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
}

// While loading only the maximised position is updated; Loaded builds the hook afterwards.
void TFormPlacement::SizeLimitsChanged()
{
    AdjustMaximizedPosition();
    if (!IsLoading())
        UpdateWindowHook();
}

// A hook exists only for a non-design form with size limits or PreventResize. A hook made for an
// earlier owner form is dropped first, and its destructor gives that form its own limits back.
void TFormPlacement::UpdateWindowHook()
{
    TForm* form = Form();
    const bool wanted = form && !(ComponentState() & csDesigning) && (HasSizeLimits() || preventResize_);
    if (!wanted || (sizeHook_ && sizeHook_->Form() != form))
        sizeHook_.reset();
    if (!wanted)
        return;
    if (!sizeHook_)
        sizeHook_ = std::make_unique<SizeHook>(this, form);
    sizeHook_->Apply();
}

// Example: a bsSizeable form gives a border of 4 and a recorded maximised position of (-4, -4);
// any other style not listed gives (0, 0).
void TFormPlacement::AdjustMaximizedPosition()
{
    TForm* form = Form();
    if (!form || IsLoading() || preventResize_ || HasSizeLimits())
        return;
    // The maximised position the original gives a window: its border just off the screen. It is
    // only recorded here: a window manager places maximised windows itself.
    int border = 0;
    switch (form->BorderStyle()) {
    case bsSizeable:
    case bsSizeToolWin: border = 4; break;
    case bsDialog: border = 3; break;
    case bsSingle:
    case bsToolWindow: border = 1; break;
    default: break;
    }
    TWindowPlacement wp = GetFormPlacement(form);
    wp.maxX = -border;
    wp.maxY = -border;
    // Kept as a dynamic property on the form.
    form->setProperty("brelnovaPlacementMaxPos", QPoint(wp.maxX, wp.maxY));
}

// active_ is cleared while the icons change and then set back, so no save or restore can run in
// between. Example: with PreventResize on, a form with a maximise button loses it and
// maximizeTaken_ becomes true. Turned off again on a non-dialog form that had the button, it comes
// back.
void TFormPlacement::ApplyPreventResize()
{
    TForm* form = Form();
    if (!form || (ComponentState() & csDesigning))
        return;
    if (preventResize_ && !maximizeTaken_)
        defaultMaximize_ = form->BorderIcons().testFlag(biMaximize);
    const bool wasActive = active_;
    active_ = false;
    TBorderIcons icons = form->BorderIcons();
    if (!preventResize_ && defaultMaximize_ && form->BorderStyle() != bsDialog) {
        icons |= biMaximize;
        maximizeTaken_ = false;
    } else {
        if (icons.testFlag(biMaximize))
            maximizeTaken_ = true;
        icons &= ~TBorderIcons(biMaximize);
    }
    form->SetBorderIcons(icons);
    active_ = wasActive;
    if (!IsLoading())
        UpdateWindowHook();
}

// --- TIniLink ----------------------------------------------------------------------------------

TIniLink::~TIniLink()
{
    // Handlers are cleared before detaching so none runs during teardown.
    SaveHandler = nullptr;
    LoadHandler = nullptr;
    SetStore(nullptr);
}

// Detaches from the old placement before attaching to the new one; setting the same placement
// again does nothing.
void TIniLink::SetStore(TFormPlacement* placement)
{
    if (placement == store_)
        return;
    if (store_)
        store_->DetachLink(this);
    store_ = placement;
    if (store_)
        store_->AttachLink(this);
}

TObject* TIniLink::StoreObject() const
{
    return store_ ? store_->StoreObject() : nullptr;
}

// Uses the explicit IniSection, not the default one. It is empty when there is no placement or no
// section, otherwise the section plus a backslash: "Main" gives "Main\".
QString TIniLink::RootSection() const
{
    if (!store_ || store_->IniSection().isEmpty())
        return {};
    return store_->IniSection() + QLatin1Char('\\');
}

void TIniLink::FireSave()
{
    if (SaveHandler)
        SaveHandler(this);
}

void TIniLink::FireLoad()
{
    if (LoadHandler)
        LoadHandler(this);
}

#include "moc_form_placement.cpp"
