/*
 * Turns a TForm into a skinned MDI frame. On attaching, it makes the window frameless and adds a
 * top-aligned title bar and a menu bar that starts hidden. The menu bar carries three buttons that
 * stand in for a maximised child's own buttons. SetUIStyle and SetFileTheme work out the colours,
 * border width and corner radius from the theme and pass them to the bars. One event filter
 * watches the host, the client area's viewport and every sub-window: it paints the frame, keeps
 * the mask and the bars' order, resizes the window at its edges, and keeps the menu bar, child
 * buttons and scroll bars in step with the children. Every setter calls EnsureAttached first.
 * Detach sets destroying_, after which every handler returns at once.
 */
#include "skin/mdi_form.h"

#include "framework/application.h"
#include "framework/menus.h"
#include "skin/form.h"
#include "skin/form_menu_bar.h"
#include "skin/menus.h"
#include "skin/theme_lookup.h"
#include "skin/title_bar.h"

#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>

namespace {

// The tags and glyph frames of the child buttons: minimise, restore, close.
constexpr int ChildButtonTags[3] = {-1383, -1382, -1381};

} // namespace

// With no owner nothing is attached here; EnsureAttached, called from Loaded and from each
// property setter, attaches once an owner exists.
TsuiMDIForm::TsuiMDIForm(QObject* AOwner) : TComponent(AOwner)
{
    if (AOwner)
        EnsureAttached();
}

TsuiMDIForm::~TsuiMDIForm()
{
    // Without an owner the window itself is going away and needs nothing back.
    Detach(ComponentOwner(this) != nullptr);
}

// Returns early when already hosted, during teardown, or while there is no owner; an owner that is
// not a TForm throws, so the component fails at its first load or property set.
void TsuiMDIForm::EnsureAttached()
{
    if (host_ || destroying_)
        return;
    QObject* owner = Owner();
    if (!owner)
        return;
    auto* form = qobject_cast<TForm*>(owner);
    if (!form)
        throw Exception(QString::fromLatin1(MDIFormText::NotOnAForm));
    Attach(form);
}

// Called after a definition is read; if the constructor already attached, the host_ check makes
// this a no-op.
void TsuiMDIForm::Loaded()
{
    TComponent::Loaded();
    EnsureAttached();
}

