/*
 * Connects the framework's control classes to Qt widgets. It turns Qt keys, modifiers and mouse
 * events into the framework's key codes, shift states and On... handlers. TControl holds the state
 * every control shares: font and colour inherited from the parent, hints, constraints and anchors.
 * It can host an inner Qt widget and watches that widget's events through an event filter.
 * TWinControl lays out its direct child controls with Realign and AlignControls, which SetBounds,
 * resizes and child removal trigger. A control is positioned with SetBounds, which records the
 * anchor base, so the aligner marks its own moves with settingBounds_ and does not feed back into
 * itself.
 */
#include "framework/controls.h"

#include "framework/application.h"
#include "framework/canvas.h"
#include "framework/definition_parser.h"
#include "framework/definition_reader.h"
#include "framework/forms.h"
#include "framework/menus.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QComboBox>
#include <QListView>
#include <QApplication>
#include <QChildEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>

// ---------------------------------------------------------------------------------------------
// Keys, shift state and colours

WORD QtKeyToVirtualKey(int k)
{
    // Letters, digits and function keys map by offset: Key_C gives 'C', and Key_F5 gives 112 + 4 =
    // 116. Any key not listed below gives 0, and callers read 0 as "no key code".
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return WORD('A' + (k - Qt::Key_A));
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return WORD('0' + (k - Qt::Key_0));
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return WORD(112 + (k - Qt::Key_F1));
    switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Clear: return 12;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Print: return 44;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Help: return 47;
    case Qt::Key_Meta: return 91;
    case Qt::Key_Menu: return 93;
    case Qt::Key_Asterisk: return 106;
    case Qt::Key_Plus: return 187;
    case Qt::Key_Equal: return 187;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Minus: return 189;
    case Qt::Key_Period: return 190;
    case Qt::Key_Slash: return 191;
    case Qt::Key_QuoteLeft: return 192;
    case Qt::Key_BracketLeft: return 219;
    case Qt::Key_Backslash: return 220;
    case Qt::Key_BracketRight: return 221;
    case Qt::Key_Apostrophe: return 222;
    case Qt::Key_Semicolon: return 186;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    default: return 0;
    }
}

// Maps back from a virtual-key code to a Qt key. The numeric-pad codes fold onto the main keys:
// 96..105 become Key_0..Key_9, and 107 and 187 both give Key_Plus. A round trip is therefore not
// always exact, and unknown codes give 0.
int VirtualKeyToQtKey(WORD vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return Qt::Key_A + (vk - 'A');
    if (vk >= '0' && vk <= '9')
        return Qt::Key_0 + (vk - '0');
    if (vk >= 112 && vk <= 135)
        return Qt::Key_F1 + (vk - 112);
    if (vk >= 96 && vk <= 105) // numeric pad digits
        return Qt::Key_0 + (vk - 96);
    switch (vk) {
    case 8: return Qt::Key_Backspace;
    case 9: return Qt::Key_Tab;
    case 13: return Qt::Key_Return;
    case 27: return Qt::Key_Escape;
    case 32: return Qt::Key_Space;
    case 33: return Qt::Key_PageUp;
    case 34: return Qt::Key_PageDown;
    case 35: return Qt::Key_End;
    case 36: return Qt::Key_Home;
    case 37: return Qt::Key_Left;
    case 38: return Qt::Key_Up;
    case 39: return Qt::Key_Right;
    case 40: return Qt::Key_Down;
    case 45: return Qt::Key_Insert;
    case 46: return Qt::Key_Delete;
    case 106: return Qt::Key_Asterisk;
    case 107:
    case 187: return Qt::Key_Plus;
    case 109:
    case 189: return Qt::Key_Minus;
    case 110:
    case 190: return Qt::Key_Period;
    case 111:
    case 191: return Qt::Key_Slash;
    case 188: return Qt::Key_Comma;
    default: return 0;
    }
}

// Builds the framework's shift set from Qt's keyboard modifiers and mouse buttons. Each Qt flag
// adds one member, and unlisted buttons add nothing.
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons)
{
    TShiftState s;
    if (mods & Qt::ShiftModifier)
        s |= ssShift;
    if (mods & Qt::AltModifier)
        s |= ssAlt;
    if (mods & Qt::ControlModifier)
        s |= ssCtrl;
    if (buttons & Qt::LeftButton)
        s |= ssLeft;
    if (buttons & Qt::RightButton)
        s |= ssRight;
    if (buttons & Qt::MiddleButton)
        s |= ssMiddle;
    return s;
}

// ---------------------------------------------------------------------------------------------
// TControl

