/*
 * Provides two panels that paint through an offscreen buffer. TsuiCustomPanel shows a picture
 * placed at the origin, stretched or tiled, or else its colour, optionally over the parent's
 * background, and then a caption at a set point or placed by its alignment. TsuiPanel takes a
 * caption-bar picture, border colour and caption colour from a built-in style or a file theme. It
 * insets its children below the bar and has a bar button that collapses it to the bar's height
 * (Push) or expands it to fullHeight_ (Pop) in 15-pixel steps. The flags internalResize_ and
 * animating_ tell SetBounds which height changes the panel makes itself, so only outside changes
 * become the new full height.
 */
#include "skin/controls/panel.h"

#include "framework/application.h"
#include "framework/bitmap.h"
#include "framework/canvas.h"
#include "framework/definition_reader.h"
#include "framework/exceptions.h"
#include "framework/picture.h"
#include "skin/skin_drawing.h"
#include "skin/theme_lookup.h"
#include "skin/theme_pictures.h"

#include <QFontMetrics>
#include <algorithm>

// ---------------------------------------------------------------------------------------------
// TsuiCustomPanel

TsuiCustomPanel::TsuiCustomPanel(QWidget* parent) : TCustomPanel(parent), picture_(std::make_unique<TPicture>())
{
    InstallSkinFontSubstitutes();
    SetControlStyle(ControlStyle() | csOpaque);
    SetFillsBackground(false);
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    // The destructor clears this hook, so nothing the picture does while it is destroyed after
    // that body can reach PictureChanged.
    picture_->OnChange = [this](TObject*) { PictureChanged(); };
}

TsuiCustomPanel::~TsuiCustomPanel()
{
    picture_->OnChange = nullptr;
}

void TsuiCustomPanel::SetPicture(TPicture* picture)
{
    // The owned picture_ object stays the same, so its OnChange hook stays in place and
    // PictureChanged follows any change Assign makes.
    picture_->Assign(picture);
}

void TsuiCustomPanel::SetTransparent(bool v)
{
    transparent_ = v;
    if (TGraphic* g = picture_->Graphic())
        g->SetTransparent(v);
    update();
}

void TsuiCustomPanel::SetDrawStyle(TsuiDrawStyle v)
{
    drawStyle_ = v;
    FillBackground();
    update();
}

// Without auto size or a non-empty graphic this is the current size; otherwise the picture sets
// the sides the alignment leaves free. Example: a 40x30 picture on an alTop panel in a 300-wide
// form gives 300x30.
QSize TsuiCustomPanel::AutoSizeExtent() const
{
    TGraphic* g = picture_->Graphic();
    if (!AutoSize() || !g || g->Empty())
        return size();
    switch (Align()) {
    case alNone:
    case alCustom: return {g->Width(), g->Height()};
    case alTop:
    case alBottom: return {Width(), g->Height()};
    case alLeft:
    case alRight: return {g->Width(), Height()};
    default: return size();
    }
}

void TsuiCustomPanel::FillBackground()
{
    // On this platform every paint starts from the panel's colour; a repaint does it.
    if (parentWidget())
        update();
}

void TsuiCustomPanel::PictureChanged()
{
    // Transparency is set again on each new graphic, because it is stored in the panel and not in
    // the picture.
    if (TGraphic* g = picture_->Graphic()) {
        if (AutoSize())
            AdjustSize();
        g->SetTransparent(transparent_);
    }
    FillBackground();
    update();
}

void TsuiCustomPanel::TextChanged()
{
    TextChanged(captionRect_);
    TCustomPanel::TextChanged();
    update();
}

void TsuiCustomPanel::Resize()
{
    TCustomPanel::Resize();
    update();
}

