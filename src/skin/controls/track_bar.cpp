/*
 * Implements a skinned track bar and the slider child that sits on it. ApplyTheme is the central
 * path: it loads theme pictures unless a subclass keeps its own, builds a bar strip drawn to the
 * control's length (turned when vertical), fits the control's thickness to the larger of bar and
 * slider, and then places the slider for Position. Position changes go through UpdateSlider or the
 * drag path in MouseMove, and each of these fires OnChange only when the value differs from the
 * last reported one. The slider forwards its mouse events to the track bar, which holds dragging,
 * the page-repeat timer and focus.
 */
#include "skin/controls/track_bar.h"

#include "framework/bitmap.h"
#include "framework/canvas.h"
#include "skin/file_theme.h"
#include "skin/skin_drawing.h"
#include "skin/theme_lookup.h"

#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

TShiftState MouseShift(QMouseEvent* e) { return ShiftStateFromQt(e->modifiers(), e->buttons()); }

TMouseButton MouseButtonOf(Qt::MouseButton b)
{
    // Any button other than right or middle, including none, is treated as the left button.
    return b == Qt::RightButton ? mbRight : b == Qt::MiddleButton ? mbMiddle : mbLeft;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TsuiTrackBarSlider

TsuiTrackBarSlider::TsuiTrackBarSlider(TsuiTrackBar* track)
    : TCustomControl(track), track_(track), picture_(std::make_unique<TBitmap>())
{
    // The slider holds no child controls and takes no keyboard focus, so focus stays with the
    // track bar.
    SetControlStyle(ControlStyle() & ~TControlStyle(csAcceptsControls));
    SetFillsBackground(false);
    setFocusPolicy(Qt::NoFocus);
    SetParent(track);
}

TsuiTrackBarSlider::~TsuiTrackBarSlider() = default;

// Assign copies the given bitmap. A null picture resets to an empty bitmap, and because
// FitToPicture skips empty pictures, the slider then keeps its current size.
void TsuiTrackBarSlider::SetPicture(TBitmap* picture)
{
    if (picture)
        picture_->Assign(picture);
    else
        picture_ = std::make_unique<TBitmap>();
    FitToPicture();
    update();
}

void TsuiTrackBarSlider::SetTransparent(bool v)
{
    transparent_ = v;
    update();
}

void TsuiTrackBarSlider::FitToPicture()
{
    if (!picture_->Empty())
        SetBounds(Left(), Top(), picture_->Width(), picture_->Height());
}

void TsuiTrackBarSlider::Paint()
{
    // An empty picture draws nothing.
    if (picture_->Empty())
        return;
    // A transparent slider leaves its corner colour out and shows the bar beneath it.
    picture_->SetTransparent(transparent_);
    Canvas()->Draw(0, 0, picture_.get());
}

// The point is passed in slider coordinates; SliderMouseDown shifts it by the slider's offset
// before firing OnMouseDown.
void TsuiTrackBarSlider::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    track_->SliderMouseDown(MouseButtonOf(e->button()), MouseShift(e), p.x(), p.y());
}

// Moves are turned into track coordinates by adding the slider's offset, because PositionFromPoint
// measures along the whole track.
void TsuiTrackBarSlider::mouseMoveEvent(QMouseEvent* e)
{
    // The track bar holds the mouse while the slider is dragged.
    const QPoint p = e->position().toPoint() + pos();
    track_->MouseMove(MouseShift(e), p.x(), p.y());
}

// Release ends the drag and any paging before OnMouseUp fires; the track's own MouseUp is not
// called from here.
void TsuiTrackBarSlider::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    track_->EndMouse();
    track_->SliderMouseUp(MouseButtonOf(e->button()), MouseShift(e), p.x(), p.y());
}

// ---------------------------------------------------------------------------------------------
// TsuiTrackBar

