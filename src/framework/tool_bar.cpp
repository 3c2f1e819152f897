/*
 * Tool buttons are light painted controls, and the tool bar is a windowed control that arranges
 * them in rows. A button finds its bar by casting its parent widget. It reads the bar's flat
 * style, caption and list settings and its three image lists while painting, and asks the bar to
 * realign when its style or wrap flag changes. The bar numbers its buttons by their screen
 * position, and grouped check buttons use that order to find their neighbours. Reading a
 * definition turns the menu item, dropdown menu and image list properties into object references
 * through the reader.
 */
#include "framework/tool_bar.h"

#include "framework/canvas.h"
#include "framework/definition_parser.h"
#include "framework/definition_reader.h"
#include "framework/imagelist.h"
#include "framework/menus.h"
#include "framework/panel.h"

#include <QFontMetrics>
#include <QPainter>

// ---- TToolButton

TToolButton::TToolButton(QWidget* parent) : TGraphicControl(parent)
{
    // The default width of 23 matters: SetStyle treats a separator still at 23 as untouched and
    // narrows it.
    SetBounds(0, 0, 23, 22);
    SetParentFont(true);
}

TToolBar* TToolButton::ToolBar() const { return qobject_cast<TToolBar*>(parentWidget()); }

void TToolButton::SetStyle(TToolButtonStyle s)
{
    style_ = s;
    // Only a button still at the default width shrinks to 8 pixels, so a width set on purpose is
    // kept.
    if (IsSeparator() && Width() == 23)
        SetWidth(8);
    // ToolBar() is null when the parent is not a TToolBar, and then no layout runs.
    if (auto bar = ToolBar())
        bar->Realign();
    update();
}

void TToolButton::SetWrap(bool v)
{
    wrap_ = v;
    if (auto bar = ToolBar())
        bar->Realign();
}

void TToolButton::SetDown(bool v)
{
    // Returning early on no change skips both the repaint and the group release below.
    if (v == down_)
        return;
    down_ = v;
    // A grouped check button that goes down releases the others of its group: the adjacent
    // grouped check buttons.
    if (v && grouped_ && style_ == tbsCheck)
        if (TToolBar* bar = ToolBar()) {
            // Indexes come from the bar's position order, so neighbours here are neighbours on
            // screen, row by row.
            const int n = bar->ButtonCount();
            int me = -1;
            for (int i = 0; i < n; ++i)
                if (bar->Buttons(i) == this)
                    me = i;
            // The scan goes outward both ways and stops at the first button that is not a grouped
            // check button, so a group is one unbroken run. Example: with A, B grouped checks,
            // then a separator, then D grouped check, pressing B releases A but not D.
            for (int dir : {-1, 1})
                for (int i = me + dir; i >= 0 && i < n; i += dir) {
                    TToolButton* b = bar->Buttons(i);
                    if (!b->grouped_ || b->style_ != tbsCheck)
                        break;
                    if (b->down_) {
                        // The flag is written directly, so the neighbour does no group handling of
                        // its own and only repaints.
                        b->down_ = false;
                        b->update();
                    }
                }
        }
    update();
}

void TToolButton::SetMenuItem(TMenuItem* item)
{
    menuItem_ = item;
    if (item) {
        // The item's caption, enabled state, image index and hint are copied when it is assigned;
        // a null item only clears the link and leaves these values as they were.
        SetCaption(item->Caption());
        SetEnabled(item->Enabled());
        SetImageIndex(item->ImageIndex());
        SetHint(item->Hint());
    }
}

TPopupMenu* TToolButton::DropdownMenu() const { return qobject_cast<TPopupMenu*>(dropdownMenu_); }
void TToolButton::SetDropdownMenu(TPopupMenu* menu) { dropdownMenu_ = menu; }

void TToolButton::Click()
{
    // Clicking a check button that is up puts it down. Clicking one that is down raises it, unless
    // it is grouped without AllowAllUp, which keeps one member of the group down.
    if (style_ == tbsCheck) {
        if (!down_)
            SetDown(true);
        else if (!grouped_ || allowAllUp_)
            SetDown(false);
    }
    // With a linked menu item and no OnClick handler of its own, the click runs the menu item
    // instead of the base Click.
    if (menuItem_ && !OnClick)
        menuItem_->Click();
    else
        TGraphicControl::Click();
}

void TToolButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft && Enabled() && !IsSeparator()) {
        pressed_ = true;
        update();
        // The rightmost 12 pixels of a dropdown button are the arrow strip that Paint and
        // AlignControls also reserve. A press there opens the menu at the button's lower left
        // corner, in screen coordinates.
        if (style_ == tbsDropDown && x >= Width() - 12)
            if (TPopupMenu* m = DropdownMenu()) {
                const TPoint p = ClientToScreen(Point(0, Height()));
                m->SetPopupComponent(this);
                m->Popup(p.X, p.Y);
            }
    }
    TGraphicControl::MouseDown(button, shift, x, y);
}

void TToolButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    // The pressed look is cleared on any button's release, not only the left one.
    pressed_ = false;
    update();
    TGraphicControl::MouseUp(button, shift, x, y);
}

void TToolButton::MouseEnter()
{
    hot_ = true;
    update();
    TGraphicControl::MouseEnter();
}

void TToolButton::MouseLeave()
{
    hot_ = false;
    update();
    TGraphicControl::MouseLeave();
}

void TToolButton::Paint()
{
    TCanvas* c = Canvas();
    QPainter& p = *c->Handle();
    TToolBar* bar = ToolBar();
    TRect r = ClientRect();
    // A divider is an etched groove: a shadow line and, one pixel to its right, a highlight line
    // down the middle.
    if (style_ == tbsDivider) {
        const int x = Width() / 2 - 1;
        c->Pen()->SetColor(clBtnShadow);
        c->MoveTo(x, 0);
        c->LineTo(x, Height());
        c->Pen()->SetColor(clBtnHighlight);
        c->MoveTo(x + 1, 0);
        c->LineTo(x + 1, Height());
        return;
    }
    // A separator is empty space with nothing drawn.
    if (style_ == tbsSeparator)
        return;
    const bool flat = bar && bar->Flat();
    // The button looks sunken while held or checked. It is raised when the bar is not flat, and
    // also when it is flat but the button is hovered and enabled. An idle button on a flat bar has
    // no frame.
    const bool sunken = pressed_ || down_;
    if (sunken)
        Frame3D(c, r, clBtnShadow, clBtnHighlight, 1);
    else if (!flat || (hot_ && Enabled()))
        Frame3D(c, r, clBtnHighlight, clBtnShadow, 1);
    // The content moves one pixel right and down while sunken, which gives the pressed look.
    const int shift = sunken ? 1 : 0;
    TImageList* images = bar ? bar->Images() : nullptr;
    if (bar && hot_ && bar->HotImages())
        images = bar->HotImages();
    // The disabled list is checked last, so it wins over the hot list for a hovered disabled
    // button.
    if (bar && !Enabled() && bar->DisabledImages())
        images = bar->DisabledImages();
    const bool showCaption = bar && bar->ShowCaptions() && !Caption().isEmpty();
    const QFont f = Font()->ToQFont();
    const int textH = showCaption ? QFontMetrics(f).height() : 0;
    int imgW = 0, imgH = 0;
    // An image index out of range leaves the image size at 0, and the caption is then laid out as
    // if there were no image.
    if (images && imageIndex_ >= 0 && imageIndex_ < images->Count()) {
        imgW = images->Width();
        imgH = images->Height();
    }
    const int arrow = style_ == tbsDropDown ? 12 : 0;
    const int area = Width() - arrow;
    if (imgW > 0) {
        const bool list = bar && bar->List();
        // With captions in list mode the image sits at x=4, centred vertically. Otherwise it is
        // centred within the width left of the arrow, and image and text are centred together as
        // one block. Example: height 36, image 16, text 14 gives y=(36-16-14)/2=3, and the text
        // starts at 3+16=19.
        const int x = list && showCaption ? 4 : (area - imgW) / 2;
        const int y = list || !showCaption ? (Height() - imgH) / 2 : (Height() - imgH - textH) / 2;
        // The last argument is also true when a disabled image list supplies the picture, so that
        // list is passed the same flag as an enabled button.
        images->Draw(c, x + shift, y + shift, imageIndex_, Enabled() || (bar && bar->DisabledImages()));
    }
    if (showCaption) {
        p.setFont(f);
        p.setPen(Enabled() ? QtFontColor() : ColorToQColor(clGrayText));
        const bool list = bar && bar->List();
        // In list mode the text starts 8 pixels past the image; otherwise it fills the row under
        // the image.
        QRect tr = list ? QRect(imgW + 8, 0, area - imgW - 8, Height())
                        : QRect(0, (Height() - imgH - textH) / 2 + imgH, area, textH);
        p.drawText(tr.translated(shift, shift), Qt::AlignCenter | Qt::TextShowMnemonic, Caption());
    }
    if (arrow) {
        // The arrow is a downward triangle 6 pixels wide and 3 high, starting 3 pixels into the
        // arrow strip at about mid height.
        const int ax = Width() - arrow + 3, ay = Height() / 2 - 1;
        p.setPen(Qt::NoPen);
        p.setBrush(QtFontColor());
        const QPoint tri[3] = {QPoint(ax, ay), QPoint(ax + 6, ay), QPoint(ax + 3, ay + 3)};
        p.drawPolygon(tri, 3);
    }
}

