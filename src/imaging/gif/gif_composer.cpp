#include "imaging/gif/gif_composer.h"

#include "framework/bitmap.h"
#include "framework/graphics.h"
#include "imaging/gif/gif_image.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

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
    reachOf_ = {};
    screen_ = TGifScreen();
    ForgetBefore();
    shown_ = -1;
}

void TGifComposer::ForgetBefore()
{
    beforeShown_ = TGifScreen::TKept();
    holdsBefore_ = false;
}

QSize TGifComposer::ShownSize() const
{
    const int count = image_ ? image_->GetCount() : 0;
    const int w = count ? image_->GetScreenWidth() : 0, h = count ? image_->GetScreenHeight() : 0;
    if (int64_t(w) * h <= int64_t(1) << 20)
        return QSize(w, h);
    // The frames' reach is weighed once for the picture as it is: each frame composed asks for it.
    if (reachOf_.Count == count && reachOf_.Screen == QSize(w, h))
        return reachOf_.Reach;
    int right = 1, bottom = 1;
    for (int i = 0; i < count; ++i) {
        TGIFFrame* f = image_->GetFrame(i);
        if (f->GetWidth() > 0 && f->GetHeight() > 0) {
            right = std::max(right, std::min(w, f->Origin().X + f->GetWidth()));
            bottom = std::max(bottom, std::min(h, f->Origin().Y + f->GetHeight()));
        }
    }
    reachOf_ = {count, QSize(w, h), QSize(right, bottom)};
    return reachOf_.Reach;
}

const TGifScreen& TGifComposer::Frame(int index)
{
    const int count = image_ ? image_->GetCount() : 0;
    const QSize shown = ShownSize();
    if (shown.isEmpty()) {
        Reset();
        return screen_;
    }
    if (screen_.size() != shown)
        Reset();
    index = std::clamp(index, 0, count - 1);
    if (shown_ == index)
        return screen_;
    try {
        // Going on from the picture shown needs the screen its frame restores, when it restores
        // one. The next frame always goes on so: a frame that owes nothing to the ones before it
        // shows the same over any screen.
        const bool goesOn = shown_ >= 0 && shown_ < index &&
                            (image_->GetFrame(shown_)->Disposal() != DisposePrevious || holdsBefore_);
        if (!goesOn || index > shown_ + 1) {
            const int start = StartFrame(index);
            if (!goesOn || shown_ < start)
                StartAt(start);
        }
        while (shown_ < index) {
            Dispose(shown_);
            Draw(++shown_);
        }
    } catch (const std::bad_alloc&) {
        // What the frames draw cannot be held where memory runs short: nothing shows.
        Reset();
    } catch (...) {
        // A frame that could not be drawn leaves no screen half made.
        Reset();
        throw;
    }
    return screen_;
}

QRect TGifComposer::Covered(int index)
{
    TGIFFrame* f = image_->GetFrame(index);
    return QRect(f->Origin().X, f->Origin().Y, f->GetWidth(), f->GetHeight()) & screen_.rect();
}

void TGifComposer::KeepBefore(int index)
{
    beforeShown_ = screen_.Keep(Covered(index));
    holdsBefore_ = true;
}

void TGifComposer::StartAt(int index)
{
    // A start draws over the screen it had: what it held is let go, its memory kept for the
    // tiles drawn next.
    if (const QSize shown = ShownSize(); screen_.size() != shown)
        screen_ = TGifScreen(shown);
    screen_.Clear();
    ForgetBefore();
    shown_ = index;
    Draw(index);
    // What lay under a start frame that hides everything is not known: the frame cannot restore it.
    if (index > 0 && !(image_->GetFrame(index - 1)->Disposal() == DisposeBackground && CoversScreen(index - 1)))
        ForgetBefore();
}