TControl::TControl(QWidget* parent) : QWidget(parent), font_(std::make_unique<TFont>())
{
    // A new control starts with a copy of its parent control's font. Its OnChange callback is
    // installed only after that copy, so the copy does not clear parentFont_.
    if (auto p = qobject_cast<TControl*>(parent))
        font_->Assign(p->font_.get());
    // Any later direct change to this font means the control no longer follows its parent's font.
    font_->OnChange = [this](TObject*) {
        parentFont_ = false;
        FontChanged();
    };
    ApplyFont();
    // Mouse tracking lets MouseMove fire without a button held.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

// Detaches the popup menu's destroyed connection and the font callback, so neither one calls back
// into a control that is being torn down.
TControl::~TControl()
{
    if (auto pm = popupMenu_)
        disconnect(pm, nullptr, this, nullptr);
    font_->OnChange = nullptr;
}

TCanvas* TControl::Canvas()
{
    // The canvas is created on first use and kept for the control's lifetime. paintEvent binds it
    // to a painter only for the length of one paint.
    if (!canvas_)
        canvas_ = std::make_unique<TCanvas>();
    return canvas_.get();
}

void TControl::FreeNotification(QObject* component)
{
    // A component is watched at most once. Null and self are ignored, so duplicate calls add no
    // second connection.
    if (!component || component == this || watched_.contains(component))
        return;
    watched_.append(component);
    // When a watched component is destroyed, it leaves the list before Notification runs. The
    // RemoveFreeNotification call inside Notification then finds nothing and leaves the
    // connections alone.
    connect(component, &QObject::destroyed, this, [this, component] {
        watched_.removeOne(component);
        Notification(component, opRemove);
    });
}

void TControl::RemoveFreeNotification(QObject* component)
{
    if (watched_.removeOne(component))
        disconnect(component, &QObject::destroyed, this, nullptr);
}

void TControl::Notification(QObject* AComponent, TOperation Operation)
{
    // On removal, this control forgets the component and drops its popup menu if that was the
    // component. The news is then passed on to everything OwnedComponents returns, except the
    // subject itself.
    if (Operation == opRemove) {
        RemoveFreeNotification(AComponent);
        if (AComponent == popupMenu_)
            popupMenu_ = nullptr;
    }
    // An owner passes the news on to what it owns, as components do.
    for (QObject* c : OwnedComponents(this))
        if (c != AComponent)
            if (auto n = dynamic_cast<TFreeNotify*>(c))
                n->Notification(AComponent, Operation);
}

int TControl::Left() const
{
    // A form shown inside an MDI frame reports its frame's position, because the frame is what
    // actually moves on screen.
    if (auto f = qobject_cast<const TForm*>(this))
        if (QWidget* frame = f->MdiFrame())
            return frame->x();
    return x();
}

int TControl::Top() const
{
    if (auto f = qobject_cast<const TForm*>(this))
        if (QWidget* frame = f->MdiFrame())
            return frame->y();
    return y();
}

int TControl::Width() const { return width(); }
int TControl::Height() const { return height(); }
int TControl::ClientWidth() const { return width(); }
int TControl::ClientHeight() const { return height(); }
// The extra is Width minus ClientWidth. For example, if ClientWidth reported 180 for a Width of
// 200, SetClientWidth(300) would ask SetBounds for 320.
void TControl::SetClientWidth(int v) { SetWidth(v + (Width() - ClientWidth())); }
void TControl::SetClientHeight(int v) { SetHeight(v + (Height() - ClientHeight())); }

void TControl::ApplyConstraints(int& w, int& h) const
{
    // A limit of zero or less means "no limit". Maximums are applied after minimums, so they win
    // when the two conflict: with MinWidth 100 and MaxWidth 80, a width of 50 becomes 100 and then
    // 80. The final clamps keep both sizes from going negative.
    if (constraints_.MinWidth > 0)
        w = std::max(w, constraints_.MinWidth);
    if (constraints_.MaxWidth > 0)
        w = std::min(w, constraints_.MaxWidth);
    if (constraints_.MinHeight > 0)
        h = std::max(h, constraints_.MinHeight);
    if (constraints_.MaxHeight > 0)
        h = std::min(h, constraints_.MaxHeight);
    w = std::max(w, 0);
    h = std::max(h, 0);
}

void TControl::SetConstraints(const TSizeConstraints& c)
{
    constraints_ = c;
    // Re-running SetBounds at the current bounds lets the new limits take effect at once.
    SetBounds(Left(), Top(), Width(), Height());
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    // Constraints are applied first, so the "sized" test below compares against the size that will
    // really be set.
    ApplyConstraints(width, height);
    const QSize oldSize = size();
    const bool moved = left != Left() || top != Top();
    const bool sized = oldSize != QSize(width, height);
    // Even when nothing changed, a call made outside the aligner still refreshes the anchor base.
    // This keeps a control's current bounds as the reference for later anchor moves.
    if (!moved && !sized) {
        if (!settingBounds_)
            RecordAnchorBase();
        return;
    }
    // For a form in an MDI frame, the frame is sized so that the form's client area comes out at
    // width by height. The frame's extra size around the form is carried over.
    if (auto f = qobject_cast<TForm*>(this); f && f->MdiFrame()) {
        QWidget* frame = f->MdiFrame();
        const QSize extra = frame->size() - size();
        frame->setGeometry(left, top, width + extra.width(), height + extra.height());
    } else if (isWindow()) {
        // For a top-level window, move places the outer frame, as the framework's Left and Top
        // expect. setGeometry would place the client area instead.
        move(left, top);
        resize(width, height);
    } else {
        setGeometry(left, top, width, height);
    }
    // settingBounds_ is true only while AlignControls places this control. The aligned position
    // must not become the new anchor base, and it must not ask the parent to align again in the
    // middle of its own pass.
    if (!settingBounds_)
        RecordAnchorBase();
    if (sized) {
        // Only a size change needs the inner widget re-placed, the children realigned and OnResize
        // fired. A pure move skips all three.
        PlaceInner();
        if (auto w = qobject_cast<TWinControl*>(this))
            w->Realign();
        Resize();
    }
    if (!settingBounds_)
        RequestParentAlign();
}

void TControl::RecordAnchorBase()
{
    // With no parent control there is nothing to anchor to, so AlignControls skips this control
    // until a parent exists.
    TControl* p = qobject_cast<TControl*>(parentWidget());
    if (!p) {
        anchorValid_ = false;
        return;
    }
    // AlignControls later moves the control from these bounds by however much the parent's client
    // size has changed since this moment.
    anchorBounds_ = BoundsRect();
    anchorParentSize_ = QSize(p->ClientWidth(), p->ClientHeight());
    anchorValid_ = true;
}

TPoint TControl::ClientToScreen(const TPoint& p) const
{
    const QPoint g = mapToGlobal(QPoint(p.X, p.Y));
    return {g.x(), g.y()};
}

TPoint TControl::ScreenToClient(const TPoint& p) const
{
    const QPoint l = mapFromGlobal(QPoint(p.X, p.Y));
    return {l.x(), l.y()};
}

TWinControl* TControl::Parent() const
{
    return qobject_cast<TWinControl*>(parentWidget());
}

void TControl::SetParent(TWinControl* parent)
{
    if (parent == parentWidget())
        return;
    TWinControl* old = Parent();
    // The geometry is saved and restored because reparenting with QWidget::setParent does not keep
    // the position the framework set. Qt also hides a reparented widget, which is why visibleFlag_
    // re-shows it below.
    const QRect g = geometry();
    QWidget::setParent(parent);
    setGeometry(g);
    if (parent) {
        // A control that follows its parent picks up the new parent's colour and font. Its hint is
        // then re-evaluated, because ApplyHint may depend on the parent.
        if (parentColor_)
            ParentColorChanged(parent->Color());
        if (parentFont_)
            ParentFontChanged(parent->Font());
        ApplyHint();
        if (visibleFlag_)
            QWidget::setVisible(true);
    }
    // The old parent closes the gap the control left, and the new parent lays the control out
    // among its own children.
    RecordAnchorBase();
    if (old)
        old->Realign();
    RequestParentAlign();
}

TForm* TControl::ParentForm() const
{
    // Starts at the parent, so a form asked for its ParentForm returns the form it sits in, not
    // itself.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto f = qobject_cast<TForm*>(w))
            return f;
    return nullptr;
}

void TControl::SetAlign(TAlign a)
{
    if (a == align_)
        return;
    align_ = a;
    RequestParentAlign();
}

void TControl::SetAnchors(TAnchors a)
{
    // Changing anchors resets the base: a control is anchored from wherever it stands at that
    // moment.
    anchors_ = a;
    RecordAnchorBase();
}

void TControl::SetVisible(bool v)
{
    // The wanted visibility is stored even when it cannot be applied yet. SetParent, AlignControls
    // and CanFocus read visibleFlag_, not Qt's state.
    visibleFlag_ = v;
    // A child of a window that is not shown yet must not be shown on its own.
    if (v && !isWindow() && !parentWidget())
        return;
    QWidget::setVisible(v);
    RequestParentAlign();
}

void TControl::SetEnabled(bool v)
{
    if (v == enabledFlag_)
        return;
    enabledFlag_ = v;
    QWidget::setEnabled(v);
    EnabledChanged();
}

void TControl::EnabledChanged() { update(); }

void TControl::SetText(const QString& v)
{
    // Returns early only if both the text GetText reports and the stored text_ already equal the
    // new value.
    if (v == GetText() && v == text_)
        return;
    text_ = v;
    TextChanged();
}

void TControl::TextChanged()
{
    // Auto-size may change the bounds when the text changes, so it runs before the repaint.
    if (autoSize_)
        AdjustSize();
    update();
}

void TControl::SetColor(TColor c)
{
    // An explicit colour always ends parent-colour inheritance, even when the colour stays the
    // same.
    parentColor_ = false;
    if (c == color_)
        return;
    color_ = c;
    ColorChanged();
}

// This is the inherited path: it keeps parentColor_ set, unlike SetColor.
void TControl::ParentColorChanged(TColor c)
{
    if (c == color_)
        return;
    color_ = c;
    ColorChanged();
}

void TControl::ColorChanged()
{
    // Colour propagation is recursive. Each child that follows its parent runs its own
    // ColorChanged, which reaches that child's children in turn.
    for (QObject* o : children())
        if (auto c = qobject_cast<TControl*>(o); c && c->parentColor_)
            c->ParentColorChanged(color_);
    update();
}

void TControl::SetParentColor(bool v)
{
    parentColor_ = v;
    // Switching inheritance on takes the parent's colour at once. Switching it off keeps the
    // current colour.
    if (v)
        if (auto p = qobject_cast<TControl*>(parentWidget()))
            ParentColorChanged(p->Color());
}

void TControl::SetFont(TFont* f)
{
    // Copies the font's values rather than taking ownership of f. Passing the control's own font,
    // or null, does nothing.
    if (f && f != font_.get())
        font_->Assign(f); // its OnChange clears ParentFont and repaints
}

void TControl::ParentFontChanged(TFont* f)
{
    // The OnChange callback is set aside during Assign so the copy does not clear parentFont_.
    // FontChanged is then called once by hand.
    auto change = std::move(font_->OnChange);
    font_->Assign(f);
    font_->OnChange = std::move(change);
    FontChanged();
}

void TControl::ApplyFont()
{
    QWidget::setFont(font_->ToQFont());
}

void TControl::FontChanged()
{
    ApplyFont();
    // A hosted Qt widget gets the same font. Its text colours are set through the palette, because
    // QFont carries no colour.
    if (inner_) {
        inner_->setFont(font_->ToQFont());
        QPalette pal = inner_->palette();
        pal.setColor(QPalette::Text, QtFontColor());
        pal.setColor(QPalette::WindowText, QtFontColor());
        pal.setColor(QPalette::ButtonText, QtFontColor());
        inner_->setPalette(pal);
    }
    // Children that inherit the font get it through ParentFontChanged, which in turn reaches their
    // own children.
    for (QObject* o : children())
        if (auto c = qobject_cast<TControl*>(o); c && c->parentFont_)
            c->ParentFontChanged(font_.get());
    if (autoSize_)
        AdjustSize();
    update();
}

void TControl::SetParentFont(bool v)
{
    parentFont_ = v;
    if (v)
        if (auto p = qobject_cast<TControl*>(parentWidget()))
            ParentFontChanged(p->Font());
}

void TControl::SetHint(const QString& h)
{
    hint_ = h;
    ApplyHint();
}

void TControl::SetShowHint(bool v)
{
    showHint_ = v;
    parentShowHint_ = false;
    ApplyHint();
}

void TControl::SetParentShowHint(bool v)
{
    parentShowHint_ = v;
    ApplyHint();
}

void TControl::ApplyHint()
{
    bool show = showHint_;
    // With parentShowHint_ set, the parent control's hint settings decide in place of showHint_.
    // With no parent control, showHint_ is used as it stands.
    if (parentShowHint_)
        if (auto p = qobject_cast<TControl*>(parentWidget()))
            show = p->parentShowHint_ ? p->ShowHint() || p->parentShowHint_ : p->ShowHint();
    // The short hint is the part before '|'; the long one goes to Application.Hint.
    const QString shortHint = hint_.section(QLatin1Char('|'), 0, 0);
    // For example, the hint "Save|Writes the file" shows the tooltip "Save". A hint with no '|' is
    // shown whole. The tooltip also needs the application-wide ShowHint to be on.
    setToolTip(show && Application->ShowHint() ? shortHint : QString());
    if (inner_)
        inner_->setToolTip(toolTip());
}

void TControl::SetCursor(TCursor c)
{
    cursor_ = c;
    setCursor(CursorShape(c));
}

void TControl::SetTabOrder(int v) { tabOrder_ = v; }

void TControl::SetTabStop(bool v)
{
    tabStop_ = v;
    // Without a tab stop, a hosted widget keeps ClickFocus so that a mouse click can still focus
    // it. A bare control gets NoFocus.
    QWidget* target = inner_ ? inner_ : this;
    target->setFocusPolicy(v ? Qt::StrongFocus : (inner_ ? Qt::ClickFocus : Qt::NoFocus));
}

void TControl::SetAutoSize(bool v)
{
    autoSize_ = v;
    if (v)
        AdjustSize();
}

void TControl::AdjustSize()
{
    // While the owning form loads, auto-size is skipped. Loaded runs DoAutoSize once the
    // properties are all set.
    if (IsLoading())
        return;
    DoAutoSize();
}

void TControl::DoAutoSize()
{
    // Keeps the current position and asks for the extent the control computes. SetBounds then
    // applies the constraints to that extent.
    const QSize s = AutoSizeExtent();
    SetBounds(Left(), Top(), s.width(), s.height());
}

TPopupMenu* TControl::PopupMenu() const { return qobject_cast<TPopupMenu*>(popupMenu_); }

void TControl::SetPopupMenu(TPopupMenu* m)
{
    // Only the old menu's link to this control is dropped. The new menu's destroyed signal clears
    // popupMenu_, so no pointer to a destroyed menu is kept.
    if (popupMenu_)
        disconnect(popupMenu_, nullptr, this, nullptr);
    popupMenu_ = m;
    if (m)
        connect(m, &QObject::destroyed, this, [this] { popupMenu_ = nullptr; });
}

void TControl::SetControlStyle(TControlStyle s)
{
    controlStyle_ = s;
    // csOpaque tells Qt the control paints every pixel itself. PaintControl then skips its
    // background fill.
    if (s & csOpaque)
        setAttribute(Qt::WA_OpaquePaintEvent);
}

bool TControl::Focused() const
{
    // With a hosted widget, focus belongs to that widget, because it is the focus proxy.
    const QWidget* target = inner_ ? inner_ : this;
    return target->hasFocus();
}

namespace {

// The keys a Qt control moves with: a slider every arrow and the paging keys, a list of one
// column the vertical ones (its Left and Right move nothing), a drop-down list that cannot be
// typed into its Up, Down and paging keys.
bool QtWidgetWantsKey(const QWidget* w, WORD key)
{
    const bool vertical = key == VK_UP || key == VK_DOWN;
    const bool horizontal = key == VK_LEFT || key == VK_RIGHT;
    const bool paging = key == VK_PRIOR || key == VK_NEXT || key == VK_HOME || key == VK_END;
    if (qobject_cast<const QAbstractSlider*>(w))
        return vertical || horizontal || paging;
    // QListView is itself a QAbstractItemView, so this check must come before the general
    // item-view case. Otherwise a one-column list would also claim Left and Right.
    if (auto* list = qobject_cast<const QListView*>(w); list && list->viewMode() == QListView::ListMode && !list->isWrapping())
        return paging || (list->flow() == QListView::TopToBottom ? vertical : horizontal);
    if (qobject_cast<const QAbstractItemView*>(w))
        return vertical || horizontal || paging;
    if (auto* combo = qobject_cast<const QComboBox*>(w))
        return !combo->isEditable() && (vertical || paging);
    return false;
}

} // namespace

bool TControl::WantsKey(WORD key, TShiftState shift) const
{
    // A key chord with Ctrl or Alt is never claimed by a control, so such keys stay free for
    // shortcuts and menus.
    if (shift & (TShiftState(ssCtrl) | ssAlt))
        return false;
    return inner_ && QtWidgetWantsKey(inner_, key);
}

bool FocusedControlWantsKey(const QWidget* focus, WORD key, TShiftState shift)
{
    if (shift & (TShiftState(ssCtrl) | ssAlt))
        return false;
    // Walks from the focused widget towards its window. The first framework control on the way
    // decides alone, and plain Qt widgets before it may claim the key. The walk stops at the
    // window, so an owning window's widgets are not asked.
    for (const QWidget* w = focus; w; w = w->parentWidget()) {
        if (auto* control = qobject_cast<const TControl*>(w))
            return control->WantsKey(key, shift);
        if (QtWidgetWantsKey(w, key))
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

bool TControl::CanFocus() const
{
    // Uses the stored flags, not Qt's visibility. A control whose window is not shown yet can
    // therefore still count as focusable, while any hidden or disabled control up to the window
    // blocks focus.
    for (const QWidget* w = this; w; w = w->parentWidget()) {
        if (auto c = qobject_cast<const TControl*>(w); c && (!c->visibleFlag_ || !c->enabledFlag_))
            return false;
        if (w->isWindow())
            break;
    }
    return true;
}

void TControl::SetFocus()
{
    QWidget* target = inner_ ? inner_ : this;
    // Raises a NoFocus target to ClickFocus, which does not put it in the Tab chain.
    if (target->focusPolicy() == Qt::NoFocus)
        target->setFocusPolicy(Qt::ClickFocus);
    target->setFocus(Qt::OtherFocusReason);
}

bool TControl::IsLoading() const
{
    // The nearest form above, or the control itself if it is a form, decides whether loading is in
    // progress.
    for (const QObject* o = this; o; o = o->parent()) {
        if (auto f = qobject_cast<const TForm*>(o))
            return f->Loading();
    }
    return false;
}

void TControl::Loaded()
{
    // After loading, the designed bounds become the anchor base, and auto-size runs once for the
    // size it skipped while loading.
    RecordAnchorBase();
    if (autoSize_)
        DoAutoSize();
}

void TControl::Click() { Fire(OnClick, this); }
void TControl::DblClick() { Fire(OnDblClick, this); }

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    Fire(OnMouseDown, this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) { Fire(OnMouseMove, this, shift, x, y); }

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    Fire(OnMouseUp, this, button, shift, x, y);
}

void TControl::MouseEnter() { Fire(OnMouseEnter, this); }
void TControl::MouseLeave() { Fire(OnMouseLeave, this); }
void TControl::KeyDown(WORD& key, TShiftState shift) { Fire(OnKeyDown, this, key, shift); }
void TControl::KeyPress(QChar& key) { Fire(OnKeyPress, this, key); }
void TControl::KeyUp(WORD& key, TShiftState shift) { Fire(OnKeyUp, this, key, shift); }
void TControl::Resize() { Fire(OnResize, this); }
void TControl::DoEnter() { Fire(OnEnter, this); }
void TControl::DoExit() { Fire(OnExit, this); }

QColor TControl::QtColor() const { return ColorToQColor(color_); }
QColor TControl::QtFontColor() const { return ColorToQColor(font_->Color()); }

void TControl::FireGuarded(const std::function<void()>& fn)
{
    // Runs fn through RunGuarded with this control as context, so a handler's exception is routed
    // the same way as during event handling.
    RunGuarded(fn, this);
}

bool TControl::HandleKeyDown(QKeyEvent* e, QChar* ch)
{
    // Unmapped keys give 0. They skip OnKeyDown but may still produce a character below.
    WORD key = QtKeyToVirtualKey(e->key());
    const TShiftState shift = ShiftStateFromQt(e->modifiers());
    // A form does not preview its own keys, so its OnKeyDown is not fired twice for one key.
    TForm* form = qobject_cast<TForm*>(this) ? nullptr : ParentForm();
    // With KeyPreview, the form's OnKeyDown sees the key first. Setting the key to 0 there stops
    // both the control's handler and the character.
    if (form && form->KeyPreview() && key != 0) {
        form->Fire(form->OnKeyDown, form, key, shift);
        if (key == 0)
            return false;
    }
    if (key != 0) {
        KeyDown(key, shift);
        if (key == 0)
            return false;
    }
    const QString t = e->text();
    // Only printable characters and Enter, Backspace and Escape reach OnKeyPress. Other control
    // characters, such as Tab's, do not.
    if (!t.isEmpty() && (t[0].unicode() >= 32 || t[0] == QLatin1Char('\r') || t[0] == QLatin1Char('\b') || t[0] == QChar(27))) {
        QChar c = t[0];
        // The form previews the character first. Clearing it there, or in the control's own
        // handler, means the key is swallowed and false is returned.
        if (form && form->KeyPreview()) {
            form->Fire(form->OnKeyPress, form, c);
            if (c.isNull())
                return false;
        }
        KeyPress(c);
        if (c.isNull())
            return false;
        // The caller gets the character as the handlers left it. eventFilter compares it with the
        // typed one to detect a replacement.
        if (ch)
            *ch = c;
    }
    return true;
}

bool TControl::HandleKeyUp(QKeyEvent* e)
{
    // Follows the same preview order as HandleKeyDown. A false result means the key was unmapped
    // or a handler cleared it.
    WORD key = QtKeyToVirtualKey(e->key());
    const TShiftState shift = ShiftStateFromQt(e->modifiers());
    TForm* form = qobject_cast<TForm*>(this) ? nullptr : ParentForm();
    if (form && form->KeyPreview() && key != 0) {
        form->Fire(form->OnKeyUp, form, key, shift);
        if (key == 0)
            return false;
    }
    if (key != 0)
        KeyUp(key, shift);
    return key != 0;
}

void TControl::SetInnerWidget(QWidget* inner, int border)
{
    // The inner widget is reparented to this control and placed inside innerBorder_. The event
    // filter then turns its mouse, key, focus and context-menu events into this control's
    // handlers.
    inner_ = inner;
    innerBorder_ = border;
    inner->setParent(this);
    inner->installEventFilter(this);
    inner->setMouseTracking(true);
    // Scrolling views take their mouse events on the viewport.
    if (auto area = qobject_cast<QAbstractScrollArea*>(inner)) {
        innerViewport_ = area->viewport();
        innerViewport_->installEventFilter(this);
        innerViewport_->setMouseTracking(true);
    }
    inner->setFont(font_->ToQFont());
    // As focus proxy, the inner widget takes the focus that Qt gives to this control.
    setFocusProxy(inner);
    PlaceInner();
    inner->show();
    // FontChanged also sets the inner widget's palette colours and passes the font on to
    // inheriting children.
    FontChanged();
}

void TControl::SetInnerBorder(int border)
{
    innerBorder_ = border;
    PlaceInner();
}

void TControl::PlaceInner()
{
    if (!inner_)
        return;
    const int b = innerBorder_;
    // The inner widget fills the control less the border on every side. At width 100 with a border
    // of 2 it spans 96 pixels from x = 2. At width 3 it collapses to 0 rather than going negative.
    inner_->setGeometry(b, b, std::max(0, width() - 2 * b), std::max(0, height() - 2 * b));
}

namespace {

TMouseButton MouseButtonFromQt(Qt::MouseButton b)
{
    // Buttons other than right and middle, including back and forward, are reported as left.
    switch (b) {
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    default: return mbLeft;
    }
}

} // namespace

bool TControl::event(QEvent* e)
{
    // No exception may cross Qt's event loop: whatever a handler throws is shown by the
    // application's handler and the event counts as handled.
    bool result = true;
    RunGuarded([&] { result = QWidget::event(e); }, this);
    return result;
}

bool TControl::eventFilter(QObject* watched, QEvent* e)
{
    // Only the inner widget and its viewport are handled. While innerKeyRouted_ is set, a
    // replacement key event sent below passes straight to the inner widget without running the
    // handlers again.
    if ((watched != inner_ && (watched != innerViewport_ || !innerViewport_)) || innerKeyRouted_)
        return QWidget::eventFilter(watched, e);
    QWidget* source = static_cast<QWidget*>(watched);
    bool swallow = false;
    RunGuarded(
        [&] {
            switch (e->type()) {
            case QEvent::MouseButtonPress: {
                auto* m = static_cast<QMouseEvent*>(e);
                // Positions are mapped from the inner widget or viewport into this control's
                // coordinates, so handlers see the same points as for a bare control.
                const QPoint p = source->mapTo(this, m->position().toPoint());
                MouseDown(MouseButtonFromQt(m->button()), ShiftStateFromQt(m->modifiers(), m->buttons()), p.x(), p.y());
                break;
            }
            case QEvent::MouseButtonDblClick: {
                auto* m = static_cast<QMouseEvent*>(e);
                const QPoint p = source->mapTo(this, m->position().toPoint());
                if (controlStyle_ & csDoubleClicks)
                    DblClick();
                MouseDown(MouseButtonFromQt(m->button()),
                          ShiftStateFromQt(m->modifiers(), m->buttons()) | ssDouble, p.x(), p.y());
                break;
            }
            case QEvent::MouseMove: {
                auto* m = static_cast<QMouseEvent*>(e);
                const QPoint p = source->mapTo(this, m->position().toPoint());
                MouseMove(ShiftStateFromQt(m->modifiers(), m->buttons()), p.x(), p.y());
                break;
            }
            case QEvent::MouseButtonRelease: {
                auto* m = static_cast<QMouseEvent*>(e);
                const QPoint p = source->mapTo(this, m->position().toPoint());
                MouseUp(MouseButtonFromQt(m->button()), ShiftStateFromQt(m->modifiers(), m->buttons()), p.x(), p.y());
                break;
            }
            case QEvent::KeyPress: {
                auto* k = static_cast<QKeyEvent*>(e);
                QChar ch;
                // A key event ends one of three ways: a handler swallowed it; a handler changed
                // its character; or it goes on unchanged.
                if (!HandleKeyDown(k, &ch)) {
                    swallow = true;
                } else if (!ch.isNull() && !k->text().isEmpty() && ch != k->text()[0]) {
                    // A handler replaced the character: the inner widget gets the new one.
                    QKeyEvent replaced(QEvent::KeyPress, 0, k->modifiers(), QString(ch));
                    // The flag lets the replacement event pass through this same filter untouched.
                    innerKeyRouted_ = true;
                    QCoreApplication::sendEvent(inner_, &replaced);
                    innerKeyRouted_ = false;
                    swallow = true;
                } else {
                    // The event is marked so that, if the inner widget ignores it and Qt passes it
                    // up to this control, keyPressEvent does not run the handlers a second time.
                    innerKeyEvent_ = k;
                }
                break;
            }
            case QEvent::KeyRelease:
                // Handlers already ran in the filter. That is why keyReleaseEvent skips
                // HandleKeyUp for controls with an inner widget.
                if (!HandleKeyUp(static_cast<QKeyEvent*>(e)))
                    swallow = true;
                break;
            case QEvent::FocusIn:
                DoEnter();
                break;
            case QEvent::FocusOut:
                DoExit();
                break;
            case QEvent::ContextMenu: {
                auto* c = static_cast<QContextMenuEvent*>(e);
                // Without a popup menu, the event is not swallowed, and the inner widget shows its
                // own context menu.
                if (auto pm = PopupMenu()) {
                    pm->SetPopupComponent(this);
                    pm->Popup(c->globalPos().x(), c->globalPos().y());
                    swallow = true;
                }
                break;
            }
            default:
                break;
            }
        },
        this);
    // Returning true keeps the event from the inner widget. Mouse and focus events always go on to
    // it.
    return swallow;
}

// The control that took the last left press keeps the mouse until the release, as on the
// platform the system was written for, even when its press handler hides it and shows a pressed
// picture in its place (the palette's flip buttons): Qt drops the grab of a hidden widget and
// the release would reach nobody, so the click would never complete. The keeper watches the
// releases that reach top-level windows and hands such a release to the hidden control.
class TLeftPressKeeper : public QObject {
public:
    // A single keeper is created on first use and installed as an application-wide event filter
    // for the rest of the program. It is never deleted.
    static TLeftPressKeeper& Instance()
    {
        static auto* keeper = [] {
            auto* k = new TLeftPressKeeper;
            qApp->installEventFilter(k);
            return k;
        }();
        return *keeper;
    }
    // Each left press by a control replaces the previous one. Only the latest pressed control is
    // kept.
    void Pressed(TControl* control) { pressed_ = control; }

    // A release already handed over, so that a late delivery by Qt to the same control is not
    // taken twice.
    TControl* handedTo = nullptr;
    // Timestamp of the handed release. mouseReleaseEvent matches it to recognise Qt's own copy of
    // the same release.
    quint64 handedTimestamp = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Only releases that reach window-type objects are looked at, so a release is not
        // inspected again for each widget it passes through.
        if (e->type() != QEvent::MouseButtonRelease || !watched->isWindowType())
            return false;
        auto* me = static_cast<QMouseEvent*>(e);
        TControl* pressed = pressed_;
        if (me->button() != Qt::LeftButton || !pressed)
            return false;
        // Any left release ends the keeping. A visible control, or one whose press was already
        // ended, gets its release from Qt as usual.
        pressed_ = nullptr;
        if (!pressed->leftDown_ || pressed->isVisible())
            return false;
        // The handed event is built in the hidden control's own coordinates, with the original
        // timestamp, so its Click check uses the right point.
        const QPointF at = pressed->mapFromGlobal(me->globalPosition());
        QMouseEvent handed(QEvent::MouseButtonRelease, at, me->globalPosition(), me->button(), me->buttons(),
                           me->modifiers());
        handed.setTimestamp(me->timestamp());
        handedTo = pressed;
        handedTimestamp = me->timestamp();
        pressed->mouseReleaseEvent(&handed);
        // Returning false lets Qt deliver the original release to whatever is under the mouse, as
        // normal.
        return false;
    }

private:
    // QPointer reads as null once the control is destroyed, so a control deleted between press and
    // release is not called.
    QPointer<TControl> pressed_;
};

void TControl::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    if (e->button() == Qt::LeftButton) {
        // leftDown_ marks a left press that a later release can complete into a click.
        leftDown_ = true;
        TLeftPressKeeper::Instance().Pressed(this);
    }
    // Only a bare control takes focus itself here. A control with an inner widget gets focus
    // through the inner widget.
    if (focusPolicy() != Qt::NoFocus && !inner_)
        setFocus(Qt::MouseFocusReason);
    MouseDown(MouseButtonFromQt(e->button()), ShiftStateFromQt(e->modifiers(), e->buttons()), p.x(), p.y());
}