bool TToolButton::ReadDefinitionProperty(const QString& name, const TDefValue& value, TDefinitionReader& reader)
{
    if (name.compare(QLatin1String("MenuItem"), Qt::CaseInsensitive) == 0) {
        // The callback checks the resolved object's type and returns whether it was a TMenuItem;
        // the button is changed only on success.
        reader.ResolveReference(value, this, [this](QObject* t) {
            auto item = qobject_cast<TMenuItem*>(t);
            if (item)
                SetMenuItem(item);
            return item != nullptr;
        });
        // Returning true claims the property, so the base class never sees MenuItem or
        // DropdownMenu.
        return true;
    }
    if (name.compare(QLatin1String("DropdownMenu"), Qt::CaseInsensitive) == 0) {
        reader.ResolveReference(value, this, [this](QObject* t) {
            auto m = qobject_cast<TPopupMenu*>(t);
            if (m)
                SetDropdownMenu(m);
            return m != nullptr;
        });
        return true;
    }
    return TGraphicControl::ReadDefinitionProperty(name, value, reader);
}

// ---- TToolBar

TToolBar::TToolBar(QWidget* parent) : TWinControl(parent)
{
    // A new bar is 150x29 and docks to the top of its parent.
    SetBounds(0, 0, 150, 29);
    SetAlign(alTop);
    SetParentFont(true);
}

void TToolBar::SetButtonWidth(int v)
{
    // Button sizes are never below 1.
    buttonWidth_ = std::max(1, v);
    Realign();
}

void TToolBar::SetButtonHeight(int v)
{
    buttonHeight_ = std::max(1, v);
    Realign();
}

void TToolBar::SetShowCaptions(bool v)
{
    showCaptions_ = v;
    Realign();
    update();
}

void TToolBar::SetList(bool v)
{
    list_ = v;
    Realign();
    update();
}

void TToolBar::SetWrapable(bool v)
{
    wrapable_ = v;
    Realign();
}

void TToolBar::SetIndent(int v)
{
    // A negative indent is stored as 0.
    indent_ = std::max(0, v);
    Realign();
}

void TToolBar::SetEdgeBorders(TEdgeBorders e)
{
    edgeBorders_ = e;
    Realign();
    update();
}

// The image list pointers are QPointer<QObject>, which Qt nulls when the list is destroyed; the
// getters then return null.
TImageList* TToolBar::Images() const { return qobject_cast<TImageList*>(images_); }
void TToolBar::SetImages(TImageList* list) { images_ = list; update(); }
TImageList* TToolBar::HotImages() const { return qobject_cast<TImageList*>(hotImages_); }
void TToolBar::SetHotImages(TImageList* list) { hotImages_ = list; update(); }
TImageList* TToolBar::DisabledImages() const { return qobject_cast<TImageList*>(disabledImages_); }
void TToolBar::SetDisabledImages(TImageList* list) { disabledImages_ = list; update(); }

QList<TControl*> TToolBar::OrderedControls() const
{
    QList<TControl*> list = ControlList();
    // Buttons keep the order of their positions, row by row.
    std::stable_sort(list.begin(), list.end(), [](TControl* a, TControl* b) {
        // Controls go by top edge only when their tops lie in different 8-pixel bands and also
        // differ by more than 4 pixels; otherwise they count as one row and go by left edge.
        // Example: tops 0 and 3 sort by left, tops 0 and 29 by top. The stable sort keeps
        // ControlList order on ties.
        if (a->Top() / 8 != b->Top() / 8 && std::abs(a->Top() - b->Top()) > 4)
            return a->Top() < b->Top();
        return a->Left() < b->Left();
    });
    return list;
}

// Only TToolButton children are counted; other controls on the bar are skipped, and Buttons()
// numbers them the same way.
int TToolBar::ButtonCount() const
{
    int n = 0;
    for (TControl* c : OrderedControls())
        if (qobject_cast<TToolButton*>(c))
            ++n;
    return n;
}

TToolButton* TToolBar::Buttons(int index) const
{
    int n = 0;
    for (TControl* c : OrderedControls())
        if (auto b = qobject_cast<TToolButton*>(c)) {
            if (n == index)
                return b;
            ++n;
        }
    // An index out of range gives null instead of throwing.
    return nullptr;
}

