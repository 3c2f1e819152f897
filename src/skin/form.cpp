/*
 * Turns a plain window into a skinned one. The TsuiForm panel attaches to its TForm parent, makes
 * the window frameless and fills it client-aligned, stacking its own title bar and an optional
 * menu bar above the other controls. An event filter on the window, and for an MDI child on the
 * QMdiSubWindow around it, paints the coloured frame ring, rounds the window's top corners, drives
 * edge resizing and tracks maximise and restore. SetUIStyle carries a style to the border,
 * background, title bar, menu bar and main menu. Attach must run before the host-dependent work,
 * and Detach undoes it once, guarded by destroying_.
 */
#include "skin/form.h"

#include "framework/application.h"
#include "framework/bitmap.h"
#include "framework/canvas.h"
#include "framework/definition_reader.h"
#include "framework/dialogs.h"
#include "framework/forms.h"
#include "framework/menus.h"
#include "skin/form_menu_bar.h"
#include "skin/menus.h"
#include "skin/skin_drawing.h"
#include "skin/theme_lookup.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>

namespace FormText {
inline constexpr const char* OwnFormPanel = "Sorry, you can't select the Form assign to FormPanel property";
}


// Created directly on a form, the panel attaches at once; created elsewhere, it attaches when
// SetParent later gives it a form.
TsuiForm::TsuiForm(QWidget* parent) : TCustomPanel(parent)
{
    menuBarColor_ = Color();
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    SetControlStyle(ControlStyle() | csOpaque);
    SetFillsBackground(false);
    if (auto* form = qobject_cast<TForm*>(parent))
        Attach(form);
}

TsuiForm::~TsuiForm()
{
    // The owner takes its components out of its list before destroying them: without an owner
    // the window is going away too and needs nothing back.
    Detach(ComponentOwner(this) != nullptr);
}

void TsuiForm::SetParent(TWinControl* parent)
{
    TCustomPanel::SetParent(parent);
    // Only a panel that has not attached yet and is not being torn down takes a new form parent as
    // its host.
    if (!host_ && !destroying_)
        if (auto* form = qobject_cast<TForm*>(parent))
            Attach(form);
}

void TsuiForm::Attach(TForm* form)
{
    // Only the first skinned form of a window skins it; a second one stays an inert panel.
    for (QWidget* c : ChildControls(form))
        if (auto* other = qobject_cast<TsuiForm*>(c); other && other != this && other->host_)
            return;
    host_ = form;
    if (!ComponentOwner(this))
        InsertComponent(form, this);

    // The window's minimum size is forced to 125 wide by 50 high, whatever the form had before.
    TSizeConstraints c = form->Constraints();
    c.MinHeight = 50;
    c.MinWidth = 125;
    form->SetConstraints(c);
    // HostResized uses these bounds and this maximised flag to put back a window created maximised
    // the first time it is restored.
    createdBounds_ = QRect(form->Left(), form->Top(), form->Width(), form->Height());
    createdMaximized_ = form->WindowState() == wsMaximized;

    titleBar_ = new TsuiTitleBar(this);
    titleBar_->SetParent(this);
    titleBar_->SetAlign(alNone);
    InsertComponent(this, titleBar_);
    menuBarColor_ = Color();
    menuBarHeight_ = 22;
    autoUpdateSub_ = false;

    SetAlign(alClient);
    titleBar_->SetCaption(form->Caption());
    titleBarVisible_ = true;
    TControl::SetText(QStringLiteral(" "));

    // Borderless, single and tool-window borders become a dialog border; sizeable borders are
    // kept.
    switch (form->BorderStyle()) {
    case bsNone:
    case bsSingle:
    case bsToolWindow: form->SetBorderStyle(bsDialog); break;
    default: break;
    }
    form->setMouseTracking(true);
    form->installEventFilter(this);
    // Key presses reach HandleKey through the application-wide hook for as long as keys_ lives;
    // Detach drops it first.
    keys_ = std::make_unique<TsuiApplicationKeys>([this](QWidget* w, QKeyEvent* e) { return HandleKey(w, e); });
    WatchMdiFrame();
    RemoveCaptionStyle();
    // Applying DeepBlue last sizes and colours every part created above.
    SetUIStyle(DeepBlue);
}