TsuiTrackBar::TsuiTrackBar(QWidget* parent)
    : TCustomControl(parent), barImage_(std::make_unique<TBitmap>()), barStrip_(std::make_unique<TBitmap>())
{
    // The style is taken from the parent before ApplyTheme reads it below.
    style_ = StartUIStyle(parent);
    SetControlStyle((ControlStyle() & ~TControlStyle(csAcceptsControls)) | csOpaque);
    SetFillsBackground(false);
    // The slider must exist before ApplyTheme, which sizes the control from it; Resize returns
    // early while slider_ is still null.
    slider_ = new TsuiTrackBarSlider(this);
    SetParentColor(true);
    SetTabStop(true);
    ApplyTheme();
}

TsuiTrackBar::~TsuiTrackBar() = default;

bool TsuiTrackBar::BindEvent(const QString& name, const TMethodRef& handler)
{
    // Only the name OnChange is bound here; other event names fall through to the base class.
    return BindEventTo(name, "OnChange", OnChange, handler, "TObject*") || TCustomControl::BindEvent(name, handler);
}

TBitmap* TsuiTrackBar::SliderImage() const { return slider_->Picture(); }

void TsuiTrackBar::SetSliderImage(TBitmap* bitmap)
{
    slider_->SetPicture(bitmap);
    update();
}

void TsuiTrackBar::SetBarImage(TBitmap* bitmap)
{
    // Null clears the bar image, and ApplyTheme then reloads the theme's bar unless
    // KeepsOwnPictures holds, so a plain track bar falls back to its theme picture.
    if (bitmap)
        barImage_->Assign(bitmap);
    else
        barImage_ = std::make_unique<TBitmap>();
    ApplyTheme();
}

void TsuiTrackBar::SetOrientation(TsuiProgressBarOrientation o)
{
    // An unchanged orientation skips the full theme reload.
    if (orientation_ == o)
        return;
    orientation_ = o;
    ApplyTheme();
}

void TsuiTrackBar::SetUIStyle(TsuiUIStyle style)
{
    style_ = style;
    ApplyTheme();
    // MacOS turns Transparent on, and no style turns it back off here.
    if (style_ == MacOS)
        SetTransparent(true);
}

void TsuiTrackBar::SetFileTheme(TsuiFileTheme* fileTheme)
{
    // Registering for free notification lets Notification clear fileTheme_ when the theme object
    // goes away. The style is reapplied even when the theme is unchanged, which reloads the
    // pictures.
    if (fileTheme_ != fileTheme) {
        if (fileTheme_)
            RemoveFreeNotification(fileTheme_);
        fileTheme_ = fileTheme;
        if (fileTheme_)
            FreeNotification(fileTheme_);
    }
    SetUIStyle(style_);
}

void TsuiTrackBar::Notification(QObject* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    // When the file theme is removed, the pointer is dropped and the control falls back to the
    // DeepBlue style.
    if (Operation == opRemove && AComponent == fileTheme_) {
        fileTheme_ = nullptr;
        SetUIStyle(DeepBlue);
    }
}

void TsuiTrackBar::SetMin(int v)
{
    // Min is held at or below Max: with Max 0, SetMin(20) leaves Min at 0. Position is pulled up
    // into range, and UpdateSlider reports that as a change.
    if (v == min_)
        return;
    min_ = std::min(v, max_);
    if (position_ < min_)
        position_ = min_;
    UpdateSlider();
}

void TsuiTrackBar::SetMax(int v)
{
    // Max is held at or above Min: with Min 0 and Position 7, SetMax(-5) gives Max 0 and Position
    // 0.
    if (v == max_)
        return;
    max_ = std::max(v, min_);
    if (position_ > max_)
        position_ = max_;
    UpdateSlider();
}

void TsuiTrackBar::SetPosition(int v)
{
    // Clamping comes before UpdateSlider, so SetPosition(300) on -255..255 stores 255, and setting
    // the same value again fires no OnChange.
    position_ = std::clamp(v, min_, max_);
    UpdateSlider();
}