void TToolBar::AdjustClientRect(TRect& rect) const
{
    TWinControl::AdjustClientRect(rect);
    // Each edge border takes 2 pixels, the two lines PaintControl draws.
    if (edgeBorders_ & ebLeft)
        rect.Left += 2;
    if (edgeBorders_ & ebTop)
        rect.Top += 2;
    if (edgeBorders_ & ebRight)
        rect.Right -= 2;
    if (edgeBorders_ & ebBottom)
        rect.Bottom -= 2;
}

void TToolBar::AlignControls(TControl*, TRect& rect)
{
    int x = rect.Left + indent_, y = rect.Top;
    int bw = buttonWidth_, bh = buttonHeight_;
    // With captions shown, every button takes the width of the widest caption plus padding, but
    // never less than ButtonWidth. The padding is 30 in list mode, where the image sits beside the
    // text, and 10 otherwise. Example: a caption 28 pixels wide without its hotkey marker gives 58
    // or 38.
    if (showCaptions_) {
        const QFontMetrics fm(Font()->ToQFont());
        for (TControl* c : ControlList())
            if (auto b = qobject_cast<TToolButton*>(c); b && !b->IsSeparator())
                bw = std::max(bw, fm.horizontalAdvance(StripHotkey(b->Caption())) + (list_ ? 30 : 10));
    }
    // Every row is ButtonHeight tall, whatever other controls sit in it.
    const int rowHeight = bh;
    auto place = [](TControl* c, int l, int t, int w, int h) {
        c->settingBounds_ = true;
        c->SetBounds(l, t, w, h);
        c->settingBounds_ = false;
    };
    for (TControl* c : OrderedControls()) {
        if (!c->Visible())
            continue;
        auto b = qobject_cast<TToolButton*>(c);
        int w = c->Width();
        int h = c->Height();
        if (b) {
            // Separators and dividers keep their own width; dropdown buttons get the 12-pixel
            // arrow strip added.
            w = b->IsSeparator() ? b->Width() : bw + (b->Style() == tbsDropDown ? 12 : 0);
            h = bh;
        }
        // A row wraps only once something is already on it, so a control wider than the bar stays
        // on its own row instead of pushing every row down.
        if (wrapable_ && x > rect.Left + indent_ && x + w > rect.Right) {
            x = rect.Left + indent_;
            y += rowHeight;
        }
        // A control that is not a button keeps its width, and its height is cut to the row height.
        place(c, x, y, w, b ? h : std::min(h, rowHeight));
        x += w;
        // A button's Wrap flag ends its row right after it.
        if (b && b->Wrap()) {
            x = rect.Left + indent_;
            y += rowHeight;
        }
    }
}

void TToolBar::PaintControl()
{
    // A transparent bar skips the base background paint but still draws its edge lines.
    if (!transparent_)
        TWinControl::PaintControl();
    TCanvas* c = Canvas();
    // Each horizontal edge is a shadow line with a highlight line next to it; the bottom pair uses
    // the last two rows of pixels.
    if (edgeBorders_ & ebTop) {
        c->Pen()->SetColor(clBtnShadow);
        c->MoveTo(0, 0);
        c->LineTo(Width(), 0);
        c->Pen()->SetColor(clBtnHighlight);
        c->MoveTo(0, 1);
        c->LineTo(Width(), 1);
    }
    if (edgeBorders_ & ebBottom) {
        c->Pen()->SetColor(clBtnShadow);
        c->MoveTo(0, Height() - 2);
        c->LineTo(Width(), Height() - 2);
        c->Pen()->SetColor(clBtnHighlight);
        c->MoveTo(0, Height() - 1);
        c->LineTo(Width(), Height() - 1);
    }
}

bool TToolBar::ReadDefinitionProperty(const QString& name, const TDefValue& value, TDefinitionReader& reader)
{
    // The name is lower-cased so matching ignores case; slot points at whichever of the three
    // image list members is named.
    const QString n = name.toLower();
    QPointer<QObject>* slot = n == QLatin1String("images") ? &images_
                              : n == QLatin1String("hotimages") ? &hotImages_
                              : n == QLatin1String("disabledimages") ? &disabledImages_
                                                                     : nullptr;
    if (slot) {
        // A target that is not an image list is rejected and leaves the member unchanged.
        reader.ResolveReference(value, this, [this, slot](QObject* t) {
            if (!qobject_cast<TImageList*>(t))
                return false;
            *slot = t;
            update();
            return true;
        });
        return true;
    }
    return TWinControl::ReadDefinitionProperty(name, value, reader);
}

#include "moc_tool_bar.cpp"