void TsuiForm::Detach(bool restore)
{
    // Runs once: after destroying_ is set, later Detach, paint, region, key and event-filter calls
    // do nothing.
    if (destroying_)
        return;
    destroying_ = true;
    // The main menu is released even when the panel never attached to a window.
    if (auto* m = qobject_cast<TsuiMainMenu*>(menu_.data()); m && m->ShowingForm() == this)
        m->SetShowingForm(nullptr);
    if (!host_)
        return;
    keys_.reset();
    host_->removeEventFilter(this);
    if (mdiFrame_)
        mdiFrame_->removeEventFilter(this);
    if (restore) {
        // The window gets its native frame and caption back.
        host_->SetBorderWidth(0);
        host_->clearMask();
        if (mdiFrame_)
            mdiFrame_->clearMask();
        if (edgeCursor_)
            host_->unsetCursor();
        SetFormFrameless(host_, false);
    }
}

// ---------------------------------------------------------------------------------------------
// Properties

bool TsuiForm::TitleBarCustom() const { return titleBar_ && titleBar_->Custom(); }

void TsuiForm::SetTitleBarCustom(bool v)
{
    if (titleBar_)
        titleBar_->SetCustom(v);
}

void TsuiForm::SetFileTheme(TsuiFileTheme* fileTheme)
{
    // Moving the free notification lets Notification clear fileTheme_ if that theme is removed;
    // the current style is then applied again from the new source.
    if (fileTheme == fileTheme_)
        return;
    if (fileTheme_)
        RemoveFreeNotification(fileTheme_);
    fileTheme_ = fileTheme;
    if (fileTheme_)
        FreeNotification(fileTheme_);
    SetUIStyle(style_);
}

TsuiUIStyle TsuiForm::EffectiveStyle() const { return EffectiveThemeStyle(fileTheme_, style_); }

void TsuiForm::SetUIStyle(TsuiUIStyle style)
{
    // Bounds are read before restyling so that a normal-state MDI child can be set back to them at
    // the end.
    const QRect bounds = host_ ? QRect(host_->Left(), host_->Top(), host_->Width(), host_->Height()) : QRect();
    style_ = style;
    const bool fromFile = UsesFileTheme(fileTheme_, style);
    borderColor_ = ThemeColor(fileTheme_, style, ThemeItem::FormBorderColor);
    // A negative width from the theme counts as 0.
    borderWidth_ = std::max(0, ThemeInteger(fileTheme_, style, ThemeItem::FormBorderWidthInt));
    SetColor(ThemeColor(fileTheme_, style, ThemeItem::FormBackgroundColor));
    const int corner = ThemeInteger(fileTheme_, style, ThemeItem::FormRoundCornerInt);
    // Built-in styles give the menu bar the panel's own colour. A file theme picks it from the
    // control font colour: two particular values map to fixed bar colours, and any other keeps the
    // panel colour. A file theme with no menu bar leaves the stored colour unchanged.
    if (!fromFile) {
        menuBarColor_ = Color();
    } else if (menuBar_) {
        const TColor font = ThemeColor(fileTheme_, style, ThemeItem::ControlFontColor);
        menuBarColor_ = font == 0x20000 ? TColor(0xAC5B3B) : font == 0x30000 ? TColor(0x996733) : Color();
    }
    if (menuBar_) {
        menuBar_->SetColor(menuBarColor_);
        menuBar_->SetStyleSource(style, fileTheme_);
    }
    if (titleBar_) {
        titleBar_->SetFileTheme(fileTheme_);
        titleBar_->SetUIStyle(style);
        titleBar_->SetRoundCorner(corner);
    }
    if (auto* m = qobject_cast<TsuiMainMenu*>(menu_.data())) {
        m->SetUIStyle(style);
        m->SetFileTheme(fileTheme_);
    }
    // Child controls are restyled only when autoUpdateSub_ is set, and Attach clears it.
    if (autoUpdateSub_)
        ContainerApplyUIStyle(this, style, fileTheme_);
    if (host_ && host_->FormStyle() == fsMDIChild && host_->WindowState() == wsNormal && bounds.isValid())
        host_->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    // The inset is settled first, then the panel and window are repainted, then the shape is taken
    // from the title bar's newly set round corner.
    ApplyFrameInset();
    update();
    PaintBorder();
    UpdateRegion();
}