void TControl::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    MouseMove(ShiftStateFromQt(e->modifiers(), e->buttons()), p.x(), p.y());
}

void TControl::mouseReleaseEvent(QMouseEvent* e)
{
    TLeftPressKeeper& keeper = TLeftPressKeeper::Instance();
    // Qt's own delivery of a release that the keeper already handed over is dropped once and not
    // counted twice. The keeper's synthetic event is not spontaneous, so it is never dropped here.
    if (keeper.handedTo == this && e->spontaneous() && e->timestamp() == keeper.handedTimestamp) {
        keeper.handedTo = nullptr;
        return;
    }
    const QPoint p = e->position().toPoint();
    // A click needs the left press to have started on this control and the release to land inside
    // it. For example, a press at (5,5) released at (-3,10) fires MouseUp but not Click.
    const bool click = e->button() == Qt::LeftButton && leftDown_;
    if (e->button() == Qt::LeftButton)
        leftDown_ = false;
    MouseUp(MouseButtonFromQt(e->button()), ShiftStateFromQt(e->modifiers(), e->buttons()), p.x(), p.y());
    if (click && rect().contains(p) && (controlStyle_ & csClickEvents))
        Click();
}

void TControl::mouseDoubleClickEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    // The framework clicks on the first release only; the second press is a double click.
    leftDown_ = false;
    if (controlStyle_ & csDoubleClicks)
        DblClick();
    MouseDown(MouseButtonFromQt(e->button()), ShiftStateFromQt(e->modifiers(), e->buttons()) | ssDouble, p.x(), p.y());
}