void TsuiCustomPanel::PaintPanel(TCanvas* c)
{
    const TRect client = ClientRect();
    // The parent's background goes first so a picture can be drawn over it, and the colour fill is
    // skipped when transparent so the background shows through.
    if (transparent_)
        PaintParentUnderControl(c, this);
    TGraphic* g = picture_->Graphic();
    if (g && !g->Empty()) {
        if (drawStyle_ == suiStretch)
            c->StretchDraw(client, g);
        else if (drawStyle_ == suiTile)
            TilePicture(c, g, client);
        else
            c->Draw(0, 0, g);
    } else if (!transparent_) {
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(Color());
        c->FillRect(client);
    }
    const QString text = Caption();
    // A caption of only whitespace draws nothing and leaves captionRect_ as it was.
    if (text.trimmed().isEmpty())
        return;
    c->Font()->Assign(Font());
    c->Brush()->SetStyle(bsClear);
    const TSize e = MnemonicTextExtent(Font(), text);
    int x = captionX_, y = captionY_;
    // Both coordinates negative means automatic placement: centred vertically and placed
    // horizontally by Alignment. Example: a 200x40 client with text 30x14 and right alignment
    // gives x 170 and y 13.
    if (x < 0 && y < 0) {
        y = (client.Height() - e.cy) / 2;
        switch (Alignment()) {
        case taLeftJustify: x = 0; break;
        case taRightJustify: x = client.Width() - e.cx; break;
        default: x = (client.Width() - e.cx) / 2; break;
        }
    }
    // Remembers where the caption was drawn; TextChanged hands this rectangle over before the
    // caption changes.
    captionRect_ = Bounds(x, y, e.cx, e.cy);
    DrawMnemonicTextAt(c, x, y, text);
}

void TsuiCustomPanel::Paint()
{
    // The whole panel is drawn into the buffer and copied in one step, so the screen never shows
    // it half drawn.
    TsuiOffscreen buffer(Width(), Height());
    PaintPanel(buffer.Canvas());
    buffer.CopyTo(Canvas());
}

bool TsuiCustomPanel::ReadDefinitionProperty(const QString& name, const TDefValue& value, TDefinitionReader& reader)
{
    if (name.compare(QLatin1String("Picture"), Qt::CaseInsensitive) == 0) {
        // A picture that fails to load is reported through the reader, but the property still
        // counts as handled, so the base class never sees it.
        const QString path = reader.AssetPath(reader.StringValue(value));
        try {
            picture_->LoadFromFile(path);
        } catch (const Exception& e) {
            reader.Error(QStringLiteral("Cannot load picture %1: %2").arg(path, e.Message()));
        }
        return true;
    }
    return TCustomPanel::ReadDefinitionProperty(name, value, reader);
}

// ---------------------------------------------------------------------------------------------
// TsuiPanel

TsuiPanel::TsuiPanel(QWidget* parent) : TCustomPanel(parent), barPicture_(std::make_unique<TBitmap>())
{
    InstallSkinFontSubstitutes();
    SetControlStyle(ControlStyle() | csOpaque);
    SetFillsBackground(false);
    SetBevelOuter(bvNone);
    style_ = StartUIStyle(parent);
    SetBounds(Left(), Top(), 100, 100);
    SetUIStyle(style_);
}

TsuiPanel::~TsuiPanel() = default;

// Moves the free-notification registration to the new theme so Notification learns when it is
// destroyed. The style is then applied with settingFileTheme_ set, which makes SetUIStyle do the
// work only when the style is FromThemeFile.
void TsuiPanel::SetFileTheme(TsuiFileTheme* fileTheme)
{
    if (fileTheme != fileTheme_) {
        if (fileTheme_)
            RemoveFreeNotification(fileTheme_);
        fileTheme_ = fileTheme;
        if (fileTheme_)
            FreeNotification(fileTheme_);
    }
    settingFileTheme_ = true;
    SetUIStyle(style_);
    settingFileTheme_ = false;
}

void TsuiPanel::Notification(QObject* AComponent, TOperation Operation)
{
    TCustomPanel::Notification(AComponent, Operation);
    // When the file theme is destroyed, the panel and its children fall back to DeepBlue.
    if (Operation == opRemove && AComponent == fileTheme_) {
        fileTheme_ = nullptr;
        ContainerApplyUIStyle(this, DeepBlue, nullptr);
        SetUIStyle(DeepBlue);
    }
}

