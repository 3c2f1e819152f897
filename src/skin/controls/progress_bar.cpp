/*
 * Draws a themed progress bar. The filled share of the inside shows a picture taken from the
 * current built-in style or file theme, the rest is filled with the control colour, and an
 * optional percentage caption sits centred inside a one-pixel border. SetMin, SetMax and
 * SetPosition all end in UpdateCaption, which rewrites the text from GetPercent and repaints,
 * while Paint asks FilledLength how far to fill. Style, file theme and orientation changes all go
 * through LoadThemePictures to reload the picture and colours, and Notification falls back to
 * DeepBlue when the file theme is destroyed.
 */
#include "skin/controls/progress_bar.h"

#include "framework/bitmap.h"
#include "framework/canvas.h"
#include "framework/picture.h"
#include "skin/file_theme.h"
#include "skin/skin_drawing.h"
#include "skin/theme_lookup.h"

#include <QImage>
#include <algorithm>

TsuiProgressBar::TsuiProgressBar(QWidget* parent) : TCustomControl(parent), picture_(std::make_unique<TPicture>())
{
    style_ = StartUIStyle(parent);
    // csAcceptsControls is cleared so no children can be placed inside, and csOpaque is added
    // because Paint copies a whole offscreen buffer onto the control.
    SetControlStyle((ControlStyle() & ~TControlStyle(csAcceptsControls)) | csOpaque);
    SetFillsBackground(false);
    SetColor(clBtnFace);
    SetBounds(Left(), Top(), 150, 12);
    // This caption text is only a starting value, since the first SetMin, SetMax or SetPosition
    // call replaces it with the computed percentage.
    SetText(QStringLiteral("50%"));
    LoadThemePictures();
}

TsuiProgressBar::~TsuiProgressBar() = default;

void TsuiProgressBar::SetUIStyle(TsuiUIStyle style)
{
    style_ = style;
    LoadThemePictures();
}

void TsuiProgressBar::SetFileTheme(TsuiFileTheme* fileTheme)
{
    // Free notification is registered only when the pointer really changes, and the old theme is
    // unregistered first, so Notification hears when the theme in use is destroyed. The style is
    // reapplied in either case, so theme pictures and colours reload.
    if (fileTheme_ != fileTheme) {
        if (fileTheme_)
            RemoveFreeNotification(fileTheme_);
        fileTheme_ = fileTheme;
        if (fileTheme_)
            FreeNotification(fileTheme_);
    }
    SetUIStyle(style_);
}

void TsuiProgressBar::Notification(QObject* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    // The destroyed theme's pointer must not be used again, so it is cleared before falling back
    // to DeepBlue.
    if (Operation == opRemove && AComponent == fileTheme_) {
        fileTheme_ = nullptr;
        SetUIStyle(DeepBlue);
    }
}

void TsuiProgressBar::LoadThemePictures()
{
    TBitmap bar;
    // When ThemeImageSafe yields no image, the previous picture is kept.
    if (ThemeImageSafe(fileTheme_, style_, ThemeItem::ProgressBarImage, &bar))
        picture_->SetGraphic(&bar);
    SetColor(ThemeColor(fileTheme_, style_, ThemeItem::ControlBackgroundColor));
    SetBorderColor(ThemeColor(fileTheme_, style_, ThemeItem::ControlBorderColor));
    // For a vertical bar, the copy held in picture_ is turned a quarter turn left.
    if (orientation_ == suiVertical && picture_->Graphic()) {
        RotateBitmapLeft(picture_->Bitmap());
    }
    update();
}

void TsuiProgressBar::ApplyOrientationSize(int length)
{
    if (orientation_ == suiVertical)
        SetBounds(Left(), Top(), 12, length);
    else
        SetBounds(Left(), Top(), length, 12);
}

void TsuiProgressBar::SetOrientation(TsuiProgressBarOrientation o)
{
    orientation_ = o;
    LoadThemePictures();
    // LoadThemePictures runs first, and the longer side then becomes the new length, so a 150 by
    // 12 horizontal bar becomes 12 by 150 when set vertical.
    ApplyOrientationSize(std::max(Height(), Width()));
}

void TsuiProgressBar::SetPicture(TPicture* p)
{
    picture_->Assign(p);
    update();
}

void TsuiProgressBar::ColorChanged()
{
    TCustomControl::ColorChanged();
    update();
}