void TControl::wheelEvent(QWheelEvent* e)
{
    bool handled = false;
    const QPoint g = e->globalPosition().toPoint();
    // angleDelta's vertical part is passed as is; Qt reports 120 per notch on most mice. A handler
    // that sets handled stops the event. Otherwise Qt's default lets it go on to the parent.
    Fire(OnMouseWheel, this, ShiftStateFromQt(e->modifiers(), e->buttons()), e->angleDelta().y(),
         TPoint{g.x(), g.y()}, handled);
    if (handled)
        e->accept();
    else
        QWidget::wheelEvent(e);
}

void TControl::keyPressEvent(QKeyEvent* e)
{
    // An event the inner widget passed up already ran the key handlers in eventFilter. Only the
    // Enter and Escape dialog handling is left for it.
    if (e == innerKeyEvent_) {
        // The inner widget did not want the key: only dialog keys remain to be done.
        innerKeyEvent_ = nullptr;
    } else if (!HandleKeyDown(e, nullptr)) {
        e->accept();
        return;
    }
    const WORD key = QtKeyToVirtualKey(e->key());
    // Enter and Escape without Alt or Ctrl are offered to the form through DialogKey. The form is
    // this control itself when it is a form.
    if ((key == VK_RETURN || key == VK_ESCAPE) && !(e->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
        TForm* form = qobject_cast<TForm*>(this);
        if (!form)
            form = ParentForm();
        if (form && form->DialogKey(key)) {
            e->accept();
            return;
        }
    }
    // The event is always accepted, so keys do not travel on to parent widgets.
    e->accept();
}

void TControl::keyReleaseEvent(QKeyEvent* e)
{
    // With an inner widget, eventFilter already handled the release.
    if (!inner_)
        HandleKeyUp(e);
    e->accept();
}

void TControl::enterEvent(QEnterEvent* e)
{
    QWidget::enterEvent(e);
    // The long hint is the part after the last '|', or the whole hint when it has none. It is
    // cleared again on leave.
    if (!hint_.isEmpty())
        Application->SetHint(hint_.section(QLatin1Char('|'), -1));
    MouseEnter();
}

void TControl::leaveEvent(QEvent* e)
{
    QWidget::leaveEvent(e);
    if (!hint_.isEmpty())
        Application->SetHint(QString());
    MouseLeave();
}

void TControl::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    DoEnter();
}

