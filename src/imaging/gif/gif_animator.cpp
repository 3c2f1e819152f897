/*
 * Plays a GIF image frame by frame, drawing each frame composed over what earlier frames left
 * visible. image_ holds the pictures, and composer_ builds the composed screen for a frame index;
 * the composer is reset whenever the image changes. When playing, AdvanceFrame moves frameIndex_
 * on, and FrameAdvanced sets the timer to the new frame's delay and stops a non-looping animation
 * when it wraps. DrawContent clips or scales the composed screen to the control and lays it over
 * either the parent's background or a solid ground colour.
 */
#include "imaging/gif/gif_animator.h"

#include "framework/bitmap.h"
#include "framework/canvas.h"
#include "framework/definition_reader.h"
#include "framework/streams.h"
#include "imaging/gif/gif_composer.h"
#include "imaging/gif/gif_image.h"
#include "imaging/gif/graphic_utils.h"
#include "imaging/gif/graphic_utils_controls.h"
#include "imaging/gif/rx_timer.h"

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <algorithm>

namespace {

// Frame delays are held between these bounds in milliseconds: a stored delay of 0 plays at 50 ms,
// and one of 20000 plays at 10000 ms.
inline constexpr unsigned MinFrameDelay = 50;
inline constexpr unsigned MaxFrameDelay = 10000;

} // namespace

TRxGIFAnimator::TRxGIFAnimator(QWidget* parent)
    : TRxImageControl(parent), image_(std::make_unique<TGIFImage>()), composer_(std::make_unique<TGifComposer>(image_.get()))
{
    // As in SetImage, updatingImage_ keeps the control's own copy from running ImageUpdated inside
    // the lock.
    image_->OnChange = [this](TObject*) {
        if (!updatingImage_)
            ImageUpdated();
    };
    SetAutoSize(true);
}

TRxGIFAnimator::~TRxGIFAnimator()
{
    // Clearing the handler first means no OnChange fires while the control is torn down.
    OnChange = nullptr;
    BeginDestroy();
    animate_ = false;
    image_->OnChange = nullptr;
}

// ---- Properties --------------------------------------------------------------------------------

void TRxGIFAnimator::SetImage(TGIFImage* value)
{
    {
        std::lock_guard lock(drawLock_);
        updatingImage_ = true;
        try {
            image_->Assign(value);
        } catch (...) {
            // The flag is cleared on the failing path too, or later changes to the image would go
            // unnoticed.
            updatingImage_ = false;
            throw;
        }
        updatingImage_ = false;
    }
    ImageUpdated();
}

void TRxGIFAnimator::ImageUpdated()
{
    if (Destroying())
        return;
    {
        std::lock_guard lock(drawLock_);
        // The composer's kept picture belongs to the old image, so composition starts over.
        composer_->Reset();
        // The image's own frame index becomes the one shown.
        frameIndex_ = image_->FrameIndex;
    }
    // The timer waits the shown frame's delay before the first step.
    if (frameIndex_ >= 0 && image_->GetCount() > 0 && Timer())
        Timer()->SetInterval(FrameDelay());
    ContentChanged();
    Fire(OnChange, this);
}

void TRxGIFAnimator::SetFrameIndex(int value)
{
    {
        std::lock_guard lock(drawLock_);
        // Unchanged and out-of-range indexes are ignored.
        if (value == frameIndex_ || value < 0 || value >= image_->GetCount())
            return;
        frameIndex_ = value;
    }
    // The next step waits this frame's own delay.
    if (Timer())
        Timer()->SetInterval(FrameDelay());
    QPointer<TRxGIFAnimator> self(this);
    Fire(OnFrameChanged, this);
    if (self)
        ContentChanged();
}

void TRxGIFAnimator::SetAnimate(bool value)
{
    if (value == animate_ || Destroying())
        return;
    if (value) {
        StartTimer();
        // The control counts as animating only if the timer really started.
        animate_ = Timer()->Enabled();
        Fire(OnStart, this);
    } else {
        StopPlaying();
    }
}

void TRxGIFAnimator::StopPlaying()
{
    StopTimer();
    animate_ = false;
    QPointer<TRxGIFAnimator> self(this);
    // An OnStop handler may destroy the control, so it is redrawn only if it still exists.
    Fire(OnStop, this);
    if (self)
        ContentChanged();
}

void TRxGIFAnimator::SetCenter(bool value)
{
    if (value == center_)
        return;
    center_ = value;
    ContentChanged();
    if (animate_)
        PaintNow();
}

void TRxGIFAnimator::SetStretch(bool value)
{
    if (value == stretch_)
        return;
    stretch_ = value;
    ContentChanged();
    if (animate_)
        PaintNow();
}

void TRxGIFAnimator::SetTransparent(bool value)
{
    if (value == transparent_)
        return;
    {
        std::lock_guard lock(drawLock_);
        transparent_ = value;
    }
    ContentChanged();
    if (animate_)
        PaintNow();
}

unsigned TRxGIFAnimator::FrameDelay() const
{
    std::lock_guard lock(drawLock_);
    const int count = image_->GetCount();
    // Fewer than two frames, or an index outside them, give 0.
    if (count < 2 || frameIndex_ < 0 || frameIndex_ >= count)
        return 0;
    return std::clamp<unsigned>(image_->GetFrame(frameIndex_)->Delay(), MinFrameDelay, MaxFrameDelay);
}

QSize TRxGIFAnimator::AutoSizeExtent() const
{
    if (image_->GetEmpty())
        return size();
    // The size is the GIF's logical screen, not that of any one frame.
    const int w = image_->GetScreenWidth(), h = image_->GetScreenHeight();
    const TAlign a = Align();
    return QSize(a == alNone || a == alLeft || a == alRight ? w : width(),
                 a == alNone || a == alTop || a == alBottom ? h : height());
}