// The order matters: constraints and border style first, then the bars are created and parented,
// KeepBarsOnTop orders them, the filters and key hook are installed, and SetUIStyle(DeepBlue) runs
// last so every bar and button exists when the colours are pushed.
void TsuiMDIForm::Attach(TForm* form)
{
    host_ = form;
    // Constraints is copied, given a 125 by 50 minimum, and written back whole.
    TSizeConstraints c = form->Constraints();
    c.MinHeight = 50;
    c.MinWidth = 125;
    form->SetConstraints(c);
    // Any native menu of the form is dropped; menus appear through the skin's own menu bar.
    if (form->Menu())
        form->SetMenu(nullptr);
    // Only frames that cannot be resized become bsDialog; bsSizeable and the other styles keep
    // theirs, so edge resizing still applies to them.
    switch (form->BorderStyle()) {
    case bsNone:
    case bsSingle:
    case bsToolWindow: form->SetBorderStyle(bsDialog); break;
    default: break;
    }
    // The border keeps client controls inside the painted ring; SetUIStyle may widen it to the
    // theme's border width.
    form->SetBorderWidth(SkinFrameInset);

    titleBar_ = new TsuiTitleBar(form);
    // The bars are registered as components of this skin, so their removal reaches Notification,
    // which clears the pointers.
    InsertComponent(this, titleBar_);
    titleBar_->SetParent(form);
    titleBar_->SetAlign(alTop);
    titleBar_->SetCaption(form->Caption());

    menuBar_ = new TsuiFormMenuBar(form);
    InsertComponent(this, menuBar_);
    menuBar_->SetParent(form);
    menuBar_->SetAlign(alTop);
    menuBar_->SetVisible(false);
    // Frames 1 to 3 are minimise, restore and close; on a 300-pixel bar they sit at x 244, 262 and
    // 280, and the right anchor keeps them there as the bar's width changes.
    for (int i = 0; i < 3; ++i) {
        auto* b = new TsuiMDIChildButton(menuBar_, i + 1);
        b->SetParent(menuBar_);
        b->SetTag(ChildButtonTags[i]);
        // Close at the bar's width - 20, each further one 18 pixels to its left.
        b->SetBounds(menuBar_->Width() - 20 - 18 * (2 - i), 1, b->Width(), b->Height());
        b->SetAnchors(TAnchors(akTop) | akRight);
        b->SetVisible(false);
        const int frame = i + 1;
        // frame is captured by value, so each button reports its own index to ChildButtonClick.
        b->OnClick = [this, frame](TObject*) { ChildButtonClick(frame); };
        childButtons_[i] = b;
    }
    KeepBarsOnTop();

    // Tracking lets moves without a pressed button reach the filter, so HandleFrameMouse can set
    // the edge cursor while hovering.
    form->setMouseTracking(true);
    form->installEventFilter(this);
    // The hook sends application key events through HandleKey; Detach resets it before anything
    // else is released.
    keys_ = std::make_unique<TsuiApplicationKeys>([this](QWidget* w, QKeyEvent* e) { return HandleKey(w, e); });
    // A form without a client area gets no child tracking: no activation signal and no viewport
    // filter.
    if (QMdiArea* area = form->ClientArea()) {
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) { ChildActivated(sub); });
        area->viewport()->installEventFilter(this);
    }
    SetFormFrameless(form, true);
    RebuildMenuBar();
    SetUIStyle(DeepBlue);
}

// Runs only once, because destroying_ is set before anything else and every other method checks
// it. The menu is released and the key hook dropped even when no host was ever attached. Only with
// restore does the window get back a zero border, no mask, its cursor and its native frame.
void TsuiMDIForm::Detach(bool restore)
{
    if (destroying_)
        return;
    destroying_ = true;
    if (auto* m = qobject_cast<TsuiMainMenu*>(menu_.data()); m && m->ShowingForm() == this)
        m->SetShowingForm(nullptr);
    keys_.reset();
    if (!host_)
        return;
    host_->removeEventFilter(this);
    if (QMdiArea* area = host_->ClientArea())
        area->viewport()->removeEventFilter(this);
    if (restore) {
        host_->SetBorderWidth(0);
        host_->clearMask();
        // The cursor is reset only when the frame had set an edge cursor, so a cursor the form set
        // itself stays.
        if (edgeCursor_)
            host_->unsetCursor();
        SetFormFrameless(host_, false);
    }
}

