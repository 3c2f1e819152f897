/*
 * Builds a themed scroll bar from three child controls: a track bar that holds min, max, position
 * and page size, and two image buttons that step the position by the small change while held. Most
 * value accessors forward straight to the track. Style, file theme and orientation changes reload
 * the theme pictures and then run LayoutParts, which places the buttons at the ends and the track
 * between them and shrinks the bar to button thickness. LayoutParts then calls BuildSlider, which
 * composes the slider from head, stretched middle and tail pieces, sized by the line button length
 * or the page size.
 */
#include "skin/controls/scroll_bar.h"

#include "framework/bitmap.h"
#include "framework/canvas.h"
#include "framework/picture.h"
#include "skin/controls/button.h"
#include "skin/controls/track_bar.h"
#include "skin/file_theme.h"
#include "skin/skin_drawing.h"
#include "skin/theme_lookup.h"

#include <algorithm>

TsuiScrollBar::TsuiScrollBar(QWidget* parent)
    : TCustomControl(parent), sliderHead_(std::make_unique<TBitmap>()), sliderMiddle_(std::make_unique<TBitmap>()),
      sliderTail_(std::make_unique<TBitmap>())
{
    style_ = StartUIStyle(parent);
    SetFillsBackground(true);
    // The track starts at max 100 with no ticks and no tab stop, and the scroll bar's OnChange is
    // the track's own event.
    track_ = new TsuiScrollTrackBar(this);
    track_->SetParent(this);
    track_->SetShowTick(false);
    track_->SetTabStop(false);
    track_->SetTransparent(false);
    track_->SetMax(100);
    endButton_ = new TsuiImageButton(this);
    endButton_->SetParent(this);
    startButton_ = new TsuiImageButton(this);
    startButton_->SetParent(this);
    for (TsuiImageButton* b : {startButton_, endButton_}) {
        b->SetTabStop(false);
        b->SetMouseContinuouslyDownInterval(100);
    }
    // Holding the start button steps back by the small change, and holding the end button steps
    // forward.
    startButton_->OnMouseContinuouslyDown = [this](TObject*) { LineDecrease(); };
    endButton_->OnMouseContinuouslyDown = [this](TObject*) { LineIncrease(); };
    SetHeight(185);
    SetUIStyle(style_);
}

TsuiScrollBar::~TsuiScrollBar() = default;

bool TsuiScrollBar::BindEvent(const QString& name, const TMethodRef& handler)
{
    // Only the event named OnChange is bound to the track, and any other name falls through to the
    // base class.
    return BindEventTo(name, "OnChange", track_->OnChange, handler, "TObject*") || TCustomControl::BindEvent(name, handler);
}

TNotifyEvent& TsuiScrollBar::OnChange() { return track_->OnChange; }

void TsuiScrollBar::SetFileTheme(TsuiFileTheme* fileTheme)
{
    if (fileTheme_ != fileTheme) {
        if (fileTheme_)
            RemoveFreeNotification(fileTheme_);
        fileTheme_ = fileTheme;
        if (fileTheme_)
            FreeNotification(fileTheme_);
    }
    SetUIStyle(style_);
}

void TsuiScrollBar::Notification(QObject* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == fileTheme_) {
        fileTheme_ = nullptr;
        SetUIStyle(DeepBlue);
    }
}

void TsuiScrollBar::SetUIStyle(TsuiUIStyle style)
{
    style_ = style;
    track_->SetColor(Color());
    LoadThemePictures();
    LayoutParts();
}

void TsuiScrollBar::SetOrientation(TsuiProgressBarOrientation o)
{
    if (orientation_ == o)
        return;
    orientation_ = o;
    LoadThemePictures();
    LayoutParts();
}

int TsuiScrollBar::Max() const { return track_->Max(); }
void TsuiScrollBar::SetMax(int v) { track_->SetMax(v); }
int TsuiScrollBar::Min() const { return track_->Min(); }
void TsuiScrollBar::SetMin(int v) { track_->SetMin(v); }
int TsuiScrollBar::Position() const { return track_->Position(); }

