/*
 * Draws a skinned window title bar from two owned collections: buttons, and image sections (left,
 * right, client). Any change to an item goes through TsuiTitleBarCollection::Update, which
 * repaints the bar. ApplyStyle rebuilds the sections from the theme and reloads each button's
 * three pictures through SetUIStyle and LoadPictures. Painting and mouse hit-testing share
 * ComputeLayout, so the drawn buttons and the clickable rectangles always agree. Pressing outside
 * a button starts a window move, and releasing over a button runs its DoAction. The popup menu
 * offers minimise, maximise and close, enabled only for buttons that are visible.
 */
#include "skin/title_bar.h"

#include "framework/application.h"
#include "framework/bitmap.h"
#include "framework/canvas.h"
#include "framework/dialogs.h"
#include "framework/forms.h"
#include "framework/icon.h"
#include "framework/picture.h"
#include "framework/streams.h"
#include "skin/skin_drawing.h"
#include "skin/skin_resources.h"
#include "skin/theme_lookup.h"

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace {

void ErrorBox(const char* text)
{
    // Uses the application title as the box caption.
    MessageBox(QString::fromLatin1(text), Application->Title(), MB_OK | MB_ICONERROR);
}

// The picture held by a TPicture as a bitmap (empty when it holds none).
bool PictureBitmap(TPicture* picture, TBitmap* out)
{
    TGraphic* g = picture ? picture->Graphic() : nullptr;
    if (!g || g->Empty())
        return false;
    // A bitmap is copied directly. Any other graphic is drawn onto a bitmap of the same size.
    if (auto* b = dynamic_cast<TBitmap*>(g)) {
        out->Assign(b);
        return true;
    }
    out->SetSize(g->Width(), g->Height());
    out->Canvas()->Draw(0, 0, g);
    return true;
}

// A missing picture, graphic or empty graphic counts as zero, so layout treats it as a zero-sized
// button or section.
int PictureWidth(TPicture* p) { return p && p->Graphic() && !p->Graphic()->Empty() ? p->Width() : 0; }
int PictureHeight(TPicture* p) { return p && p->Graphic() && !p->Graphic()->Empty() ? p->Height() : 0; }

void DrawPicture(TCanvas* canvas, TPicture* picture, int x, int y, bool transparent)
{
    TBitmap bmp;
    if (!PictureBitmap(picture, &bmp))
        return;
    // The transparency flag is set on the temporary copy, so the stored picture is never changed.
    bmp.SetTransparent(transparent);
    canvas->Draw(x, y, &bmp);
}

void SetFrame(TPicture* picture, TsuiFileTheme* fileTheme, TsuiUIStyle style, int frame)
{
    TBitmap bmp;
    // When the theme image can't be loaded, the picture keeps whatever graphic it had before.
    if (ThemeImageSafe(fileTheme, style, ThemeItem::TitleBarButtonImage, &bmp, 18, frame))
        picture->SetGraphic(&bmp);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Buttons

TsuiTitleBarButton::TsuiTitleBarButton(TCollection* collection) : TCollectionItem(collection)
{
    // Slot 0 is the normal picture, 1 the mouse-over picture and 2 the pressed picture, matching
    // SetPicNormal, SetPicMouseOn and SetPicMouseDown.
    for (auto& p : pics_)
        p = std::make_unique<TPicture>();
}

TsuiTitleBarButton::~TsuiTitleBarButton() = default;

TsuiTitleBar* TsuiTitleBarButton::TitleBar() const
{
    // Null when the item is held by a collection that is not a title-bar collection.
    auto* c = dynamic_cast<TsuiTitleBarCollection*>(Collection());
    return c ? c->Bar() : nullptr;
}

// Changed ends in TsuiTitleBarCollection::Update, which repaints the whole bar.
void TsuiTitleBarButton::Repaint() { Changed(false); }

void TsuiTitleBarButton::SetVisible(bool v)
{
    visible_ = v;
    Repaint();
}

void TsuiTitleBarButton::SetButtonType(TsuiTitleBarBtnType t)
{
    if (t == suiControlBox && Collection()) {
        // If any button already is a control box, an error box is shown and the type is left
        // unchanged.
        for (int i = 0; i < Collection()->Count(); ++i) {
            auto* other = static_cast<TsuiTitleBarButton*>(Collection()->Items(i));
            if (other->type_ == suiControlBox) {
                ErrorBox(TitleBarText::OneControlBox);
                return;
            }
        }
    }
    type_ = t;
    // Reloads pictures so they match the new type's frames.
    LoadPictures();
    Repaint();
}

void TsuiTitleBarButton::SetTransparent(bool v)
{
    transparent_ = v;
    Repaint();
}

void TsuiTitleBarButton::SetTop(int v)
{
    top_ = v;
    Repaint();
}

void TsuiTitleBarButton::SetUIStyle(TsuiUIStyle style)
{
    style_ = style;
    LoadPictures();
    Repaint();
}

void TsuiTitleBarButton::SetPicNormal(TPicture* p)
{
    pics_[0]->Assign(p);
    Repaint();
}

void TsuiTitleBarButton::SetPicMouseOn(TPicture* p)
{
    pics_[1]->Assign(p);
    Repaint();
}

void TsuiTitleBarButton::SetPicMouseDown(TPicture* p)
{
    pics_[2]->Assign(p);
    Repaint();
}

void TsuiTitleBarButton::LoadPictures()
{
    TsuiTitleBar* bar = TitleBar();
    TsuiFileTheme* file = bar ? bar->FileTheme() : nullptr;
    // Transparency always comes from the theme, even for custom buttons, whose pictures are left
    // as the user set them.
    transparent_ = ThemeBool(file, style_, ThemeItem::TitleBarButtonTransparentBool);
    if (type_ == suiCustom)
        return;
    // Each type uses three consecutive frames of the button strip. The control box uses 1–3, help
    // 4–6, maximise 7–9, restore 10–12, minimise 13–15 and close 16–18.
    int first = 1;
    switch (type_) {
    case suiControlBox: first = 1; break;
    case suiHelp: first = 4; break;
    case suiMax: {
        // A custom bar never consults the form, so its maximise button always shows frames 7–9.
        TForm* form = bar && !bar->Custom() ? bar->ParentFormOfBar() : nullptr;
        first = form && form->WindowState() == wsMaximized ? 10 : 7;
        break;
    }
    case suiMin: first = 13; break;
    case suiClose: first = 16; break;
    default: break;
    }
    for (int i = 0; i < 3; ++i)
        SetFrame(pics_[i].get(), file, style_, first + i);
    // Overwrites any top set earlier through SetTop.
    top_ = ThemeInteger(file, style_, ThemeItem::TitleBarButtonTopInt);
}

void TsuiTitleBarButton::DoAction()
{
    TsuiTitleBar* bar = TitleBar();
    TForm* form = bar ? bar->ParentFormOfBar() : nullptr;
    if (!form)
        return;
    // Buttons with the help or custom type do nothing here; the bar raises their events after
    // calling this.
    switch (type_) {
    case suiMax:
        if (form->WindowState() == wsMaximized) {
            form->SetWindowState(wsNormal);
        } else {
            // The window manager fits a maximised window to the work area itself; placing it
            // there by hand as well would take its maximised state away again.
            form->SetWindowState(wsMaximized);
        }
        // Reloads pictures so the button switches between its maximise and restore frames.
        LoadPictures();
        Repaint();
        break;
    case suiMin:
        // Minimising the main window takes the whole program to the task bar.
        if (form == Application->MainForm())
            Application->Minimize();
        else
            form->SetWindowState(wsMinimized);
        break;
    case suiClose:
        form->Close();
        break;
    case suiControlBox:
        if (controlBoxMenu_) {
            const TPoint p = bar->MenuPoint();
            // Opens the menu below the bar's bottom-left corner, in screen coordinates.
            controlBoxMenu_->Popup(p.X, p.Y);
        }
        break;
    default:
        break;
    }
}

void TsuiTitleBarButton::Assign(TPersistent* source)
{
    auto* src = dynamic_cast<TsuiTitleBarButton*>(source);
    if (!src) {
        TCollectionItem::Assign(source);
        return;
    }
    visible_ = src->visible_;
    type_ = src->type_;
    transparent_ = src->transparent_;
    top_ = src->top_;
    // The menu pointer is shared with the source, while the pictures are copied into this button's
    // own TPicture objects.
    controlBoxMenu_ = src->controlBoxMenu_;
    style_ = src->style_;
    for (int i = 0; i < 3; ++i)
        pics_[i]->Assign(src->pics_[i].get());
    Repaint();
}

// ---------------------------------------------------------------------------------------------
// Sections

TsuiTitleBarSection::TsuiTitleBarSection(TCollection* collection)
    : TCollectionItem(collection), picture_(std::make_unique<TPicture>())
{
}

TsuiTitleBarSection::~TsuiTitleBarSection() = default;

void TsuiTitleBarSection::Repaint() { Changed(false); }

void TsuiTitleBarSection::SetWidth(int v)
{
    width_ = v;
    Repaint();
}

void TsuiTitleBarSection::SetAlign(TsuiTitleBarAlign a)
{
    if (a == suiClient && Collection()) {
        for (int i = 0; i < Collection()->Count(); ++i)
            if (static_cast<TsuiTitleBarSection*>(Collection()->Items(i))->align_ == suiClient) {
                ErrorBox(TitleBarText::OneClientSection);
                return;
            }
    }
    align_ = a;
    // A client section always stretches; SetStretch keeps it that way.
    if (a == suiClient)
        stretch_ = true;
    Repaint();
}

void TsuiTitleBarSection::SetPicture(TPicture* p)
{
    picture_->Assign(p);
    // With auto size on, width follows the new picture, and it is 0 for an empty one.
    if (autoSize_)
        width_ = PictureWidth(picture_.get());
    Repaint();
}

void TsuiTitleBarSection::SetStretch(bool v)
{
    stretch_ = align_ == suiClient ? true : v;
    Repaint();
}

void TsuiTitleBarSection::SetAutoSize(bool v)
{
    autoSize_ = v;
    if (v)
        width_ = PictureWidth(picture_.get());
    Repaint();
}

void TsuiTitleBarSection::Assign(TPersistent* source)
{
    auto* src = dynamic_cast<TsuiTitleBarSection*>(source);
    if (!src) {
        TCollectionItem::Assign(source);
        return;
    }
    width_ = src->width_;
    align_ = src->align_;
    picture_->Assign(src->picture_.get());
    stretch_ = src->stretch_;
    autoSize_ = src->autoSize_;
    Repaint();
}

TsuiTitleBarCollection::TsuiTitleBarCollection(ItemFactory factory, TsuiTitleBar* bar)
    : TCollection(std::move(factory)), bar_(bar)
{
}

void TsuiTitleBarCollection::Update(TCollectionItem*)
{
    // Every item change repaints the whole bar, whichever item it was.
    if (bar_)
        bar_->update();
}

// ---------------------------------------------------------------------------------------------
// System menu

TsuiTitleBarPopupMenu::TsuiTitleBarPopupMenu(TsuiTitleBar* bar) : TsuiPopupMenu(bar), bar_(bar)
{
    SetAutoHotkeys(true);
    // Adds a caption-only item when action is null, which is used for the separator.
    auto add = [this](const char* caption, std::function<void()> action) {
        auto* item = new TMenuItem(Items());
        item->SetCaption(QString::fromLatin1(caption));
        if (action)
            item->OnClick = [action](TObject*) { action(); };
        Items()->Add(item);
        return item;
    };
    minimize_ = add(TitleBarText::Minimize, [this] {
        TForm* form = bar_->ParentFormOfBar();
        if (!form)
            return;
        if (form == Application->MainForm())
            Application->Minimize();
        else
            form->SetWindowState(wsMinimized);
    });
    maximize_ = add(TitleBarText::MaximizeRestore, [this] {
        // Runs DoAction on every visible maximise button, so the window toggles between maximised
        // and normal like a click on that button.
        for (int i = 0; i < bar_->Buttons()->Count(); ++i) {
            TsuiTitleBarButton* b = bar_->Button(i);
            if (b->Visible() && b->ButtonType() == suiMax)
                b->DoAction();
        }
    });
    add("-", nullptr);
    close_ = add(TitleBarText::Close, [this] {
        if (TForm* form = bar_->ParentFormOfBar())
            form->Close();
    });
}

void TsuiTitleBarPopupMenu::Popup(int x, int y)
{
    auto visible = [this](TsuiTitleBarBtnType type) {
        for (int i = 0; i < bar_->Buttons()->Count(); ++i)
            if (bar_->Button(i)->Visible() && bar_->Button(i)->ButtonType() == type)
                return true;
        return false;
    };
    // Each entry is enabled only while a visible button of the matching type exists.
    minimize_->SetEnabled(visible(suiMin));
    maximize_->SetEnabled(visible(suiMax));
    close_->SetEnabled(visible(suiClose));
    TsuiPopupMenu::Popup(x, y);
}

// ---------------------------------------------------------------------------------------------
// TsuiTitleBar

TsuiTitleBar::TsuiTitleBar(QWidget* parent)
    : TCustomPanel(parent),
      buttons_(std::make_unique<TsuiTitleBarCollection>(CollectionItemFactory<TsuiTitleBarButton>(), this)),
      sections_(std::make_unique<TsuiTitleBarCollection>(CollectionItemFactory<TsuiTitleBarSection>(), this))
{
    InstallSkinFontSubstitutes();
    // Other controls can't be dropped onto the bar, and it is marked opaque because Paint covers
    // its whole area.
    SetControlStyle((ControlStyle() & ~TControlStyle(csAcceptsControls)) | csOpaque);
    SetFillsBackground(false);
    SetBevelOuter(bvNone);
    SetAlign(alTop);
    systemMenu_ = new TsuiTitleBarPopupMenu(this);
    Font()->SetName(QStringLiteral("Tahoma"));
    Font()->SetColor(clWhite);
    Font()->SetStyle(fsBold);
    // The order matters: ComputeLayout places the non-control-box buttons from the right edge in
    // collection order, giving close rightmost, then maximise, then minimise.
    for (TsuiTitleBarBtnType t : {suiControlBox, suiClose, suiMax, suiMin})
        static_cast<TsuiTitleBarButton*>(buttons_->Add())->type_ = t;
    SetUIStyle(StartUIStyle(parent));
}

TsuiTitleBar::~TsuiTitleBar()
{
    // The collections tell the bar of their items going away; it is going away itself.
    buttons_.reset();
    sections_.reset();
}

TsuiTitleBarButton* TsuiTitleBar::Button(int index) const
{
    return static_cast<TsuiTitleBarButton*>(buttons_->Items(index));
}

TsuiTitleBarSection* TsuiTitleBar::Section(int index) const
{
    return static_cast<TsuiTitleBarSection*>(sections_->Items(index));
}

void TsuiTitleBar::SetButtons(TCollection* buttons)
{
    buttons_->Assign(buttons);
}

void TsuiTitleBar::SetSections(TCollection* sections)
{
    sections_->Assign(sections);
}

TForm* TsuiTitleBar::ParentFormOfBar() const
{
    // Falls back to an owner that is a form when the bar has no parent form.
    if (TForm* f = ParentForm())
        return f;
    return qobject_cast<TForm*>(Owner());
}

bool TsuiTitleBar::InSkinnedWindow() const
{
    // True inside a TsuiForm parent or with a TsuiMDIForm owner. This triggers the 3-pixel upward
    // shift used in layout, drawing and auto size.
    return (parentWidget() && parentWidget()->inherits("TsuiForm")) || (Owner() && Owner()->inherits("TsuiMDIForm"));
}

void TsuiTitleBar::SetFileTheme(TsuiFileTheme* fileTheme)
{
    if (fileTheme != fileTheme_) {
        if (fileTheme_)
            RemoveFreeNotification(fileTheme_);
        fileTheme_ = fileTheme;
        if (fileTheme_)
            FreeNotification(fileTheme_);
    }
    // Passes true so a colour already set on the font survives a file-theme change.
    ApplyStyle(true);
}

void TsuiTitleBar::Notification(QObject* AComponent, TOperation Operation)
{
    TCustomPanel::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == fileTheme_) {
        fileTheme_ = nullptr;
        // Losing the file theme falls back to DeepBlue and rebuilds the bar at once.
        SetUIStyle(DeepBlue);
    }
}

void TsuiTitleBar::SetUIStyle(TsuiUIStyle style)
{
    style_ = style;
    ApplyStyle(false);
}

void TsuiTitleBar::ApplyStyle(bool keepFontColor)
{
    // A custom bar keeps its own sections, buttons and font.
    if (custom_)
        return;
    const TsuiUIStyle effective = EffectiveThemeStyle(fileTheme_, style_);
    const bool fromFile = UsesFileTheme(fileTheme_, style_);

    // Batches the rebuild so the collection's change notifications don't repaint the bar between
    // steps.
    sections_->BeginUpdate();
    sections_->Clear();
    // The order of the sections is fixed at left, right, client, because DrawSections and
    // AutoSizeExtent find them by index 0, 1 and 2.
    auto addSection = [&](int item, bool autoSize, TsuiTitleBarAlign align) {
        auto* s = static_cast<TsuiTitleBarSection*>(sections_->Add());
        TBitmap bmp;
        ThemeImageSafe(fileTheme_, style_, item, &bmp);
        TPicture pic;
        // An image that can't be loaded leaves an empty picture, so an auto-sized section gets
        // width 0.
        if (!bmp.Empty())
            pic.SetGraphic(&bmp);
        s->picture_->Assign(&pic);
        s->align_ = align;
        // The fields are set directly, so SetAlign's one-client check and its error box are not
        // involved.
        s->stretch_ = align == suiClient;
        s->SetAutoSize(autoSize);
    };
    addSection(ThemeItem::TitleBarLeftImage, true, suiLeft);
    addSection(ThemeItem::TitleBarRightImage, true, suiRight);
    addSection(ThemeItem::TitleBarClientImage, false, suiClient);
    sections_->EndUpdate();

    leftOffset_ = ThemeInteger(fileTheme_, style_, ThemeItem::TitleBarButtonLeftOffsetInt);
    rightOffset_ = ThemeInteger(fileTheme_, style_, ThemeItem::TitleBarButtonRightOffsetInt);
    borderColor_ = ThemeColor(fileTheme_, style_, ThemeItem::FormBorderColor);
    TBitmap buttons;
    ThemeImageSafe(fileTheme_, style_, ThemeItem::TitleBarButtonImage, &buttons);
    buttonHeight_ = buttons.Height();
    // Moved up 3 pixels inside a skinned window, matching the -3 vertical origin in DrawSections.
    buttonTop_ = ThemeInteger(fileTheme_, style_, ThemeItem::TitleBarButtonTopInt) - (InSkinnedWindow() ? 3 : 0);
    if (TForm* form = ParentFormOfBar()) {
        TSizeConstraints c = form->Constraints();
        // Only MinWidth is replaced; the form's other constraints stay as they were.
        c.MinWidth = ThemeInteger(fileTheme_, style_, ThemeItem::FormMinWidthInt);
        form->SetConstraints(c);
    }
    roundCorner_ = ThemeInteger(fileTheme_, style_, ThemeItem::FormRoundCornerInt);

    // Buttons and menu get the style from EffectiveThemeStyle, while the section and size lookups
    // above pass style_ with the file theme.
    for (int i = 0; i < buttons_->Count(); ++i)
        Button(i)->SetUIStyle(effective);
    systemMenu_->SetFileTheme(fileTheme_);
    systemMenu_->SetUIStyle(effective);

    if (!keepFontColor) {
        TColor color = clWhite;
        // MacOS gets black text. A file theme gets black when its ControlFontColor is one of the
        // four listed values. Every other case gets white.
        if (style_ == MacOS) {
            color = clBlack;
        } else if (fromFile) {
            const TColor c = ThemeColor(fileTheme_, style_, ThemeItem::ControlFontColor);
            if (c == 0x10000 || c == 0x30000 || c == 0x40000 || c == 0x50000)
                color = clBlack;
        }
        Font()->SetColor(color);
    }
    // Recomputes the height from the freshly loaded left section.
    SetAutoSize(true);
    update();
}

void TsuiTitleBar::SetAutoSize(bool v)
{
    // Auto size stays off while there are no sections, because AutoSizeExtent reads Section(0).
    TCustomPanel::SetAutoSize(v && sections_->Count() > 0);
}

QSize TsuiTitleBar::AutoSizeExtent() const
{
    if (!AutoSize() || sections_->Count() == 0)
        return size();
    // Height is the left section's picture height, less 3 in a skinned window and never below 0. A
    // 30-pixel image inside a TsuiForm gives 27.
    const int h = PictureHeight(Section(0)->Picture()) - (InSkinnedWindow() ? 3 : 0);
    return {Width(), std::max(h, 0)};
}

void TsuiTitleBar::SetButtonInterval(int v)
{
    buttonInterval_ = v;
    update();
}

void TsuiTitleBar::SetFormActive(bool v)
{
    formActive_ = v;
    update();
}

void TsuiTitleBar::SetLeftBtnXOffset(int v)
{
    leftOffset_ = v;
    update();
}

void TsuiTitleBar::SetRightBtnXOffset(int v)
{
    rightOffset_ = v;
    update();
}

void TsuiTitleBar::SetDrawAppIcon(bool v)
{
    drawAppIcon_ = v;
    update();
}

void TsuiTitleBar::RefreshMaxButton()
{
    // Used after the window state changes elsewhere, so the maximise button shows the right
    // frames. A custom bar is skipped.
    if (custom_)
        return;
    for (int i = 0; i < buttons_->Count(); ++i)
        if (Button(i)->ButtonType() == suiMax)
            Button(i)->LoadPictures();
    update();
}

bool TsuiTitleBar::HasThreeSections() const { return sections_->Count() == 3; }

void TsuiTitleBar::TextChanged()
{
    TCustomPanel::TextChanged();
    update();
}

void TsuiTitleBar::FontChanged()
{
    TCustomPanel::FontChanged();
    update();
}

// ---------------------------------------------------------------------------------------------
// Painting and layout

TsuiTitleBar::Layout TsuiTitleBar::ComputeLayout(int width) const
{
    Layout l;
    // Right-side buttons are placed leftward from the right edge. With width 200, rightOffset_ -2,
    // buttonInterval_ 0 and 20-pixel buttons, x starts at 199. Close gets 178..198, maximise
    // 157..177 and minimise 136..156, so CaptionRight is 136.
    int x = width + rightOffset_ + 1;
    for (int i = 0; i < buttons_->Count(); ++i) {
        TsuiTitleBarButton* b = Button(i);
        if (!b->Visible() || b->ButtonType() == suiControlBox)
            continue;
        const int w = PictureWidth(b->PicNormal());
        x -= w + buttonInterval_ + 1;
        l.Buttons.push_back({i, Rect(x, buttonTop_, x + w, buttonTop_ + PictureHeight(b->PicNormal()))});
    }
    l.CaptionRight = x;
    int left = leftOffset_;
    for (int i = 0; i < buttons_->Count(); ++i) {
        TsuiTitleBarButton* b = Button(i);
        if (!b->Visible() || b->ButtonType() != suiControlBox)
            continue;
        const int w = PictureWidth(b->PicNormal()), h = PictureHeight(b->PicNormal());
        // With the app icon drawn, a fixed 21 pixels is reserved for the 16-pixel icon whatever
        // the picture's width. Otherwise the picture's width plus 5 is reserved.
        if (drawAppIcon_) {
            l.Buttons.push_back({i, Rect(left + 3, buttonTop_, left + 3 + w, buttonTop_ + h)});
            left += 21;
        } else {
            l.Buttons.push_back({i, Rect(left, buttonTop_, left + w, buttonTop_ + h)});
            left += w + 5;
        }
        // Only the first visible control box is laid out.
        break;
    }
    // With no visible control box and leftOffset_ 0, the caption starts 6 pixels in.
    if (left == 0)
        left = 6;
    l.CaptionLeft = left;
    return l;
}

int TsuiTitleBar::ButtonAt(int x, int y) const
{
    // Returns the first rectangle containing the point, edges included, or -1. Right-side buttons
    // are tested before the control box.
    for (const auto& [index, r] : ComputeLayout(Width()).Buttons)
        if (IsPointInRectInclusive(x, y, r))
            return index;
    return -1;
}

namespace {
// The caption cut from its end until it and "..." fit in room; "..." alone when nothing does.
QString ShortenCaption(const QString& caption, const QFontMetrics& fm, int room)
{
    if (fm.horizontalAdvance(caption) <= room)
        return caption;
    QString rest = caption;
    // Removes one character per pass and measures again until text plus "..." fits.
    while (!rest.isEmpty() && fm.horizontalAdvance(rest + QStringLiteral("...")) > room)
        rest.chop(1);
    return rest + QStringLiteral("...");
}
} // namespace

TPoint TsuiTitleBar::CaptionPos() const
{
    const Layout l = ComputeLayout(Width());
    const QFontMetrics fm(Font()->ToQFont());
    // Centres the font's height on the button row. With buttonHeight_ 18, font height 14 and
    // buttonTop_ 4, y is 6, the same formula DrawButtonsAndCaption uses.
    return {l.CaptionLeft, (buttonHeight_ - fm.height()) / 2 + buttonTop_};
}

QString TsuiTitleBar::DrawnCaption() const
{
    const Layout l = ComputeLayout(Width());
    // Gives the same text that is painted, because both use ComputeLayout(Width()) and this font.
    return ShortenCaption(Caption(), QFontMetrics(Font()->ToQFont()), l.CaptionRight - l.CaptionLeft);
}

void TsuiTitleBar::Paint()
{
    // Everything is drawn into an offscreen buffer and copied in one step, so part-drawn frames
    // are never shown.
    TsuiOffscreen buffer(Width(), Height());
    TCanvas* c = buffer.Canvas();
    c->Brush()->SetStyle(bsClear);
    // The canvas works on its own copy of the font, so the inactive colour set while drawing never
    // reaches the bar's Font.
    c->Font()->Assign(Font());
    DrawSections(c, Width());
    DrawButtonsAndCaption(c, Width());
    buffer.CopyTo(Canvas());
}

void TsuiTitleBar::DrawSections(TCanvas* canvas, int width)
{
    int x0 = 0, y0 = 0;
    // Inside a skinned window the origin moves up 3 pixels and left 3 pixels, or 4 for an MDI form
    // owner with a parent widget.
    if (InSkinnedWindow()) {
        y0 = -3;
        x0 = (Owner() && Owner()->inherits("TsuiMDIForm") && parentWidget()) ? -4 : -3;
    }
    int L = 0, R = 0;
    if (sections_->Count() >= 1) {
        TPicture* p = Section(0)->Picture();
        DrawPicture(canvas, p, x0, y0, false);
        L = x0 + PictureWidth(p);
    }
    if (sections_->Count() >= 2) {
        TPicture* p = Section(1)->Picture();
        // The right section mirrors the left offset. With width 300, x0 -3, a 40-pixel left and a
        // 50-pixel right image, L is 37 and R is 253.
        R = width - PictureWidth(p) - x0;
        DrawPicture(canvas, p, R, y0, false);
    }
    if (sections_->Count() >= 3) {
        TBitmap bmp;
        TPicture* p = Section(2)->Picture();
        // The client image fills the gap between them at its own height, and it is skipped when
        // the sides meet or overlap.
        if (PictureBitmap(p, &bmp) && R > L)
            canvas->StretchDraw(Rect(L, y0, R, y0 + bmp.Height()), &bmp);
    }
}

void TsuiTitleBar::DrawButtonsAndCaption(TCanvas* canvas, int width)
{
    const Layout l = ComputeLayout(width);
    // hot_ is recomputed from the last mouse point on every paint.
    hot_ = -1;
    for (const auto& [index, r] : l.Buttons) {
        TsuiTitleBarButton* b = Button(index);
        const bool hot = IsPointInRectInclusive(mouse_.x(), mouse_.y(), r);
        if (hot)
            hot_ = index;
        if (b->ButtonType() == suiControlBox && drawAppIcon_) {
            // Uses the application's window icon when it has one, otherwise the MAINICON resource.
            // A failed load is ignored and nothing is drawn.
            QIcon icon = QApplication::windowIcon();
            QImage img;
            if (!icon.isNull()) {
                img = icon.pixmap(16, 16).toImage();
            } else {
                TIcon mainIcon;
                TMemoryStream stream(SkinResourceBytes(QStringLiteral("MAINICON")));
                try {
                    mainIcon.LoadFromStream(&stream);
                    img = mainIcon.ToImage();
                } catch (const Exception&) {
                }
            }
            if (!img.isNull()) {
                img = img.convertToFormat(QImage::Format_ARGB32).scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                canvas->BlendImage(Bounds(r.Left, buttonTop_, 16, 16), img, Rect(0, 0, 16, 16));
            }
            continue;
        }
        // A hovered button shows its pressed picture while the mouse is held, otherwise its
        // mouse-over picture. Any other button shows its normal picture.
        TPicture* pic = hot ? (pressed_ ? b->PicMouseDown() : b->PicMouseOn()) : b->PicNormal();
        DrawPicture(canvas, pic, r.Left, buttonTop_, b->Transparent());
    }

    TFont* font = canvas->Font();
    if (!formActive_)
        font->SetColor(clInactiveCaption);
    const QFontMetrics fm(font->ToQFont());
    // The caption gets the width between the control box and the leftmost right-side button.
    const QString text = ShortenCaption(Caption(), fm, l.CaptionRight - l.CaptionLeft);
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextOut(l.CaptionLeft, (buttonHeight_ - fm.height()) / 2 + buttonTop_, text);
}

// ---------------------------------------------------------------------------------------------
// Mouse

TPoint TsuiTitleBar::MenuPoint() const { return ClientToScreen({0, Height()}); }

void TsuiTitleBar::ShowSystemMenu()
{
    // Shows the menu at the bar's bottom-left, the same point the control-box menu uses.
    const TPoint p = MenuPoint();
    systemMenu_->Popup(p.X, p.Y);
}

void TsuiTitleBar::MouseMove(TShiftState shift, int x, int y)
{
    mouse_ = {x, y};
    if (dragging_) {
        // While the bar runs its own drag, the form moves by the change since the last point, and
        // the anchor is then reset.
        const QPoint now = mapToGlobal(QPoint(x, y));
        MoveWindowBy(now - dragStart_);
        dragStart_ = now;
    }
    hot_ = ButtonAt(x, y);
    update();
    TCustomPanel::MouseMove(shift, x, y);
}

void TsuiTitleBar::MouseLeave()
{
    // A far-away point, so no button rectangle tests as hot.
    mouse_ = {-10000, -10000};
    hot_ = -1;
    update();
    TCustomPanel::MouseLeave();
}

void TsuiTitleBar::MoveWindowBy(const QPoint& delta)
{
    TForm* form = ParentFormOfBar();
    // A zero move is skipped, which avoids a pointless SetBounds.
    if (!form || delta.isNull())
        return;
    form->SetBounds(form->Left() + delta.x(), form->Top() + delta.y(), form->Width(), form->Height());
}

void TsuiTitleBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    mouse_ = {x, y};
    if (button == mbLeft) {
        pressed_ = true;
        hot_ = ButtonAt(x, y);
        update();
        TForm* form = ParentFormOfBar();
        // A press outside any button starts a move, unless the form is maximised.
        if (hot_ < 0 && form && form->WindowState() != wsMaximized) {
            // The system moves the window; MDI children and platforms without a system move
            // go through our own loop with the same rule.
            bool systemMove = false;
            if (!form->MdiFrame())
                if (QWindow* w = form->window()->windowHandle())
                    systemMove = w->startSystemMove();
            if (!systemMove) {
                dragging_ = true;
                dragStart_ = mapToGlobal(QPoint(x, y));
            }
            // Clears pressed_ so a release over a button after a move does not fire that button.
            pressed_ = false;
        }
    }
    TCustomPanel::MouseDown(button, shift, x, y);
}

void TsuiTitleBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    mouse_ = {x, y};
    if (button == mbLeft) {
        dragging_ = false;
        const int hot = ButtonAt(x, y);
        // Fires the button under the release point only when the left press did not start a move.
        if (hot >= 0 && pressed_) {
            TsuiTitleBarButton* b = Button(hot);
            // A control box without its own menu opens the built-in system menu instead.
            if (b->ButtonType() != suiControlBox || b->ControlBoxMenu()) {
                b->DoAction();
                // DoAction does nothing for these two types; the bar's events carry the button's
                // index.
                if (b->ButtonType() == suiCustom)
                    Fire(OnCustomBtnsClick, this, hot);
                else if (b->ButtonType() == suiHelp)
                    Fire(OnHelpBtnClick, this, hot);
            } else {
                ShowSystemMenu();
            }
        }
        pressed_ = false;
        update();
    }
    TCustomPanel::MouseUp(button, shift, x, y);
}

void TsuiTitleBar::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Stores the point, because DblClick receives no coordinates.
    mouse_ = e->position().toPoint();
    TCustomPanel::mouseDoubleClickEvent(e);
}

void TsuiTitleBar::DblClick()
{
    const int hot = ButtonAt(mouse_.x(), mouse_.y());
    // A double click on empty bar area toggles the first visible maximise button, and one on the
    // control box closes the form.
    if (hot < 0) {
        for (int i = 0; i < buttons_->Count(); ++i)
            if (Button(i)->Visible() && Button(i)->ButtonType() == suiMax) {
                Button(i)->DoAction();
                break;
            }
    } else if (Button(hot)->ButtonType() == suiControlBox) {
        if (TForm* form = ParentFormOfBar())
            form->Close();
    }
    TCustomPanel::DblClick();
}

bool TsuiTitleBar::BindEvent(const QString& name, const TMethodRef& h)
{
    // Each name is tried against the bar's two events with their handler signature, then handed to
    // the panel.
    return BindEventTo(name, "OnCustomBtnsClick", OnCustomBtnsClick, h, "TObject*,int")
        || BindEventTo(name, "OnHelpBtnClick", OnHelpBtnClick, h, "TObject*,int") || TCustomPanel::BindEvent(name, h);
}

#include "moc_title_bar.cpp"
