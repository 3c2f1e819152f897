/*
 * Implements the form, a windowed control that is either a top-level window, a sub-window inside
 * another form's QMdiArea, or the MDI frame holding that area. A form starts hidden and registered
 * with Screen. LoadDefinitionText reads its definition under a loading guard, runs OnCreate once,
 * then shows the form if it is an MDI child or was set visible. Showing goes through SetVisible,
 * which places the form on first show and attaches MDI children to a frame. ShowModal runs a
 * nested event loop that SetModalResult, Close and the destructor quit; Close and CloseModal ask
 * CloseQuery, run OnClose and act on the close action.
 */
#include "framework/forms.h"

#include "framework/application.h"
#include "framework/definition_parser.h"
#include "framework/definition_reader.h"
#include "framework/dialogs.h"
#include "framework/menus.h"
#include "framework/modal_scope.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <vector>

// Registering with Screen lets FindForm and MdiParentForm reach the form.
TForm::TForm(QWidget* owner) : TWinControl(owner)
{
    setWindowFlag(Qt::Window, true);
    visibleFlag_ = false;
    SetColor(0xFF00000F); // clBtnFace
    Screen->AddForm(this);
    Application->EnsureInstalled();
    ApplyWindowFlags();
}

// destroying_ is set before the components are taken apart so they can see the form going.
// Quitting a running modal loop lets ShowModal return, where it finds the form gone and answers
// mrCancel.
TForm::~TForm()
{
    destroying_ = true;
    DestroyComponents(this);
    if (modalLoop_)
        modalLoop_->quit();
    Screen->RemoveForm(this);
    if (!mdiFrame_.isNull()) {
        // The sub-window may itself be in the middle of being destroyed (an MDI frame deleted with
        // its children): only its QObject part is certain to be alive, so ask no more of it than
        // a deferred delete, which is dropped if it is already going. It is reached as the form's
        // parent so that nothing treats it as a sub-window any more.
        QObject* frame = parent();
        mdiFrame_.clear();
        if (frame)
            frame->deleteLater();
    }
}

void TForm::LoadDefinition(const QString& resourcePath)
{
    QFile f(resourcePath);
    if (!f.open(QIODevice::ReadOnly))
        throw EResNotFound(QString::fromLatin1(FrameworkText::ResNotFound).arg(resourcePath));
    LoadDefinitionText(f.readAll());
}

// The text is parsed before loading starts, so a parse error leaves the form untouched. A failure
// while reading restores the align and loading counters before the error propagates, so the form
// does not stay in the loading state.
void TForm::LoadDefinitionText(const QByteArray& text)
{
    const TDefObject root = ParseDefinition(text);
    BeginLoading();
    DisableAlign();
    try {
        TDefinitionReader reader(this);
        reader.ReadRoot(root);
    } catch (...) {
        EnableAlign();
        EndLoading();
        throw;
    }
    EndLoading();
    EnableAlign();
    RealignAll();
    // created_ limits OnCreate to one run even when a definition is loaded again.
    if (!created_) {
        created_ = true;
        DoCreate();
    }
    if (formStyle_ == fsMDIChild || visibleFlag_)
        Show();
}

void TForm::DoCreate() { Fire(OnCreate, this); }
void TForm::DoShow() { Fire(OnShow, this); }
void TForm::DoHide() { Fire(OnHide, this); }
void TForm::DoClose(TCloseAction& action) { Fire(OnClose, this, action); }
void TForm::Activate() { Fire(OnActivate, this); }
void TForm::Deactivate() { Fire(OnDeactivate, this); }

void TForm::SetBorderStyle(TFormBorderStyle s)
{
    borderStyle_ = s;
    ApplyWindowFlags();
}

void TForm::SetBorderIcons(TBorderIcons i)
{
    borderIcons_ = i;
    ApplyWindowFlags();
}

