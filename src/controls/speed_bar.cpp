/*
 * A toolbar panel whose buttons sit freely on a snap grid and are grouped into named sections.
 * TSpeedItem is a component that owns one TSpeedbarButton and forwards most properties to it;
 * TSpeedbarSection keeps an ordered list of items; TSpeedBar keeps the sections, binds items to
 * itself, holds the button size, offsets and snap steps, and paints a wallpaper and bound lines.
 * Items and sections read from a window definition only note their bar while loading and join it
 * in Loaded. The bar can be dragged by the mouse to another side of its parent behind a frame
 * drawn on screen. While an editor window is set, buttons are dragged for customizing instead of
 * clicked, and the bar reports changes to that window.
 */
#include "controls/speed_bar.h"

#include "controls/control_text.h"
#include "controls/speed_bar_customize.h"
#include "controls/storage/form_placement.h"
#include "framework/canvas.h"
#include "framework/definition_reader.h"
#include "framework/forms.h"
#include "framework/imagelist.h"
#include "framework/picture.h"
#include "imaging/gif/graphic_utils.h"

#include <QApplication>
#include <QCursor>
#include <QFontDatabase>
#include <QPainter>
#include <cmath>

namespace {

// Message texts are plain Latin-1 strings turned into QString.
QString SpeedbarText(const char* s) { return QString::fromLatin1(s); }
const char* const DuplicateCaption = "String list does not allow duplicates";
const char* const AutoPositionOnly = "Cannot set this property value while Position is bpAuto";

bool IsSide(TAlign a) { return a == alTop || a == alBottom || a == alLeft || a == alRight; }
bool IsHorizontalSide(TAlign a) { return a == alTop || a == alBottom; }

// Halves to the even neighbour, as the platform's rounding does.
int RoundHalfEven(double v) { return int(std::nearbyint(v)); }

// The frame shown while the bar is dragged is this many nested rectangles.
constexpr int DragFrameLines = 3;

} // namespace

// ---- TSpeedbarButton -------------------------------------------------------------------------------

TSpeedbarButton::TSpeedbarButton(TSpeedItem* item) : TRxSpeedButton(nullptr), item_(item)
{
    TControl::SetVisible(false);
    SetStyle(bsNew);
    SetParentShowHint(true);
    SetParentFont(true);
    SetBounds(0, 0, DefaultBtnWidth, DefaultBtnHeight);
}

TSpeedbarButton::~TSpeedbarButton() = default;

void TSpeedbarButton::SetBounds(int left, int top, int width, int height)
{
    // A button never sits above the bar's offset on a horizontal bar, or left of it on a vertical
    // one.
    if (TSpeedBar* bar = item_ ? item_->Bar() : nullptr) {
        if (bar->CurrentOrientation() == Horizontal)
            top = std::max(top, bar->BtnOffsetVert());
        else
            left = std::max(left, bar->BtnOffsetHorz());
    }
    // placed_ keeps the bounds as finally set, so they survive a change of parent.
    placed_ = Bounds(left, top, width, height);
    TRxSpeedButton::SetBounds(left, top, width, height);
}

void TSpeedbarButton::SetParent(TWinControl* parent)
{
    // Without a parent the button is a window of its own, whose position means something else:
    // the place it was given comes back with the parent.
    const TRect placed = placed_;
    TRxSpeedButton::SetParent(parent);
    if (parent)
        SetBounds(placed.Left, placed.Top, placed.Width(), placed.Height());
}

// Without a parent, Left and Top are screen coordinates, so the remembered place is reported
// instead.
int TSpeedbarButton::PlacedLeft() const { return parentWidget() ? Left() : placed_.Left; }
int TSpeedbarButton::PlacedTop() const { return parentWidget() ? Top() : placed_.Top; }

void TSpeedbarButton::DropGlyphCache()
{
    // Cached images are released, so the next paint rebuilds them.
    ButtonGlyph()->ReleaseImages();
    update();
}

void TSpeedbarButton::Paint()
{
    // Nothing is painted while the button is hidden or dragHidden_ is set.
    if (!isVisible() || dragHidden_)
        return;
    TRxSpeedButton::Paint();
}

void TSpeedbarButton::DrawContent(TCanvas* canvas, const TRect& rect, SpeedButtonState state, bool drawMark)
{
    TSpeedBar* bar = item_ ? item_->Bar() : nullptr;
    if (!bar) {
        TRxSpeedButton::DrawContent(canvas, rect, state, drawMark);
        return;
    }
    const TAlignment a = Alignment();
    // The button's alignment is mapped to draw-text flags for the caption.
    const uint32_t flags = a == taLeftJustify ? DT_LEFT : a == taRightJustify ? DT_RIGHT : DT_CENTER;
    QString caption = Caption();
    // The glyph comes from the bar's image list at the item's index, through the button's glyph
    // drawer.
    ButtonGlyph()->DrawGlyphAndText(canvas, rect, caption, Layout(), Margin(), Spacing(), drawMark, bar->Images(),
                                    item_->ImageIndex(), state, flags);
}

void TSpeedbarButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TSpeedBar* bar = item_ ? item_->Bar() : nullptr;
    // While an editor window is set, a left press on a visible item starts a customize drag, and
    // every other press is swallowed, so the button never clicks.
    if (bar && bar->EditorWindow()) {
        if (button == mbLeft && item_->Visible()) {
            customDrag_ = true;
            bar->ButtonDragStart(this);
        }
        return;
    }
    TRxSpeedButton::MouseDown(button, shift, x, y);
}

void TSpeedbarButton::MouseMove(TShiftState shift, int x, int y)
{
    if (customDrag_) {
        if (TSpeedBar* bar = item_->Bar())
            bar->ButtonDragMove(this, ClientToScreen({x, y}));
        return;
    }
    TRxSpeedButton::MouseMove(shift, x, y);
}

void TSpeedbarButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (customDrag_) {
        // The drag flag is cleared before the bar is told, so later moves go back to the normal
        // button handling.
        customDrag_ = false;
        if (TSpeedBar* bar = item_->Bar())
            bar->ButtonDragEnd(this, ClientToScreen({x, y}));
        return;
    }
    TRxSpeedButton::MouseUp(button, shift, x, y);
}

// ---- TSpeedItem ------------------------------------------------------------------------------------

TSpeedItem::TSpeedItem(QObject* AOwner) : TComponent(AOwner)
{
    // The item creates its button and deletes it in its destructor.
    button_ = new TSpeedbarButton(this);
    button_->SetShowHint(true);
    button_->SetParentShowHint(true);
}

TSpeedItem::~TSpeedItem()
{
    // The button is hidden, and the item removed from its bar, before the button is deleted, so
    // the section never lists a dead item.
    SetVisible(false);
    if (bar_)
        bar_->RemoveItem(this);
    delete button_.data();
}

bool TSpeedItem::IsOwnerLoading() const
{
    QObject* owner = Owner();
    if (!owner)
        return false;
    // The owner's loading state is asked through whichever of these framework classes it is; an
    // owner of none of them counts as not loading.
    if (auto c = qobject_cast<TComponent*>(owner))
        return c->ComponentState() & csLoading;
    if (auto f = qobject_cast<TForm*>(owner))
        return f->Loading();
    if (auto ctl = qobject_cast<TControl*>(owner))
        return ctl->IsLoading();
    return false;
}