void TsuiTrackBar::SetPageSize(int v)
{
    // Values out of range are ignored. The upper bound is Max itself: with Max 10, 10 is accepted
    // and 20 is ignored.
    if (v >= 0 && v <= max_)
        pageSize_ = v;
}

void TsuiTrackBar::SetLineSize(int v)
{
    if (v >= 0 && v <= max_)
        lineSize_ = v;
}

void TsuiTrackBar::SetShowTick(bool v)
{
    showTick_ = v;
    update();
}

void TsuiTrackBar::SetTransparent(bool v)
{
    transparent_ = v;
    update();
}

void TsuiTrackBar::SetFrequency(int v)
{
    // Zero or a negative frequency leaves only the end ticks, because TickValues steps only by a
    // positive frequency.
    frequency_ = v;
    update();
}

void TsuiTrackBar::LoadThemePictures()
{
    // Subclasses that keep their own pictures skip theme loading entirely, including the slider
    // transparency set below.
    if (KeepsOwnPictures())
        return;
    // The bar image is filled from the file theme or style. The slider picture is replaced only
    // when its lookup succeeds, so a failed lookup keeps the previous slider.
    ThemeImageSafe(fileTheme_, style_, ThemeItem::TrackBarBarImage, barImage_.get());
    TBitmap slider;
    const int item = orientation_ == suiHorizontal ? ThemeItem::TrackBarSliderImage : ThemeItem::TrackBarSliderVImage;
    if (ThemeImageSafe(fileTheme_, style_, item, &slider))
        slider_->SetPicture(&slider);
    slider_->SetTransparent(IsSliderTransparent());
}

void TsuiTrackBar::BuildBarStrip()
{
    // The strip is rebuilt from nothing, so an empty bar image or a zero length leaves it empty,
    // and Paint then draws no bar.
    barStrip_ = std::make_unique<TBitmap>();
    if (barImage_->Empty())
        return;
    // A vertical bar is the horizontal picture drawn to the bar's length and turned.
    const int length = orientation_ == suiHorizontal ? Width() : Height();
    if (length <= 0)
        return;
    // The strip is as thick as the bar picture is high. It is filled with Color first so
    // DrawThreePartBar draws over the control's colour across the full length.
    barStrip_->SetSize(length, barImage_->Height());
    TCanvas* c = barStrip_->Canvas();
    c->Brush()->SetColor(Color());
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(Rect(0, 0, length, barImage_->Height()));
    DrawThreePartBar(barImage_.get(), c, Rect(0, 0, length, barImage_->Height()), false);
    // Turning left makes the strip bar-height wide and length tall, which Paint centres
    // horizontally.
    if (orientation_ == suiVertical)
        RotateBitmapLeft(barStrip_.get());
}

void TsuiTrackBar::ApplyTheme()
{
    // Pictures come first, then the strip and thickness that depend on them, then the slider
    // position, which depends on the final size.
    LoadThemePictures();
    slider_->SetTransparent(IsSliderTransparent());
    BuildBarStrip();
    FitThickness();
    UpdateSlider();
    update();
}

void TsuiTrackBar::FitThickness()
{
    // An empty bar counts as 0, so the thickness is then the slider's cross size alone; setting it
    // can trigger Resize.
    const int bar = barImage_->Empty() ? 0 : barImage_->Height();
    if (orientation_ == suiHorizontal)
        SetHeight(std::max(bar, slider_->Height()));
    else
        SetWidth(std::max(bar, slider_->Width()));
    update();
}

void TsuiTrackBar::Resize()
{
    TCustomControl::Resize();
    // Fitting the thickness resizes again; one level is enough.
    if (!slider_ || applyingTheme_)
        return;
    // The flag is cleared afterwards, so the next outside resize rebuilds the strip for the new
    // length.
    applyingTheme_ = true;
    ApplyTheme();
    applyingTheme_ = false;
}