void TsuiScrollBar::SetPosition(int v)
{
    // The track is written only when the value differs, so setting the same position causes no
    // change on the track.
    if (v != track_->Position())
        track_->SetPosition(v);
}

int TsuiScrollBar::PageSize() const { return track_->PageSize(); }

void TsuiScrollBar::SetPageSize(int v)
{
    track_->SetPageSize(v);
    // The slider length follows the page size unless a line button length is set, so the slider is
    // rebuilt.
    BuildSlider();
}

int TsuiScrollBar::LargeChange() const { return int16_t(track_->PageSize()); }
void TsuiScrollBar::SetLargeChange(int v) { track_->SetPageSize(v); }

// Values of 0 or below become 1.
void TsuiScrollBar::SetSmallChange(int v) { smallChange_ = std::clamp(v, 1, 32767); }

void TsuiScrollBar::SetLineButton(int v)
{
    if (v == lineButton_)
        return;
    // Room is the bar length between the two buttons. A larger request is ignored and the old
    // value kept: a 185-high vertical bar with two 16-high buttons accepts at most 153.
    const int room = orientation_ == suiHorizontal ? Width() - startButton_->Width() - endButton_->Width()
                                                   : Height() - startButton_->Height() - endButton_->Height();
    if (v > room)
        return;
    lineButton_ = v;
    BuildSlider();
}

void TsuiScrollBar::SetSliderVisible(bool v)
{
    if (track_->Slider()->Visible() != v)
        track_->Slider()->SetVisible(v);
}

bool TsuiScrollBar::SliderVisible() const { return track_->Slider()->Visible(); }

int TsuiScrollBar::GetLastChange() const { return track_->LastChange(); }

void TsuiScrollBar::LineDecrease() { track_->SetPosition(track_->Position() - smallChange_); }
void TsuiScrollBar::LineIncrease() { track_->SetPosition(track_->Position() + smallChange_); }

void TsuiScrollBar::SetVisible(bool v)
{
    TCustomControl::SetVisible(v);
    // track_ is null until the constructor creates it, so earlier calls reach only the base class.
    // The same guard appears in ColorChanged and Resize.
    if (!track_)
        return;
    track_->SetVisible(v);
    startButton_->SetVisible(v);
    endButton_->SetVisible(v);
}

void TsuiScrollBar::ColorChanged()
{
    TCustomControl::ColorChanged();
    if (track_)
        track_->SetColor(Color());
}

void TsuiScrollBar::Resize()
{
    TCustomControl::Resize();
    // Skipped while LayoutParts is running, because it resizes the bar itself and would re-enter.
    if (track_ && !layingOut_)
        LayoutParts();
}

void TsuiScrollBar::LoadThemePictures()
{
    track_->SetBarImage(nullptr);
    SetColor(ThemeColor(fileTheme_, style_, ThemeItem::ScrollBarBackgroundColor));
    TBitmap* pieces[] = {sliderHead_.get(), sliderMiddle_.get(), sliderTail_.get()};
    // The slider image is requested as piece i + 1 of 3, filling head, middle and tail in that
    // order.
    for (int i = 0; i < 3; ++i)
        ThemeImageSafe(fileTheme_, style_, ThemeItem::ScrollBarSliderImage, pieces[i], 3, i + 1);
    // The button image has six frames: 1 to 3 go to the start button and 4 to 6 to the end button,
    // each as normal, mouse-over and pressed. A frame the theme cannot supply leaves that picture
    // unchanged.
    for (int i = 0; i < 6; ++i) {
        TBitmap frame;
        if (!ThemeImageSafe(fileTheme_, style_, ThemeItem::ScrollBarButtonImage, &frame, 6, i + 1))
            continue;
        // Button frames are turned only for horizontal bars, and slider pieces only for vertical
        // ones.
        if (orientation_ == suiHorizontal)
            RotateBitmapLeft(&frame);
        TPicture pic;
        pic.SetGraphic(&frame);
        TsuiImageButton* b = i < 3 ? startButton_ : endButton_;
        switch (i % 3) {
        case 0: b->SetPicNormal(&pic); break;
        case 1: b->SetPicMouseOn(&pic); break;
        default: b->SetPicMouseDown(&pic); break;
        }
    }
    if (orientation_ == suiVertical)
        for (TBitmap* p : pieces)
            RotateBitmapRight(p);
    // AutoSize sizes the buttons from their pictures, and LayoutParts then uses those sizes for
    // the bar thickness and the end spacing.
    startButton_->SetAutoSize(true);
    endButton_->SetAutoSize(true);
    update();
}