void TsuiForm::SetBorderColor(TColor c)
{
    borderColor_ = c;
    PaintBorder();
}

void TsuiForm::SetBorderWidth(int v)
{
    borderWidth_ = std::max(0, v);
    ApplyFrameInset();
    PaintBorder();
}

void TsuiForm::ApplyFrameInset()
{
    if (!host_)
        return;
    // A maximised MDI child shows no frame: the frame's own place is outside the MDI client.
    const bool maxChild = host_->MdiFrame() && host_->WindowState() == wsMaximized;
    // A border of 0 still yields SkinFrameInset, while a border wider than that widens the inset
    // to match.
    const int inset = maxChild ? 0 : std::max(SkinFrameInset, borderWidth_);
    if (host_->BorderWidth() != inset)
        host_->SetBorderWidth(inset);
}

void TsuiForm::SetTitleBarVisible(bool v)
{
    if (v == titleBarVisible_)
        return;
    titleBarVisible_ = v;
    // While a maximised MDI child has hidden the bar (scrolled_), the flag is stored but the bar
    // stays hidden until the window is restored.
    if (titleBar_)
        titleBar_->SetVisible(v && !scrolled_);
    Realign();
    PaintBorder();
    UpdateRegion();
}

QString TsuiForm::Caption() const { return titleBar_ ? titleBar_->Caption() : QString(); }

// Keeps the title bar text and the window's own caption the same.
void TsuiForm::SetCaption(const QString& text)
{
    if (titleBar_)
        titleBar_->SetCaption(text);
    if (host_)
        host_->SetCaption(text);
}

void TsuiForm::SetFormPanel(TCustomPanel* panel)
{
    // The panel cannot be its own content panel; an error box is shown and the previous formPanel_
    // is kept.
    if (panel == this) {
        MessageBox(QString::fromLatin1(FormText::OwnFormPanel), Application->Title(), MB_OK | MB_ICONERROR);
        return;
    }
    formPanel_ = panel;
    if (!panel)
        return;
    panel->SetAlign(alClient);
    // Image panels only lose their caption; other panels also lose their bevels and border.
    if (panel->inherits("TsuiImagePanel")) {
        panel->SetCaption(QString());
    } else {
        panel->SetBevelInner(bvNone);
        panel->SetBevelOuter(bvNone);
        panel->SetBorderStyle(bsNone);
        panel->SetCaption(QString());
    }
}

bool TsuiForm::TitleBarDrawAppIcon() const { return titleBar_ && titleBar_->DrawAppIcon(); }

void TsuiForm::SetTitleBarDrawAppIcon(bool v)
{
    if (titleBar_)
        titleBar_->SetDrawAppIcon(v);
}

TsuiTitleBarCollection* TsuiForm::TitleBarButtons() const { return titleBar_ ? titleBar_->Buttons() : nullptr; }

void TsuiForm::SetTitleBarButtons(TCollection* buttons)
{
    if (titleBar_)
        titleBar_->SetButtons(buttons);
}

TsuiTitleBarCollection* TsuiForm::TitleBarSections() const { return titleBar_ ? titleBar_->Sections() : nullptr; }

void TsuiForm::SetTitleBarSections(TCollection* sections)
{
    if (titleBar_)
        titleBar_->SetSections(sections);
}

TFont* TsuiForm::TitleBarFont() const { return titleBar_ ? titleBar_->Font() : nullptr; }

int TsuiForm::GetTitleBarHeight() const
{
    // Counts as 0 when either the stored flag or the bar's own visibility is off, as with a
    // maximised MDI child.
    return titleBar_ && titleBarVisible_ && titleBar_->Visible() ? titleBar_->Height() : 0;
}

int TsuiForm::RoundCorner() const { return titleBar_ && titleBarVisible_ ? titleBar_->RoundCorner() : 0; }