bool TSpeedItem::AllowAllUp() const { return button_->AllowAllUp(); }
void TSpeedItem::SetAllowAllUp(bool v) { button_->SetAllowAllUp(v); }
bool TSpeedItem::AllowTimer() const { return button_->AllowTimer(); }
void TSpeedItem::SetAllowTimer(bool v) { button_->SetAllowTimer(v); }
int TSpeedItem::GroupIndex() const { return button_->GroupIndex(); }
void TSpeedItem::SetGroupIndex(int v) { button_->SetGroupIndex(v); }
bool TSpeedItem::Down() const { return button_->Down(); }
void TSpeedItem::SetDown(bool v) { button_->SetDown(v); }
TPopupMenu* TSpeedItem::DropDownMenu() const { return button_->DropDownMenu(); }
void TSpeedItem::SetDropDownMenu(TPopupMenu* m) { button_->SetDropDownMenu(m); }
bool TSpeedItem::MarkDropDown() const { return button_->MarkDropDown(); }
void TSpeedItem::SetMarkDropDown(bool v) { button_->SetMarkDropDown(v); }
TBitmap* TSpeedItem::Glyph() const { return button_->Glyph(); }
void TSpeedItem::SetGlyph(TBitmap* b) { button_->SetGlyph(b); }
int TSpeedItem::NumGlyphs() const { return button_->NumGlyphs(); }
void TSpeedItem::SetNumGlyphs(int n) { button_->SetNumGlyphs(n); }
TButtonLayout TSpeedItem::Layout() const { return button_->Layout(); }
void TSpeedItem::SetLayout(TButtonLayout l) { button_->SetLayout(l); }
int TSpeedItem::Margin() const { return button_->Margin(); }
void TSpeedItem::SetMargin(int v) { button_->SetMargin(v); }
bool TSpeedItem::WordWrap() const { return button_->WordWrap(); }
void TSpeedItem::SetWordWrap(bool v) { button_->SetWordWrap(v); }
int TSpeedItem::Spacing() const { return button_->Spacing(); }
void TSpeedItem::SetSpacing(int v) { button_->SetSpacing(v); }
QString TSpeedItem::BtnCaption() const { return button_->Caption(); }
void TSpeedItem::SetBtnCaption(const QString& c) { button_->SetCaption(c); }
TFont* TSpeedItem::Font() const { return button_->Font(); }
bool TSpeedItem::ParentFont() const { return button_->ParentFont(); }
void TSpeedItem::SetParentFont(bool v) { button_->SetParentFont(v); }
bool TSpeedItem::ShowHint() const { return button_->ShowHint(); }
void TSpeedItem::SetShowHint(bool v) { button_->SetShowHint(v); }
bool TSpeedItem::ParentShowHint() const { return button_->ParentShowHint(); }
void TSpeedItem::SetParentShowHint(bool v) { button_->SetParentShowHint(v); }
TCursor TSpeedItem::Cursor() const { return button_->Cursor(); }
void TSpeedItem::SetCursor(TCursor c) { button_->SetCursor(c); }
QString TSpeedItem::Hint() const { return button_->Hint(); }
void TSpeedItem::SetHint(const QString& h) { button_->SetHint(h); }
// Left and Top go through PlacedLeft and PlacedTop, so they stay meaningful while the button has
// no parent.
int TSpeedItem::Left() const { return button_->PlacedLeft(); }
// Moving one coordinate keeps the other and the button's size.
void TSpeedItem::SetLeft(int v) { button_->SetBounds(v, Top(), button_->Width(), button_->Height()); }
int TSpeedItem::Top() const { return button_->PlacedTop(); }
void TSpeedItem::SetTop(int v) { button_->SetBounds(Left(), v, button_->Width(), button_->Height()); }
TNotifyEvent& TSpeedItem::OnClick() { return button_->OnClick; }
TNotifyEvent& TSpeedItem::OnDblClick() { return button_->OnDblClick; }
TMouseEvent& TSpeedItem::OnMouseDown() { return button_->OnMouseDown; }
TMouseMoveEvent& TSpeedItem::OnMouseMove() { return button_->OnMouseMove; }
TMouseEvent& TSpeedItem::OnMouseUp() { return button_->OnMouseUp; }
TNotifyEvent& TSpeedItem::OnMouseEnter() { return button_->OnMouseEnter; }
TNotifyEvent& TSpeedItem::OnMouseLeave() { return button_->OnMouseLeave; }

void TSpeedItem::SetTag(int t)
{
    tag_ = t;
    button_->SetTag(t);
}

void TSpeedItem::SetImageIndex(int i)
{
    if (i == imageIndex_)
        return;
    imageIndex_ = i;
    // The cached glyph is dropped so that the new index shows.
    button_->DropGlyphCache();
}

void TSpeedItem::SetCaption(const QString& c)
{
    // The hint follows the caption unless someone gave it a short text of its own.
    const QString oldHint = Hint();
    // The short hint is the text before the first '|'.
    const QString shortHint = oldHint.section(QLatin1Char('|'), 0, 0);
    const QObject* owner = Owner();
    const bool ownerIsControl = qobject_cast<const TControl*>(owner) != nullptr;
    // The hint follows when there is no owner, when the owner is not a control, or, outside
    // loading, when the old caption equals the short hint. Caption "Open" with hint "Open|Opens a
    // file" follows, so setting "Load" gives "Load|Opens a file"; a hint of "Custom|…" stays
    // untouched.
    const bool follows = !owner || !ownerIsControl || (!IsOwnerLoading() && caption_ == shortHint);
    caption_ = c;
    if (!follows)
        return;
    const int bar = oldHint.indexOf(QLatin1Char('|'));
    const QString longPart = bar >= 0 ? oldHint.mid(bar + 1) : oldHint;
    const int cbar = c.indexOf(QLatin1Char('|'));
    // A caption with its own long part after '|' becomes the whole hint; a caption ending in '|'
    // keeps the old long part.
    if (cbar >= 0) {
        if (!c.mid(cbar + 1).isEmpty())
            SetHint(c);
        else
            SetHint(c.left(cbar) + QLatin1Char('|') + longPart);
    } else if (bar >= 0) {
        SetHint(c + QLatin1Char('|') + longPart);
    } else {
        // When the old hint had no '|', the new hint is the caption followed by an empty long
        // part, e.g. "Load|".
        SetHint(c + QLatin1Char('|'));
    }
}

void TSpeedItem::SetName(const QString& name)
{
    const QString oldName = Name();
    // A caption that equals the old name follows the name, unless a control owner is loading.
    const bool captionIsName = caption_ == oldName;
    const QObject* owner = Owner();
    TComponent::SetName(name);
    if (captionIsName && (!owner || !qobject_cast<const TControl*>(owner) || !IsOwnerLoading()))
        SetCaption(name);
}

void TSpeedItem::SetEnabled(bool v)
{
    // Nothing happens when both the button and the stored flag already match.
    if (button_->Enabled() == v && enabled_ == v)
        return;
    enabled_ = v;
    // While customizing, the button stays enabled; SetCustomizing(false) applies the stored value.
    if (editing_)
        return;
    // The button is enabled only when the bar is enabled too.
    button_->SetEnabled(bar_ ? v && bar_->Enabled() : v);
}

