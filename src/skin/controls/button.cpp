/*
 * Skinned push buttons built on one base class that keeps the pressed and mouse-over state, paints
 * into an offscreen buffer, and turns mouse, key and mnemonic input into Click. Paint picks a
 * state picture through the virtual Get*Picture methods, then calls DrawPicture, DrawFocusFrame
 * and DrawCaption in that order. TsuiButton relies on that order: its DrawPicture stores the
 * caption origin and its DrawFocusFrame may ask for a bold caption, and the DrawCaption that
 * follows reads both. TsuiImageButton shows four pictures of its own by state, TsuiArrowButton
 * draws a triangle, and TsuiToolBarSpeedButton is a panel that frames its glyph on hover.
 */
#include "skin/controls/button.h"

#include "framework/application.h"
#include "framework/bitmap.h"
#include "framework/canvas.h"
#include "framework/definition_reader.h"
#include "framework/exceptions.h"
#include "framework/forms.h"
#include "framework/imagelist.h"
#include "framework/picture.h"
#include "framework/qimage_bridge.h"
#include "skin/skin_drawing.h"
#include "skin/theme_lookup.h"
#include "skin/theme_pictures.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QKeySequence>
#include <QMouseEvent>
#include <QShortcutEvent>
#include <QTimer>
#include <algorithm>