bool TGifComposer::CoversScreen(int index)
{
    TGIFFrame* f = image_->GetFrame(index);
    const QSize shown = ShownSize();
    return f->Origin().X <= 0 && f->Origin().Y <= 0 && f->Origin().X + f->GetWidth() >= shown.width() &&
           f->Origin().Y + f->GetHeight() >= shown.height();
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

namespace {

// The index a frame's transparent pixels carry, -1 when none. The file names its transparent
// pixels by index: one entry, not every entry of the transparent colour. A frame not encoded yet
// is written with the first entry of it.
int KeyIndex(TGIFFrame* f, const TPaletteEntries& palette)
{
    if (f->TransparentColor() == GifNoColor)
        return -1;
    if (f->HasData())
        return f->TransparentIndex();
    const uint32_t key = ColorToArgb(f->TransparentColor()) & 0xFFFFFF;
    for (size_t i = 0; i < palette.size(); ++i)
        if ((palette[i] & 0xFFFFFF) == key)
            return int(i);
    return -1;
}

#if defined(__x86_64__) || defined(__i386__)
const bool kCanShuffle = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") != 0;
}();
const bool kCanPermute = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") != 0;
}();
const bool kCanGather = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
#endif
TGifRowDrawing gFastest = TGifRowDrawing::Permutes;

// A frame's colours as the screen takes them: opaque ARGB, the transparent entry 0 when keyed.
// Where the processor can, tables of at most 64 colours, as icons and small animations have, are
// held in registers and permuted sixteen pixels at a time; else tables of at most 16 colours are
// split into planes of one byte of each colour for byte shuffles of sixteen pixels, and the colours
// of longer tables with a transparent entry are gathered eight pixels at a time.
struct RowPainter {
    RowPainter(const uint32_t* colours, int count, bool keyed) : table(colours), count(count), keyed(keyed)
    {
#if defined(__x86_64__) || defined(__i386__)
        permuted = count <= 64 && kCanPermute && gFastest <= TGifRowDrawing::Permutes;
        shuffled = !permuted && count <= 16 && kCanShuffle && gFastest <= TGifRowDrawing::Shuffles;
        // A plain loop is as fast as gathers where no pixel is transparent.
        gathered = !permuted && !shuffled && keyed && kCanGather && gFastest <= TGifRowDrawing::Gathers;
        for (int i = 0; shuffled && i < count; ++i)
            for (int b = 0; b < 4; ++b)
                planes[b][i] = uint8_t(colours[i] >> (8 * b));
#endif
    }
    // One row of indices onto the screen: a transparent pixel leaves the screen as it was.
    void Put(const uint8_t* indices, int count, uint32_t* out) const;

    const uint32_t* table;
    int count;
    bool keyed;
    bool permuted = false;
    bool shuffled = false;
    bool gathered = false;
    alignas(16) uint8_t planes[4][16] = {};
};

#if defined(__x86_64__) || defined(__i386__)
// Sixteen pixels at a time: each byte of the colours is looked up by a byte shuffle of its own
// plane, and the planes are woven into pixels. Returns the pixels done; fewer than 16 are left.
__attribute__((target("ssse3"))) int PutSixteens(const RowPainter& p, const uint8_t* indices, int count, uint32_t* out)
{
    const __m128i blue = _mm_load_si128(reinterpret_cast<const __m128i*>(p.planes[0]));
    const __m128i green = _mm_load_si128(reinterpret_cast<const __m128i*>(p.planes[1]));
    const __m128i red = _mm_load_si128(reinterpret_cast<const __m128i*>(p.planes[2]));
    const __m128i alpha = _mm_load_si128(reinterpret_cast<const __m128i*>(p.planes[3]));
    int x = 0;
    for (; x + 16 <= count; x += 16) {
        const __m128i i = _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + x));
        const __m128i b = _mm_shuffle_epi8(blue, i), g = _mm_shuffle_epi8(green, i);
        const __m128i r = _mm_shuffle_epi8(red, i), a = _mm_shuffle_epi8(alpha, i);
        const __m128i bgLow = _mm_unpacklo_epi8(b, g), bgHigh = _mm_unpackhi_epi8(b, g);
        const __m128i raLow = _mm_unpacklo_epi8(r, a), raHigh = _mm_unpackhi_epi8(r, a);
        __m128i pixels[4] = {_mm_unpacklo_epi16(bgLow, raLow), _mm_unpackhi_epi16(bgLow, raLow),
                             _mm_unpacklo_epi16(bgHigh, raHigh), _mm_unpackhi_epi16(bgHigh, raHigh)};
        auto* o = reinterpret_cast<__m128i*>(out + x);
        for (int k = 0; k < 4; ++k) {
            if (p.keyed) {
                // The transparent entry's alpha is 0: there the screen keeps its pixel.
                const __m128i take = _mm_srai_epi32(pixels[k], 31);
                pixels[k] = _mm_or_si128(_mm_and_si128(take, pixels[k]), _mm_andnot_si128(take, _mm_loadu_si128(o + k)));
            }
            _mm_storeu_si128(o + k, pixels[k]);
        }
    }
    return x;
}

