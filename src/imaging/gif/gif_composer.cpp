#include "imaging/gif/gif_composer.h"

#include "framework/bitmap.h"
#include "framework/graphics.h"
#include "imaging/gif/gif_image.h"

#include <algorithm>

namespace {

// Disposal methods of GIF 89a.
constexpr int DisposeBackground = 2;
constexpr int DisposePrevious = 3;

} // namespace

void TGifComposer::SetImage(TGIFImage* image)
{
    image_ = image;
    Reset();
}

void TGifComposer::Reset()
{
    screen_ = QImage();
    beforeShown_ = QImage();
    shown_ = -1;
}

const QImage& TGifComposer::Frame(int index)
{
    const int count = image_ ? image_->GetCount() : 0;
    const int w = count ? image_->GetScreenWidth() : 0, h = count ? image_->GetScreenHeight() : 0;
    if (w < 1 || h < 1) {
        Reset();
        return screen_;
    }
    if (screen_.width() != w || screen_.height() != h)
        Reset();
    index = std::clamp(index, 0, count - 1);
    if (shown_ == index)
        return screen_;
    const int start = StartFrame(index);
    // Going on from the picture shown needs the screen its frame restores, when it restores one.
    const bool canGoOn = shown_ >= start && shown_ < index &&
                         (image_->GetFrame(shown_)->Disposal() != DisposePrevious || !beforeShown_.isNull());
    if (!canGoOn)
        StartAt(start);
    while (shown_ < index) {
        Dispose(shown_);
        Draw(++shown_);
    }
    return screen_;
}

void TGifComposer::StartAt(int index)
{
    screen_ = QImage(image_->GetScreenWidth(), image_->GetScreenHeight(), QImage::Format_ARGB32);
    screen_.fill(0);
    beforeShown_ = QImage();
    shown_ = index;
    Draw(index);
    // What lay under a start frame that hides everything is not known: the frame cannot restore it.
    if (index > 0 && !(image_->GetFrame(index - 1)->Disposal() == DisposeBackground && CoversScreen(index - 1)))
        beforeShown_ = QImage();
}

bool TGifComposer::CoversScreen(int index)
{
    TGIFFrame* f = image_->GetFrame(index);
    return f->Origin().X <= 0 && f->Origin().Y <= 0 && f->Origin().X + f->GetWidth() >= image_->GetScreenWidth() &&
           f->Origin().Y + f->GetHeight() >= image_->GetScreenHeight();
}

int TGifComposer::StartFrame(int index)
{
    // A frame that hides the whole screen by itself, or one after a frame that empties the whole
    // screen, owes nothing to what came before. A frame that restores the screen it was drawn on
    // cannot be a start for the frames after it, which show that screen again.
    for (int i = index; i >= 1; --i) {
        TGIFFrame* f = image_->GetFrame(i);
        if (f->TransparentColor() == GifNoColor && (i == index || f->Disposal() != DisposePrevious) && CoversScreen(i))
            return i;
        if (image_->GetFrame(i - 1)->Disposal() == DisposeBackground && CoversScreen(i - 1))
            return i;
    }
    return 0;
}

void TGifComposer::Draw(int index)
{
    TGIFFrame* f = image_->GetFrame(index);
    if (f->Disposal() == DisposePrevious)
        beforeShown_ = screen_;
    TBitmap* bitmap = f->GetBitmap();
    if (!bitmap || bitmap->Empty())
        return;
    const int bw = bitmap->Width(), bh = bitmap->Height();
    const int left = f->Origin().X, top = f->Origin().Y;
    const int x0 = std::max(0, -left), x1 = std::min(bw, screen_.width() - left);
    const int y0 = std::max(0, -top), y1 = std::min(bh, screen_.height() - top);
    if (x0 >= x1 || y0 >= y1)
        return;
    const bool keyed = f->TransparentColor() != GifNoColor;
    const uint32_t key = keyed ? ColorToArgb(f->TransparentColor()) & 0xFFFFFF : 0;
    const int bits = bitmap->BitsPerPixel();
    if (bits <= 8) {
        // The file names its transparent pixels by index: one entry, not every entry of the
        // transparent colour. A frame not encoded yet is written with the first entry of it.
        const TPaletteEntries& palette = bitmap->Palette();
        int keyIndex = f->HasData() ? f->TransparentIndex() : -1;
        for (size_t i = 0; keyed && keyIndex < 0 && !f->HasData() && i < palette.size(); ++i)
            if ((palette[i] & 0xFFFFFF) == key)
                keyIndex = int(i);
        for (int y = y0; y < y1; ++y) {
            const uint8_t* row = bitmap->ScanLine(y);
            auto* out = reinterpret_cast<uint32_t*>(screen_.scanLine(top + y));
            for (int x = x0; x < x1; ++x) {
                int i;
                if (bits == 8)
                    i = row[x];
                else if (bits == 4)
                    i = (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
                else
                    i = (row[x >> 3] >> (7 - (x & 7))) & 1;
                if (i != keyIndex)
                    out[left + x] = 0xFF000000u | (size_t(i) < palette.size() ? palette[size_t(i)] & 0xFFFFFF : 0u);
            }
        }
        return;
    }
    // A frame not encoded yet: the encoder keeps its transparent colour as the transparent one.
    for (int y = y0; y < y1; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(screen_.scanLine(top + y));
        for (int x = x0; x < x1; ++x) {
            const uint32_t c = bitmap->PixelArgb(x, y) & 0xFFFFFF;
            if (!keyed || c != key)
                out[left + x] = 0xFF000000u | c;
        }
    }
}

void TGifComposer::Dispose(int index)
{
    TGIFFrame* f = image_->GetFrame(index);
    if (f->Disposal() == DisposePrevious) {
        if (!beforeShown_.isNull())
            screen_ = beforeShown_;
        beforeShown_ = QImage();
        return;
    }
    if (f->Disposal() != DisposeBackground)
        return;
    // Viewers empty the frame's area to transparent: the background colour of the file is not
    // painted by any of them.
    const int left = std::max(0, f->Origin().X), top = std::max(0, f->Origin().Y);
    const int right = std::min(screen_.width(), f->Origin().X + f->GetWidth());
    const int bottom = std::min(screen_.height(), f->Origin().Y + f->GetHeight());
    for (int y = top; y < bottom; ++y)
        std::fill_n(reinterpret_cast<uint32_t*>(screen_.scanLine(y)) + left, std::max(0, right - left), 0u);
}