void TsuiScrollBar::LayoutParts()
{
    // layingOut_ blocks re-entry, because SetWidth and SetHeight below fire Resize, which would
    // call LayoutParts again.
    if (layingOut_)
        return;
    layingOut_ = true;
    track_->SetOrientation(orientation_);
    // A bar with no area is hidden and not laid out.
    if (Height() == 0 || Width() == 0) {
        SetVisible(false);
        layingOut_ = false;
        return;
    }
    TsuiImageButton* s = startButton_;
    TsuiImageButton* e = endButton_;
    s->SetBounds(0, 0, s->Width(), s->Height());
    if (orientation_ == suiVertical) {
        // In the vertical layout the track runs from below the start button to one pixel above the
        // end button, and the bar takes the start button's width.
        track_->SetBounds(0, s->Height(), track_->Width(), Height() - e->Height() - s->Height() - 1);
        e->SetBounds(0, Height() - e->Height(), e->Width(), e->Height());
        SetWidth(s->Width());
    } else {
        // In the horizontal layout the track fills exactly the gap between the buttons, and the
        // bar takes the start button's height.
        track_->SetBounds(s->Width(), 0, Width() - e->Width() - s->Width(), track_->Height());
        e->SetBounds(Width() - e->Width(), 0, e->Width(), e->Height());
        SetHeight(s->Height());
    }
    layingOut_ = false;
    BuildSlider();
}

void TsuiScrollBar::BuildSlider()
{
    // Without a head piece nothing can be composed, and the track keeps its current slider image.
    if (sliderHead_->Empty())
        return;
    const bool vertical = orientation_ == suiVertical;
    const int thickness = vertical ? sliderHead_->Width() : sliderHead_->Height();
    int length = 0;
    if (lineButton_ > 0) {
        // A line button length below 18 is raised to 18 and stored back.
        lineButton_ = std::max(lineButton_, 18);
        length = lineButton_;
    } else {
        int p = track_->PageSize();
        // The page size is read as a percentage of the track, and values outside 10..100 use 10.
        // Page size 20 on a 150-pixel track gives a 30-pixel slider, and page size 5 gives 15.
        if (p < 10 || p > 100)
            p = 10;
        const int trackLength = vertical ? track_->Height() : track_->Width();
        if (trackLength > 0)
            length = p * trackLength / 100;
    }
    TBitmap slider;
    // When no length results, an empty bitmap is still passed to the track.
    if (length > 0) {
        if (vertical)
            slider.SetSize(thickness, length);
        else
            slider.SetSize(length, thickness);
        TCanvas* c = slider.Canvas();
        // The head and tail are drawn at their natural sizes at the two ends, and the middle piece
        // is stretched over the gap between them.
        c->Draw(0, 0, sliderHead_.get());
        if (vertical) {
            const int tailTop = length - sliderTail_->Height();
            c->StretchDraw(Rect(0, sliderHead_->Height(), thickness, tailTop), sliderMiddle_.get());
            c->Draw(0, tailTop, sliderTail_.get());
        } else {
            const int tailLeft = length - sliderTail_->Width();
            c->StretchDraw(Rect(sliderHead_->Width(), 0, tailLeft, thickness), sliderMiddle_.get());
            c->Draw(tailLeft, 0, sliderTail_.get());
        }
    }
    track_->SetSliderImage(&slider);
    track_->FitSlider();
}

#include "moc_scroll_bar.cpp"