void TsuiForm::SetRoundCorner(int r)
{
    if (titleBar_)
        titleBar_->SetRoundCorner(r);
    UpdateRegion();
}

// titleBar_ must exist, that is the panel must have attached to a form, before either of these is
// called.
TsuiTitleBarButtonClickEvent& TsuiForm::OnTitleBarCustomBtnsClick() { return titleBar_->OnCustomBtnsClick; }
TsuiTitleBarButtonClickEvent& TsuiForm::OnTitleBarHelpBtnClick() { return titleBar_->OnHelpBtnClick; }

// ---------------------------------------------------------------------------------------------
// Menu bar

void TsuiForm::SetMenu(TMainMenu* menu)
{
    // The old menu stops pointing at this panel and is disconnected before the new one is wired.
    if (auto* old = qobject_cast<TsuiMainMenu*>(menu_.data())) {
        if (old->ShowingForm() == this)
            old->SetShowingForm(nullptr);
        disconnect(old, nullptr, this, nullptr);
    }
    if (menu_ && menu_ != menu)
        RemoveFreeNotification(menu_);
    menu_ = menu;
    if (auto* m = qobject_cast<TsuiMainMenu*>(menu)) {
        m->SetShowingForm(this);
        // A rebuild of the menu items recreates the bar's buttons, while a change only refreshes
        // them and also emits MenuChanged.
        connect(m, &TsuiMainMenu::ItemsRebuilt, this, [this] { RebuildMenuBar(); });
        connect(m, &TsuiMainMenu::ItemsChanged, this, [this] {
            if (menuBar_)
                menuBar_->RefreshButtons();
            emit MenuChanged();
        });
        connect(m, &TsuiMainMenu::UseSystemFontChanged, this, [this] {
            if (menuBar_)
                menuBar_->UpdateFont();
        });
    }
    // Any menu, skinned or not, gets a bar; a null menu removes it.
    if (menu) {
        FreeNotification(menu);
        CreateMenuBar();
        RebuildMenuBar();
    } else {
        DestroyMenuBar();
    }
    emit MenuChanged();
}

// Also does nothing when the bar already exists or the panel has not attached.
void TsuiForm::CreateMenuBar()
{
    // An MDI child's menu shows on the frame's bar.
    if (menuBar_ || !host_ || host_->FormStyle() == fsMDIChild)
        return;
    menuBar_ = new TsuiFormMenuBar(this);
    menuBar_->SetParent(this);
    menuBar_->SetAlign(alNone);
    menuBar_->SetColor(menuBarColor_);
    menuBar_->SetButtonHeight(menuBarHeight_);
    menuBar_->SetStyleSource(style_, fileTheme_);
    menuBar_->Show();
    Realign();
}

void TsuiForm::RebuildMenuBar()
{
    if (!menuBar_)
        return;
    menuBar_->SetMenu(menu_);
    Realign();
    PaintBorder();
}

void TsuiForm::DestroyMenuBar()
{
    // Clears menu_ as well, so nothing still refers to a removed menu.
    menu_ = nullptr;
    if (!menuBar_)
        return;
    // menuBar_ is cleared before the delete, so any alignment run while the bar is destroyed finds
    // no bar.
    TsuiFormMenuBar* bar = menuBar_;
    menuBar_ = nullptr;
    delete bar;
    Realign();
    PaintBorder();
}

void TsuiForm::SetMenuBarColor(TColor c)
{
    menuBarColor_ = c;
    if (menuBar_)
        menuBar_->SetColor(c);
    PaintBorder();
}

void TsuiForm::SetMenuBarHeight(int h)
{
    menuBarHeight_ = h;
    if (menuBar_)
        menuBar_->SetButtonHeight(h);
}

bool TsuiForm::CheckMenuShortCut(WORD key, TShiftState shift)
{
    // Shortcuts fire only for an attached window that is active, and only through the assigned
    // menu.
    return host_ && IsFormActive(host_) && host_->Active() && menu_ && menu_->IsShortCut(key, shift);
}

// ---------------------------------------------------------------------------------------------
// Layout and painting