// An MDI child sets its flags on the sub-window, and an embedded form sets none. For bsDialog with
// all three border icons, the result is a titled window with only a system menu and close button:
// minimize is refused to dialogs and maximize to styles that do not size.
void TForm::ApplyWindowFlags()
{
    if (formStyle_ == fsMDIChild && mdiFrame_) {
        Qt::WindowFlags f = Qt::SubWindow;
        if (borderStyle_ == bsNone)
            f |= Qt::FramelessWindowHint;
        mdiFrame_->setWindowFlags(f);
        return;
    }
    if (!isWindow())
        return;
    const bool wasVisible = isVisible();
    Qt::WindowFlags f = (borderStyle_ == bsToolWindow || borderStyle_ == bsSizeToolWin) ? Qt::Tool : Qt::Window;
    if (borderStyle_ == bsNone) {
        f |= Qt::FramelessWindowHint;
    } else {
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (borderIcons_ & biSystemMenu) {
            f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            const bool sizeable = borderStyle_ == bsSizeable || borderStyle_ == bsSizeToolWin;
            if ((borderIcons_ & biMinimize) && borderStyle_ != bsDialog)
                f |= Qt::WindowMinimizeButtonHint;
            if ((borderIcons_ & biMaximize) && sizeable)
                f |= Qt::WindowMaximizeButtonHint;
            if ((borderIcons_ & biHelp) && borderStyle_ == bsDialog)
                f |= Qt::WindowContextHelpButtonHint;
        }
    }
    if (formStyle_ == fsStayOnTop)
        f |= Qt::WindowStaysOnTopHint;
    // setWindowFlags hides a shown window, so it is shown again; comparing first skips this when
    // nothing changed.
    if (f != windowFlags()) {
        setWindowFlags(f);
        if (wasVisible)
            QWidget::show();
    }
}

void TForm::SetFormStyle(TFormStyle s)
{
    if (s == formStyle_)
        return;
    formStyle_ = s;
    // The client area is created once and kept if the style later changes.
    if (s == fsMDIForm && !mdiArea_) {
        mdiArea_ = new QMdiArea(this);
        mdiArea_->setObjectName(QString());
        mdiArea_->setBackground(QColor(0x80, 0x80, 0x80)); // clAppWorkSpace
        mdiArea_->show();
        connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
            // The framework tells the child that lost and the child that won the activation.
            static QPointer<TForm> lastActive;
            TForm* now = w ? qobject_cast<TForm*>(w->widget()) : nullptr;
            // lastActive is a static of this lambda, so one pointer serves every MDI frame;
            // QPointer turns it null when that child is deleted.
            if (lastActive == now)
                return;
            if (lastActive)
                lastActive->Deactivate();
            lastActive = now;
            if (now)
                now->Activate();
        });
        Realign();
    }
    ApplyWindowFlags();
}

// While hidden, the requested state is reported; once shown, the actual state of the frame or
// window.
TWindowState TForm::WindowState() const
{
    QWidget* w = mdiFrame_ ? static_cast<QWidget*>(mdiFrame_) : const_cast<TForm*>(this);
    if (!w->isVisible())
        return windowState_;
    if (w->isMinimized())
        return wsMinimized;
    if (w->isMaximized())
        return wsMaximized;
    return wsNormal;
}

// A hidden form keeps the state for SetVisible to apply when it is shown.
void TForm::SetWindowState(TWindowState s)
{
    windowState_ = s;
    QWidget* w = mdiFrame_ ? static_cast<QWidget*>(mdiFrame_) : this;
    if (!w->isVisible())
        return;
    switch (s) {
    case wsMinimized: w->showMinimized(); break;
    case wsMaximized: w->showMaximized(); break;
    default: w->showNormal(); break;
    }
}

void TForm::SetModalResult(TModalResult r)
{
    modalResult_ = r;
    if (r != mrNone && modalLoop_)
        modalLoop_->quit();
}