void TControl::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    DoExit();
}

void TControl::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Keeps the inner widget inside its border after any resize, including resizes made by Qt and
    // not by SetBounds.
    PlaceInner();
}

void TControl::contextMenuEvent(QContextMenuEvent* e)
{
    // Shows the control's popup at the mouse's screen position and marks the control as the
    // popup's component. Without a popup menu, Qt's default handling runs.
    if (auto pm = PopupMenu()) {
        pm->SetPopupComponent(this);
        pm->Popup(e->globalPos().x(), e->globalPos().y());
        e->accept();
        return;
    }
    QWidget::contextMenuEvent(e);
}

void TControl::SetFillsBackground(bool v)
{
    fillBackground_ = v;
    update();
}

void TControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    TCanvas* c = Canvas();
    // The canvas draws with this painter only during the paint. It is unbound afterwards, so the
    // canvas holds no painter outside paintEvent.
    c->SetPainter(&p);
    // Each paint starts from the control's own font and colour, as the framework's canvases do.
    c->Font()->Assign(font_.get());
    c->Brush()->SetColor(color_);
    c->Brush()->SetStyle(bsSolid);
    RunGuarded([this] { PaintControl(); }, this);
    c->SetPainter(nullptr);
}

void TControl::PaintControl()
{
    // The background is filled only when asked for, when the control is not marked opaque and when
    // its colour is not clNone.
    if (fillBackground_ && !(controlStyle_ & csOpaque) && color_ != clNone)
        Canvas()->Handle()->fillRect(rect(), QtColor());
}