void TSpeedItem::SetVisible(bool v)
{
    if (!button_)
        return;
    // Nothing happens when the state already matches and, if visible, the button already has a
    // parent.
    if (button_->Visible() == v && visible_ == v && (!v || button_->parentWidget()))
        return;
    visible_ = v;
    if (v)
        button_->SetParent(bar_);
    // The button is visible only while the bar is too.
    button_->SetVisible(v && (!bar_ || bar_->Visible()));
}

void TSpeedItem::SetCustomizing(bool on)
{
    editing_ = on;
    if (on) {
        // While customizing, every button is enabled and raised so that it can be grabbed.
        button_->SetEnabled(true);
        button_->SetFlat(false);
    } else {
        // Leaving customize mode restores the enabled state and flatness from the item and the
        // bar's options.
        button_->SetEnabled(bar_ ? enabled_ && bar_->Enabled() : enabled_);
        button_->SetFlat(bar_ && (bar_->Options() & sbFlatBtns));
    }
}

void TSpeedItem::ClickButton() { button_->Click(); }

bool TSpeedItem::ReadDefinitionProperty(const QString& name, const TDefValue& value, TDefinitionReader& reader)
{
    // Section and SectionName are stored here and used when the item joins a bar.
    if (name.compare(QLatin1String("Section"), Qt::CaseInsensitive) == 0) {
        section_ = int(reader.IntegerValue(value));
        return true;
    }
    if (name.compare(QLatin1String("SectionName"), Qt::CaseInsensitive) == 0) {
        sectionName_ = reader.StringValue(value);
        return true;
    }
    // Glyph and the other pictures of the button.
    return button_->ReadDefinitionProperty(name, value, reader);
}

bool TSpeedItem::BindEvent(const QString& name, const TMethodRef& h)
{
    return button_->BindEvent(name, h);
}

void TSpeedItem::SetParentComponent(QObject* parent)
{
    auto* bar = qobject_cast<TSpeedBar*>(parent);
    // While loading, the bar is only remembered; Loaded adds the item, once section names can be
    // looked up.
    if (ComponentState() & csLoading) {
        loadBar_ = bar;
        return;
    }
    if (bar_)
        bar_->RemoveItem(this);
    if (bar) {
        // A section name that matches wins over the stored index; a negative result leaves the
        // item out of the bar.
        const int byName = sectionName_.isEmpty() ? -1 : bar->IndexOfSection(sectionName_);
        const int index = byName >= 0 ? byName : section_;
        if (index >= 0)
            bar->AddItem(index, this);
    }
}

void TSpeedItem::Loaded()
{
    TComponent::Loaded();
    if (TSpeedBar* bar = loadBar_) {
        loadBar_ = nullptr;
        if (!sectionName_.isEmpty())
            section_ = bar->IndexOfSection(sectionName_);
        // In Loaded an unknown name or a negative index falls back to section 0, since
        // IndexOfSection returns -1.
        bar->AddItem(std::max(section_, 0), this);
    }
}

// ---- TSpeedbarSection ------------------------------------------------------------------------------

TSpeedbarSection::TSpeedbarSection(QObject* AOwner) : TComponent(AOwner) {}

TSpeedbarSection::~TSpeedbarSection()
{
    // Each item once, even when freeing one takes others with it.
    while (!items_.empty()) {
        // Items are taken from the back one at a time, and their bar_ and section_ are cleared
        // first, so the item's destructor does not call RemoveItem on this section.
        TSpeedItem* item = items_.back();
        items_.pop_back();
        if (item->bar_)
            item->bar_ = nullptr;
        item->section_ = -1;
        delete item;
    }
    if (bar_) {
        const int i = Index();
        // The section also leaves its bar's list, so the bar holds no pointer to it.
        if (i >= 0)
            bar_->sections_.erase(bar_->sections_.begin() + i);
        bar_ = nullptr;
    }
}

void TSpeedbarSection::SetCaption(const QString& c)
{
    if (!(ComponentState() & csLoading))
        RefuseDuplicateCaption(c);
    caption_ = c;
}

void TSpeedbarSection::RefuseDuplicateCaption(const QString& caption)
{
    if (!bar_)
        return;
    const int found = bar_->IndexOfSection(caption);
    // A section that already has this caption itself is allowed.
    if (found >= 0 && found != Index())
        throw ESpeedbarError(SpeedbarText(DuplicateCaption));
}

int TSpeedbarSection::Index() const
{
    if (!bar_)
        return -1;
    const auto it = std::find(bar_->sections_.begin(), bar_->sections_.end(), this);
    return it == bar_->sections_.end() ? -1 : int(it - bar_->sections_.begin());
}

void TSpeedbarSection::SetIndex(int i)
{
    const int cur = Index();
    if (cur < 0)
        return;
    // The target index is clamped to the bar's range.
    i = std::clamp(i, 0, bar_->SectionCount() - 1);
    if (i == cur)
        return;
    auto& list = bar_->sections_;
    list.erase(list.begin() + cur);
    list.insert(list.begin() + i, this);
    // Items carry the index of their section.
    for (size_t s = 0; s < list.size(); ++s)
        for (TSpeedItem* item : list[s]->items_)
            item->section_ = int(s);
}

void TSpeedbarSection::MoveToBar(TSpeedBar* bar)
{
    const int index = Index();
    // DetachSection unbinds the items; AppendSection binds them again to the new bar.
    if (bar_)
        bar_->DetachSection(index);
    if (bar) {
        bar->AppendSection(this);
        // On the new bar the section is appended and then moved to its old index, clamped to that
        // bar's range.
        if (index >= 0)
            SetIndex(index);
    }
}

void TSpeedbarSection::SetParentComponent(QObject* parent)
{
    auto* bar = qobject_cast<TSpeedBar*>(parent);
    // Only a speed bar can parent a section; anything else throws.
    if (!bar)
        throw EInvalidCast(QStringLiteral("Invalid class typecast"));
    if (ComponentState() & csLoading) {
        loadBar_ = bar;
        return;
    }
    MoveToBar(bar);
}

void TSpeedbarSection::Loaded()
{
    TComponent::Loaded();
    if (TSpeedBar* bar = loadBar_) {
        loadBar_ = nullptr;
        MoveToBar(bar);
    }
}

// ---- TSpeedBar: construction -----------------------------------------------------------------------

TSpeedBar::TSpeedBar(QWidget* parent)
    : TCustomPanel(parent), wallpaper_(std::make_unique<TPicture>()), link_(std::make_unique<TIniLink>())
{
    // The classes are registered once per process, when the first bar is built, so that
    // definitions can create them.
    static const bool registered = [] {
        RegisterComponentClass<TSpeedItem>("TSpeedItem");
        RegisterComponentClass<TSpeedbarSection>("TSpeedbarSection");
        RegisterComponentClass("TSpeedbarButton", [] { return static_cast<QObject*>(new TSpeedbarButton(nullptr)); });
        return true;
    }();
    Q_UNUSED(registered);
    btnWidth_ = DefaultBtnWidth;
    btnHeight_ = DefaultBtnHeight;
    buttonStyle_ = bsNew;
    // Changes to the wallpaper repaint the bar.
    wallpaper_->OnChange = [this](TObject*) { update(); };
    link_->SaveHandler = [this](TIniLink* l) { StoreLinkSave(l); };
    link_->LoadHandler = [this](TIniLink* l) { StoreLinkLoad(l); };
    // Offsets start at the smallest the frame allows, and the height fits one row of buttons
    // between them.
    offsetH_ = offsetV_ = SmallestOffset();
    SetHeight(2 * offsetV_ + btnHeight_);
    options_ = TSpeedbarOptions(sbAllowDrag) | sbGrayedBtns;
    SetParentShowHint(false);
    SetShowHint(true);
    UseMenuFont();
    alignment_ = alTop;
    TControl::SetAlign(alTop);
    ComputeSnapSteps();
}