// Sixteen entries of the table from first on; only the table's own entries are read, the others
// are 0.
__attribute__((target("avx512f"))) inline __m512i TablePart(const RowPainter& p, int first)
{
    const int n = std::clamp(p.count - first, 0, 16);
    return _mm512_maskz_loadu_epi32(__mmask16((1u << n) - 1), p.table + first);
}

// Sixteen pixels at a time through permutes of the table's (at most 64) colours, held in four
// registers; transparent pixels are not stored, so the screen keeps its own there. Returns the
// pixels done; fewer than 16 are left.
__attribute__((target("avx512f"))) int PutPermuted(const RowPainter& p, const uint8_t* indices, int count,
                                                   uint32_t* out)
{
    const __m512i t0 = TablePart(p, 0), t1 = TablePart(p, 16), t2 = TablePart(p, 32), t3 = TablePart(p, 48);
    const bool wide = p.count > 32;
    const __m512i bit5 = _mm512_set1_epi32(32), zero = _mm512_setzero_si512();
    int x = 0;
    for (; x + 16 <= count; x += 16) {
        const __m512i i = _mm512_maskz_cvtepu8_epi32(0xFFFF, _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + x)));
        __m512i c = _mm512_permutex2var_epi32(t0, i, t1);
        if (wide)
            c = _mm512_mask_blend_epi32(_mm512_test_epi32_mask(i, bit5), c, _mm512_permutex2var_epi32(t2, i, t3));
        if (p.keyed)
            _mm512_mask_storeu_epi32(out + x, _mm512_cmplt_epi32_mask(c, zero), c);
        else
            _mm512_storeu_si512(out + x, c);
    }
    return x;
}

// Eight pixels: their colours are gathered from the table; where a colour's alpha is 0 (the
// transparent entry) the screen keeps its pixel.
__attribute__((target("avx2"))) inline void PutEight(const uint32_t* table, bool keyed, const uint8_t* indices,
                                                      uint32_t* out)
{
    const __m256i i = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(indices)));
    __m256i c = _mm256_i32gather_epi32(reinterpret_cast<const int*>(table), i, 4);
    auto* o = reinterpret_cast<__m256i*>(out);
    if (keyed) {
        const __m256 taken = _mm256_blendv_ps(_mm256_castsi256_ps(_mm256_loadu_si256(o)), _mm256_castsi256_ps(c),
                                              _mm256_castsi256_ps(c));
        c = _mm256_castps_si256(taken);
    }
    _mm256_storeu_si256(o, c);
}

// A row of at least eight pixels, eight at a time; the pixels left are drawn with the last eight
// once more, which gives them what it gave them before.
__attribute__((target("avx2"))) void PutEights(const RowPainter& p, const uint8_t* indices, int count, uint32_t* out)
{
    int x = 0;
    for (; x + 8 <= count; x += 8)
        PutEight(p.table, p.keyed, indices + x, out + x);
    if (x < count)
        PutEight(p.table, p.keyed, indices + count - 8, out + count - 8);
}
#endif