// The offset along the bar is (Position - Min) * travel / range, where travel is the length minus
// the slider size and the product is kept in 64 bits. With length 211, slider 11, 0..10 and
// Position 5, the offset is 5 * 200 / 10 = 100. Across the bar the slider is centred, or placed at
// 0 when it is thicker than the control. An empty range puts it at the start.
TPoint TsuiTrackBar::GetSliderOrigin() const
{
    const int sw = slider_->Width(), sh = slider_->Height();
    const int w = Width(), h = Height();
    const int64_t range = int64_t(max_) - min_;
    if (orientation_ == suiHorizontal) {
        const int left = range == 0 ? 0 : int((int64_t(position_) - min_) * (w - sw) / range);
        return {left, std::max(h - sh, 0) / 2};
    }
    const int top = range == 0 ? 0 : int((int64_t(position_) - min_) * (h - sh) / range);
    return {std::max(w - sw, 0) / 2, top};
}

// Inverts GetSliderOrigin around the slider's centre: the coordinate minus half the slider, scaled
// by range over travel, and added to Min. With length 31, slider 11 and 0..10, x = 100 gives (100
// - 5) * 10 / 20 = 47.5, which rounds to 48. When the slider fills the length there is no travel,
// and 0 is returned without dividing.
int TsuiTrackBar::PositionFromPoint(int x, int y) const
{
    const bool horizontal = orientation_ == suiHorizontal;
    const int s = horizontal ? slider_->Width() : slider_->Height();
    const int len = horizontal ? Width() : Height();
    const int c = horizontal ? x : y;
    if (s == len)
        return 0;
    const double v = double(c - s / 2) * (double(max_) - min_) / double(len - s);
    return min_ + int(std::nearbyint(v)); // the default rounding mode takes halves to even
}

// Shared by the range setters and ApplyTheme. lastPosition_ is updated before OnChange runs, so
// LastChange holds the step since the previous report, for example 255 after going from 0 to 255.
void TsuiTrackBar::UpdateSlider()
{
    const TPoint o = GetSliderOrigin();
    slider_->SetBounds(o.X, o.Y, slider_->Width(), slider_->Height());
    update();
    if (position_ != lastPosition_) {
        lastChange_ = position_ - lastPosition_;
        lastPosition_ = position_;
        Fire(OnChange, this);
    }
}

// Frequency 3 on 0..10 gives 0, 3, 6, 9, 10. The 64-bit counter keeps v += frequency_ from
// overflowing near the int limit. An empty range yields no ticks, which also keeps DrawTicks from
// dividing by zero.
QList<int> TsuiTrackBar::TickValues() const
{
    QList<int> values;
    if (min_ == max_)
        return values;
    values << min_;
    if (frequency_ > 0)
        for (int64_t v = int64_t(min_) + frequency_; v < max_; v += frequency_)
            values << int(v);
    values << max_;
    return values;
}

// Each tick sits where the slider's centre would be for that value: with width 211, slider 11 and
// 0..10, value 3 maps to 200 * 3 / 10 + 5 = 65. Horizontal ticks are 3-pixel lines at the bottom
// edge; vertical ones are drawn at both side edges.
void TsuiTrackBar::DrawTicks(TCanvas* canvas)
{
    const int sw = slider_->Width(), sh = slider_->Height();
    const int w = Width(), h = Height();
    const int64_t range = int64_t(max_) - min_;
    canvas->Pen()->SetColor(clBlack);
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetStyle(psSolid);
    for (int v : TickValues()) {
        if (orientation_ == suiHorizontal) {
            const int x = int((w - sw) * (int64_t(v) - min_) / range) + sw / 2;
            canvas->MoveTo(x, h - 3);
            canvas->LineTo(x, h);
        } else {
            const int y = int((h - sh) * (int64_t(v) - min_) / range) + sh / 2;
            canvas->MoveTo(0, y);
            canvas->LineTo(3, y);
            canvas->MoveTo(w - 3, y);
            canvas->LineTo(w, y);
        }
    }
}