void TsuiPanel::SetUIStyle(TsuiUIStyle style)
{
    // The style is stored even when the rest is skipped, so a later SetUIStyle or SetFileTheme
    // applies the one last asked for.
    style_ = style;
    if (settingFileTheme_ && style != FromThemeFile)
        return;
    SetColor(clWhite);
    // The bar picture is cleared before the lookup, so a style without a bar image leaves
    // BarHeight at 0.
    barPicture_->Assign(nullptr);
    ThemeImageSafe(fileTheme_, style, ThemeItem::SideChannelBarImage, barPicture_.get());
    borderColor_ = ThemeColor(fileTheme_, style, ThemeItem::ControlBorderColor);
    if (UsesFileTheme(fileTheme_, style)) {
        const TColor c = ThemeColor(fileTheme_, style, ThemeItem::ControlFontColor);
        // With a file theme the caption is black for these four font colour values and white for
        // all others.
        captionFontColor_ = (c == 0x20000 || c == 0x30000 || c == 0x40000 || c == 0x50000) ? clBlack : clWhite;
    } else {
        captionFontColor_ = style == MacOS ? clBlack : ThemeColor(fileTheme_, style, ThemeItem::MenuSelectedFontColor);
    }
    // One pixel lower and back: the children are placed again under the new caption bar.
    const int h = Height();
    internalResize_ = true;
    TCustomPanel::SetBounds(Left(), Top(), Width(), h - 1);
    TCustomPanel::SetBounds(Left(), Top(), Width(), h);
    internalResize_ = false;
    Realign();
    update();
}

void TsuiPanel::SetBorderColor(TColor c)
{
    borderColor_ = c;
    update();
}

void TsuiPanel::SetShowButton(bool v)
{
    showButton_ = v;
    update();
}

void TsuiPanel::SetCaptionFontColor(TColor c)
{
    captionFontColor_ = c;
    update();
}

void TsuiPanel::SetFullHeight(int h)
{
    fullHeight_ = h;
    if (expanded_)
        SetRealHeight(h);
}

void TsuiPanel::SetRealHeight(int h)
{
    internalResize_ = true;
    TCustomPanel::SetBounds(Left(), Top(), Width(), h);
    internalResize_ = false;
}

void TsuiPanel::SetBounds(int left, int top, int width, int height)
{
    // Only outside changes of height count here: SetRealHeight and the animation pass through
    // untouched. Example: a collapsed panel 20 high given a height of 120 stores 120 as its full
    // height and stays 20 high until Pop.
    if (!internalResize_ && !animating_ && height != Height()) {
        // A new height from outside is the full height; a collapsed panel keeps its own.
        fullHeight_ = height;
        if (!expanded_)
            height = Height();
    }
    TCustomPanel::SetBounds(left, top, width, height);
}

int TsuiPanel::BarHeight() const { return barPicture_->Empty() ? 0 : barPicture_->Height(); }

// Children get a 3-pixel margin on each side, and the top margin sits below the caption bar.
// Example: a 150x200 panel with a 20-pixel bar gives a client area at (3,23) sized 144x174.
void TsuiPanel::AdjustClientRect(TRect& rect) const
{
    rect.Left += 3;
    rect.Right -= 3;
    rect.Bottom -= 3;
    rect.Top += BarHeight() + 3;
}

bool TsuiPanel::ButtonShown() const
{
    // No button is shown for the alignments that Push refuses.
    return showButton_ && Align() != alClient && Align() != alLeft && Align() != alRight;
}

TRect TsuiPanel::ButtonRect() const
{
    if (!ButtonShown())
        return {};
    const TBitmap& strip = SkinPicture(QStringLiteral("PANEL_BUTTON"));
    // The strip holds four frames side by side, so one frame is a quarter of its width.
    const int fw = strip.Empty() ? 0 : const_cast<TBitmap&>(strip).Width() / 4;
    const int fh = strip.Empty() ? 0 : const_cast<TBitmap&>(strip).Height();
    const int barRight = Width() - 1;
    // The button sits 4 pixels left of the last column and is centred in the bar. Example: a width
    // of 150 with 13-pixel frames gives a left edge of 149 - 13 - 4 = 132.
    return Bounds(barRight - fw - 4, (BarHeight() - fh) / 2, fw, fh);
}