TSpeedBar::~TSpeedBar()
{
    // An empty rectangle erases any drag frame still drawn on screen.
    DrawFrame({});
    // Handlers are cleared so that destruction fires none of them.
    OnVisibleChanged = nullptr;
    OnApplyAlign = nullptr;
    OnPosChanged = nullptr;
    link_.reset();
    wallpaper_.reset();
    if (editorWindow_) {
        // The editor is told before the sections and items are freed.
        NotifyEditor(sbcBarDestroyed, this);
        editorWindow_ = nullptr;
    }
    FreeAllSections();
}

void TSpeedBar::UseMenuFont()
{
    SetParentFont(false);
    // The desktop's menu font, as the window system reports it.
    const QFont menu = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // The system's general font is used when it names a family; otherwise a fixed fallback font is
    // set.
    if (!menu.family().isEmpty()) {
        Font()->SetName(menu.family());
        if (menu.pointSize() > 0)
            Font()->SetSize(menu.pointSize());
    } else {
        Font()->SetName(QStringLiteral("MS Sans Serif"));
        Font()->SetSize(8);
        Font()->SetStyle(0);
        Font()->SetColor(clBtnText);
    }
}

TFormPlacement* TSpeedBar::IniStorage() const { return link_ ? link_->Store() : nullptr; }
void TSpeedBar::SetIniStorage(TFormPlacement* placement) { link_->SetStore(placement); }

void TSpeedBar::SetWallpaper(TPicture* p) { wallpaper_->Assign(p); }

void TSpeedBar::SetImages(TImageList* list)
{
    if (list == images_)
        return;
    if (images_)
        RemoveFreeNotification(images_);
    images_ = list;
    if (images_) {
        FreeNotification(images_);
        // The list's change reaches the bar as long as the bar still shows it.
        QPointer<TSpeedBar> self(this);
        // The list's earlier handler is kept and called first; QPointer and the list check make a
        // deleted bar, or one now showing another list, ignore the call.
        TNotifyEvent previous = images_->OnChange;
        images_->OnChange = [self, list, previous](TObject* sender) {
            if (previous)
                previous(sender);
            if (self && self->images_ == list)
                self->ImagesChanged();
        };
    }
    ImagesChanged();
}

void TSpeedBar::ImagesChanged()
{
    ForEachItem(
        [](TSpeedItem* item, void*) {
            // Every button drops its cached glyph so that images are rebuilt from the current
            // list.
            item->button_->DropGlyphCache();
            if (item->ImageIndex() >= 0)
                item->button_->update();
        },
        nullptr);
}

void TSpeedBar::Notification(QObject* AComponent, TOperation Operation)
{
    TCustomPanel::Notification(AComponent, Operation);
    // A removed image list is forgotten and the buttons redraw without it.
    if (Operation == opRemove && AComponent == images_) {
        images_ = nullptr;
        ImagesChanged();
    }
}

void TSpeedBar::SetEditorWindow(QObject* window)
{
    editorWindow_ = window;
    // Every item enters or leaves customize mode with the editor window.
    ForEachItem([window](TSpeedItem* item, void*) { item->SetCustomizing(window != nullptr); }, nullptr);
}

void TSpeedBar::NotifyEditor(int code, QObject* subject)
{
    if (!editorWindow_)
        return;
    TSpeedbarChangedEvent e(code, subject);
    // The event is delivered synchronously, before this call returns.
    QCoreApplication::sendEvent(editorWindow_, &e);
}

bool TSpeedBar::BindEvent(const QString& name, const TMethodRef& h)
{
    // Each bar event is bound by name with its signature; other names go to the panel.
    return BindEventTo(name, "OnApplyAlign", OnApplyAlign, h, "TObject*,TAlign,bool&")
        || BindEventTo(name, "OnPosChanged", OnPosChanged, h, "TObject*")
        || BindEventTo(name, "OnVisibleChanged", OnVisibleChanged, h, "TObject*")
        || BindEventTo(name, "OnCustomize", OnCustomize, h, "TObject*") || TCustomPanel::BindEvent(name, h);
}

void TSpeedBar::PositionChanged() { Fire(OnPosChanged, this); }
void TSpeedBar::CustomizeRequested() { Fire(OnCustomize, this); }

// ---- sections and items ------------------------------------------------------------------------------

TSpeedbarSection* TSpeedBar::SectionAt(int index) const
{
    // An index out of range yields nullptr.
    return index >= 0 && index < SectionCount() ? sections_[size_t(index)] : nullptr;
}

int TSpeedBar::IndexOfSection(const QString& caption) const
{
    // The comparison is exact and case-sensitive, and the first match wins.
    for (int i = 0; i < SectionCount(); ++i)
        if (sections_[size_t(i)] && sections_[size_t(i)]->Caption() == caption)
            return i;
    return -1;
}

int TSpeedBar::AppendSection(TSpeedbarSection* section)
{
    const QString base = section->caption_;
    QString caption = base;
    // A duplicate caption gets a numbered suffix: "File", with "File" and "File (1)" present,
    // becomes "File (2)".
    for (int n = 1; IndexOfSection(caption) >= 0; ++n)
        caption = base + QStringLiteral(" (%1)").arg(n);
    section->caption_ = caption;
    sections_.push_back(section);
    const int index = SectionCount() - 1;
    section->bar_ = this;
    for (TSpeedItem* item : section->items_) {
        item->section_ = index;
        // Items of the appended section are bound again, with their bounds reset only outside
        // loading.
        BindItem(item, !IsLoading());
    }
    return index;
}

int TSpeedBar::CreateSection(const QString& caption)
{
    // The section is owned by the bar's owner when it has one, else by the bar.
    QObject* owner = Owner() ? Owner() : this;
    auto* section = new TSpeedbarSection(owner);
    section->caption_ = caption;
    return AppendSection(section);
}

void TSpeedBar::ForEachItem(const std::function<void(TSpeedItem*, void*)>& callback, void* data)
{
    if (!callback)
        return;
    // A copy: a callback may move items.
    const std::vector<TSpeedbarSection*> sections = sections_;
    for (TSpeedbarSection* s : sections) {
        if (!s)
            continue;
        const std::vector<TSpeedItem*> items = s->items_;
        for (TSpeedItem* item : items)
            if (item)
                callback(item, data);
    }
}

void TSpeedBar::BindItem(TSpeedItem* item, bool setBounds)
{
    item->bar_ = this;
    TSpeedbarButton* b = item->button_;
    if (setBounds) {
        // A new binding puts the button at 0,0 with the bar's button size, bypassing the offset
        // clamp.
        b->placed_ = Bounds(0, 0, btnWidth_, btnHeight_);
        b->TRxSpeedButton::SetBounds(0, 0, btnWidth_, btnHeight_);
    }
    b->SetStyle(bsNew);
    b->SetFlat(options_ & sbFlatBtns);
    b->SetTransparent(options_ & sbTransparentBtns);
    b->SetGrayedInactive(options_ & sbGrayedBtns);
    // The item's customize mode follows whether this bar has an editor.
    item->SetCustomizing(editorWindow_ != nullptr);
}