void TsuiProgressBar::SetBorderColor(TColor c)
{
    borderColor_ = c;
    update();
}

void TsuiProgressBar::SetCaptionColor(TColor c)
{
    captionColor_ = c;
    update();
}

void TsuiProgressBar::SetShowCaption(bool v)
{
    showCaption_ = v;
    update();
}

void TsuiProgressBar::SetSmartShowCaption(bool v)
{
    smartShowCaption_ = v;
    update();
}

void TsuiProgressBar::SetMin(int v)
{
    min_ = v;
    UpdateCaption();
}

void TsuiProgressBar::SetMax(int v)
{
    max_ = v;
    UpdateCaption();
}

void TsuiProgressBar::SetPosition(int v)
{
    position_ = v;
    UpdateCaption();
}

int TsuiProgressBar::GetPercent() const
{
    // Equal bounds would divide by zero, so they read as 0%. The 64-bit arithmetic keeps the
    // product with 100 from overflowing. The result is truncated and not clamped: with range
    // 0..100, position 150 gives 150 and position -20 gives -20.
    if (min_ == max_)
        return 0;
    return int((int64_t(position_) - min_) * 100 / (int64_t(max_) - min_));
}

int TsuiProgressBar::FilledLength(int length) const
{
    // An empty or reversed range, or a position at or below min, fills nothing, and a position
    // past max fills the whole length.
    if (min_ >= max_ || position_ <= min_)
        return 0;
    if (position_ > max_)
        return length;
    // The share is truncated: length 149 with range 0..100 and position 37 gives 149 * 37 / 100 =
    // 55.
    return int(int64_t(length) * (int64_t(position_) - min_) / (int64_t(max_) - min_));
}

void TsuiProgressBar::UpdateCaption()
{
    SetText(QString::number(GetPercent()) + QLatin1Char('%'));
    update();
}

void TsuiProgressBar::Paint()
{
    const int w = Width(), h = Height();
    TsuiOffscreen buffer(w, h);
    TCanvas* c = buffer.Canvas();
    TGraphic* graphic = picture_->Graphic();
    const bool hasPicture = graphic && !graphic->Empty();
    bool showCaption = showCaption_;
    c->Brush()->SetColor(Color());
    c->Brush()->SetStyle(bsSolid);
    if (orientation_ == suiHorizontal) {
        // The fill edge is kept at least 1 so the picture rectangle never ends before it starts.
        // With w 150 at 37% the edge is 55, so the picture covers x 1 to 55 and the background
        // covers 55 to 149.
        const int f = std::max(FilledLength(w - 1), 1);
        if (hasPicture)
            c->StretchDraw(Rect(1, 1, f, h - 1), graphic);
        c->FillRect(Rect(f, 1, w - 1, h - 1));
    } else {
        // The filled part grows from the bottom and shows the picture upside down.
        const int t = std::max((h - 1) - FilledLength(h - 1), 1);
        c->FillRect(Rect(1, 1, w - 1, t));
        // Skipped when nothing is filled, that is when t has reached h - 1.
        if (hasPicture && h - 1 > t) {
            TBitmap flipped;
            // The graphic is copied into a separate bitmap so it can be flipped as a QImage
            // without touching picture_.
            flipped.Assign(graphic);
            const QImage img = flipped.ToImage().mirrored(false, true);
            c->BlitImage(Rect(1, t, w - 1, h - 1), img, Rect(0, 0, img.width(), img.height()), cmSrcCopy);
        }
        // Vertical bars never draw a caption, and the stored flag is cleared too, so the caption
        // stays off after a switch back to horizontal until SetShowCaption(true) is called.
        showCaption = false;
        showCaption_ = false;
    }
    // Smart mode hides the caption only while the position equals min exactly.
    if (showCaption && !(smartShowCaption_ && position_ == min_)) {
        c->Font()->Assign(Font());
        c->Font()->SetColor(captionColor_);
        c->Brush()->SetStyle(bsClear);
        const QString text = Caption();
        c->TextOut((w - c->TextWidth(text)) / 2, (h - c->TextHeight(text)) / 2, text);
    }
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(borderColor_);
    c->FrameRect(Rect(0, 0, w, h));
    buffer.CopyTo(Canvas());
}

#include "moc_progress_bar.cpp"