void RowPainter::Put(const uint8_t* indices, int count, uint32_t* out) const
{
#if defined(__x86_64__) || defined(__i386__)
    if ((permuted || shuffled) && count >= 16) {
        const auto put = permuted ? PutPermuted : PutSixteens;
        const int done = put(*this, indices, count, out);
        // The pixels left are drawn with the last sixteen of the row once more: drawing a pixel
        // again gives what it gave the first time.
        if (done < count)
            put(*this, indices + count - 16, 16, out + count - 16);
        return;
    }
    if (gathered && count >= 8) {
        PutEights(*this, indices, count, out);
        return;
    }
#endif
    if (!keyed) {
        for (int x = 0; x < count; ++x)
            out[x] = table[indices[x]];
        return;
    }
    for (int x = 0; x < count; ++x) {
        const uint32_t c = table[indices[x]];
        // All ones for an opaque colour, 0 for the transparent entry.
        const uint32_t take = uint32_t(int32_t(c) >> 31);
        out[x] = c | (out[x] & ~take);
    }
}

// Indices of 1 or 4 bits, from pixel `from` of a row, one byte each.
void SpreadRow(const uint8_t* row, int bits, int from, int count, uint8_t* out)
{
    if (bits == 4) {
        int x = from;
        if (x & 1)
            *out++ = row[x++ >> 1] & 0x0F;
        const int end = from + count;
        for (; x + 1 < end; x += 2) {
            const uint8_t v = row[x >> 1];
            *out++ = v >> 4;
            *out++ = v & 0x0F;
        }
        if (x < end)
            *out = row[x >> 1] >> 4;
        return;
    }
    for (int x = from; x < from + count; ++x)
        *out++ = (row[x >> 3] >> (7 - (x & 7))) & 1;
}

// A frame's rows of indices, bits each, as a picture of width by height.
struct IndexedRows {
    const uint8_t* first;
    qsizetype stride;
    int bits;
    int width;
    int height;
};

// Calls put(x, y, count, rows, out) for every band of a part of the screen that lies in one tile:
// rows rows of count pixels from x, y, the first at out and each the tile's width after the one
// before, so that a band as wide as its tile is one run of pixels. The tiles are made as they are
// reached, each filled with 0 first unless the bands of an `opaque` part cover it whole.
template <class Put>
void DrawBands(TGifScreen& screen, const QRect& part, bool opaque, Put put)
{
    const int tileW = screen.TileWidth(), tileH = TGifScreen::TileHeight;
    const QRect r = part & screen.rect();
    if (r.isEmpty())
        return;
    for (int ty = r.top() / tileH; ty <= r.bottom() / tileH; ++ty) {
        const int y0 = std::max(r.top(), ty * tileH), y1 = std::min(r.bottom() + 1, (ty + 1) * tileH);
        for (int tx = r.left() / tileW; tx <= r.right() / tileW; ++tx) {
            const int x0 = std::max(r.left(), tx * tileW), x1 = std::min(r.right() + 1, (tx + 1) * tileW);
            const bool whole = opaque && x1 - x0 == tileW && y1 - y0 == tileH;
            uint32_t* tile = screen.MakeTile(tx, ty, whole);
            put(x0, y0, x1 - x0, y1 - y0, tile + size_t(y0 - ty * tileH) * tileW + (x0 - tx * tileW));
        }
    }
}

// The rows onto the screen with their top left at origin, through the frame's colours (`colours`
// of them, the transparent one 0 when keyed), clipped to the screen.
void PutRows(TGifScreen& screen, QPoint origin, const IndexedRows& rows, const uint32_t* table, int colours, bool keyed)
{
    const RowPainter painter(table, colours, keyed);
    const int tileW = screen.TileWidth();
    uint8_t spread[TGifScreen::MaxTileWidth];
    DrawBands(screen, QRect(origin, QSize(rows.width, rows.height)), !keyed,
              [&](int x, int y, int count, int bandRows, uint32_t* out) {
                  const uint8_t* row = rows.first + (y - origin.y()) * rows.stride + (x - origin.x());
                  if (rows.bits == 8 && count == tileW && rows.stride == count) {
                      // Rows as wide as the tile and the frame: one run of pixels.
                      painter.Put(row, count * bandRows, out);
                      return;
                  }
                  for (int i = 0; i < bandRows; ++i, out += tileW) {
                      if (rows.bits == 8) {
                          painter.Put(row + i * rows.stride, count, out);
                          continue;
                      }
                      SpreadRow(rows.first + (y + i - origin.y()) * rows.stride, rows.bits, x - origin.x(), count, spread);
                      painter.Put(spread, count, out);
                  }
              });
}

} // namespace