TsuiMDIChildButton* TsuiMDIForm::ChildButton(int frame) const
{
    // Frames 1 to 3 map to minimise, restore and close; any other value yields nullptr.
    return frame >= 1 && frame <= 3 ? childButtons_[frame - 1] : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Properties

void TsuiMDIForm::SetUIStyle(TsuiUIStyle style)
{
    // Every value comes from the theme lookup with the current file theme and style; the results
    // then go to the menu, both bars and the child buttons.
    EnsureAttached();
    style_ = style;
    const bool fromFile = UsesFileTheme(fileTheme_, style);
    borderColor_ = ThemeColor(fileTheme_, style, ThemeItem::FormBorderColor);
    menuBarColor_ = ThemeColor(fileTheme_, style, ThemeItem::FormBackgroundColor);
    // A negative theme width is clamped to 0.
    borderWidth_ = std::max(0, ThemeInteger(fileTheme_, style, ThemeItem::FormBorderWidthInt));
    // Only a file theme remaps the menu bar colour by its ControlFontColor: 0x20000 gives
    // 0xAC5B3B, 0x30000 gives 0x996733, and any other value keeps the background colour.
    if (fromFile) {
        const TColor font = ThemeColor(fileTheme_, style, ThemeItem::ControlFontColor);
        if (font == 0x20000)
            menuBarColor_ = 0xAC5B3B;
        else if (font == 0x30000)
            menuBarColor_ = 0x996733;
    }
    roundCorner_ = ThemeInteger(fileTheme_, style, ThemeItem::FormRoundCornerInt);
    if (auto* m = qobject_cast<TsuiMainMenu*>(menu_.data())) {
        m->SetUIStyle(style);
        m->SetFileTheme(fileTheme_);
    }
    if (titleBar_) {
        titleBar_->SetFileTheme(fileTheme_);
        titleBar_->SetUIStyle(style);
        // The frame's own shape gives the corners; the bar keeps none of its own.
        titleBar_->SetRoundCorner(0);
    }
    if (menuBar_) {
        menuBar_->SetColor(menuBarColor_);
        menuBar_->SetStyleSource(style, fileTheme_);
    }
    for (TsuiMDIChildButton* b : childButtons_)
        if (b)
            b->SetColor(menuBarColor_);
    // The host's border is the larger of SkinFrameInset and the theme width, so a thin theme
    // border never shrinks the inset; it is set only when it differs.
    if (host_ && host_->BorderWidth() != std::max(SkinFrameInset, borderWidth_))
        host_->SetBorderWidth(std::max(SkinFrameInset, borderWidth_));
    // Mask and repaint come last because both read the corner radius and colours just set.
    UpdateRegion();
    PaintBorder();
}

// The same theme again does nothing. Free notification moves to the new theme so that its deletion
// reaches Notification, which falls back to DeepBlue. The current style is then applied again so
// it draws from the new source.
void TsuiMDIForm::SetFileTheme(TsuiFileTheme* fileTheme)
{
    EnsureAttached();
    if (fileTheme == fileTheme_)
        return;
    if (fileTheme_)
        RemoveFreeNotification(fileTheme_);
    fileTheme_ = fileTheme;
    if (fileTheme_)
        FreeNotification(fileTheme_);
    SetUIStyle(style_);
}

void TsuiMDIForm::SetMenu(TMainMenu* menu)
{
    EnsureAttached();
    // The old menu is fully unhooked (showing form and every signal to this object) before the new
    // one is taken, so it no longer rebuilds this bar.
    if (auto* old = qobject_cast<TsuiMainMenu*>(menu_.data())) {
        if (old->ShowingForm() == this)
            old->SetShowingForm(nullptr);
        disconnect(old, nullptr, this, nullptr);
    }
    // Setting the same menu again keeps its notification instead of removing and re-adding it.
    if (menu_ && menu_ != menu)
        RemoveFreeNotification(menu_);
    menu_ = menu;
    if (menu)
        FreeNotification(menu);
    // Only a TsuiMainMenu gets the showing form and the live connections; a plain TMainMenu is
    // shown without them.
    if (auto* m = qobject_cast<TsuiMainMenu*>(menu)) {
        m->SetShowingForm(this);
        connect(m, &TsuiMainMenu::ItemsRebuilt, this, [this] { RebuildMenuBar(); });
        connect(m, &TsuiMainMenu::ItemsChanged, this, [this] {
            if (menuBar_)
                menuBar_->RefreshButtons();
        });
        connect(m, &TsuiMainMenu::UseSystemFontChanged, this, [this] {
            if (menuBar_)
                menuBar_->UpdateFont();
        });
    }
    RebuildMenuBar();
}

// Overrides the colour without changing the style; the next SetUIStyle computes it again from the
// theme.
void TsuiMDIForm::SetMenuBarColor(TColor c)
{
    menuBarColor_ = c;
    if (menuBar_)
        menuBar_->SetColor(c);
    for (TsuiMDIChildButton* b : childButtons_)
        if (b)
            b->SetColor(c);
    PaintBorder();
}

void TsuiMDIForm::SetBorderColor(TColor c)
{
    borderColor_ = c;
    PaintBorder();
}

// Empty when no host is attached.
QString TsuiMDIForm::Caption() const { return host_ ? host_->Caption() : QString(); }

// Written to both the window and the title bar, because the bar holds its own copy of the caption.
void TsuiMDIForm::SetCaption(const QString& text)
{
    EnsureAttached();
    if (host_)
        host_->SetCaption(text);
    if (titleBar_)
        titleBar_->SetCaption(text);
}

bool TsuiMDIForm::TitleBarDrawAppIcon() const { return titleBar_ && titleBar_->DrawAppIcon(); }

void TsuiMDIForm::SetTitleBarDrawAppIcon(bool v)
{
    EnsureAttached();
    if (titleBar_)
        titleBar_->SetDrawAppIcon(v);
}

bool TsuiMDIForm::TitleBarCustom() const { return titleBar_ && titleBar_->Custom(); }

void TsuiMDIForm::SetTitleBarCustom(bool v)
{
    EnsureAttached();
    if (titleBar_)
        titleBar_->SetCustom(v);
}

// Only a real change acts; a hidden bar also makes FrameSpec drop the title pictures and the round
// corners.
void TsuiMDIForm::SetTitleBarVisible(bool v)
{
    EnsureAttached();
    if (v == titleBarVisible_)
        return;
    titleBarVisible_ = v;
    if (titleBar_)
        titleBar_->SetVisible(v);
    KeepBarsOnTop();
    PaintBorder();
}

void TsuiMDIForm::SetTitleBarDrawChildMenus(bool v)
{
    // The bar is rebuilt at once so it switches between the frame's menu and the active child's.
    drawChildMenus_ = v;
    RebuildMenuBar();
}

void TsuiMDIForm::SetRoundCorner(int r)
{
    // Only the mask is redone; the next SetUIStyle replaces this radius with the theme's.
    roundCorner_ = r;
    UpdateRegion();
}

// ---------------------------------------------------------------------------------------------
// Menu bar and children

TsuiForm* TsuiMDIForm::ChildSkin(TForm* child) const
{
    // Returns the first TsuiForm among the child's direct controls, or nullptr; that skin holds
    // the child's menu and title bar buttons.
    if (!child)
        return nullptr;
    for (TControl* c : child->ControlList())
        if (auto* skin = qobject_cast<TsuiForm*>(c))
            return skin;
    return nullptr;
}

TMainMenu* TsuiMDIForm::GetEffectiveMenu() const
{
    // Priority order: the active child's form menu, then its skin's menu, then the frame's menu.
    // The frame's menu is used whenever child menus are off, there is no title bar, or no
    // sub-window is active. For example, a child with neither kind of menu leaves the frame's menu
    // on the bar.
    if (!drawChildMenus_ || !titleBar_ || !host_)
        return menu_;
    TForm* child = host_->ClientArea() && host_->ClientArea()->activeSubWindow() ? host_->ActiveMDIChild() : nullptr;
    if (!child)
        return menu_;
    if (child->Menu())
        return child->Menu();
    if (TsuiForm* skin = ChildSkin(child); skin && skin->Menu())
        return skin->Menu();
    return menu_;
}

void TsuiMDIForm::RebuildMenuBar()
{
    // The bar shows only when there is a menu; showing or hiding it changes the top-aligned order,
    // so the bars are reordered and the child buttons recomputed.
    if (!menuBar_ || destroying_)
        return;
    TMainMenu* menu = GetEffectiveMenu();
    menuBar_->SetMenu(menu);
    menuBar_->SetVisible(menu != nullptr);
    KeepBarsOnTop();
    UpdateChildButtons();
    PaintBorder();
}

void TsuiMDIForm::KeepBarsOnTop()
{
    // Top-aligned controls are placed in the order of their tops: ours go first.
    if (!host_ || destroying_)
        return;
    host_->DisableAlign();
    // The title bar at -2 and the menu bar at -1 sort ahead of any control with a top of 0 or
    // more, title bar first; alignment is suspended so both moves give a single layout.
    if (titleBar_ && titleBar_->Visible())
        titleBar_->SetTop(-2);
    if (menuBar_ && menuBar_->Visible())
        menuBar_->SetTop(-1);
    host_->EnableAlign();
    host_->Realign();
}

void TsuiMDIForm::ChildActivated(QMdiSubWindow* sub)
{
    // The MenuChanged connection moves from the previous child's skin to the new one, so only the
    // active child's menu changes rebuild the bar; with no active sub-window, nothing is watched.
    if (destroying_)
        return;
    if (watchedChild_)
        disconnect(watchedChild_, nullptr, this, nullptr);
    TForm* child = sub ? qobject_cast<TForm*>(sub->widget()) : nullptr;
    watchedChild_ = ChildSkin(child);
    if (watchedChild_)
        connect(watchedChild_, &TsuiForm::MenuChanged, this, [this] { RebuildMenuBar(); });
    RebuildMenuBar();
    // The caption is read again from the host after each activation.
    if (titleBar_ && host_)
        titleBar_->SetCaption(host_->Caption());
}

// For each kind of button on the active child's skin title bar, the frame's matching button is
// shown; kinds the child lacks stay hidden, because UpdateChildButtons hid them all first.
void TsuiMDIForm::ShowChildButtons()
{
    TsuiForm* skin = host_ ? ChildSkin(host_->ActiveMDIChild()) : nullptr;
    if (!skin || !skin->TitleBarButtons())
        return;
    TsuiTitleBarCollection* buttons = skin->TitleBarButtons();
    for (int i = 0; i < buttons->Count(); ++i) {
        switch (static_cast<TsuiTitleBarButton*>(buttons->Items(i))->ButtonType()) {
        case suiMin: childButtons_[0]->SetVisible(true); break;
        case suiMax: childButtons_[1]->SetVisible(true); break;
        case suiClose: childButtons_[2]->SetVisible(true); break;
        default: break;
        }
    }
}

// Buttons appear only for a maximised active child; 58 pixels (three 18-pixel steps plus 4) are
// then reserved at the bar's right so menu buttons stay clear of them.
void TsuiMDIForm::UpdateChildButtons()
{
    if (!menuBar_)
        return;
    for (TsuiMDIChildButton* b : childButtons_)
        b->SetVisible(false);
    TForm* child = host_ && host_->ClientArea() && host_->ClientArea()->activeSubWindow() ? host_->ActiveMDIChild() : nullptr;
    if (child && child->WindowState() == wsMaximized)
        ShowChildButtons();
    bool any = false;
    for (TsuiMDIChildButton* b : childButtons_)
        any = any || b->Visible();
    menuBar_->SetRightReserve(any ? 3 * 18 + 4 : 0);
}

void TsuiMDIForm::ChildButtonClick(int frame)
{
    TForm* child = host_ ? host_->ActiveMDIChild() : nullptr;
    if (!child)
        return;
    switch (frame) {
    case 1: child->SetWindowState(wsMinimized); break;
    case 2: child->SetWindowState(wsNormal); break;
    default: child->Close(); break;
    }
    // Pending events run first, so the buttons are recomputed against the child's state after the
    // change.
    Application->ProcessMessages();
    UpdateChildButtons();
}

namespace {

// A child window may run off the client area's edges by its border: documents sit at (-4, -2)
// so that their frame's edge stays out of sight.
constexpr int kChildOverhang = 4;

// One policy goes to both bars, and each is set only when it differs.
void SetScrollBarPolicies(QMdiArea* area, Qt::ScrollBarPolicy policy)
{
    if (policy == Qt::ScrollBarAlwaysOff) {
        // The children stay where the scrolling put them, and the area forgets the offset: with
        // no bar left to scroll back, a child maximised later would be laid out at that offset
        // and lose its left or top part.
        for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
            // The blocker keeps the reset from emitting valueChanged, so the area does not scroll
            // the children back.
            const QSignalBlocker quiet(bar);
            bar->setValue(0);
        }
    }
    if (area->horizontalScrollBarPolicy() != policy)
        area->setHorizontalScrollBarPolicy(policy);
    if (area->verticalScrollBarPolicy() != policy)
        area->setVerticalScrollBarPolicy(policy);
}

} // namespace

