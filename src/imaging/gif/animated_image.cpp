/*
 * Shows one glyph cut from a bitmap strip and, while active, steps through the glyphs on a timer.
 * The strip lives in glyph_. Changes to the strip, the orientation or the glyph count pass through
 * GlyphUpdated or SetNumGlyphs, which recount the glyphs and recompute their size before the
 * content is redrawn. DrawContent cuts the glyph chosen by ShownGlyph out of the strip, and
 * AdvanceFrame moves on to the next one. Most of this state is read and written under drawLock_,
 * and the glyph set as inactive is shown whenever playing stops.
 */
#include "imaging/gif/animated_image.h"

#include "framework/bitmap.h"
#include "framework/canvas.h"
#include "framework/definition_reader.h"
#include "framework/qimage_bridge.h"
#include "imaging/gif/graphic_utils.h"
#include "imaging/gif/graphic_utils_controls.h"
#include "imaging/gif/rx_timer.h"

#include <QImage>
#include <QPointer>
#include <algorithm>

namespace {
// The palette-relative flag of a colour; a glyph's key colour is kept without it.
inline constexpr TColor PaletteRelative = 0x02000000;
} // namespace

TAnimatedImage::TAnimatedImage(QWidget* parent) : TRxImageControl(parent), glyph_(std::make_unique<TBitmap>())
{
    // Outside changes to the bitmap recount the glyphs. SetGlyph sets updatingGlyph_ so its own
    // copy does not run GlyphUpdated from inside the lock; it runs it once afterwards instead.
    glyph_->OnChange = [this](TObject*) {
        if (!updatingGlyph_)
            GlyphUpdated();
    };
    // The control starts stopped and ticks every 100 ms once started.
    Timer()->SetEnabled(false);
    Timer()->SetInterval(100);
    SetAutoSize(true);
}

TAnimatedImage::~TAnimatedImage()
{
    // Marking the control as being destroyed makes GlyphUpdated return at once. Clearing OnChange
    // keeps the bitmap, which is destroyed after this body, from calling back into the control.
    BeginDestroy();
    active_ = false;
    glyph_->OnChange = nullptr;
}

// ---- The strip ---------------------------------------------------------------------------------

void TAnimatedImage::SetGlyph(TBitmap* value)
{
    {
        std::lock_guard lock(drawLock_);
        updatingGlyph_ = true;
        try {
            // The flag is cleared on the failing path too, or every later change to the bitmap
            // would be ignored.
            glyph_->Assign(value);
        } catch (...) {
            updatingGlyph_ = false;
            throw;
        }
        updatingGlyph_ = false;
    }
    GlyphUpdated();
}

void TAnimatedImage::GlyphUpdated()
{
    if (Destroying())
        return;
    {
        std::lock_guard lock(drawLock_);
        // The key colour is taken from the bitmap on every change, so it replaces any colour set
        // with SetTransparentColor; an empty bitmap gets none.
        transparentColor_ = glyph_->Empty() ? clNone : glyph_->TransparentColor() & ~PaletteRelative;
    }
    CountGlyphs();
    ContentChanged();
}

// A strip whose length is a whole multiple of its thickness holds square glyphs; any other
// bitmap is one glyph.
void TAnimatedImage::CountGlyphs()
{
    std::lock_guard lock(drawLock_);
    // Example: a horizontal 160x32 strip holds 160/32 = 5 glyphs of 32x32, while a 100x32 strip is
    // one 100x32 glyph. Either way the shown glyph goes back to the first.
    numGlyphs_ = 1;
    glyphNum_ = 0;
    const int w = glyph_->Width(), h = glyph_->Height();
    if (orientation_ == goHorizontal && h > 0 && w % h == 0)
        numGlyphs_ = w / h;
    else if (orientation_ == goVertical && w > 0 && h % w == 0)
        numGlyphs_ = h / w;
    ComputeGlyphSize();
}

void TAnimatedImage::ComputeGlyphSize()
{
    std::lock_guard lock(drawLock_);
    // A count of at least one keeps the divisions below from dividing by zero. Example: three
    // glyphs set on a 100-pixel-wide horizontal strip are each 33 pixels wide, and the last column
    // is never shown.
    numGlyphs_ = std::max(1, numGlyphs_);
    const int w = glyph_->Width(), h = glyph_->Height();
    if (orientation_ == goHorizontal) {
        glyphHeight_ = h;
        glyphWidth_ = w / numGlyphs_;
    } else {
        glyphWidth_ = w;
        glyphHeight_ = h / numGlyphs_;
    }
}