void TsuiForm::Loaded()
{
    TCustomPanel::Loaded();
    // The title bar is the form's own part, not one of the definition's: a style set while the
    // window was built sizes it only now, else it keeps a panel's first height under its picture.
    if (titleBar_)
        titleBar_->Loaded();
    Realign();
}

void TsuiForm::AlignControls(TControl* control, TRect& rect)
{
    // The title bar and the menu bar sit above every control aligned to the top.
    if (titleBar_ && titleBar_->Visible()) {
        // Example: with rect.Top at 0, a 26-pixel title bar and a 22-pixel menu bar, the title bar
        // spans 0 to 26, the menu bar 26 to 48, and top-aligned controls start at 48.
        titleBar_->SetBounds(rect.Left, rect.Top, rect.Width(), titleBar_->Height());
        rect.Top += titleBar_->Height();
    }
    if (menuBar_ && menuBar_->Visible()) {
        menuBar_->SetBounds(rect.Left, rect.Top, rect.Width(), menuBar_->Height());
        rect.Top += menuBar_->Height();
    }
    TCustomPanel::AlignControls(control, rect);
}

void TsuiForm::Paint()
{
    // Drawn off screen, then copied in one step.
    TsuiOffscreen buffer(Width(), Height());
    QPainter& p = *buffer.Canvas()->Handle();
    // MacOS and Protein tile a stored picture over the background when it exists; file themes and
    // other styles fill with the panel colour.
    const bool pattern = !UsesFileTheme(fileTheme_, style_) && (style_ == MacOS || style_ == Protein);
    const TBitmap& tile = SkinPicture(style_ == MacOS ? QStringLiteral("MACOS_FORM_BACKGROUND") : QStringLiteral("PROTEIN_FORM_BACKGROUND"));
    if (pattern && !tile.Empty())
        p.fillRect(0, 0, Width(), Height(), QBrush(const_cast<TBitmap&>(tile).ToImage()));
    else
        p.fillRect(0, 0, Width(), Height(), ColorToQColor(Color()));
    buffer.CopyTo(Canvas());
}

TsuiFrameSpec TsuiForm::FrameSpec() const
{
    TsuiFrameSpec s;
    if (!host_)
        return s;
    s.Inset = host_->BorderWidth();
    s.BorderWidth = borderWidth_;
    s.BorderColor = borderColor_;
    s.InnerColor = Color();
    if (titleBar_ && titleBar_->Visible()) {
        s.TitleBar = titleBar_;
        // Rectangles are in window coordinates because the frame is painted on the host, not on
        // this panel.
        s.TitleRect = QRect(titleBar_->mapTo(host_.data(), QPoint(0, 0)), titleBar_->size());
        // Where the bar draws its pictures: 3 pixels up and left, over the frame.
        s.TitleOffset = QPoint(-3, -3);
    }
    if (menuBar_ && menuBar_->Visible())
        s.MenuBarRect = QRect(menuBar_->mapTo(host_.data(), QPoint(0, 0)), menuBar_->size());
    s.MenuBarColor = menuBarColor_;
    s.RoundCorner = RoundCorner();
    return s;
}

void TsuiForm::PaintBorder()
{
    // Repainting the host is what redraws the frame, since the ring is painted in eventFilter's
    // Paint case.
    if (host_ && !destroying_ && host_->WindowState() != wsMinimized)
        host_->update();
}

void TsuiForm::UpdateRegion()
{
    if (!host_ || destroying_)
        return;
    // An MDI child is shaped through its sub-window; the form inside it keeps no shape.
    QWidget* window = mdiFrame_ ? mdiFrame_.data() : host_.data();
    // In an MDI area the shape goes on the sub-window, so any mask left on the form is cleared.
    if (mdiFrame_ && !host_->mask().isEmpty())
        host_->clearMask();
    const int r = RoundCorner();
    // Corners stay square when RoundCorner is 0 or less, or for a maximised MDI child; otherwise
    // the window gets RoundTopRegion at its current size and radius.
    if (r <= 0 || (mdiFrame_ && host_->WindowState() == wsMaximized))
        window->clearMask();
    else
        window->setMask(RoundTopRegion(window->width(), window->height(), r));
}