void TControl::RequestParentAlign()
{
    // Alignment requests go to the parent only when it is a TWinControl. Other parents do no
    // framework layout.
    if (auto p = qobject_cast<TWinControl*>(parentWidget()))
        p->RequestAlign(this);
}

bool TControl::ReadDefinitionProperty(const QString& name, const TDefValue& value, TDefinitionReader& reader)
{
    // Property names match without regard to case. The part after "font." keeps its original case
    // and goes to the font reader.
    const QString n = name.toLower();
    if (n.startsWith(QLatin1String("font.")))
        return TDefinitionReader::ApplyFontProperty(name.mid(5), value, font_.get());
    if (n.startsWith(QLatin1String("constraints."))) {
        // After "constraints." comes the field name. An unknown field returns false, so the caller
        // can report the property as not read.
        const QString field = n.mid(12);
        const int v = int(reader.IntegerValue(value));
        if (field == QLatin1String("minwidth"))
            constraints_.MinWidth = v;
        else if (field == QLatin1String("minheight"))
            constraints_.MinHeight = v;
        else if (field == QLatin1String("maxwidth"))
            constraints_.MaxWidth = v;
        else if (field == QLatin1String("maxheight"))
            constraints_.MaxHeight = v;
        else
            return false;
        return true;
    }
    if (n == QLatin1String("popupmenu")) {
        // The menu may be resolved later by the reader. The callback returns false when the named
        // target is not a popup menu, while the property itself counts as read here.
        reader.ResolveReference(value, this, [this](QObject* target) {
            auto m = qobject_cast<TPopupMenu*>(target);
            if (!m)
                return false;
            SetPopupMenu(m);
            return true;
        });
        return true;
    }
    return false;
}