// ---- Composition -------------------------------------------------------------------------------

const TGifScreen& TRxGIFAnimator::ComposeAnimationFrame(int index)
{
    std::lock_guard lock(drawLock_);
    // The returned reference points into the composer and stays valid only until the next
    // composition.
    return composer_->Frame(index);
}

void TRxGIFAnimator::DrawContent()
{
    std::lock_guard lock(drawLock_);
    // An empty image draws as a null screen, so only the parent background is painted.
    static const TGifScreen none;
    const TGifScreen& frame = image_->GetEmpty() ? none : ComposeAnimationFrame(frameIndex_);
    // Where no frame shows, what lies behind the control shows, as behind a page in a viewer.
    if (frame.isNull() || (transparent_ && frame.HasEmptyPixels()))
        PaintParentBackground(this, Canvas());
    if (frame.isNull())
        return;
    const int bw = frame.width(), bh = frame.height();
    TRect dest;
    if (stretch_)
        dest = ClientRect();
    else if (center_)
        dest = Bounds((ClientWidth() - bw) / 2, (ClientHeight() - bh) / 2, bw, bh);
    else
        dest = Bounds(0, 0, bw, bh);
    // Only what shows in the control is drawn: the part of the screen that lies in it, or the
    // whole screen stretched to it, so that a screen far larger than the control costs no more
    // than the control's pixels.
    QImage shown;
    if (stretch_) {
        shown = frame.Scaled(QRect(0, 0, bw, bh), QSize(dest.Width(), dest.Height()));
    } else {
        const TRect client = ClientRect();
        // Example: a 300x200 screen centred in a 100x80 client is placed at (-100, -60). The part
        // seen is the whole client, copied from (100, 60) of the screen.
        const TRect seen = Rect(std::max(dest.Left, client.Left), std::max(dest.Top, client.Top),
                                std::min(dest.Right, client.Right), std::min(dest.Bottom, client.Bottom));
        // When the screen and the client do not overlap, nothing more is drawn.
        if (seen.Left >= seen.Right || seen.Top >= seen.Bottom)
            return;
        shown = frame.Copy(QRect(seen.Left - dest.Left, seen.Top - dest.Top, seen.Width(), seen.Height()));
        dest = seen;
    }
    if (shown.isNull())
        return;
    const TRect source = Rect(0, 0, shown.width(), shown.height());
    if (transparent_) {
        // The frame's transparent pixels blend onto the parent background painted above.
        Canvas()->BlendImage(dest, shown, source);
        return;
    }
    // Not transparent: the empty parts show the picture's background colour, else the window's.
    const TColor ground = image_->GetBackgroundColor() != clNone ? image_->GetBackgroundColor() : clWindow;
    // The frame is flattened onto a solid ground so its empty pixels take that colour before the
    // opaque copy.
    QImage opaque(shown.width(), shown.height(), QImage::Format_ARGB32);
    opaque.fill(ColorToArgb(ground));
    {
        QPainter painter(&opaque);
        painter.drawImage(0, 0, shown);
    }
    Canvas()->BlitImage(dest, opaque, source, cmSrcCopy);
}

// ---- Playing -----------------------------------------------------------------------------------

bool TRxGIFAnimator::AdvanceFrame()
{
    const int count = image_->GetCount();
    if (count < 2)
        return false;
    const int next = frameIndex_ + 1;
    // Wraps past the last frame, and a negative index restarts at 0.
    frameIndex_ = next >= count || next < 1 ? 0 : next;
    return true;
}

void TRxGIFAnimator::PrepareFrame()
{
    // Composing the current frame here, apart from drawing, keeps the composer going on from the
    // picture it last composed.
    ComposeAnimationFrame(frameIndex_);
}

bool TRxGIFAnimator::FrameAdvanced()
{
    // When the base class reports no step, neither the delay update nor the stop check runs.
    if (!TRxImageControl::FrameAdvanced())
        return false;
    if (Timer())
        Timer()->SetInterval(FrameDelay());
    // The image's own looping flag and repeat count do not count here: Loop decides.
    if (!loop_ && frameIndex_ == 0)
        StopPlaying();
    return true;
}

// ---- Window definitions ------------------------------------------------------------------------

bool TRxGIFAnimator::BindEvent(const QString& name, const TMethodRef& handler)
{
    // Only "OnChange" is bound here; every other event name goes to the base class.
    return BindEventTo(name, "OnChange", OnChange, handler, "TObject*") || TRxImageControl::BindEvent(name, handler);
}

bool TRxGIFAnimator::ReadDefinitionProperty(const QString& name, const TDefValue& value, TDefinitionReader& reader)
{
    const bool file = name.compare(QLatin1String("Image"), Qt::CaseInsensitive) == 0;
    const bool data = name.compare(QLatin1String("Image.Data"), Qt::CaseInsensitive) == 0;
    if (!file && !data)
        return TRxImageControl::ReadDefinitionProperty(name, value, reader);
    TGIFImage loaded;
    try {
        if (file) {
            loaded.LoadFromFile(reader.AssetPath(reader.StringValue(value)));
        } else {
            // Image.Data must be binary; any other kind of value is reported as invalid.
            if (value.Kind != TDefValue::vkBinary)
                reader.Error(QStringLiteral("Invalid property value"));
            TMemoryStream stream(value.Binary);
            loaded.ReadData(&stream);
        }
    } catch (const Exception& e) {
        // A read failure is reported through the reader with its reason.
        reader.Error(QStringLiteral("Cannot load picture: %1").arg(e.Message()));
    }
    // The loaded image is copied in through SetImage, which resets the composition and the frame
    // delay.
    SetImage(&loaded);
    return true;
}

#include "moc_gif_animator.cpp"