void TsuiForm::RemoveCaptionStyle()
{
    if (!host_ || destroying_)
        return;
    QWidget* sub = host_->MdiFrame();
    // subHadFrame records whether the sub-window still had its decorations before they go; only
    // then, and in normal state, is it set back to the size the child was created with.
    const bool subHadFrame = sub && !(sub->windowFlags() & Qt::FramelessWindowHint);
    SetFormFrameless(host_, true);
    if (subHadFrame && mdiSize_.isValid() && host_->WindowState() == wsNormal)
        sub->resize(mdiSize_);
    // Clearing mdiSize_ makes that resize happen at most once for each watched sub-window.
    if (sub)
        mdiSize_ = QSize();
    UpdateRegion();
}

// ---------------------------------------------------------------------------------------------
// The window's events

void TsuiForm::WatchMdiFrame()
{
    // Called at attach, on show and on parent change; it does nothing while the surrounding
    // sub-window is the same.
    auto* sub = host_ ? qobject_cast<QMdiSubWindow*>(host_->parentWidget()) : nullptr;
    if (sub == mdiFrame_)
        return;
    if (mdiFrame_)
        mdiFrame_->removeEventFilter(this);
    mdiFrame_ = sub;
    if (!sub)
        return;
    // The size the child was made with: the sub-window's decorations go, the child keeps it.
    mdiSize_ = host_->size();
    sub->installEventFilter(this);
    if (QMdiArea* area = sub->mdiArea())
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
            if (mdiFrame_ && !destroying_)
                SetActiveState(w == mdiFrame_);
        });
}

void TsuiForm::SetActiveState(bool active)
{
    if (titleBar_)
        titleBar_->SetFormActive(active);
}

void TsuiForm::HostShown()
{
    // The window shows its menu through this panel's bar only.
    if (host_->Menu())
        host_->SetMenu(nullptr);
    // Each show checks the MDI sub-window again and reapplies the frameless style, the inset and
    // the shape.
    WatchMdiFrame();
    RemoveCaptionStyle();
    ApplyFrameInset();
    UpdateRegion();
}

void TsuiForm::HostResized()
{
    // inResize_ blocks re-entry, since SetBounds and Realign below can raise further resize
    // events.
    if (inResize_)
        return;
    inResize_ = true;
    const TWindowState state = host_->WindowState();
    if (createdMaximized_ && state == wsNormal && lastState_ == wsMaximized) {
        // A window created maximised goes back to where it was made the first time it is restored.
        createdMaximized_ = false;
        host_->SetBounds(createdBounds_.x(), createdBounds_.y(), createdBounds_.width(), createdBounds_.height());
    }
    if (host_->MdiFrame() && titleBar_) {
        // A maximised child shows no title bar (the frame shows its buttons) and moves its
        // contents up into the bar's place; restored, it takes both back.
        const int shift = titleBar_->Height() - 3;
        auto move = [this](int dy) {
            for (TControl* c : ControlList())
                if (c != titleBar_ && c != menuBar_ && c->Align() == alNone)
                    c->SetTop(c->Top() + dy);
        };
        // scrolled_ keeps the shift from being applied twice across repeated resize events in the
        // same state.
        if (state == wsMaximized && !scrolled_) {
            scrolled_ = true;
            titleBar_->SetVisible(false);
            move(-shift);
        } else if (state != wsMaximized && scrolled_) {
            scrolled_ = false;
            titleBar_->SetVisible(titleBarVisible_);
            move(shift);
        }
    }
    ApplyFrameInset();
    if (titleBar_)
        titleBar_->RefreshMaxButton();
    Realign();
    PaintBorder();
    UpdateRegion();
    // lastState_ lets the next call tell a restore from maximised apart from any other resize.
    lastState_ = state;
    inResize_ = false;
}