void TsuiTrackBar::Paint()
{
    const int w = Width(), h = Height();
    // Everything is composed offscreen and copied to the canvas once at the end; the slider is a
    // child widget and paints itself on top.
    TsuiOffscreen buffer(w, h);
    TCanvas* c = buffer.Canvas();
    // Transparent mode copies the parent's pixels under the control instead of filling with Color.
    if (transparent_) {
        PaintParentUnderControl(c, this);
    } else {
        c->Brush()->SetColor(Color());
        c->Brush()->SetStyle(bsSolid);
        c->FillRect(Rect(0, 0, w, h));
    }
    if (!barStrip_->Empty()) {
        // The strip is centred across the thickness using the bar picture's height, which is the
        // strip's height when horizontal and its width after turning.
        const int bh = barImage_->Height();
        if (orientation_ == suiHorizontal)
            c->Draw(0, (h - bh) / 2, barStrip_.get());
        else
            c->Draw((w - bh) / 2, 0, barStrip_.get());
    }
    if (Focused() && TabStop())
        c->DrawFocusRect(Rect(0, 0, w, h));
    if (showTick_)
        DrawTicks(c);
    buffer.CopyTo(Canvas());
}

bool TsuiTrackBar::WantsKey(WORD key, TShiftState shift) const
{
    // VK_PRIOR through VK_DOWN is the contiguous range of PageUp, PageDown, End, Home and the four
    // arrows; any Ctrl or Alt combination is not claimed.
    return !(shift & (TShiftState(ssCtrl) | ssAlt)) && key >= VK_PRIOR && key <= VK_DOWN;
}

void TsuiTrackBar::KeyDown(WORD& key, TShiftState shift)
{
    // The base runs first. SetPosition clamps each step, so from 50 with page 10 PageUp gives 40,
    // and Down at Max stays at Max.
    TCustomControl::KeyDown(key, shift);
    switch (key) {
    case VK_PRIOR: SetPosition(position_ - pageSize_); break;
    case VK_NEXT: SetPosition(position_ + pageSize_); break;
    case VK_END: SetPosition(max_); break;
    case VK_HOME: SetPosition(min_); break;
    case VK_LEFT:
    case VK_UP: SetPosition(position_ - lineSize_); break;
    case VK_RIGHT:
    case VK_DOWN: SetPosition(position_ + lineSize_); break;
    default: break;
    }
}

void TsuiTrackBar::focusInEvent(QFocusEvent* e)
{
    TCustomControl::focusInEvent(e);
    update();
}

void TsuiTrackBar::focusOutEvent(QFocusEvent* e)
{
    TCustomControl::focusOutEvent(e);
    update();
}

void TsuiTrackBar::TakeFocus()
{
    if (Enabled() && CanFocus())
        SetFocus();
}

void TsuiTrackBar::PageToward(int c, int p, int step)
{
    // c is the mouse coordinate along the bar and p the position under it. Compared with the
    // slider's leading edge, paging moves by step toward the cursor but never past p, and a press
    // exactly on that edge does nothing. From Position 0 with p 30 and step 2 the result is 2;
    // from 30, a press at the start gives max(28, p) = 28.
    const TPoint o = GetSliderOrigin();
    const int s = orientation_ == suiHorizontal ? o.X : o.Y;
    if (c > s)
        SetPosition(std::min(position_ + step, p));
    else if (c < s)
        SetPosition(std::max(position_ - step, p));
}

void TsuiTrackBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseDown(button, shift, x, y);
    // Only the left button pages; other buttons get only the base handling.
    if (button != mbLeft)
        return;
    mousePos_ = {x, y};
    const int c = orientation_ == suiHorizontal ? x : y;
    PageToward(c, PositionFromPoint(x, y), pageSize_);
    // One page happens at once, and the timer then repeats every 100 ms until EndMouse, or leaving
    // the control, deletes it. An existing timer is left running.
    if (!repeatTimer_) {
        repeatTimer_ = new QTimer(this);
        repeatTimer_->setInterval(100);
        connect(repeatTimer_, &QTimer::timeout, this, [this] { RepeatTick(); });
        repeatTimer_->start();
    }
    TakeFocus();
}

void TsuiTrackBar::RepeatTick()
{
    // Uses the last mouse position stored by MouseMove, so the repeat follows the cursor;
    // horizontal bars move three pages per tick, vertical ones one page.
    const int c = orientation_ == suiHorizontal ? mousePos_.X : mousePos_.Y;
    const int step = orientation_ == suiHorizontal ? 3 * pageSize_ : pageSize_;
    PageToward(c, PositionFromPoint(mousePos_.X, mousePos_.Y), step);
}

void TsuiTrackBar::StopRepeat()
{
    // Deleting the timer stops it, and Paging() reports false once the pointer is null.
    delete repeatTimer_;
    repeatTimer_ = nullptr;
}

void TsuiTrackBar::MouseMove(TShiftState shift, int x, int y)
{
    TCustomControl::MouseMove(shift, x, y);
    // The position is stored even when not dragging, because RepeatTick pages toward it.
    mousePos_ = {x, y};
    if (!dragging_) {
        // Leaving the control's rectangle stops paging; the edges themselves count as inside.
        if (x < 0 || x > Width() || y < 0 || y > Height())
            StopRepeat();
        return;
    }
    // A drag clamps and stores position_ directly instead of going through SetPosition, moves the
    // slider and reports a change; here lastPosition_ is updated after OnChange runs.
    position_ = std::clamp(PositionFromPoint(x, y), min_, max_);
    const TPoint o = GetSliderOrigin();
    slider_->SetBounds(o.X, o.Y, slider_->Width(), slider_->Height());
    if (position_ != lastPosition_) {
        lastChange_ = position_ - lastPosition_;
        Fire(OnChange, this);
        lastPosition_ = position_;
    }
}

void TsuiTrackBar::EndMouse()
{
    StopRepeat();
    dragging_ = false;
}

void TsuiTrackBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    // Paging and dragging are cleared before the base MouseUp runs.
    EndMouse();
    TCustomControl::MouseUp(button, shift, x, y);
}

void TsuiTrackBar::SliderMouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // While this flag is set, moves forwarded from the slider reposition the track in MouseMove.
    dragging_ = true;
    TakeFocus();
    // The slider-local point is shifted by the slider's offset, so OnMouseDown receives track
    // coordinates.
    Fire(OnMouseDown, this, button, shift, x + slider_->Left(), y + slider_->Top());
}

void TsuiTrackBar::SliderMouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    Fire(OnMouseUp, this, button, shift, x + slider_->Left(), y + slider_->Top());
}

// ---------------------------------------------------------------------------------------------
// TsuiScrollTrackBar

TsuiScrollTrackBar::TsuiScrollTrackBar(QWidget* parent) : TsuiTrackBar(parent)
{
    // The scroll bar gives this track its pictures; the base loaded the theme's.
    SetBarImage(nullptr);
    // Inside this constructor the overrides below are in effect, so the ApplyTheme run by
    // SetBarImage skipped theme loading; the base constructor's ApplyTheme ran with the base rules
    // and did load the theme pictures.
    Slider()->SetPicture(nullptr);
    Slider()->SetTransparent(false);
}

void TsuiScrollTrackBar::FitSlider()
{
    // The slider first takes its picture's size, the thickness follows from it, and the origin
    // depends on both.
    Slider()->FitToPicture();
    FitThickness();
    UpdateSlider();
}

#include "moc_track_bar.cpp"