bool TControl::BindEvent(const QString& name, const TMethodRef& h)
{
    // The first handler name that matches binds, and each name carries the parameter list its
    // handler must have. An unknown name returns false.
    return BindEventTo(name, "OnClick", OnClick, h, "TObject*")
        || BindEventTo(name, "OnDblClick", OnDblClick, h, "TObject*")
        || BindEventTo(name, "OnMouseDown", OnMouseDown, h, "TObject*,TMouseButton,TShiftState,int,int")
        || BindEventTo(name, "OnMouseMove", OnMouseMove, h, "TObject*,TShiftState,int,int")
        || BindEventTo(name, "OnMouseUp", OnMouseUp, h, "TObject*,TMouseButton,TShiftState,int,int")
        || BindEventTo(name, "OnMouseEnter", OnMouseEnter, h, "TObject*")
        || BindEventTo(name, "OnMouseLeave", OnMouseLeave, h, "TObject*")
        || BindEventTo(name, "OnMouseWheel", OnMouseWheel, h, "TObject*,TShiftState,int,TPoint,bool&")
        || BindEventTo(name, "OnKeyDown", OnKeyDown, h, "TObject*,WORD&,TShiftState")
        || BindEventTo(name, "OnKeyPress", OnKeyPress, h, "TObject*,QChar&")
        || BindEventTo(name, "OnKeyUp", OnKeyUp, h, "TObject*,WORD&,TShiftState")
        || BindEventTo(name, "OnResize", OnResize, h, "TObject*")
        || BindEventTo(name, "OnEnter", OnEnter, h, "TObject*")
        || BindEventTo(name, "OnExit", OnExit, h, "TObject*");
}

// ---------------------------------------------------------------------------------------------
// TWinControl

TWinControl::TWinControl(QWidget* parent) : TControl(parent)
{
    // Windowed controls fill their background and accept child controls by default.
    SetFillsBackground(true);
    SetControlStyle(ControlStyle() | csAcceptsControls);
}

QList<TControl*> TWinControl::ControlList() const
{
    QList<TControl*> list;
    // Only direct children count, in Qt's child order, and child windows such as owned forms are
    // left out. Both layout and the Controls index use this list.
    for (QObject* o : children())
        if (auto c = qobject_cast<TControl*>(o); c && !c->isWindow())
            list << c;
    return list;
}