bool TSpeedBar::LocateItem(TSpeedItem* item, int& sectionIndex, int& position) const
{
    for (int s = 0; s < SectionCount(); ++s) {
        const auto& items = sections_[size_t(s)]->items_;
        const auto it = std::find(items.begin(), items.end(), item);
        if (it != items.end()) {
            sectionIndex = s;
            position = int(it - items.begin());
            return true;
        }
    }
    return false;
}

void TSpeedBar::AddItem(int sectionIndex, TSpeedItem* item)
{
    if (!item)
        return;
    int s = -1, pos = -1;
    // An item already in this bar moves to the end of the target section, clamped, without being
    // bound again.
    if (LocateItem(item, s, pos)) {
        auto& from = sections_[size_t(s)]->items_;
        from.erase(from.begin() + pos);
        const int to = std::clamp(sectionIndex, 0, SectionCount() - 1);
        sections_[size_t(to)]->items_.push_back(item);
        item->section_ = to;
        return;
    }
    // A new item with a negative section index is not added.
    if (sectionIndex < 0)
        return;
    if (AddItemHook) {
        item->section_ = sectionIndex;
        // The hook may change the section index through item->section_.
        AddItemHook(item);
        sectionIndex = item->section_;
    }
    // A bar with no sections gets an unnamed one for the item.
    if (SectionCount() == 0)
        sectionIndex = CreateSection(QString());
    else
        sectionIndex = std::clamp(sectionIndex, 0, SectionCount() - 1);
    sections_[size_t(sectionIndex)]->items_.push_back(item);
    item->section_ = sectionIndex;
    BindItem(item, !IsLoading());
    // The button is hidden before it is reparented and is shown again only if the item wants to be
    // visible.
    item->button_->TControl::SetVisible(false);
    item->button_->SetParent(this);
    if (item->visible_)
        item->SetVisible(true);
}

void TSpeedBar::RemoveItem(TSpeedItem* item)
{
    int s = -1, pos = -1;
    if (!LocateItem(item, s, pos))
        return;
    if (item->button_) {
        item->button_->TControl::SetVisible(false);
        // An unparented button becomes a window of its own; SetParent keeps placed_ for a later
        // return.
        item->button_->SetParent(nullptr);
    }
    item->bar_ = nullptr;
    item->section_ = -1;
    auto& items = sections_[size_t(s)]->items_;
    items.erase(items.begin() + pos);
}

void TSpeedBar::DetachSection(int index)
{
    TSpeedbarSection* section = SectionAt(index);
    if (!section)
        return;
    // A copy, because RemoveItem erases from items_.
    const std::vector<TSpeedItem*> items = section->items_;
    for (TSpeedItem* item : items)
        RemoveItem(item);
    section->bar_ = nullptr;
    sections_.erase(sections_.begin() + index);
}

void TSpeedBar::FreeSection(int index)
{
    TSpeedbarSection* section = SectionAt(index);
    if (!section)
        return;
    while (!section->items_.empty())
        delete section->items_.back(); // removes itself from the section
    section->bar_ = nullptr;
    sections_.erase(sections_.begin() + index);
    // Items are deleted before their section, and the section is removed from the list before it
    // is deleted.
    delete section;
}

void TSpeedBar::FreeAllSections()
{
    // Freeing from the back keeps the indices of the remaining sections valid.
    for (int i = SectionCount() - 1; i >= 0; --i)
        FreeSection(i);
}

TSpeedItem* TSpeedBar::ItemByName(const QString& name)
{
    TSpeedItem* found = nullptr;
    ForEachItem(
        [&](TSpeedItem* item, void*) {
            // Names compare ignoring case; the first match in section order wins.
            if (!found && item->Name().compare(name, Qt::CaseInsensitive) == 0)
                found = item;
        },
        nullptr);
    return found;
}

// ---- layout ------------------------------------------------------------------------------------------

int TSpeedBar::SmallestOffset() const
{
    // Raised buttons need 2 px and flat ones none, plus the border and each bevel present: border
    // 0 with one raised bevel of width 1 gives 3.
    int v = (options_ & sbFlatBtns) ? 0 : 2;
    v += BorderWidth();
    if (BevelOuter() != bvNone)
        v += BevelWidth();
    if (BevelInner() != bvNone)
        v += BevelWidth();
    return v;
}

void TSpeedBar::ComputeSnapSteps()
{
    const int d = CurrentOrientation() == Horizontal ? btnWidth_ : btnHeight_;
    // The step along the bar starts at a third of the button length capped at 8, rises to the next
    // divisor of the length, and if none lies below the length falls back to the largest divisor
    // below it: 24 gives 8, 25 gives 5, 23 gives 1.
    int step = std::max(1, std::min(8, d / 3));
    while (step < d && d % step != 0)
        ++step;
    if (step >= d && d > 1) {
        --step;
        while (step > 1 && d % step != 0)
            --step;
    }
    step = std::max(step, 1);
    if (CurrentOrientation() == Horizontal) {
        stepH_ = step;
        // Across the bar the step is a whole button, so rows stack without overlap.
        stepV_ = std::max(btnHeight_, 1);
    } else {
        stepV_ = step;
        stepH_ = std::max(btnWidth_, 1);
    }
}

namespace {

struct Snapped {
    int left, top;
};

// Along the bar a position rounds to the nearest step, halves going to the even step; across it,
// it truncates toward zero. Horizontal with step 8, offset 3 and left 15: 12/8 = 1.5 rounds to 2,
// giving 19.
Snapped SnapPoint(int left, int top, int hs, int vs, int ox, int oy, bool horizontal)
{
    if (horizontal)
        return {RoundHalfEven(double(left - ox) / hs) * hs + ox, int((top - oy) / vs) * vs + oy};
    return {int((left - ox) / hs) * hs + ox, RoundHalfEven(double(top - oy) / vs) * vs + oy};
}

} // namespace

void TSpeedBar::SnapAllItems()
{
    const bool horizontal = CurrentOrientation() == Horizontal;
    ForEachItem(
        [&](TSpeedItem* item, void*) {
            // Hidden items keep their positions.
            if (!item->Visible())
                return;
            const Snapped p = SnapPoint(item->Left(), item->Top(), stepH_, stepV_, offsetH_, offsetV_, horizontal);
            item->button_->SetBounds(p.left, p.top, btnWidth_, btnHeight_);
        },
        nullptr);
}

bool TSpeedBar::MoveItem(TSpeedItem* item, int x, int y)
{
    int s = -1, pos = -1;
    if (!LocateItem(item, s, pos))
        return false;
    const Snapped p = SnapPoint(x, y, stepH_, stepV_, offsetH_, offsetV_, CurrentOrientation() == Horizontal);
    item->button_->SetBounds(p.left, p.top, btnWidth_, btnHeight_);
    const TRect client = ClientRect();
    // Only the snapped top-left corner decides whether the button is inside.
    const bool inside = p.left >= client.Left && p.left < client.Right && p.top >= client.Top && p.top < client.Bottom;
    if (inside)
        item->button_->BringToFront();
    else
        item->button_->SendToBack();
    // A button snapped outside the client area is hidden, and the result reports that.
    item->SetVisible(inside);
    return inside;
}

BarOrientation TSpeedBar::CurrentOrientation() const
{
    // A custom position keeps the stored orientation; otherwise the side decides.
    if (position_ == bpCustom)
        return orientation_;
    switch (alignment_) {
    case alTop:
    case alBottom: return Horizontal;
    case alLeft:
    case alRight: return Vertical;
    default: return orientation_;
    }
}