// Throws when the form is already shown; an answerer may supply the result without anything being
// shown.
TModalResult TForm::ShowModal()
{
    if (visibleFlag_ && isVisible())
        throw EInvalidOperation(QStringLiteral("Cannot make a visible window modal"));
    TModalAboveScope above(this);
    modalResult_ = mrNone;
    TModalResult answer = mrNone;
    if (AnswerModalForm(this, answer)) {
        modalResult_ = answer;
        return answer;
    }
    setWindowModality(Qt::ApplicationModal);
    Show();
    QPointer<TForm> self(this);
    QEventLoop loop;
    modalLoop_ = &loop;
    TModalResult result = mrCancel;
    // Repeats until a result survives CloseModal. A form hidden without a result counts as
    // mrCancel, and a refused close resets the result to mrNone and runs the loop again. Handlers
    // may delete the form, so self is checked after the loop and after CloseModal.
    for (;;) {
        if (modalResult_ == mrNone)
            loop.exec(QEventLoop::DialogExec);
        if (!self)
            return mrCancel;
        if (modalResult_ == mrNone && !isVisible())
            modalResult_ = mrCancel;
        if (modalResult_ != mrNone)
            CloseModal();
        if (!self)
            return result;
        if (modalResult_ != mrNone)
            break;
    }
    // The loop pointer is cleared before Hide, so handlers run by hiding see the form as no longer
    // modal.
    result = modalResult_;
    modalLoop_ = nullptr;
    Hide();
    setWindowModality(Qt::NonModal);
    return result;
}

// A refused close query, or an OnClose that sets caNone, clears the result so ShowModal keeps
// running. caFree hides the form and queues it for deletion.
void TForm::CloseModal()
{
    TCloseAction action = caNone;
    if (CloseQuery()) {
        action = caHide;
        DoClose(action);
    }
    if (action == caNone)
        modalResult_ = mrNone;
    else if (action == caFree)
        Release();
}

void TForm::Show()
{
    SetVisible(true);
    QWidget* w = mdiFrame_ ? static_cast<QWidget*>(mdiFrame_) : this;
    w->raise();
    if (mdiFrame_ && mdiFrame_->mdiArea())
        mdiFrame_->mdiArea()->setActiveSubWindow(mdiFrame_);
    else if (isWindow())
        activateWindow();
}

void TForm::SetVisible(bool v)
{
    visibleFlag_ = v;
    // While loading, only the flag is kept; LoadDefinitionText shows the form afterwards.
    if (Loading())
        return;
    if (v) {
        if (formStyle_ == fsMDIChild)
            AttachToMdiFrame();
        // Position is applied on the first show only, so later shows keep the form's current
        // place.
        if (!shownOnce_) {
            shownOnce_ = true;
            ApplyPosition();
        }
        QWidget* w = mdiFrame_ ? static_cast<QWidget*>(mdiFrame_) : this;
        // Inside a sub-window, the form itself is made visible and the frame is shown by the
        // switch below. A top-level form other than the main one may join the on-top layer when
        // going from hidden to shown; hideEvent leaves it.
        if (mdiFrame_)
            QWidget::setVisible(true);
        else if (!isVisible() && this != Application->MainForm())
            JoinStayOnTopLayer(this);
        switch (windowState_) {
        case wsMinimized: w->showMinimized(); break;
        case wsMaximized: w->showMaximized(); break;
        default: w->show(); break;
        }
    } else {
        if (mdiFrame_)
            mdiFrame_->hide();
        else
            QWidget::setVisible(false);
    }
}