bool LimitGifRowDrawing(TGifRowDrawing fastest)
{
#if defined(__x86_64__) || defined(__i386__)
    const bool can = fastest == TGifRowDrawing::Permutes   ? kCanPermute
                     : fastest == TGifRowDrawing::Shuffles ? kCanShuffle
                     : fastest == TGifRowDrawing::Gathers  ? kCanGather
                                                           : true;
#else
    const bool can = fastest == TGifRowDrawing::Loops;
#endif
    if (can)
        gFastest = fastest;
    return can;
}

void TGifComposer::Draw(int index)
{
    TGIFFrame* f = image_->GetFrame(index);
    if (f->Disposal() == DisposePrevious)
        KeepBefore(index);
    const QPoint origin(f->Origin().X, f->Origin().Y);
    uint32_t table[256];
    // A frame not decoded yet is drawn from its indices, one byte each, without making a bitmap
    // of it: what is shown is drawn at once, and the frame stays as small as it was read.
    TBitmap* bitmap = f->DecodedBitmap();
    if (const int colours = bitmap ? 0 : f->DecodeIndices(indices_, table)) {
        const int keyIndex = f->TransparentIndex();
        if (keyIndex >= 0)
            table[keyIndex] = 0;
        const int w = f->GetWidth();
        PutRows(screen_, origin, {indices_.data(), w, 8, w, f->GetHeight()}, table, colours, keyIndex >= 0);
        return;
    }
    bitmap = f->GetBitmap();
    if (!bitmap || bitmap->Empty())
        return;
    const int bits = bitmap->BitsPerPixel();
    if (bits <= 8) {
        const TPaletteEntries& palette = bitmap->Palette();
        const int keyIndex = KeyIndex(f, palette);
        // A bitmap's colours are as many as its pixels can name: the table is as long as that.
        const size_t colours = std::min<size_t>(palette.size(), 256);
        for (size_t i = 0; i < colours; ++i)
            table[i] = 0xFF000000u | (palette[i] & 0xFFFFFF);
        std::fill(table + colours, table + std::max(colours, size_t(1) << bits), 0xFF000000u);
        if (keyIndex >= 0)
            table[keyIndex] = 0;
        PutRows(screen_, origin, {bitmap->ScanLine(0), bitmap->BytesPerLine(), bits, bitmap->Width(), bitmap->Height()},
                table, 1 << bits, keyIndex >= 0);
        return;
    }
    // A frame not encoded yet: the encoder keeps its transparent colour as the transparent one.
    const bool keyed = f->TransparentColor() != GifNoColor;
    const uint32_t key = keyed ? ColorToArgb(f->TransparentColor()) & 0xFFFFFF : 0;
    const int tileW = screen_.TileWidth();
    DrawBands(screen_, QRect(origin, QSize(bitmap->Width(), bitmap->Height())), !keyed,
              [&](int x, int y, int count, int bandRows, uint32_t* out) {
                  for (int j = 0; j < bandRows; ++j, out += tileW)
                      for (int i = 0; i < count; ++i) {
                          const uint32_t c = bitmap->PixelArgb(x + i - origin.x(), y + j - origin.y()) & 0xFFFFFF;
                          if (!keyed || c != key)
                              out[i] = 0xFF000000u | c;
                      }
              });
}

void TGifComposer::Dispose(int index)
{
    TGIFFrame* f = image_->GetFrame(index);
    if (f->Disposal() == DisposePrevious) {
        // What the frame covered goes back where it was.
        if (holdsBefore_)
            screen_.Restore(std::move(beforeShown_));
        ForgetBefore();
        return;
    }
    // Viewers empty the frame's area to transparent: the background colour of the file is not
    // painted by any of them.
    if (f->Disposal() == DisposeBackground)
        screen_.Empty(Covered(index));
}