bool TsuiForm::HandleKey(QWidget* w, QKeyEvent* e)
{
    // The hook sees keys for every window; only keys aimed at this panel's own form are handled.
    if (destroying_ || !host_ || FormOfWidget(w) != host_)
        return false;
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (e->key() == Qt::Key_Space && mods == Qt::AltModifier && titleBar_) {
        // The window's own system menu, below its own title bar.
        const TPoint p = titleBar_->ClientToScreen({0, titleBar_->Visible() ? titleBar_->Height() : 0});
        titleBar_->SystemMenu()->Popup(p.X, p.Y);
        return true;
    }
    // Alt plus a character opens the menu bar item with that accelerator, if one matches.
    if (mods == Qt::AltModifier && menuBar_ && menuBar_->Visible() && !e->text().isEmpty()
        && menuBar_->OpenByAccelerator(e->text().at(0)))
        return true;
    // Remaining keys are tried as menu shortcuts; keys with no virtual-key code are passed on.
    const WORD vk = QtKeyToVirtualKey(e->key());
    return vk != 0 && CheckMenuShortCut(vk, ShiftStateFromQt(e->modifiers()));
}

bool TsuiForm::eventFilter(QObject* watched, QEvent* e)
{
    if (destroying_ || !host_)
        return false;
    if (watched == mdiFrame_) {
        if (e->type() == QEvent::Show)
            RemoveCaptionStyle();
        else if (e->type() == QEvent::Resize)
            // The sub-window sets a shape of its own after it is resized: ours goes after it.
            QMetaObject::invokeMethod(this, [this] { UpdateRegion(); }, Qt::QueuedConnection);
        return false;
    }
    if (watched != host_)
        return false;
    switch (e->type()) {
    case QEvent::Paint: {
        // Minimised windows and windows with no inset paint normally, without the ring.
        if (host_->WindowState() == wsMinimized || host_->BorderWidth() == 0)
            return false;
        // The window paints itself first; the ring goes over its edges.
        static_cast<QObject*>(host_.data())->event(e);
        // Returning true afterwards keeps the event from being delivered a second time.
        QPainter p(host_.data());
        PaintSkinnedFrame(p, host_->size(), FrameSpec());
        return true;
    }
    case QEvent::Resize:
    case QEvent::WindowStateChange:
        HostResized();
        break;
    case QEvent::Show:
        HostShown();
        break;
    case QEvent::ParentChange:
        WatchMdiFrame();
        break;
    case QEvent::ActivationChange:
        if (!mdiFrame_)
            SetActiveState(host_->isActiveWindow());
        break;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        // Mouse moves and presses go to the frame resizer, and its result decides whether the
        // window sees them.
        return HandleFrameMouse(host_, e, resizer_, edgeCursor_);
    default:
        break;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------

void TsuiForm::Notification(QObject* AComponent, TOperation Operation)
{
    TCustomPanel::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // When the theme goes away, the children and the panel fall back to DeepBlue.
    if (AComponent == fileTheme_) {
        fileTheme_ = nullptr;
        ContainerApplyUIStyle(this, DeepBlue, nullptr);
        SetUIStyle(DeepBlue);
    }
    // A removed menu takes its bar with it.
    if (AComponent == menu_.data()) {
        menu_ = nullptr;
        DestroyMenuBar();
    }
}

bool TsuiForm::ReadDefinitionProperty(const QString& name, const TDefValue& value, TDefinitionReader& reader)
{
    // The form's font is its title bar's.
    if (name.startsWith(QLatin1String("Font."), Qt::CaseInsensitive) && titleBar_)
        return TDefinitionReader::ApplyFontProperty(name.mid(5), value, titleBar_->Font());
    return TCustomPanel::ReadDefinitionProperty(name, value, reader);
}

bool TsuiForm::BindEvent(const QString& name, const TMethodRef& handler)
{
    if (titleBar_) {
        // The form's published event names are mapped to the title bar's own names, ignoring case;
        // any other name goes to the panel.
        if (name.compare(QLatin1String("OnTitleBarCustomBtnsClick"), Qt::CaseInsensitive) == 0)
            return titleBar_->BindEvent(QStringLiteral("OnCustomBtnsClick"), handler);
        if (name.compare(QLatin1String("OnTitleBarHelpBtnClick"), Qt::CaseInsensitive) == 0)
            return titleBar_->BindEvent(QStringLiteral("OnHelpBtnClick"), handler);
    }
    return TCustomPanel::BindEvent(name, handler);
}

#include "moc_form.cpp"