void TSpeedBar::TurnLayout(BarOrientation orientation)
{
    // Nothing turns while loading; Loaded sets the orientation afterwards.
    if (orientation == orientation_ || IsLoading())
        return;
    // locked_ stops painting while the buttons turn, and is cleared again on both the normal and
    // the exception path.
    locked_ = true;
    try {
        orientation_ = orientation;
        // Button size, steps and offsets swap, so the grid turns with the bar.
        std::swap(btnWidth_, btnHeight_);
        std::swap(stepH_, stepV_);
        std::swap(offsetH_, offsetV_);
        ForEachItem(
            [this](TSpeedItem* item, void*) {
                const int left = item->Left(), top = item->Top();
                // Each button's left and top swap, mirroring it across the diagonal; placed_ and
                // the bounds are set directly, bypassing the offset clamp.
                item->button_->placed_ = Bounds(top, left, btnWidth_, btnHeight_);
                item->button_->TRxSpeedButton::SetBounds(top, left, btnWidth_, btnHeight_);
            },
            nullptr);
    } catch (...) {
        locked_ = false;
        update();
        throw;
    }
    locked_ = false;
    update();
    NotifyEditor(sbcSizeChanged, this);
}

void TSpeedBar::ApplyButtonSize()
{
    ForEachItem([this](TSpeedItem* item, void*) { item->button_->SetBounds(item->Left(), item->Top(), btnWidth_, btnHeight_); },
                nullptr);
}

void TSpeedBar::ShiftButtons(int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return;
    ForEachItem([&](TSpeedItem* item, void*) {
        // Every button moves by the change in offset.
        item->button_->SetBounds(item->Left() + dx, item->Top() + dy, btnWidth_, btnHeight_);
    }, nullptr);
}

// A new button size: the snap grid follows and the bar grows across to hold a button.
void TSpeedBar::ButtonSizeChanged()
{
    ComputeSnapSteps();
    if (!IsLoading()) {
        if (CurrentOrientation() == Horizontal)
            SetClientHeight(std::max(ClientHeight(), 2 * offsetV_ + btnHeight_));
        else
            SetClientWidth(std::max(ClientWidth(), 2 * offsetH_ + btnWidth_));
    }
    ApplyButtonSize();
}

void TSpeedBar::SetBtnWidth(int v)
{
    btnWidth_ = v;
    // scaledFlags_ records which values were set: 4 width, 8 height, 1 horizontal offset, 2
    // vertical offset. ChangeScale during loading scales only those.
    scaledFlags_ |= 4;
    ButtonSizeChanged();
}

void TSpeedBar::SetBtnHeight(int v)
{
    btnHeight_ = v;
    scaledFlags_ |= 8;
    ButtonSizeChanged();
}

void TSpeedBar::SetBtnOffsetHorz(int v)
{
    // An offset is never below what the frame needs.
    v = std::max(v, SmallestOffset());
    const int old = offsetH_;
    offsetH_ = v;
    scaledFlags_ |= 1;
    ShiftButtons(v - old, 0);
}

void TSpeedBar::SetBtnOffsetVert(int v)
{
    v = std::max(v, SmallestOffset());
    const int old = offsetV_;
    offsetV_ = v;
    scaledFlags_ |= 2;
    ShiftButtons(0, v - old);
}

void TSpeedBar::SetBoundLines(TBoundLines b)
{
    if (b == boundLines_)
        return;
    boundLines_ = b;
    // AlignControls takes 2 px per bound line, so the children are realigned.
    Realign();
    update();
}

void TSpeedBar::SetOptions(TSpeedbarOptions o)
{
    if (o == options_)
        return;
    const bool flatChanged = (o & sbFlatBtns) != (options_ & sbFlatBtns);
    options_ = o;
    ForEachItem(
        [this](TSpeedItem* item, void*) {
            item->button_->SetFlat(options_ & sbFlatBtns);
            item->button_->SetTransparent(options_ & sbTransparentBtns);
            item->button_->SetGrayedInactive(options_ & sbGrayedBtns);
        },
        nullptr);
    ComputeSnapSteps();
    // Flatness changes SmallestOffset, so a realign raises the offsets if needed.
    if (flatChanged)
        Realign();
    update();
}

void TSpeedBar::AlignControls(TControl* control, TRect& rect)
{
    // Each bound line takes 2 px off the area that children align into.
    if (boundLines_ & blTop)
        rect.Top += 2;
    if (boundLines_ & blBottom)
        rect.Bottom -= 2;
    if (boundLines_ & blLeft)
        rect.Left += 2;
    if (boundLines_ & blRight)
        rect.Right -= 2;
    TCustomPanel::AlignControls(control, rect);
    const int smallest = SmallestOffset();
    // Offsets are raised to the minimum, never lowered, and the buttons shift by the same amounts.
    const int dx = std::max(smallest - offsetH_, 0), dy = std::max(smallest - offsetV_, 0);
    offsetH_ += dx;
    offsetV_ += dy;
    if (!IsLoading())
        ShiftButtons(dx, dy);
}

void TSpeedBar::SetAlign(TAlign a)
{
    // An alNone read while loading with automatic position is remembered; Loaded turns it into
    // alTop for internal version 0.
    if (IsLoading() && a == alNone && position_ == bpAuto)
        alNoneRead_ = true;
    if (a == alignment_)
        return;
    // With automatic position only sides are allowed, and alCustom only while loading.
    if (position_ == bpAuto && (a == alNone || a == alClient))
        throw ESpeedbarError(SpeedbarText(AutoPositionOnly));
    if (position_ == bpAuto && a == alCustom && !IsLoading())
        throw ESpeedbarError(SpeedbarText(AutoPositionOnly));
    const int w = Width(), h = Height();
    // Turning between a horizontal and a vertical side keeps the bar's thickness; the parent
    // aligns once, with the new side.
    TWinControl* parent = Parent();
    if (parent)
        parent->DisableAlign();
    try {
        // A turn between a horizontal and a vertical side swaps width and height: a 400×30 top bar
        // becomes 30×400 on the left.
        if (IsSide(a) && IsSide(alignment_) && IsHorizontalSide(a) != IsHorizontalSide(alignment_) && !IsLoading())
            SetBounds(Left(), Top(), h, w);
        TControl::SetAlign(a);
        // While loading, the stored size is restored after aligning.
        if (IsLoading())
            SetBounds(Left(), Top(), w, h);
    } catch (...) {
        if (parent)
            parent->EnableAlign();
        throw;
    }
    if (parent)
        parent->EnableAlign();
    // alignment_ is read back from the control rather than taken from a.
    alignment_ = TControl::Align();
    // With automatic position the orientation follows the side.
    if (position_ == bpAuto) {
        if (a == alTop || a == alBottom)
            TurnLayout(Horizontal);
        else if (a == alLeft || a == alRight)
            TurnLayout(Vertical);
    }
}