void TAnimatedImage::ShowInactiveGlyph()
{
    std::lock_guard lock(drawLock_);
    // Applies only while stopped and only with an inactive glyph inside the strip; -1 means there
    // is none.
    if (!active_ && inactiveGlyph_ >= 0 && inactiveGlyph_ < numGlyphs_ && inactiveGlyph_ != glyphNum_)
        glyphNum_ = inactiveGlyph_;
}

int TAnimatedImage::ShownGlyph() const
{
    std::lock_guard lock(drawLock_);
    // Drawing uses this rather than glyphNum_, so the inactive glyph shows while stopped even if
    // glyphNum_ was moved.
    if (!active_ && inactiveGlyph_ >= 0 && inactiveGlyph_ < numGlyphs_)
        return inactiveGlyph_;
    return glyphNum_;
}

// ---- Properties --------------------------------------------------------------------------------

void TAnimatedImage::SetActive(bool value)
{
    if (value == active_ || Destroying())
        return;
    // Event handlers may destroy the control, so the pointer is checked before anything else
    // touches it.
    QPointer<TAnimatedImage> self(this);
    if (value) {
        StartTimer();
        // The control counts as active only if the timer really started.
        active_ = Timer()->Enabled();
        Fire(OnStart, this);
        return;
    }
    StopTimer();
    active_ = false;
    ShowInactiveGlyph();
    Fire(OnFrameChanged, this);
    if (self)
        Fire(OnStop, this);
    if (self)
        ContentChanged();
}

void TAnimatedImage::SetCenter(bool value)
{
    if (value == center_)
        return;
    center_ = value;
    ContentChanged();
    // While playing, the change is painted at once.
    if (active_)
        PaintNow();
}

void TAnimatedImage::SetStretch(bool value)
{
    if (value == stretch_)
        return;
    stretch_ = value;
    ContentChanged();
    if (active_)
        PaintNow();
}

void TAnimatedImage::SetOrientation(TGlyphOrientation value)
{
    if (value == orientation_)
        return;
    {
        std::lock_guard lock(drawLock_);
        orientation_ = value;
    }
    // GlyphUpdated recounts the glyphs along the new direction, which also returns to the first
    // glyph and retakes the key colour from the bitmap.
    GlyphUpdated();
}

void TAnimatedImage::SetOpaque(bool value)
{
    if (value == opaque_)
        return;
    opaque_ = value;
    ContentChanged();
}

void TAnimatedImage::SetTransparentColor(TColor value)
{
    if (value == transparentColor_)
        return;
    {
        std::lock_guard lock(drawLock_);
        transparentColor_ = value;
    }
    ContentChanged();
}

void TAnimatedImage::SetGlyphNum(int value)
{
    {
        std::lock_guard lock(drawLock_);
        // Out-of-range values are ignored.
        if (value == glyphNum_ || value < 0 || value >= numGlyphs_)
            return;
        glyphNum_ = value;
    }
    // While stopped with a valid inactive glyph, this puts the shown glyph straight back to it, so
    // the number just set is replaced at once.
    ShowInactiveGlyph();
    QPointer<TAnimatedImage> self(this);
    Fire(OnFrameChanged, this);
    if (self)
        ContentChanged();
}

void TAnimatedImage::SetInactiveGlyph(int value)
{
    // Every negative value means no inactive glyph.
    if (value < 0)
        value = -1;
    {
        std::lock_guard lock(drawLock_);
        // A definition may set it before the strip that makes it valid.
        if (value == inactiveGlyph_ || (value >= numGlyphs_ && !IsLoading()))
            return;
        inactiveGlyph_ = value;
    }
    ShowInactiveGlyph();
    QPointer<TAnimatedImage> self(this);
    Fire(OnFrameChanged, this);
    if (self)
        ContentChanged();
}

void TAnimatedImage::SetNumGlyphs(int value)
{
    {
        std::lock_guard lock(drawLock_);
        // An explicit count replaces the one guessed from a square strip. Example: going from five
        // glyphs to three with inactive glyph 4 drops the inactive glyph to -1 and shows glyph 0.
        numGlyphs_ = std::max(1, value);
        if (inactiveGlyph_ < numGlyphs_) {
            ShowInactiveGlyph();
        } else {
            inactiveGlyph_ = -1;
            glyphNum_ = 0;
        }
        // A glyph beyond the new strip would be cut from outside the bitmap.
        if (glyphNum_ >= numGlyphs_)
            glyphNum_ = 0;
        ComputeGlyphSize();
    }
    QPointer<TAnimatedImage> self(this);
    Fire(OnFrameChanged, this);
    if (self)
        ContentChanged();
}