// Centres the form in the chosen area: a 1920x1080 screen at 0,0 and a 400x300 form give 760,390.
// Other positions, an empty area, MDI children and embedded forms all keep their place.
void TForm::ApplyPosition()
{
    if (!isWindow() || mdiFrame_)
        return;
    QRect area;
    switch (position_) {
    case poScreenCenter:
    case poDesktopCenter:
        if (QScreen* s = QGuiApplication::primaryScreen())
            area = s->geometry();
        break;
    case poMainFormCenter:
        if (TForm* m = Application->MainForm(); m && m != this)
            area = m->frameGeometry();
        break;
    case poOwnerFormCenter:
        if (QWidget* o = parentWidget())
            area = o->window()->frameGeometry();
        break;
    default:
        break;
    }
    if (area.isValid())
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

// Prefers the main form when it is an MDI frame, else the first MDI frame in Screen's list.
TForm* TForm::MdiParentForm() const
{
    TForm* m = Application->MainForm();
    if (m && m->mdiArea_)
        return m;
    for (TForm* f : Screen->FormList())
        if (f->mdiArea_)
            return f;
    return nullptr;
}

// Throws when there is no MDI frame, and records the geometry before addSubWindow reparents the
// form. addSubWindow turns on WA_DeleteOnClose, which is switched off so that closing stays with
// Close. The frame grows by what its decoration adds to the size hint: a 420x330 frame hint over a
// 400x300 form adds 20 and 30, never below zero.
void TForm::AttachToMdiFrame()
{
    if (mdiFrame_)
        return;
    TForm* frame = MdiParentForm();
    if (!frame)
        throw EInvalidOperation(QStringLiteral("Cannot create form. No MDI forms are currently active"));
    const QRect designed(x(), y(), width(), height());
    mdiFrame_ = frame->mdiArea_->addSubWindow(this);
    mdiFrame_->setAttribute(Qt::WA_DeleteOnClose, false);
    ApplyWindowFlags();
    const QSize extra = mdiFrame_->sizeHint() - sizeHint();
    mdiFrame_->setGeometry(designed.x(), designed.y(), designed.width() + std::max(0, extra.width()),
                           designed.height() + std::max(0, extra.height()));
    resize(designed.size());
}

QWidget* TForm::MdiFrame() const { return mdiFrame_; }

bool TForm::CloseQuery()
{
    if (formStyle_ == fsMDIForm) {
        // Taken first: a child that comes to the front for its question changes the order.
        std::vector<QPointer<TForm>> children;
        for (int i = 0; i < MDIChildCount(); ++i)
            children.emplace_back(MDIChildren(i));
        // QPointer skips children that an earlier child's handler deleted; the first refusal stops
        // the query.
        for (const QPointer<TForm>& child : children)
            if (child && !child->CloseQuery())
                return false;
    }
    bool canClose = true;
    Fire(OnCloseQuery, this, canClose);
    return canClose;
}

void TForm::Close()
{
    // A modal form only gets mrCancel here; ShowModal's loop then runs the close query through
    // CloseModal.
    if (modalLoop_) {
        SetModalResult(mrCancel);
        return;
    }
    // closing_ stops a Close started from inside its own handlers. Reset clears the flag on every
    // return unless the form is gone.
    if (closing_)
        return;
    closing_ = true;
    struct Reset {
        QPointer<TForm> f;
        ~Reset()
        {
            if (f)
                f->closing_ = false;
        }
    } reset{this};
    if (!CloseQuery())
        return;
    TCloseAction action = caHide;
    // By default, an MDI child minimizes when it has a minimize icon and otherwise stays open.
    if (formStyle_ == fsMDIChild)
        action = (borderIcons_ & biMinimize) ? caMinimize : caNone;
    DoClose(action);
    if (action == caNone)
        return;
    // Closing the main form ends the application instead of hiding or freeing it.
    if (Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    switch (action) {
    case caHide: SetVisible(false); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    default: Release(); break;
    }
}

void TForm::Release()
{
    SetVisible(false);
    deleteLater();
}

bool TForm::Active() const
{
    if (mdiFrame_)
        return mdiFrame_->mdiArea() && mdiFrame_->mdiArea()->activeSubWindow() == mdiFrame_;
    return isActiveWindow();
}

// During loading the control is only remembered; showEvent gives it focus.
void TForm::SetActiveControl(TControl* c)
{
    activeControl_ = c;
    if (c && !Loading() && c->CanFocus())
        c->SetFocus();
}

TMainMenu* TForm::Menu() const { return menu_; }

void TForm::SetMenu(TMainMenu* m)
{
    // The menu bar widget is created on first use and deleted when the menu is cleared. Realign
    // lets AlignControls give it the top strip.
    menu_ = m;
    if (!m) {
        delete menuBar_;
        menuBar_ = nullptr;
    } else {
        if (!menuBar_)
            menuBar_ = new QMenuBar(this);
        m->BuildMenuBar(menuBar_);
        menuBar_->show();
    }
    Realign();
}

int TForm::MDIChildCount() const { return mdiArea_ ? int(mdiArea_->subWindowList().size()) : 0; }

TForm* TForm::MDIChildren(int index) const
{
    if (!mdiArea_)
        return nullptr;
    // The framework lists the most recently activated child first.
    const QList<QMdiSubWindow*> list = mdiArea_->subWindowList(QMdiArea::ActivationHistoryOrder);
    const int n = int(list.size());
    if (index < 0 || index >= n)
        return nullptr;
    // ActivationHistoryOrder puts the most recent child last, so the index counts from the end:
    // with three children, index 0 reads the third entry.
    return qobject_cast<TForm*>(list[n - 1 - index]->widget());
}

TForm* TForm::ActiveMDIChild() const
{
    if (!mdiArea_)
        return nullptr;
    QMdiSubWindow* w = mdiArea_->activeSubWindow();
    if (!w) {
        const QList<QMdiSubWindow*> list = mdiArea_->subWindowList(QMdiArea::ActivationHistoryOrder);
        if (!list.isEmpty())
            w = list.last();
    }
    return w ? qobject_cast<TForm*>(w->widget()) : nullptr;
}

void TForm::Cascade()
{
    if (mdiArea_)
        mdiArea_->cascadeSubWindows();
}

void TForm::Tile()
{
    if (mdiArea_)
        mdiArea_->tileSubWindows();
}

void TForm::ArrangeIcons() {}

void TForm::Next()
{
    if (mdiArea_)
        mdiArea_->activateNextSubWindow();
}

void TForm::Previous()
{
    if (mdiArea_)
        mdiArea_->activatePreviousSubWindow();
}

bool TForm::DialogKey(WORD key)
{
    // Only Enter and Escape are handled. Enter goes first to a focused button on this form,
    // whatever its Default value.
    const char* prop = key == VK_RETURN ? "Default" : key == VK_ESCAPE ? "Cancel" : nullptr;
    if (!prop)
        return false;
    if (key == VK_RETURN)
        if (TControl* focused = Screen->ActiveControl(); focused && focused->property("Default").isValid()
                                                         && focused->ParentForm() == this) {
            focused->Click();
            return true;
        }
    bool buttons = false;
    // Components are scanned depth-first, and the first focusable control whose property is true
    // gets the click. buttons records whether any control has the property at all, for the closing
    // rule below.
    for (QObject* o : Components()) {
        auto c = qobject_cast<TControl*>(o);
        if (!c)
            continue;
        // Buttons are the controls that can be a default or a cancel button.
        buttons = buttons || c->property(prop).isValid();
        if (!c->property(prop).toBool() || !c->CanFocus())
            continue;
        c->Click();
        return true;
    }
    if (formStyle_ == fsMDIForm || Application->MainForm() == this)
        return false;
    // A modeless form with an OK button closes on neither key; a modeless form without buttons
    // closes on Escape only.
    const bool closes = key == VK_ESCAPE ? Modal() || !buttons : Modal() && !buttons;
    if (!closes)
        return false;
    Close();
    return true;
}

// Collects persistent objects depth-first and descends through every child. It stops at nested
// forms, MDI sub-windows and the client area, so other forms' components are not counted.
QList<QObject*> TForm::Components() const
{
    QList<QObject*> out;
    std::function<void(const QObject*)> walk = [&](const QObject* parent) {
        for (QObject* o : parent->children()) {
            if (qobject_cast<TForm*>(o) || qobject_cast<QMdiSubWindow*>(o) || o == mdiArea_)
                continue;
            if (dynamic_cast<TPersistent*>(o))
                out << o;
            walk(o);
        }
    };
    walk(this);
    return out;
}

// The owned lookup is tried before the case-insensitive search over Components.
QObject* TForm::FindComponent(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    if (QObject* owned = ::FindComponent(this, name))
        return owned;
    for (QObject* o : Components())
        if (o->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return o;
    return nullptr;
}

void TForm::Paint() { Fire(OnPaint, this); }

void TForm::PaintControl()
{
    TWinControl::PaintControl();
    Paint();
}

// A visible menu bar takes the top strip, and the base class aligns controls in what remains. The
// client area then fills the rest, clamped at zero size.
void TForm::AlignControls(TControl* control, TRect& rect)
{
    if (menuBar_ && menuBar_->isVisibleTo(this)) {
        const int h = menuBar_->sizeHint().height();
        menuBar_->setGeometry(rect.Left, rect.Top, rect.Width(), h);
        rect.Top += h;
    }
    TWinControl::AlignControls(control, rect);
    if (mdiArea_)
        mdiArea_->setGeometry(rect.Left, rect.Top, std::max(0, rect.Width()), std::max(0, rect.Height()));
}

bool TForm::event(QEvent* e)
{
    switch (e->type()) {
    // MDI children get Activate and Deactivate from the area's subWindowActivated handler instead.
    case QEvent::WindowActivate:
        if (!mdiFrame_)
            Activate();
        break;
    case QEvent::WindowDeactivate:
        if (!mdiFrame_)
            Deactivate();
        break;
    case QEvent::DeferredDelete:
        // Release and deleteLater end here while the window class is still whole.
        Fire(OnDestroy, this);
        break;
    default:
        break;
    }
    return TWinControl::event(e);
}

void TForm::closeEvent(QCloseEvent* e)
{
    // Qt's own close is ignored so that Close decides, through the close query and OnClose,
    // whether the form hides, is freed or stays.
    e->ignore();
    RunGuarded([this] { Close(); }, this);
}

void TForm::showEvent(QShowEvent* e)
{
    TWinControl::showEvent(e);
    // Show events the window system sends on its own neither realign nor fire OnShow.
    if (!e->spontaneous()) {
        Realign();
        DoShow();
        if (activeControl_ && activeControl_->CanFocus())
            activeControl_->SetFocus();
    }
}

void TForm::hideEvent(QHideEvent* e)
{
    TWinControl::hideEvent(e);
    // As with showing, only hides the program itself causes leave the layer and fire OnHide.
    if (!e->spontaneous()) {
        LeaveStayOnTopLayer(this);
        DoHide();
    }
}

bool TForm::ReadDefinitionProperty(const QString& name, const TDefValue& value, TDefinitionReader& reader)
{
    // Names compare in lower case. The reader resolves the menu reference and calls back, and a
    // target that is not a main menu is refused there.
    const QString n = name.toLower();
    if (n == QLatin1String("menu")) {
        reader.ResolveReference(value, this, [this](QObject* target) {
            auto m = qobject_cast<TMainMenu*>(target);
            if (!m)
                return false;
            SetMenu(m);
            return true;
        });
        return true;
    }
    // Design-time bookkeeping of the format that has no meaning at run time.
    static const char* const ignored[] = {"oldcreateorder", "pixelsperinch", "textheight", "scaled",
                                          "designsize", "horzscrollbar.visible", "vertscrollbar.visible"};
    for (const char* i : ignored)
        if (n == QLatin1String(i))
            return true;
    return TWinControl::ReadDefinitionProperty(name, value, reader);
}

bool TForm::BindEvent(const QString& name, const TMethodRef& h)
{
    return BindEventTo(name, "OnCreate", OnCreate, h, "TObject*")
        || BindEventTo(name, "OnDestroy", OnDestroy, h, "TObject*")
        || BindEventTo(name, "OnShow", OnShow, h, "TObject*")
        || BindEventTo(name, "OnHide", OnHide, h, "TObject*")
        || BindEventTo(name, "OnActivate", OnActivate, h, "TObject*")
        || BindEventTo(name, "OnDeactivate", OnDeactivate, h, "TObject*")
        || BindEventTo(name, "OnPaint", OnPaint, h, "TObject*")
        || BindEventTo(name, "OnClose", OnClose, h, "TObject*,TCloseAction&")
        || BindEventTo(name, "OnCloseQuery", OnCloseQuery, h, "TObject*,bool&")
        || TWinControl::BindEvent(name, h);
}

TForm* FindForm(const QString& name)
{
    if (name.isEmpty())
        return nullptr;
    for (TForm* f : Screen->FormList())
        if (f->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

TForm* GetParentForm(QObject* component)
{
    // Starts at the component itself, so a form is its own parent form.
    for (QObject* o = component; o; o = o->parent())
        if (auto f = qobject_cast<TForm*>(o))
            return f;
    return nullptr;
}

void TForm::TextChanged()
{
    TWinControl::TextChanged();
    // The sub-window's title is the one shown for an MDI child, so it gets the caption too.
    setWindowTitle(Caption());
    if (mdiFrame_)
        mdiFrame_->setWindowTitle(Caption());
}

#include "moc_forms.cpp"