void TSpeedBar::Loaded()
{
    TCustomPanel::Loaded();
    if (internalVer_ == 0 && alNoneRead_) {
        TControl::SetAlign(alTop);
        alignment_ = alTop;
    }
    // The orientation is settled once loading ends, since TurnLayout did nothing during it.
    orientation_ = CurrentOrientation();
    ComputeSnapSteps();
    ForEachItem(
        [this](TSpeedItem* item, void*) {
            item->button_->SetBounds(item->Left(), item->Top(), btnWidth_, btnHeight_);
            const bool v = item->visible_;
            // visible_ is flipped and then set back so that SetVisible does not return early and
            // the button is parented and shown as stored.
            item->visible_ = !v;
            item->SetVisible(v);
        },
        nullptr);
    // Loading is over, so later scaling applies to every value.
    scaledFlags_ = 0;
}

void TSpeedBar::ChangeScale(int m, int d)
{
    // A zero divisor or a ratio of 1 changes nothing.
    if (d == 0 || m == d)
        return;
    DisableAlign();
    // While loading, only values flagged in scaledFlags_ scale; m 120 and d 96 turn a width of 25
    // into 31 (25*120/96 = 31.25, truncated).
    const bool all = !IsLoading();
    // The product is formed in 64 bits, and the division truncates toward zero.
    auto scale = [&](int v) { return int(int64_t(v) * m / d); };
    if (all || (scaledFlags_ & 4))
        btnWidth_ = scale(btnWidth_);
    if (all || (scaledFlags_ & 8))
        btnHeight_ = scale(btnHeight_);
    if (all || (scaledFlags_ & 1))
        offsetH_ = scale(offsetH_);
    if (all || (scaledFlags_ & 2))
        offsetV_ = scale(offsetV_);
    ComputeSnapSteps();
    SetBounds(scale(Left()), scale(Top()), scale(Width()), scale(Height()));
    ApplyButtonSize();
    SnapAllItems();
    EnableAlign();
    scaledFlags_ = 0;
}

// ---- painting, visibility, enabling ------------------------------------------------------------------------

void TSpeedBar::Paint()
{
    // No painting while TurnLayout holds locked_.
    if (locked_)
        return;
    // b is the frame's thickness; the wallpaper and bound lines go inside it.
    int b = BorderWidth();
    if (BevelOuter() != bvNone)
        b += BevelWidth();
    if (BevelInner() != bvNone)
        b += BevelWidth();
    const TRect client = ClientRect();
    const TRect inner = Rect(client.Left + b, client.Top + b, client.Right - b, client.Bottom - b);
    TCanvas* c = Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(client);
    TCustomPanel::Paint();
    TGraphic* g = wallpaper_->Graphic();
    if (g && wallpaper_->Width() > 0 && wallpaper_->Height() > 0) {
        QPainter* p = c->Handle();
        p->save();
        try {
            p->setClipRect(QRect(inner.Left, inner.Top, inner.Width(), inner.Height()));
            if (options_ & sbStretchBitmap) {
                c->StretchDraw(inner, g);
            } else {
                const int w = wallpaper_->Width(), h = wallpaper_->Height();
                // Tiles cover the inner area plus one partial tile, which the clip cuts: an inner
                // width of 100 with 30-px tiles draws columns 0 to 3.
                for (int col = 0; col <= (client.Width() - 2 * b) / w; ++col)
                    for (int row = 0; row <= (client.Height() - 2 * b) / h; ++row)
                        c->Draw(inner.Left + col * w, inner.Top + row * h, g);
            }
        } catch (...) {
            // The painter state is restored even if drawing throws.
            p->restore();
            throw;
        }
        p->restore();
    }
    // Bound lines: shadow, then highlight, each up to but not including its end point.
    const int l = inner.Left, t = inner.Top, r = inner.Right, bt = inner.Bottom;
    auto line = [c](TColor color, int x1, int y1, int x2, int y2) {
        c->Pen()->SetColor(color);
        c->MoveTo(x1, y1);
        c->LineTo(x2, y2);
    };
    if (boundLines_ & blTop) {
        line(clBtnShadow, l, t, r, t);
        line(clBtnHighlight, l, t + 1, r, t + 1);
    }
    if (boundLines_ & blLeft) {
        line(clBtnShadow, l, t, l, bt);
        // The left highlight starts below the top shadow line when that line is drawn.
        line(clBtnHighlight, l + 1, (boundLines_ & blTop) ? t + 1 : t, l + 1, bt);
    }
    if (boundLines_ & blBottom) {
        line(clBtnShadow, l, bt - 2, r, bt - 2);
        line(clBtnHighlight, l, bt - 1, r, bt - 1);
    }
    if (boundLines_ & blRight) {
        // The right shadow stops above the bottom highlight row when a bottom line is drawn.
        line(clBtnShadow, r - 2, t, r - 2, (boundLines_ & blBottom) ? bt - 1 : bt);
        line(clBtnHighlight, r - 1, t, r - 1, bt);
    }
}

void TSpeedBar::SetVisible(bool v)
{
    const bool changed = v != Visible();
    TCustomPanel::SetVisible(v);
    // Items are left alone when nothing changed, or while loading, where Loaded shows them.
    if (!changed || IsLoading())
        return;
    ForEachItem(
        [this, v](TSpeedItem* item, void*) {
            const bool show = item->Visible() && v;
            // Buttons without a parent are taken back into the bar before they are shown.
            if (show && item->button_->parentWidget() != this)
                item->button_->SetParent(this);
            item->button_->SetVisible(show);
        },
        nullptr);
    Fire(OnVisibleChanged, this);
}

void TSpeedBar::EnabledChanged()
{
    TCustomPanel::EnabledChanged();
    if (IsLoading())
        return;
    ForEachItem(
        [this](TSpeedItem* item, void*) {
            // Items in customize mode stay enabled.
            if (!item->Customizing())
                item->button_->SetEnabled(item->Enabled() && Enabled());
        },
        nullptr);
}

// ---- window definitions --------------------------------------------------------------------------------

bool TSpeedBar::ReadDefinitionProperty(const QString& name, const TDefValue& value, TDefinitionReader& reader)
{
    const QString n = name.toLower();
    if (n == QLatin1String("sections")) {
        // Captions already present are skipped, so no duplicate sections are created.
        for (const QString& caption : reader.StringListValue(value))
            if (IndexOfSection(caption) < 0)
                CreateSection(caption);
        return true;
    }
    if (n == QLatin1String("newstyle")) {
        // The value is read and discarded.
        reader.BoolValue(value);
        return true;
    }
    if (n == QLatin1String("internalver")) {
        internalVer_ = int(reader.IntegerValue(value));
        return true;
    }
    if (n == QLatin1String("allowdrag")) {
        // AllowDrag maps onto the sbAllowDrag option.
        if (reader.BoolValue(value))
            options_ |= sbAllowDrag;
        else
            options_ &= ~TSpeedbarOptions(sbAllowDrag);
        return true;
    }
    return TCustomPanel::ReadDefinitionProperty(name, value, reader);
}

bool TSpeedBar::InsertDefinitionChild(QObject* child)
{
    // Sections and items join through SetParentComponent, which defers to Loaded while loading.
    if (auto section = qobject_cast<TSpeedbarSection*>(child)) {
        section->SetParentComponent(this);
        return true;
    }
    if (auto item = qobject_cast<TSpeedItem*>(child)) {
        item->SetParentComponent(this);
        return true;
    }
    return TCustomPanel::InsertDefinitionChild(child);
}

// ---- dragging the bar to another side --------------------------------------------------------------------

void TSpeedBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomPanel::MouseDown(button, shift, x, y);
    if (button != mbLeft)
        return;
    // In editor mode with resizing allowed, a press on the grip starts a resize instead of a drag.
    if (editorWindow_ && (options_ & sbAllowResize) && ResizeGripAt(x, y)) {
        resizing_ = true;
        return;
    }
    // Only a bar aligned to a side, with a parent and dragging allowed, can be dragged.
    if (Parent() && (options_ & sbAllowDrag) && IsSide(alignment_)) {
        pressed_ = true;
        pressPoint_ = {x, y};
    }
}

void TSpeedBar::MouseMove(TShiftState shift, int x, int y)
{
    TCustomPanel::MouseMove(shift, x, y);
    if (resizing_) {
        ResizeTo(x, y);
        return;
    }
    if (editorWindow_ && (options_ & sbAllowResize) && !(shift & ssLeft)) {
        if (ResizeGripAt(x, y))
            setCursor(CursorShape(IsHorizontalSide(alignment_) ? crSizeNS : crSizeWE));
        else
            setCursor(CursorShape(Cursor()));
    }
    if (!pressed_ || !(shift & ssLeft))
        return;
    if (!dragging_) {
        // The drag begins only after the cursor moves more than 4 px from the press point on
        // either axis.
        if (std::abs(x - pressPoint_.X) > 4 || std::abs(y - pressPoint_.Y) > 4)
            BeginBarDrag();
        else
            return;
    }
    TrackBarDrag(ClientToScreen({x, y}));
}

void TSpeedBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomPanel::MouseUp(button, shift, x, y);
    if (button != mbLeft)
        return;
    if (resizing_) {
        resizing_ = false;
        // Ending a resize restores the control's cursor.
        setCursor(CursorShape(Cursor()));
        return;
    }
    if (dragging_)
        FinishBarDrag(ClientToScreen({x, y}));
    pressed_ = false;
}

void TSpeedBar::DrawFrame(const TRect& r)
{
    // The frame moves by drawing it again where it was, which takes it away, and then at r.
    if (shownFrame_.Right > shownFrame_.Left && shownFrame_.Bottom > shownFrame_.Top)
        DrawScreenFocusFrame(shownFrame_, DragFrameLines);
    // An empty rectangle in shownFrame_ means that no frame is on screen.
    shownFrame_ = r;
    if (r.Right > r.Left && r.Bottom > r.Top)
        DrawScreenFocusFrame(r, DragFrameLines);
}

void TSpeedBar::BeginBarDrag()
{
    const TPoint tl = ClientToScreen({0, 0});
    // The frame starts on the bar's own rectangle in screen coordinates.
    dragFrame_ = Bounds(tl.X, tl.Y, Width(), Height());
    frameAlign_ = alignment_;
    DrawFrame(dragFrame_);
    setCursor(CursorShape(CursorDrag));
    dragging_ = true;
}

TAlign TSpeedBar::DropZoneAt(TPoint p)
{
    TWinControl* parent = Parent();
    // The two diagonals split the parent's client area into four triangles; without a parent a 1×1
    // area is used.
    const double W = parent ? parent->ClientWidth() : 1, H = parent ? parent->ClientHeight() : 1;
    const double x = p.X, y = p.Y;
    const double diag = W > 0 ? (H / W) * x : 0;
    const double anti = W > 0 ? H * (1.0 - x / W) : 0;
    // For a 400×300 parent, point (200, 50) has diag 150 and anti 150, giving top; point (350,
    // 150) has diag 262.5 and anti 37.5, giving right.
    if (y <= diag && y < anti)
        return alTop;
    if (y <= diag)
        return alRight;
    if (y < anti)
        return alLeft;
    return alBottom;
}

TAlign TSpeedBar::AskSide(TPoint screenPoint, bool& apply)
{
    TWinControl* parent = Parent();
    const TPoint p = parent ? parent->ScreenToClient(screenPoint) : screenPoint;
    const TAlign side = DropZoneAt(p);
    apply = true;
    // The handler can veto the side by clearing apply.
    if (OnApplyAlign)
        OnApplyAlign(this, side, apply);
    return side;
}

TRect TSpeedBar::DragFrameRect(TAlign side) const
{
    TWinControl* parent = Parent();
    if (!parent)
        return {};
    TRect r = parent->ClientRect();
    parent->AdjustClientRect(r);
    // The sides rank as top, bottom, left, right, then anything else.
    auto order = [](TAlign a) { return a == alTop ? 0 : a == alBottom ? 1 : a == alLeft ? 2 : a == alRight ? 3 : 4; };
    for (TControl* c : parent->ControlList()) {
        if (c == this || !c->Visible())
            continue;
        const TAlign a = c->Align();
        if (a == alNone || a == alClient || a == alCustom)
            continue;
        // A control on a side ranked earlier, or on the same side but nearer the edge than this
        // bar, takes its space first: a top-aligned control above this bar takes its height off.
        bool before = order(a) < order(side);
        if (a == side) {
            switch (side) {
            case alTop: before = c->Top() < Top(); break;
            case alBottom: before = c->Top() + c->Height() > Top() + Height(); break;
            case alLeft: before = c->Left() < Left(); break;
            case alRight: before = c->Left() + c->Width() > Left() + Width(); break;
            default: break;
            }
        }
        if (!before)
            continue;
        switch (a) {
        case alTop: r.Top += c->Height(); break;
        case alBottom: r.Bottom -= c->Height(); break;
        case alLeft: r.Left += c->Width(); break;
        case alRight: r.Right -= c->Width(); break;
        default: break;
        }
    }
    // The frame keeps the bar's current thickness.
    const int thickness = CurrentOrientation() == Horizontal ? Height() : Width();
    switch (side) {
    case alTop: r.Bottom = r.Top + thickness; break;
    case alBottom: r.Top = r.Bottom - thickness; break;
    case alLeft: r.Right = r.Left + thickness; break;
    case alRight: r.Left = r.Right - thickness; break;
    default: break;
    }
    const TPoint tl = parent->ClientToScreen({r.Left, r.Top});
    // The frame is returned in screen coordinates for DrawScreenFocusFrame.
    return Bounds(tl.X, tl.Y, r.Width(), r.Height());
}

void TSpeedBar::TrackBarDrag(TPoint screenPoint)
{
    bool apply = true;
    const TAlign side = AskSide(screenPoint, apply);
    // A vetoed side leaves the frame where it was.
    if (!apply)
        return;
    const TRect frame = DragFrameRect(side);
    frameAlign_ = side;
    // The frame is redrawn only when it moves.
    if (frame == dragFrame_)
        return;
    setCursor(CursorShape(CursorDrag));
    dragFrame_ = frame;
    DrawFrame(dragFrame_);
}

void TSpeedBar::FinishBarDrag(TPoint screenPoint)
{
    // The frame is erased before anything else happens.
    DrawFrame({});
    setCursor(CursorShape(Cursor()));
    dragging_ = false;
    pressed_ = false;
    if (IsSide(alignment_)) {
        bool apply = true;
        const TAlign side = AskSide(screenPoint, apply);
        TWinControl* parent = Parent();
        if (parent)
            parent->DisableAlign();
        try {
            // A vetoed drop falls back to the last side that was accepted.
            SetAlign(apply ? side : frameAlign_);
        } catch (...) {
            if (parent)
                parent->EnableAlign();
            throw;
        }
        if (parent)
            parent->EnableAlign();
        // The position event fires after the parent has realigned.
        PositionChanged();
    }
}

#include "moc_speed_bar.cpp"