// Without a timer the interval reads 0 and setting it does nothing.
unsigned TAnimatedImage::Interval() const { return Timer() ? Timer()->Interval() : 0; }

void TAnimatedImage::SetInterval(unsigned ms)
{
    if (Timer())
        Timer()->SetInterval(ms);
}

QSize TAnimatedImage::AutoSizeExtent() const
{
    // An empty strip leaves the size as it is.
    if (glyphWidth_ <= 0 || glyphHeight_ <= 0)
        return size();
    // Only the sides that the alignment leaves free follow the glyph. With alTop the width stays
    // the control's and the height becomes the glyph's; with any other alignment neither changes.
    const TAlign a = Align();
    return QSize(a == alNone || a == alLeft || a == alRight ? glyphWidth_ : width(),
                 a == alNone || a == alTop || a == alBottom ? glyphHeight_ : height());
}

void TAnimatedImage::Loaded()
{
    // After a definition is read, the glyph size and any inactive glyph set before its strip are
    // settled before the base class finishes loading.
    ComputeGlyphSize();
    ShowInactiveGlyph();
    TRxImageControl::Loaded();
}

// ---- Drawing and playing -----------------------------------------------------------------------

void TAnimatedImage::DrawContent()
{
    std::lock_guard lock(drawLock_);
    const int index = ShownGlyph();
    // Unless the control is opaque, what lies behind it is painted first, so the key-coloured
    // pixels show it.
    if (!opaque_)
        PaintParentBackground(this, Canvas());
    const int gw = glyphWidth_, gh = glyphHeight_;
    if (gw <= 0 || gh <= 0)
        return;
    // Example: glyph 2 of a horizontal strip of 32x32 glyphs is cut from x = 64.
    const TRect source = orientation_ == goHorizontal ? Bounds(index * gw, 0, gw, gh) : Bounds(0, index * gh, gw, gh);
    TRect dest;
    // When centred, a glyph larger than the client area gets a negative offset and is cut on both
    // sides. For a 20-pixel-wide control and a 32-pixel glyph, the left edge is at -6.
    if (stretch_)
        dest = ClientRect();
    else if (center_)
        dest = Bounds((ClientWidth() - gw) / 2, (ClientHeight() - gh) / 2, gw, gh);
    else
        dest = Bounds(0, 0, gw, gh);
    DrawBitmapRectTransparent(Canvas(), dest.Left, dest.Top, dest.Width(), dest.Height(), source, glyph_.get(),
                              transparentColor_);
}

// The inactive glyph belongs to the stopped control: playing steps over it.
bool TAnimatedImage::AdvanceFrame()
{
    const int count = numGlyphs_;
    if (count <= 1)
        return false;
    // Wraps after the last glyph and turns a negative index into 0.
    auto next = [count](int i) { return i >= count - 1 || i < 0 ? 0 : i + 1; };
    int glyph = next(glyphNum_);
    // Example: with four glyphs and inactive glyph 3, glyph 2 goes on to 0 instead of 3.
    if (glyph == inactiveGlyph_)
        glyph = next(glyph);
    glyphNum_ = glyph;
    return true;
}

// ---- Window definitions ------------------------------------------------------------------------

bool TAnimatedImage::ReadDefinitionProperty(const QString& name, const TDefValue& value, TDefinitionReader& reader)
{
    // Every other property goes to the base class.
    if (name.compare(QLatin1String("Glyph"), Qt::CaseInsensitive) != 0)
        return TRxImageControl::ReadDefinitionProperty(name, value, reader);
    const QString path = reader.AssetPath(reader.StringValue(value));
    TBitmap strip;
    try {
        // A .bmp file is loaded as it is; other formats are read through QImage and converted.
        if (path.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive)) {
            strip.LoadFromFile(path);
        } else {
            const QImage image(path);
            if (image.isNull())
                reader.Error(QStringLiteral("Cannot load picture %1").arg(path));
            QImageToBitmap(image, strip);
        }
    } catch (const Exception& e) {
        // A loading failure is reported through the reader with the path and the reason.
        reader.Error(QStringLiteral("Cannot load picture %1: %2").arg(path, e.Message()));
    }
    // The strip is copied in through SetGlyph, so the glyph count and key colour are recomputed
    // for it.
    SetGlyph(&strip);
    return true;
}

#include "moc_animated_image.cpp"