void TsuiMDIForm::ScheduleClientScrollBars()
{
    // Decided once the frame has placed its children: a policy changed in the middle of a move
    // lays the client area out again.
    if (scrollBarsPending_)
        return;
    // There is at most one queued call; requests made before it runs are folded into it.
    scrollBarsPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            scrollBarsPending_ = false;
            FitClientScrollBars();
        },
        Qt::QueuedConnection);
}

// Bars are allowed only when a visible child that is neither maximised nor minimised runs past the
// viewport by more than kChildOverhang. In a 600-wide viewport, a child spanning x -4 to 603
// shrinks to 0 to 599 and fits; two pixels wider and the bars come on.
void TsuiMDIForm::FitClientScrollBars()
{
    QMdiArea* area = host_ && !destroying_ ? host_->ClientArea() : nullptr;
    if (!area)
        return;
    const QRect client(QPoint(0, 0), area->maximumViewportSize());
    bool beyond = false;
    for (QMdiSubWindow* sub : area->subWindowList())
        if (sub->isVisible() && !sub->isMaximized() && !sub->isMinimized())
            beyond = beyond || !client.contains(sub->geometry().adjusted(kChildOverhang, kChildOverhang, -kChildOverhang,
                                                                         -kChildOverhang));
    SetScrollBarPolicies(area, beyond ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// Each child that is not minimised and passes the filter gets 80% by 60% of the viewport, stepping
// 22 pixels down and right from the last index to the first. A 500 by 400 viewport gives 400 by
// 240 windows at (0,0), (22,22), (44,44), and so on.
void TsuiMDIForm::Cascade(const TChildFilter& arranged)
{
    QMdiArea* area = host_ ? host_->ClientArea() : nullptr;
    if (!area)
        return;
    // The arrangement fits the whole client area: no scroll bar takes its room.
    SetScrollBarPolicies(area, Qt::ScrollBarAlwaysOff);
    // The size is read after the bars are switched off, so it includes the room they freed.
    const QSize client = area->viewport()->size();
    const int w = int(client.width() * 0.8), h = int(client.height() * 0.6);
    int x = 0, y = 0;
    for (int i = host_->MDIChildCount() - 1; i >= 0; --i) {
        TForm* child = host_->MDIChildren(i);
        if (!child || child->WindowState() == wsMinimized || (arranged && !arranged(child)))
            continue;
        // A maximised child is restored first so SetBounds takes effect.
        if (child->WindowState() == wsMaximized)
            child->SetWindowState(wsNormal);
        child->SetBounds(x, y, w, h);
        x += 22;
        y += 22;
    }
}

void TsuiMDIForm::Tile(const TChildFilter& arranged)
{
    QMdiArea* area = host_ ? host_->ClientArea() : nullptr;
    if (!area)
        return;
    // The first pass counts the children to lay out; minimised ones are not counted, but any of
    // them reserves a 25-pixel strip at the bottom.
    int n = 0;
    bool minimised = false;
    for (int i = 0; i < host_->MDIChildCount(); ++i) {
        TForm* child = host_->MDIChildren(i);
        if (!child || (arranged && !arranged(child)))
            continue;
        if (child->WindowState() == wsMinimized)
            minimised = true;
        else
            ++n;
    }
    if (n == 0)
        return;
    SetScrollBarPolicies(area, Qt::ScrollBarAlwaysOff);
    // The client area holds no aligned controls of the window: they lie outside it already.
    const QSize client = area->viewport()->size();
    const int H = client.height() - (minimised ? 25 : 0);
    const bool vertical = host_->TileMode() == tbVertical;
    // Vertically, three children in a 600 by 400 viewport with none minimised give w 200 and
    // children at x 0, 198 and 396, each 198 wide and 396 high.
    const int w = client.width() / n, h = H / n;
    int pos = 0;
    for (int i = host_->MDIChildCount() - 1; i >= 0; --i) {
        TForm* child = host_->MDIChildren(i);
        if (!child || child->WindowState() == wsMinimized || (arranged && !arranged(child)))
            continue;
        if (child->WindowState() == wsMaximized)
            child->SetWindowState(wsNormal);
        if (vertical) {
            child->SetBounds(pos, 0, w - 2, H - 4);
            pos += w - 2;
        } else {
            child->SetBounds(0, pos, client.width() - 4, h - 2);
            pos += h - 2;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Frame

TsuiFrameSpec TsuiMDIForm::FrameSpec() const
{
    // When unattached, a default spec is returned. The inner ring uses the menu bar colour, and
    // round corners count only while the title bar shows.
    TsuiFrameSpec s;
    if (!host_)
        return s;
    s.Inset = host_->BorderWidth();
    s.BorderWidth = borderWidth_;
    s.BorderColor = borderColor_;
    s.InnerColor = menuBarColor_;
    if (titleBar_ && titleBar_->Visible()) {
        s.TitleBar = titleBar_;
        s.TitleRect = titleBar_->geometry();
        // The bar of the frame draws its pictures 4 pixels left and 3 up.
        s.TitleOffset = QPoint(-4, -3);
    }
    if (menuBar_ && menuBar_->Visible())
        s.MenuBarRect = menuBar_->geometry();
    s.MenuBarColor = menuBarColor_;
    s.RoundCorner = titleBar_ && titleBar_->Visible() ? roundCorner_ : 0;
    return s;
}

void TsuiMDIForm::PaintBorder()
{
    // This only schedules a repaint; the drawing happens in the Paint case of eventFilter.
    if (host_ && !destroying_)
        host_->update();
}

void TsuiMDIForm::UpdateRegion()
{
    if (!host_ || destroying_)
        return;
    // Maximised windows and a radius of zero or less get no mask; otherwise the shape comes from
    // RoundTopRegion at the host's current size.
    if (roundCorner_ <= 0 || host_->WindowState() == wsMaximized)
        host_->clearMask();
    else
        host_->setMask(RoundTopRegion(host_->width(), host_->height(), roundCorner_));
}

// Returns true to consume the key. Alt+Space opens the system menu under the title bar, or at its
// top edge when the bar is hidden. Alt with a character opens a menu bar button by accelerator.
// Otherwise, the effective menu tries the key as a shortcut.
bool TsuiMDIForm::HandleKey(QWidget* target, QKeyEvent* e)
{
    if (destroying_ || !host_)
        return false;
    TForm* form = FormOfWidget(target);
    // A child form counts through the form that owns its parent widget, so keys in an MDI child
    // reach the frame's menu.
    if (!form || (form != host_ && FormOfWidget(form->parent()) != host_))
        return false;
    // A window of its own that the frame owns (a question, a dialog), or any modal window open,
    // keeps its keys: the frame's menu serves the frame and the children in its client area.
    if (target->window() != host_ || QApplication::activeModalWidget())
        return false;
    // Only Shift, Ctrl and Alt are compared, so other modifier bits do not stop a match.
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (form == host_ && e->key() == Qt::Key_Space && mods == Qt::AltModifier && titleBar_) {
        const TPoint p = titleBar_->ClientToScreen({0, titleBar_->Visible() ? titleBar_->Height() : 0});
        titleBar_->SystemMenu()->Popup(p.X, p.Y);
        return true;
    }
    if (mods == Qt::AltModifier && menuBar_ && menuBar_->Visible() && !e->text().isEmpty()
        && menuBar_->OpenByAccelerator(e->text().at(0)))
        return true;
    TMainMenu* menu = GetEffectiveMenu();
    // A key with no virtual-key mapping gives 0 and is not consumed.
    const WORD vk = QtKeyToVirtualKey(e->key());
    return menu && vk != 0 && menu->IsShortCut(vk, ShiftStateFromQt(e->modifiers()));
}

// One filter serves three sources: the viewport, every sub-window and the host. It consumes
// nothing except the host's paint and what HandleFrameMouse returns.
bool TsuiMDIForm::eventFilter(QObject* watched, QEvent* e)
{
    if (destroying_ || !host_)
        return false;
    if (QMdiArea* area = host_->ClientArea(); area && watched == area->viewport()) {
        // Children coming and going, maximised and restored.
        // A sub-window is announced while it is still being made: watch every child.
        if (e->type() == QEvent::ChildAdded)
            static_cast<QChildEvent*>(e)->child()->installEventFilter(this);
        if (e->type() == QEvent::ChildRemoved) {
            RebuildMenuBar();
            ScheduleClientScrollBars();
        }
        if (e->type() == QEvent::Resize)
            ScheduleClientScrollBars();
        return false;
    }
    // Sub-windows reach here because ChildAdded on the viewport installed this filter on them.
    if (qobject_cast<QMdiSubWindow*>(watched)) {
        switch (e->type()) {
        case QEvent::WindowStateChange:
            UpdateChildButtons();
            if (titleBar_)
                titleBar_->SetCaption(host_->Caption());
            ScheduleClientScrollBars();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            ScheduleClientScrollBars();
            break;
        default:
            break;
        }
        return false;
    }
    if (watched != host_)
        return false;
    switch (e->type()) {
    case QEvent::Paint: {
        if (host_->WindowState() == wsMinimized || host_->BorderWidth() == 0)
            return false;
        // The form paints itself first, then the frame is drawn over it; returning true stops the
        // default painting from running again on top.
        static_cast<QObject*>(host_.data())->event(e);
        QPainter p(host_.data());
        PaintSkinnedFrame(p, host_->size(), FrameSpec());
        return true;
    }
    case QEvent::Resize:
    case QEvent::WindowStateChange:
        if (titleBar_)
            titleBar_->RefreshMaxButton();
        UpdateRegion();
        PaintBorder();
        break;
    case QEvent::Show:
        // A menu set on the form after attaching is removed here, and the frameless state, bar
        // order and mask are applied again before the window appears.
        if (host_->Menu())
            host_->SetMenu(nullptr);
        SetFormFrameless(host_, true);
        KeepBarsOnTop();
        UpdateRegion();
        break;
    case QEvent::ChildPolished:
        // A control put on the window later must not come above the bars.
        if (static_cast<QChildEvent*>(e)->child() != titleBar_ && static_cast<QChildEvent*>(e)->child() != menuBar_)
            KeepBarsOnTop();
        break;
    case QEvent::ActivationChange:
        // The title bar is drawn active or inactive to match the host window.
        if (titleBar_)
            titleBar_->SetFormActive(host_->isActiveWindow());
        break;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        // The shared frame handler resizes through resizer_ and sets edgeCursor_, which Detach
        // checks.
        return HandleFrameMouse(host_, e, resizer_, edgeCursor_);
    default:
        break;
    }
    return false;
}

void TsuiMDIForm::Notification(QObject* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // Only removals outside teardown act, so no rebuild runs on a half-destroyed frame.
    if (Operation != opRemove || destroying_)
        return;
    // A freed theme resets the style to DeepBlue, and a freed menu rebuilds the bar without it.
    if (AComponent == fileTheme_) {
        fileTheme_ = nullptr;
        SetUIStyle(DeepBlue);
    }
    if (AComponent == menu_.data()) {
        menu_ = nullptr;
        RebuildMenuBar();
    }
    if (AComponent == titleBar_)
        titleBar_ = nullptr;
    // The child buttons are owned by the menu bar, so their pointers are cleared with it.
    if (AComponent == menuBar_) {
        menuBar_ = nullptr;
        for (auto& b : childButtons_)
            b = nullptr;
    }
}

#include "moc_mdi_form.cpp"