int TWinControl::ControlCount() const { return int(ControlList().size()); }

TControl* TWinControl::Controls(int index) const
{
    const QList<TControl*> list = ControlList();
    // An index out of range gives null rather than failing.
    return index >= 0 && index < list.size() ? list[index] : nullptr;
}

void TWinControl::SetBorderWidth(int v)
{
    // Negative border widths count as 0. The new border shrinks the area that AlignControls lays
    // out.
    borderWidth_ = std::max(0, v);
    Realign();
    update();
}

void TWinControl::RealignAll()
{
    Realign();
    // Recurses through nested windowed controls, parents before children.
    for (TControl* c : ControlList())
        if (auto w = qobject_cast<TWinControl*>(c))
            w->RealignAll();
}

void TWinControl::EnableAlign()
{
    // A pending layout runs only when the last disabling is undone. Calls made while the count is
    // already 0 change nothing.
    if (alignDisabled_ > 0 && --alignDisabled_ == 0 && alignPending_)
        Realign();
}

void TWinControl::RequestAlign(TControl*)
{
    // Requests made during a pass come from the pass itself and are ignored.
    if (aligning_)
        return;
    Realign();
}

void TWinControl::Realign()
{
    // While the window is built, positions are as designed; one pass follows the build.
    if (alignDisabled_ > 0 || IsLoading()) {
        alignPending_ = true;
        return;
    }
    // aligning_ guards against re-entry when a placed child's resize leads back here.
    if (aligning_)
        return;
    alignPending_ = false;
    aligning_ = true;
    TRect r = ClientRect();
    AdjustClientRect(r);
    AlignControls(nullptr, r);
    aligning_ = false;
}

void TWinControl::AdjustClientRect(TRect& rect) const
{
    // Example: a client area of 200 by 100 with a border of 4 leaves (4,4) to (196,96).
    InflateRect(rect, -borderWidth_, -borderWidth_);
}

void TWinControl::AlignControls(TControl*, TRect& rect)
{
    const QList<TControl*> all = ControlList();
    auto place = [](TControl* c, int l, int t, int w, int h) {
        c->settingBounds_ = true;
        c->SetBounds(l, t, std::max(0, w), std::max(0, h));
        c->settingBounds_ = false;
    };
    // Edges are filled in a fixed order: top, bottom, left, right, then client, each taking space
    // from what remains. For example, in 200 by 100 a top control of height 30 gets (0,0,200,30),
    // and a left control of width 50 then gets (0,30,50,70). A client control gets the remaining
    // 150 by 70 at (50,30), and every client control receives that same rectangle.
    for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) {
        QList<TControl*> list;
        for (TControl* c : all)
            if (c->align_ == a && c->visibleFlag_)
                list << c;
        // Within one alignment the controls keep their visual order: nearest the edge first.
        std::stable_sort(list.begin(), list.end(), [a](TControl* x, TControl* y) {
            switch (a) {
            case alTop: return x->Top() < y->Top();
            case alBottom: return x->Top() + x->Height() > y->Top() + y->Height();
            case alLeft: return x->Left() < y->Left();
            case alRight: return x->Left() + x->Width() > y->Left() + y->Width();
            default: return false;
            }
        });
        for (TControl* c : list) {
            switch (a) {
            case alTop:
                place(c, rect.Left, rect.Top, rect.Width(), c->Height());
                rect.Top += c->Height();
                break;
            case alBottom:
                place(c, rect.Left, rect.Bottom - c->Height(), rect.Width(), c->Height());
                rect.Bottom -= c->Height();
                break;
            case alLeft:
                place(c, rect.Left, rect.Top, c->Width(), rect.Height());
                rect.Left += c->Width();
                break;
            case alRight:
                place(c, rect.Right - c->Width(), rect.Top, c->Width(), rect.Height());
                rect.Right -= c->Width();
                break;
            case alClient:
                place(c, rect.Left, rect.Top, rect.Width(), rect.Height());
                break;
            default:
                break;
            }
        }
    }
    // Anchored controls follow the parent's size from where they were put.
    const int pw = ClientWidth();
    const int ph = ClientHeight();
    for (TControl* c : all) {
        if (c->align_ != alNone || !c->anchorValid_)
            continue;
        const TAnchors an = c->anchors_;
        const int dw = pw - c->anchorParentSize_.width();
        const int dh = ph - c->anchorParentSize_.height();
        if (dw == 0 && dh == 0)
            continue;
        TRect b = c->anchorBounds_;
        int l = b.Left, t = b.Top, w = b.Width(), h = b.Height();
        // Example: the parent's client width grows from 300 to 400. A control anchored left and
        // right widens by 100; one anchored right only moves 100; one anchored on neither side
        // moves 50, keeping it centred.
        if ((an & akLeft) && (an & akRight))
            w += dw;
        else if (an & akRight)
            l += dw;
        else if (!(an & akLeft))
            l += dw / 2;
        if ((an & akTop) && (an & akBottom))
            h += dh;
        else if (an & akBottom)
            t += dh;
        else if (!(an & akTop))
            t += dh / 2;
        place(c, l, t, w, h);
    }
}

void TWinControl::resizeEvent(QResizeEvent* e)
{
    TControl::resizeEvent(e);
    // Covers resizes that Qt starts, such as the user dragging a window. SetBounds realigns its
    // own size changes itself.
    Realign();
}

void TWinControl::childEvent(QChildEvent* e)
{
    TControl::childEvent(e);
    // When a child is removed, the remaining controls are laid out again to fill its space. If
    // layout is disabled at the moment, the pending flag makes it run later.
    if (e->type() == QEvent::ChildRemoved && !aligning_)
        alignPending_ = true, Realign();
}

// ---------------------------------------------------------------------------------------------

TGraphicControl::TGraphicControl(QWidget* parent) : TControl(parent)
{
    // Graphic controls never take focus; they only draw and handle the mouse.
    setFocusPolicy(Qt::NoFocus);
}

void TGraphicControl::Paint() {}

void TGraphicControl::PaintControl()
{
    TControl::PaintControl();
    // Paint draws over the background that TControl::PaintControl may have filled. Subclasses
    // override Paint, and the base version draws nothing.
    Paint();
}

TCustomControl::TCustomControl(QWidget* parent) : TWinControl(parent) {}

void TCustomControl::Paint() {}

void TCustomControl::PaintControl()
{
    // Same order as TGraphicControl, but on the windowed base, so the control can also hold child
    // controls.
    TWinControl::PaintControl();
    Paint();
}

#include "moc_controls.cpp"