void TsuiPanel::Paint()
{
    // The buffer is at least one pixel high, even for a panel of height 0.
    TsuiOffscreen buffer(Width(), std::max(Height(), 1));
    TCanvas* c = buffer.Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->Pen()->SetColor(borderColor_);
    c->Pen()->SetStyle(psSolid);
    // Fills the panel with its colour and outlines it in the border colour, with the bar stretched
    // over it from the second column to the second-last.
    c->Rectangle(ClientRect());
    const int barH = BarHeight();
    if (barH > 0)
        c->StretchDraw(Rect(1, 0, Width() - 1, barH), barPicture_.get());
    c->Font()->Assign(Font());
    c->Font()->SetColor(captionFontColor_);
    c->Brush()->SetStyle(bsClear);
    const QFontMetrics fm(Font()->ToQFont());
    DrawMnemonicTextAt(c, 10, (barH - fm.height()) / 2, Caption());
    if (ButtonShown()) {
        TBitmap strip;
        strip.Assign(const_cast<TBitmap*>(&SkinPicture(QStringLiteral("PANEL_BUTTON"))));
        if (!strip.Empty()) {
            const TRect hit = ButtonRect();
            // Picks frame 1 or 3 by expanded state, and the frame after it while the pointer is
            // over the button.
            const int frame = (expanded_ ? 1 : 3) + (buttonHot_ ? 1 : 0);
            TBitmap picture;
            CutStripFrame(&strip, &picture, 4, frame);
            c->Draw(Width() - picture.Width() - 4, hit.Top / 2 + 2, &picture);
        }
    }
    buffer.CopyTo(Canvas());
}

void TsuiPanel::MouseMove(TShiftState shift, int x, int y)
{
    TCustomPanel::MouseMove(shift, x, y);
    // Points below the bar cannot be over the button, so they leave the hover state as it is.
    if (y > BarHeight())
        return;
    const bool hot = ButtonShown() && PtInRect(ButtonRect(), {x, y});
    if (hot != buttonHot_) {
        buttonHot_ = hot;
        // Only the rightmost 30 pixels of the bar are repainted when the hover state changes.
        update(QRect(Width() - 30, 0, 30, std::max(BarHeight(), 1)));
    }
}

void TsuiPanel::MouseLeave()
{
    TCustomPanel::MouseLeave();
    if (buttonHot_) {
        buttonHot_ = false;
        update();
    }
}

void TsuiPanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomPanel::MouseUp(button, shift, x, y);
    // The hover state is recomputed from the release point, and only a left-button release over
    // the button toggles the panel.
    buttonHot_ = ButtonShown() && PtInRect(ButtonRect(), {x, y});
    // A click while the panel moves is not a second push or pop.
    if (button != mbLeft || !buttonHot_ || animating_)
        return;
    if (expanded_)
        Push();
    else
        Pop();
    update();
}

void TsuiPanel::Push()
{
    // Throws before touching the height, so a refused push leaves the panel as it was.
    if (Align() == alClient || Align() == alLeft || Align() == alRight)
        throw Exception(QString::fromLatin1(CannotPushPanelText));
    if (animating_)
        return;
    // The collapsed height is the bar picture's height, or 20 when there is no bar picture.
    const int target = barPicture_->Empty() ? 20 : barPicture_->Height();
    animating_ = true;
    // Shrinks 15 pixels a step and stops once the next step would reach the target, then jumps to
    // it. Example: from 200 to 20 the steps are 185, 170 ... 35, then 20. Events are processed
    // between steps, so input can arrive mid-animation, and animating_ turns a nested Push, Pop or
    // button release into a no-op.
    while (target < Height() - 15) {
        SetRealHeight(Height() - 15);
        repaint();
        Application->ProcessMessages();
    }
    SetRealHeight(target);
    animating_ = false;
    expanded_ = false;
    update();
    Fire(OnPush, this);
}

void TsuiPanel::Pop()
{
    if (animating_)
        return;
    animating_ = true;
    // Grows 15 pixels a step up to fullHeight_ and then jumps to it. Example: from 20 to 200 the
    // steps are 35, 50 ... 185, then 200. Unlike Push there is no alignment check here.
    while (Height() + 15 < fullHeight_) {
        SetRealHeight(Height() + 15);
        repaint();
        Application->ProcessMessages();
    }
    SetRealHeight(fullHeight_);
    animating_ = false;
    expanded_ = true;
    update();
    Fire(OnPop, this);
}

bool TsuiPanel::BindEvent(const QString& name, const TMethodRef& h)
{
    // Binds OnPush and OnPop by name and leaves every other name to the base panel.
    return BindEventTo(name, "OnPush", OnPush, h, "TObject*") || BindEventTo(name, "OnPop", OnPop, h, "TObject*")
        || TCustomPanel::BindEvent(name, h);
}

#include "moc_panel.cpp"