namespace {

// The top-left pixel names the mask colour. Every masked or transparent draw in this file uses it,
// so that colour disappears wherever it appears in the picture.
TColor TopLeftColor(TBitmap* bitmap) { return ArgbToColor(bitmap->PixelArgb(0, 0)); }

// Pictures in window definitions name files beside the program or resources.
void LoadPictureFile(const QString& path, TBitmap* bitmap, TDefinitionReader& reader)
{
    // A file that cannot be read is reported through the reader's Error, with the path in the
    // message.
    const QImage img(path);
    if (img.isNull())
        reader.Error(QStringLiteral("Cannot load picture %1").arg(path));
    QImageToBitmap(img, *bitmap);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TsuiCustomButton

TsuiCustomButton::TsuiCustomButton(QWidget* parent) : TCustomControl(parent)
{
    InstallSkinFontSubstitutes();
    // The starting style comes from the parent through StartUIStyle. The transparency that depends
    // on it is applied by the subclasses that call UIStyleChanged in their constructors.
    style_ = StartUIStyle(parent);
    // A double click arrives as two clicks; nothing is placed on a button.
    SetControlStyle((ControlStyle() & ~TControlStyle(csAcceptsControls) & ~TControlStyle(csDoubleClicks)) | csOpaque);
    SetFillsBackground(false);
    SetTabStop(true);
    SetText(QString());
}

TsuiCustomButton::~TsuiCustomButton() = default;

void TsuiCustomButton::SetDefault(bool v)
{
    default_ = v;
    update();
}

// When the focus is on any TsuiButton, only that focused button acts as default, and the Default
// flag of the others is ignored. With the focus elsewhere, such as on an edit, default_ decides.
bool TsuiCustomButton::ActsAsDefault() const
{
    QWidget* focused = QApplication::focusWidget();
    if (qobject_cast<TsuiButton*>(focused))
        return focused == this;
    return default_;
}

void TsuiCustomButton::SetTransparent(bool v)
{
    transparent_ = v;
    ApplyTransparent();
}

// pictureTransparent_ is the copy that Paint and DrawPicture read to choose masked drawing of the
// picture. transparent_ itself decides whether the parent is painted underneath.
void TsuiCustomButton::ApplyTransparent()
{
    pictureTransparent_ = transparent_;
    update();
}

void TsuiCustomButton::SetUIStyle(TsuiUIStyle style)
{
    // UIStyleChanged runs before the repaint, so subclasses can reread theme values such as
    // transparency for the new style.
    style_ = style;
    UIStyleChanged();
    update();
}

void TsuiCustomButton::SetFileTheme(TsuiFileTheme* fileTheme)
{
    // The old theme's free notification is dropped and the new one's registered, so Notification
    // hears when the current theme is destroyed.
    if (fileTheme_ != fileTheme) {
        if (fileTheme_)
            RemoveFreeNotification(fileTheme_);
        fileTheme_ = fileTheme;
        if (fileTheme_)
            FreeNotification(fileTheme_);
    }
    // The style is reapplied even when the theme is unchanged, so theme-dependent values are read
    // again.
    SetUIStyle(style_);
}

void TsuiCustomButton::Notification(QObject* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    // A freed file theme leaves the button on DeepBlue with no theme, so fileTheme_ never points
    // at a destroyed theme.
    if (Operation == opRemove && AComponent == fileTheme_) {
        fileTheme_ = nullptr;
        SetUIStyle(DeepBlue);
    }
}

void TsuiCustomButton::SetFocusedRectMargin(int v)
{
    focusedRectMargin_ = v;
    update();
}

void TsuiCustomButton::SetAutoSize(bool v)
{
    // The base setting is stored first, since AutoSizeToImage reads AutoSize() to decide whether
    // to resize.
    TCustomControl::SetAutoSize(v);
    AutoSizeToImage();
    update();
}

void TsuiCustomButton::AutoSizeToImage()
{
    if (AutoSize())
        AdjustSize();
}

// The button picture holds three frames side by side, so one frame is a third of its width. For
// example, a 252 x 23 picture gives 84 x 23, and the 74 x 21 fallback gives 24 x 21. With AutoSize
// off, the current size stands.
QSize TsuiCustomButton::AutoSizeExtent() const
{
    if (!AutoSize())
        return size();
    // The built-in picture of UIStyle itself: FromThemeFile has none and counts as 74 x 21.
    TBitmap image;
    LoadBuiltinThemeImage(style_, ThemeItem::ButtonImage, &image);
    const int h = image.Height() > 0 ? image.Height() : 21;
    const int w = image.Width() > 0 ? image.Width() : 74;
    return {w / 3, h};
}

void TsuiCustomButton::ButtonPicture(TBitmap* picture, int frame)
{
    // ThemeImage is asked for the given frame out of the 3 frames of the button image, with both
    // the file theme and style_ passed on.
    ThemeImage(fileTheme_, style_, ThemeItem::ButtonImage, picture, 3, frame);
}

void TsuiCustomButton::GetNormalPicture(TBitmap* picture) { ButtonPicture(picture, 1); }
void TsuiCustomButton::GetMouseOverPicture(TBitmap* picture) { ButtonPicture(picture, 2); }
void TsuiCustomButton::GetPressedPicture(TBitmap* picture) { ButtonPicture(picture, 3); }
// Disabled has no frame of its own and reuses the normal frame 1. The grey caption drawn by
// DrawCaption marks the disabled state.
void TsuiCustomButton::GetDisabledPicture(TBitmap* picture) { ButtonPicture(picture, 1); }

void TsuiCustomButton::Paint()
{
    TBitmap picture;
    // The state picture is chosen by priority: disabled over pressed over mouse over over normal.
    // A picture that throws is replaced by an empty 74 x 21 bitmap, so painting carries on.
    try {
        if (!Enabled())
            GetDisabledPicture(&picture);
        else if (pressed_)
            GetPressedPicture(&picture);
        else if (mouseOver_)
            GetMouseOverPicture(&picture);
        else
            GetNormalPicture(&picture);
    } catch (const Exception&) {
        picture.Assign(nullptr);
        picture.SetSize(74, 21);
    }
    picture.SetTransparent(pictureTransparent_);

    // Everything is composed in an offscreen buffer and copied to the control's canvas once, at
    // the end.
    TsuiOffscreen buffer(Width(), Height());
    TCanvas* c = buffer.Canvas();
    if (transparent_) {
        PaintParentUnderControl(c, this);
    } else {
        c->Brush()->SetColor(Color());
        c->FillRect(ClientRect());
    }
    // The order picture, focus frame, caption is relied on. TsuiButton::DrawPicture sets captionX_
    // and captionY_, and TsuiButton::DrawFocusFrame may call SetBoldCaptionOnce; DrawCaption reads
    // both.
    DrawPicture(c, &picture);
    if (Focused() && TabStop())
        DrawFocusFrame(c);
    c->Font()->Assign(Font());
    Canvas()->Font()->Assign(Font());
    // A caption made only of blanks draws nothing.
    if (!Caption().trimmed().isEmpty())
        DrawCaption(c);
    buffer.CopyTo(Canvas());
}

void TsuiCustomButton::DrawPicture(TCanvas* canvas, TBitmap* picture)
{
    if (picture->Empty())
        return;
    // The picture is drawn as a single image-list entry of its own size. When transparent, pixels
    // of the top-left colour are masked out; Enabled() is passed on to the list's Draw.
    TImageList list(picture->Width(), picture->Height());
    if (pictureTransparent_)
        list.AddMasked(picture, TopLeftColor(picture));
    else
        list.Add(picture, nullptr);
    list.Draw(canvas, 0, 0, 0, Enabled());
}

void TsuiCustomButton::DrawCenteredCaption(TCanvas* canvas, const TRect& rect, TColor color)
{
    const QString text = Caption();
    const QFontMetrics fm(canvas->Font()->ToQFont());
    // The block is measured with word wrapping inside the rectangle and centred in it; lines
    // break only where the text breaks them.
    const QRect block = fm.boundingRect(QRect(0, 0, rect.Width(), rect.Height()),
                                        Qt::TextWordWrap | Qt::TextExpandTabs | Qt::TextShowMnemonic, text);
    // Example: an 80-wide rectangle and a 20-wide block give left = rect.Left + 30. Odd
    // differences round down.
    const int left = rect.Left + (rect.Width() - block.width()) / 2;
    const int top = rect.Top + (rect.Height() - block.height()) / 2;
    canvas->Font()->SetColor(color);
    // The block is drawn with AlignTop and no clipping at the measured position, so the centring
    // comes from left and top alone.
    DrawMnemonicText(canvas, Bounds(left, top, block.width(), block.height()),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextExpandTabs | Qt::TextDontClip, text);
}

void TsuiCustomButton::DrawCaption(TCanvas* canvas)
{
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->Assign(Font());
    // The bold flag applies to this draw only and is cleared at the end, so the next paint without
    // the flag draws normal weight.
    if (boldCaptionOnce_)
        canvas->Font()->SetStyle(canvas->Font()->Style() | fsBold);
    const TRect r = ClientRect();
    auto moved = [&] { return Rect(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1); };
    // Disabled text is drawn twice: a white copy one pixel down and right, then grey over it.
    // Pressed text is shifted by the same one pixel.
    if (!Enabled()) {
        DrawCenteredCaption(canvas, moved(), clWhite);
        DrawCenteredCaption(canvas, r, clGray);
    } else if (pressed_) {
        DrawCenteredCaption(canvas, moved(), Font()->Color());
    } else {
        DrawCenteredCaption(canvas, r, Font()->Color());
    }
    boldCaptionOnce_ = false;
}

void TsuiCustomButton::DrawFocusFrame(TCanvas* canvas)
{
    const int m = focusedRectMargin_;
    // The rectangle is inset by m on each side. With m = 2 on an 80 x 27 button, it runs from (2,
    // 2) to (78, 25).
    canvas->DrawFocusRect(Rect(m, m, ClientWidth() - m, ClientHeight() - m));
}

void TsuiCustomButton::TextChanged()
{
    // The mnemonic shortcut is regrabbed on each caption change handled here, so the accelerator
    // follows the current caption.
    CaptionChanged();
    UpdateMnemonic();
    TCustomControl::TextChanged();
}

void TsuiCustomButton::UpdateMnemonic()
{
    // The previous shortcut is released first, so at most one shortcut id is held. A caption
    // without a mnemonic leaves mnemonicId_ at 0.
    if (mnemonicId_)
        releaseShortcut(mnemonicId_);
    mnemonicId_ = 0;
    const QKeySequence seq = QKeySequence::mnemonic(Caption());
    if (!seq.isEmpty())
        mnemonicId_ = grabShortcut(seq);
}

void TsuiCustomButton::FontChanged()
{
    TCustomControl::FontChanged();
    update();
}

void TsuiCustomButton::EnabledChanged()
{
    TCustomControl::EnabledChanged();
    update();
}

bool TsuiCustomButton::event(QEvent* e)
{
    if (e->type() == QEvent::Shortcut) {
        auto* s = static_cast<QShortcutEvent*>(e);
        // Only the shortcut grabbed for this caption is handled here. When several widgets share
        // it (ambiguous), the key only moves the focus; otherwise Click runs through RunGuarded. A
        // disabled button still consumes the event, so its accelerator does nothing.
        if (s->shortcutId() == mnemonicId_) {
            if (Enabled()) {
                if (s->isAmbiguous())
                    SetFocus();
                else
                    RunGuarded([this] { Click(); }, this);
            }
            return true;
        }
    }
    return TCustomControl::event(e);
}

void TsuiCustomButton::StopRepeat()
{
    // Deleting the timer stops it, and the null lets the next MouseDown create a fresh one.
    delete repeatTimer_;
    repeatTimer_ = nullptr;
}

void TsuiCustomButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft) {
        pressed_ = true;
        // One timer is created per press. A negative interval is clamped to 0 (for example, -5
        // becomes 0), giving a timer that fires OnMouseContinuouslyDown as often as the event loop
        // allows.
        if (!repeatTimer_) {
            repeatTimer_ = new QTimer(this);
            repeatTimer_->setInterval(std::max(repeatInterval_, 0));
            connect(repeatTimer_, &QTimer::timeout, this, [this] { Fire(OnMouseContinuouslyDown, this); });
            repeatTimer_->start();
        }
        // Clicking takes the focus for a tab-stop button that can have it.
        if (TabStop() && CanFocus() && !Focused())
            SetFocus();
        update();
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TsuiCustomButton::MouseMove(TShiftState shift, int x, int y)
{
    TCustomControl::MouseMove(shift, x, y);
    // Coordinates equal to Width() or Height() still count as inside; only positions beyond them
    // clear the hover and pressed looks.
    if (x < 0 || x > Width() || y < 0 || y > Height()) {
        // The repeat timer keeps running until the button is let go or the mouse leaves.
        mouseOver_ = false;
        pressed_ = false;
        update();
    }
}

void TsuiCustomButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    // Repeating lasts only while the left button is held, also when it is let go outside.
    if (button == mbLeft)
        StopRepeat();
    TCustomControl::MouseUp(button, shift, x, y);
}

void TsuiCustomButton::mouseDoubleClickEvent(QMouseEvent* e)
{
    // csDoubleClicks is removed in the constructor, so the second click of a double click is
    // handled as an ordinary press, and a double click clicks twice.
    if (ControlStyle() & csDoubleClicks)
        TCustomControl::mouseDoubleClickEvent(e);
    else
        mousePressEvent(e);
}

void TsuiCustomButton::MouseEnter()
{
    mouseOver_ = true;
    update();
    TCustomControl::MouseEnter();
}

void TsuiCustomButton::MouseLeave()
{
    // Leaving clears both states and stops repeating. OnMouseExit is fired after the base handler.
    mouseOver_ = false;
    pressed_ = false;
    StopRepeat();
    update();
    TCustomControl::MouseLeave();
    Fire(OnMouseExit, this);
}

void TsuiCustomButton::Click()
{
    // A click ends any pressed state and repeat. The modal result is handed to the parent form on
    // every click, 0 included.
    if (pressed_) {
        StopRepeat();
        pressed_ = false;
        update();
    }
    if (Parent())
        if (TForm* form = ParentForm())
            form->SetModalResult(modalResult_);
    TCustomControl::Click();
}

void TsuiCustomButton::KeyDown(WORD& key, TShiftState shift)
{
    TCustomControl::KeyDown(key, shift);
    // Space or Return on the focused, enabled button only shows the pressed look; the click comes
    // from KeyUp.
    if ((key == VK_SPACE || key == VK_RETURN) && Focused() && Enabled()) {
        pressed_ = true;
        update();
    }
}

void TsuiCustomButton::KeyUp(WORD& key, TShiftState shift)
{
    TCustomControl::KeyUp(key, shift);
    // The click needs pressed_ from a matching KeyDown, so a key released without its press here,
    // or after the mouse cleared the state, clicks nothing.
    if ((key == VK_SPACE || key == VK_RETURN) && Focused() && pressed_ && Enabled()) {
        pressed_ = false;
        update();
        Click();
    }
}

void TsuiCustomButton::focusInEvent(QFocusEvent* e)
{
    TCustomControl::focusInEvent(e);
    // The focus frame or bold caption depends on the focus, so every focus change repaints.
    update();
}

void TsuiCustomButton::focusOutEvent(QFocusEvent* e)
{
    TCustomControl::focusOutEvent(e);
    update();
}

bool TsuiCustomButton::BindEvent(const QString& name, const TMethodRef& h)
{
    // Event names are matched in turn to the two events of this class, each taking a TObject*
    // handler; any other name goes to the base class.
    return BindEventTo(name, "OnMouseExit", OnMouseExit, h, "TObject*")
        || BindEventTo(name, "OnMouseContinuouslyDown", OnMouseContinuouslyDown, h, "TObject*")
        || TCustomControl::BindEvent(name, h);
}

// ---------------------------------------------------------------------------------------------
// TsuiButton

TsuiButton::TsuiButton(QWidget* parent) : TsuiCustomButton(parent), glyph_(std::make_unique<TBitmap>())
{
    // The default size is 80 x 27. UIStyleChanged is called here because the base constructor only
    // stores the style without calling it.
    SetBounds(Left(), Top(), 80, 27);
    UIStyleChanged();
}

TsuiButton::~TsuiButton() = default;

void TsuiButton::SetGlyph(TBitmap* glyph)
{
    // A null glyph empties glyph_, which switches DrawPicture and DrawCaption back to the plain
    // centred caption.
    if (glyph)
        glyph_->Assign(glyph);
    else
        glyph_->Assign(nullptr);
    update();
}

void TsuiButton::SetLayout(TButtonLayout v)
{
    layout_ = v;
    update();
}

void TsuiButton::SetSpacing(int v)
{
    spacing_ = v;
    update();
}

void TsuiButton::UIStyleChanged()
{
    // Whether the button is transparent comes from the theme for the current style and file theme.
    SetTransparent(ThemeBool(FileTheme(), UIStyle(), ThemeItem::ButtonTransparentBool));
}

void TsuiButton::DrawPicture(TCanvas* canvas, TBitmap* picture)
{
    canvas->Font()->Assign(Font());
    // The skin picture is stretched over the client area first. The glyph and caption positions
    // below are computed only when a glyph is set, matching DrawCaption's own check.
    StretchSkinImage(picture, canvas, ClientRect(), PictureTransparent());
    if (glyph_->Empty())
        return;
    int b = glyph_->Width();
    const int h = glyph_->Height();
    // A glyph twice as wide as high holds two square cells, enabled and disabled, and only one
    // cell of width h is placed. For example, a 32 x 16 glyph gives b = 16.
    const bool twoCells = glyph_->Width() == 2 * h;
    if (twoCells)
        b = h;
    const TSize text = MnemonicTextExtent(canvas->Font(), Caption());
    const int tw = text.cx, th = text.cy, W = Width(), H = Height(), S = spacing_;
    int gx = 0, gy = 0;
    // Glyph, spacing and caption are centred together along the layout's axis. Example, glyph left
    // with b = 16, no caption (tw = 0) and spacing 4 on an 80 x 27 button: gx = (80 - 16 - 0 - 4)
    // / 2 = 30, gy = (27 - 16) / 2 = 5, and the caption goes at x = 30 + 16 + 4 = 50.
    switch (layout_) {
    case blGlyphLeft:
        gx = (W - b - tw - S) / 2;
        gy = (H - h) / 2;
        // captionX_ and captionY_ are kept for DrawCaption, which Paint calls after this method.
        captionX_ = gx + b + S;
        captionY_ = (H - th) / 2;
        break;
    case blGlyphRight:
        gx = (W + tw + S - b) / 2;
        gy = (H - h) / 2;
        captionX_ = gx - tw - S;
        captionY_ = (H - th) / 2;
        break;
    case blGlyphTop:
        gx = (W - b) / 2;
        gy = (H - th - h - S) / 2;
        captionX_ = (W - tw) / 2;
        captionY_ = gy + h + S;
        break;
    case blGlyphBottom:
        gx = (W - b) / 2;
        gy = (H + th + S - h) / 2;
        captionX_ = (W - tw) / 2;
        captionY_ = gy - th - S;
        break;
    }
    // A pressed button shifts the glyph one pixel down and right, as it does the caption.
    if (Pressed())
        ++gx, ++gy;
    TImageList list(b, h);
    list.AddMasked(glyph_.get(), TopLeftColor(glyph_.get()));
    // With two cells, the cell is picked by state and drawn with its own colours. A single cell
    // gets Enabled() passed on to the list's Draw instead.
    if (twoCells)
        list.Draw(canvas, gx, gy, Enabled() ? 0 : 1, true);
    else
        list.Draw(canvas, gx, gy, 0, Enabled());
}

void TsuiButton::DrawCaption(TCanvas* canvas)
{
    if (glyph_->Empty()) {
        TsuiCustomButton::DrawCaption(canvas);
        return;
    }
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->Assign(Font());
    // The origin stored by DrawPicture is used. The rectangle is the text extent plus one pixel,
    // cut at the button's edges.
    int cx = captionX_, cy = captionY_;
    const TRect clip = Rect(0, 0, Width(), Height());
    auto draw = [&](int x, int y, TColor color) {
        canvas->Font()->SetColor(color);
        const TSize e = MnemonicTextExtent(canvas->Font(), Caption());
        TRect r = Bounds(x, y, e.cx + 1, e.cy);
        r.Right = std::min(r.Right, clip.Right);
        r.Bottom = std::min(r.Bottom, clip.Bottom);
        DrawMnemonicText(canvas, r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Caption());
    };
    // Disabled means a white copy one pixel down and right with grey over it, and no pressed
    // shift.
    if (!Enabled()) {
        draw(cx + 1, cy + 1, clWhite);
        draw(cx, cy, clGray);
        return;
    }
    if (Pressed())
        ++cx, ++cy;
    draw(cx, cy, Font()->Color());
}

void TsuiButton::DrawFocusFrame(TCanvas* canvas)
{
    // In MacOS and BlueGlass, focus shows as a bold caption. This works because Paint calls
    // DrawFocusFrame before DrawCaption, which reads and clears the flag.
    if (UIStyle() == MacOS || UIStyle() == BlueGlass)
        SetBoldCaptionOnce();
    else
        TsuiCustomButton::DrawFocusFrame(canvas);
}

bool TsuiButton::ReadDefinitionProperty(const QString& name, const TDefValue& value, TDefinitionReader& reader)
{
    // The Glyph property names a file, which AssetPath resolves and which is loaded into glyph_.
    // Other names go to the base class.
    if (name.compare(QLatin1String("Glyph"), Qt::CaseInsensitive) == 0) {
        LoadPictureFile(reader.AssetPath(reader.StringValue(value)), glyph_.get(), reader);
        update();
        return true;
    }
    return TsuiCustomButton::ReadDefinitionProperty(name, value, reader);
}

// ---------------------------------------------------------------------------------------------
// TsuiImageButton

TsuiImageButton::TsuiImageButton(QWidget* parent) : TsuiCustomButton(parent)
{
    // All four pictures exist from the start, so pics_[index] is dereferenced without a null
    // check.
    for (auto& p : pics_)
        p = std::make_unique<TPicture>();
}

TsuiImageButton::~TsuiImageButton() = default;

void TsuiImageButton::SetPic(int index, TPicture* p)
{
    // The index selects normal, mouse over, pressed or disabled, in the order CopyPic's callers
    // use.
    pics_[index]->Assign(p);
    AutoSizeToImage();
    update();
}

void TsuiImageButton::SetStretch(bool v)
{
    stretch_ = v;
    update();
}

void TsuiImageButton::SetDrawFocused(bool v)
{
    drawFocused_ = v;
    update();
}

// Only the normal picture sets the size, and only with AutoSize on, a parent and a non-empty
// picture. For example, a 10 x 8 normal picture gives 10 x 8.
QSize TsuiImageButton::AutoSizeExtent() const
{
    TGraphic* g = pics_[0]->Graphic();
    if (AutoSize() && Parent() && g && !g->Empty())
        return {g->Width(), g->Height()};
    return size();
}

void TsuiImageButton::CopyPic(int index, TBitmap* picture)
{
    TGraphic* g = pics_[index]->Graphic();
    // A state without its own picture falls back to the normal one. With neither, picture is left
    // as it came, and DrawPicture draws nothing if it is empty.
    if (!g || g->Empty())
        g = pics_[0]->Graphic();
    if (!g || g->Empty())
        return;
    if (auto* b = dynamic_cast<TBitmap*>(g)) {
        picture->Assign(b);
        return;
    }
    // Other graphics are drawn onto a bitmap of their size.
    picture->SetSize(g->Width(), g->Height());
    picture->Canvas()->Draw(0, 0, g);
}

void TsuiImageButton::GetNormalPicture(TBitmap* picture) { CopyPic(0, picture); }
void TsuiImageButton::GetMouseOverPicture(TBitmap* picture) { CopyPic(1, picture); }
void TsuiImageButton::GetPressedPicture(TBitmap* picture) { CopyPic(2, picture); }
void TsuiImageButton::GetDisabledPicture(TBitmap* picture) { CopyPic(3, picture); }

void TsuiImageButton::DrawPicture(TCanvas* canvas, TBitmap* picture)
{
    if (picture->Empty())
        return;
    // The top-left pixel's colour becomes transparent. The picture is stretched over the whole
    // button, or drawn at its own size from the corner.
    picture->SetTransparentColor(TopLeftColor(picture));
    if (stretch_)
        canvas->StretchDraw(Rect(0, 0, Width(), Height()), picture);
    else
        canvas->Draw(0, 0, picture);
}

void TsuiImageButton::DrawFocusFrame(TCanvas* canvas)
{
    // The focus rectangle appears only when DrawFocused is set.
    if (drawFocused_)
        TsuiCustomButton::DrawFocusFrame(canvas);
}

bool TsuiImageButton::ReadDefinitionProperty(const QString& name, const TDefValue& value, TDefinitionReader& reader)
{
    // Each name maps to its index in pics_ (0 normal, 1 mouse over, 2 pressed, 3 disabled), the
    // order CopyPic's callers use. Names compare case-insensitively.
    static const char* const names[4] = {"PicNormal", "PicMouseOn", "PicMouseDown", "PicDisabled"};
    for (int i = 0; i < 4; ++i) {
        if (name.compare(QLatin1String(names[i]), Qt::CaseInsensitive) != 0)
            continue;
        TBitmap bitmap;
        LoadPictureFile(reader.AssetPath(reader.StringValue(value)), &bitmap, reader);
        pics_[i]->SetGraphic(&bitmap);
        AutoSizeToImage();
        update();
        return true;
    }
    return TsuiCustomButton::ReadDefinitionProperty(name, value, reader);
}

// ---------------------------------------------------------------------------------------------
// TsuiArrowButton

TsuiArrowButton::TsuiArrowButton(QWidget* parent) : TsuiCustomButton(parent)
{
    UIStyleChanged();
}

void TsuiArrowButton::SetArrow(TsuiArrowButtonType v)
{
    arrow_ = v;
    update();
}

void TsuiArrowButton::UIStyleChanged()
{
    SetTransparent(ThemeBool(FileTheme(), UIStyle(), ThemeItem::ButtonTransparentBool));
}

void TsuiArrowButton::DrawPicture(TCanvas* canvas, TBitmap* picture)
{
    // The triangle is 6 wide and 3 high, centred; on a 20 x 14 button, x0 = 7 and y0 = 5. suiUp
    // puts the tip at (x0 + 3, y0); any other value draws it pointing down.
    StretchSkinImage(picture, canvas, ClientRect(), PictureTransparent());
    canvas->Pen()->SetColor(clBlack);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Brush()->SetColor(clBlack);
    canvas->Brush()->SetStyle(bsSolid);
    const int x0 = (Width() - 6) / 2, y0 = (Height() - 3) / 2;
    if (arrow_ == suiUp)
        canvas->Polygon({{x0, y0 + 3}, {x0 + 3, y0}, {x0 + 6, y0 + 3}});
    else
        canvas->Polygon({{x0, y0}, {x0 + 3, y0 + 3}, {x0 + 6, y0}});
}

// ---------------------------------------------------------------------------------------------
// TsuiToolBarSpeedButton

TsuiToolBarSpeedButton::TsuiToolBarSpeedButton(QWidget* parent)
    : TCustomPanel(parent), glyph_(std::make_unique<TBitmap>())
{
    // The button accepts no child controls, is opaque, has no bevel, and defaults to 18 x 18.
    SetControlStyle((ControlStyle() & ~TControlStyle(csAcceptsControls)) | csOpaque);
    SetFillsBackground(false);
    SetBevelOuter(bvNone);
    SetBounds(Left(), Top(), 18, 18);
}

TsuiToolBarSpeedButton::~TsuiToolBarSpeedButton() = default;

void TsuiToolBarSpeedButton::SetGlyph(TBitmap* glyph)
{
    glyph_->Assign(glyph);
}

void TsuiToolBarSpeedButton::Paint()
{
    TsuiOffscreen buffer(Width(), Height());
    TCanvas* c = buffer.Canvas();
    c->Brush()->SetColor(Color());
    c->FillRect(ClientRect());
    // An empty glyph leaves a plain filled square. Otherwise a black frame marks hover, and the
    // glyph is drawn transparently one pixel in.
    if (!glyph_->Empty()) {
        if (mouseOver_) {
            c->Brush()->SetColor(clBlack);
            c->FrameRect(ClientRect());
        }
        glyph_->SetTransparent(true);
        c->Draw(1, 1, glyph_.get());
    }
    buffer.CopyTo(Canvas());
}

void TsuiToolBarSpeedButton::MouseEnter()
{
    mouseOver_ = true;
    update();
    TCustomPanel::MouseEnter();
}

void TsuiToolBarSpeedButton::MouseLeave()
{
    mouseOver_ = false;
    update();
    TCustomPanel::MouseLeave();
}

#include "moc_button.cpp"
