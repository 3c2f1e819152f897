#include "framework/bitmap.h"

#include "framework/canvas.h"
#include "framework/clipboard.h"
#include "framework/exceptions.h"
#include "framework/streams.h"

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Limits that keep a malformed header from asking for absurd amounts of memory. The pixel count
// is what costs; the side limit only keeps row arithmetic small (a GIF frame of 65535 by 1 is
// sound).
constexpr int kMaxBitmapSide = 65535;
constexpr int64_t kMaxBitmapPixels = int64_t(1) << 26;
// How many pixels of a run-length packed picture its runs may leave unnamed (to its first colour):
// a few million, some 16 MB as a picture of 32 bits.
constexpr int64_t kUnnamedPackedPixels = int64_t(1) << 22;

void RefuseHugeSize(int width, int height)
{
    if (int64_t(width) * height > kMaxBitmapPixels || width > kMaxBitmapSide || height > kMaxBitmapSide)
        throw EOutOfResources(QString::fromLatin1(GraphicsText::OutOfResources));
}

[[noreturn]] void InvalidBitmap()
{
    throw EInvalidGraphic(QString::fromLatin1(GraphicsText::InvalidBitmap));
}

inline uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
inline int32_t I32(const uint8_t* p) { return static_cast<int32_t>(Le32(p)); }
inline void PutLe16(QByteArray& out, uint16_t v)
{
    out.append(char(v));
    out.append(char(v >> 8));
}
inline void PutLe32(QByteArray& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char(v >> (8 * i)));
}

inline int StrideFor(int width, int bits) { return ((width * bits + 31) / 32) * 4; }

// One channel of a bit-field pixel scaled to 0..255.
struct Field {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;
    explicit Field(uint32_t m = 0)
        : mask(m)
    {
        if (!m)
            return;
        while (!((m >> shift) & 1))
            ++shift;
        max = m >> shift;
    }
    int Get(uint32_t v) const { return max ? int(((v & mask) >> shift) * 255 / max) : 0; }
};

// ---- Rows of pixels to opaque 0xAARRGGBB pixels, as a bitmap's picture shows them -------------

// Blue, green and red bytes.
void BgrRow(const uint8_t* in, uint32_t* out, int width)
{
    for (int x = 0; x < width; ++x, in += 3)
        out[x] = 0xFF000000u | uint32_t(in[2]) << 16 | uint32_t(in[1]) << 8 | in[0];
}

// The opaque colours of the first 2^bits entries of a colour table, for indexed rows.
void OpaqueColours(const TPaletteEntries& palette, int bits, uint32_t* lut)
{
    const size_t entries = size_t(1) << bits;
    for (size_t i = 0; i < entries; ++i)
        lut[i] = 0xFF000000u | palette[i];
}

// Indices of 1, 4 or 8 bits, the first pixel in the high bits, through a table of opaque colours.
void IndexedRow(const uint8_t* in, uint32_t* out, int width, int bits, const uint32_t* lut)
{
    if (bits == 8) {
        for (int x = 0; x < width; ++x)
            out[x] = lut[in[x]];
    } else if (bits == 4) {
        const int pairs = width >> 1;
        for (int i = 0; i < pairs; ++i) {
            out[2 * i] = lut[in[i] >> 4];
            out[2 * i + 1] = lut[in[i] & 15];
        }
        if (width & 1)
            out[width - 1] = lut[in[pairs] >> 4];
    } else {
        const int bytes = width >> 3;
        for (int i = 0; i < bytes; ++i) {
            const unsigned v = in[i];
            for (int b = 0; b < 8; ++b)
                out[8 * i + b] = lut[(v >> (7 - b)) & 1];
        }
        for (int x = bytes * 8; x < width; ++x)
            out[x] = lut[(in[x >> 3] >> (7 - (x & 7))) & 1];
    }
}

// 16-bit pixels of 5-5-5 or 5-6-5 fields, each field through a table of its scaled values, as
// PixelArgb scales it.
class TFieldTables {
public:
    explicit TFieldTables(bool sixBitGreen)
        : redShift_(sixBitGreen ? 11 : 10),
          greenMask_(sixBitGreen ? 63 : 31)
    {
        for (uint32_t v = 0; v < 32; ++v) {
            red_[v] = (v * 255 / 31) << 16;
            blue_[v] = v * 255 / 31;
        }
        for (uint32_t v = 0; v < 64; ++v)
            green_[v] = (sixBitGreen ? v * 255 / 63 : (v & 31) * 255 / 31) << 8;
    }
    void Row(const uint8_t* in, uint32_t* out, int width) const
    {
        for (int x = 0; x < width; ++x) {
            const uint32_t v = Le16(in + 2 * x);
            out[x] = 0xFF000000u | red_[(v >> redShift_) & 31] | green_[(v >> 5) & greenMask_] | blue_[v & 31];
        }
    }

private:
    uint32_t red_[32], green_[64], blue_[32];
    int redShift_, greenMask_;
};

// ---- Run-length packed pixels --------------------------------------------------------------------

enum class TRunsEnd { Ended, PastTheEdge, CutShort };

// Walks run-length packed indices of 8 or 4 bits in a picture of w x h, rows counted from the
// bottom, handing on each stretch of one row: run(x, y, count, first, second) for count pixels
// alternating the two indices (the same one for 8 bits), stored(x, y, count, bytes) for count
// indices packed in the bytes as a row packs them. It stops at the end of the picture or of the
// bytes, or where a stretch would run past the picture's edge or past the bytes, and says which.
// Positions only grow, each pixel is handed on once at most, and they are counted wide enough
// that no number of moves can wrap them.
template <class TRun, class TStored>
TRunsEnd WalkRuns(const uint8_t* s, const uint8_t* end, int w, int h, int bpp, TRun run, TStored stored)
{
    int64_t x = 0, y = 0;
    while (end - s >= 2) {
        const int count = s[0], value = s[1];
        s += 2;
        if (count > 0) {
            if (x + count > w || y >= h)
                return TRunsEnd::PastTheEdge;
            run(int(x), int(y), count, bpp == 8 ? value : value >> 4, bpp == 8 ? value : value & 15);
            x += count;
            continue;
        }
        if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (end - s < 2)
                break;
            x += s[0];
            y += s[1];
            s += 2;
        } else {
            const size_t bytes = bpp == 8 ? size_t(value) : size_t(value + 1) / 2;
            if (size_t(end - s) < bytes)
                return TRunsEnd::CutShort;
            if (x + value > w || y >= h)
                return TRunsEnd::PastTheEdge;
            stored(int(x), int(y), value, s);
            x += value;
            // Each stretch stored takes an even number of bytes.
            s += std::min((bytes + 1) & ~size_t(1), size_t(end - s));
        }
    }
    return TRunsEnd::Ended;
}

} // namespace

int BitsOfPixelFormat(TPixelFormat format)
{
    switch (format) {
    case pf1bit:
        return 1;
    case pf4bit:
        return 4;
    case pf8bit:
        return 8;
    case pf15bit:
    case pf16bit:
        return 16;
    case pf32bit:
        return 32;
    default:
        return 24;
    }
}

// ---- Canvas surface ----------------------------------------------------------------------------

// 24-bit and 32-bit pixels are drawn in place; the other formats through a 32-bit working copy
// whose changed pixels go back to the nearest palette entry (or 16-bit value) when drawing ends.
class TBitmap::Surface : public TCanvasSurface {
public:
    explicit Surface(TBitmap* owner)
        : owner_(owner)
    {
    }

    QImage* AcquireImage() override
    {
        TBitmap* b = owner_;
        if (b->Empty())
            return nullptr;
        if (b->bits_ == 32) {
            image_ = QImage(b->data_.data(), b->width_, b->height_, b->stride_, QImage::Format_RGB32);
        } else if (b->bits_ == 24) {
            image_ = QImage(b->data_.data(), b->width_, b->height_, b->stride_, QImage::Format_BGR888);
        } else {
            image_ = QImage(b->width_, b->height_, QImage::Format_RGB32);
            // Where memory runs short the toolkit gives an image without pixels: no canvas then.
            if (image_.isNull())
                return nullptr;
            for (int y = 0; y < b->height_; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(const_cast<uchar*>(image_.constScanLine(y)));
                for (int x = 0; x < b->width_; ++x)
                    row[x] = b->PixelArgb(x, y);
            }
            working_ = true;
        }
        return &image_;
    }

    void ReleaseImage() override
    {
        if (working_) {
            TBitmap* b = owner_;
            for (int y = 0; y < b->height_ && y < image_.height(); ++y) {
                const auto* row = reinterpret_cast<const uint32_t*>(image_.constScanLine(y));
                for (int x = 0; x < b->width_ && x < image_.width(); ++x) {
                    // Only changed pixels are mapped again, so equal palette entries keep their
                    // own indices.
                    if ((row[x] & 0xFFFFFF) != (b->PixelArgb(x, y) & 0xFFFFFF))
                        b->SetPixelArgb(x, y, row[x] | 0xFF000000);
                }
            }
        }
        working_ = false;
        image_ = QImage();
    }

private:
    TBitmap* owner_;
    QImage image_;
    bool working_ = false;
};

// ---- TBitmap -----------------------------------------------------------------------------------

// The drawing surface is made with the canvas, on first use: most bitmaps are never drawn on.
TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height, TPixelFormat format)
    : TBitmap()
{
    format_ = format;
    bits_ = BitsOfPixelFormat(format);
    if (bits_ <= 8)
        palette_ = FixedPaletteForBits(bits_);
    SetSize(width, height);
}

TBitmap::~TBitmap()
{
    if (canvas_)
        canvas_->SetSurface(nullptr);
}

TCanvas* TBitmap::Canvas()
{
    if (!canvas_) {
        if (!surface_)
            surface_ = std::make_unique<Surface>(this);
        canvas_ = std::make_unique<TCanvas>();
        canvas_->SetSurface(surface_.get());
        canvas_->OnChange = [this](TObject*) { Notify(); };
    }
    return canvas_.get();
}

void TBitmap::FlushCanvas()
{
    if (canvas_)
        canvas_->FinishDrawing();
}

void TBitmap::Allocate(int width, int height, TPixelFormat format, bool clear)
{
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    format_ = format;
    bits_ = BitsOfPixelFormat(format);
    stride_ = StrideFor(width_, bits_);
    if (clear)
        data_.assign(size_t(stride_) * size_t(height_), 0);
    else
        data_.resize(size_t(stride_) * size_t(height_));
    if (bits_ <= 8) {
        if (palette_.empty())
            palette_ = FixedPaletteForBits(bits_);
        palette_.resize(size_t(1) << bits_, 0);
    } else {
        palette_.clear();
    }
}

void TBitmap::SetSize(int width, int height)
{
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == width_ && height == height_)
        return;
    RefuseHugeSize(width, height);
    FlushCanvas();
    const int oldW = width_, oldH = height_, oldStride = stride_;
    std::vector<uint8_t> old;
    // An empty bitmap has no pixels to keep: the memory it holds takes the new ones.
    if (!Empty())
        old.swap(data_);
    Allocate(width, height, format_);
    if (Empty()) {
        Notify();
        return;
    }
    // New pixels are white: fill the first row, then repeat it. The rows start zeroed, so a
    // white that comes out as zero bytes (index 0 of a palette) needs no repeating. With a colour
    // table white maps to one index, looked up once.
    if (bits_ <= 8) {
        const int white = NearestColorIndex(palette_, 0xFFFFFF);
        uint8_t* row = data_.data();
        for (int x = 0; x < width_ && white != 0; ++x) {
            if (bits_ == 8)
                row[x] = uint8_t(white);
            else if (bits_ == 4)
                row[x >> 1] |= (x & 1) ? uint8_t(white) : uint8_t(white << 4);
            else
                row[x >> 3] |= uint8_t(0x80 >> (x & 7));
        }
    } else {
        for (int x = 0; x < width_; ++x)
            SetPixelArgb(x, 0, 0xFFFFFFFF);
    }
    const bool zeroRow = std::all_of(data_.begin(), data_.begin() + stride_, [](uint8_t b) { return b == 0; });
    for (int y = 1; y < height_ && !zeroRow; ++y)
        std::memcpy(&data_[size_t(y) * stride_], data_.data(), size_t(stride_));
    // The old picture keeps its place at the top left.
    const int keepW = std::min(oldW, width_);
    for (int y = 0; y < std::min(oldH, height_) && !old.empty(); ++y) {
        const uint8_t* src = old.data() + size_t(y) * oldStride;
        uint8_t* dst = data_.data() + size_t(y) * stride_;
        const int wholeBytes = keepW * bits_ / 8;
        std::memcpy(dst, src, size_t(wholeBytes));
        for (int x = wholeBytes * 8 / bits_; x < keepW; ++x) {
            const int bitPos = x * bits_;
            const int shift = 8 - bits_ - bitPos % 8;
            const uint8_t mask = uint8_t(((1 << bits_) - 1) << shift);
            dst[bitPos / 8] = uint8_t((dst[bitPos / 8] & ~mask) | (src[bitPos / 8] & mask));
        }
    }
    Notify();
}

std::vector<uint8_t> TBitmap::TakePixelMemory()
{
    FlushCanvas();
    std::vector<uint8_t> memory;
    memory.swap(data_);
    width_ = height_ = stride_ = 0;
    Notify();
    return memory;
}

void TBitmap::GivePixelMemory(std::vector<uint8_t>&& memory)
{
    if (Empty())
        data_ = std::move(memory);
}

void TBitmap::SetSizeForOverwrite(int width, int height)
{
    if (!Empty()) {
        SetSize(width, height);
        return;
    }
    width = std::max(0, width);
    height = std::max(0, height);
    RefuseHugeSize(width, height);
    FlushCanvas();
    Allocate(width, height, format_, false);
    Notify();
}

void TBitmap::SetIndexedForOverwrite(int width, int height, TPixelFormat format, TPaletteEntries&& palette)
{
    const int bits = BitsOfPixelFormat(format);
    if (!Empty() || bits > 8) {
        SetPixelFormat(format);
        SetPalette(palette);
        SetSizeForOverwrite(width, height);
        return;
    }
    FlushCanvas();
    importantColors_ = 0;
    format_ = format;
    bits_ = bits;
    palette_ = std::move(palette);
    palette_.resize(size_t(1) << bits, 0);
    for (QRgb& c : palette_)
        c &= 0xFFFFFF;
    SetSizeForOverwrite(width, height);
}

int TBitmap::PixelIndex(int x, int y) const
{
    const uint8_t* row = data_.data() + size_t(y) * stride_;
    return bits_ == 8 ? row[x] : bits_ == 4 ? ((x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4))
                                            : (row[x >> 3] >> (7 - (x & 7))) & 1;
}

uint32_t TBitmap::PixelArgb(int x, int y) const
{
    const uint8_t* row = data_.data() + size_t(y) * stride_;
    switch (bits_) {
    case 1:
    case 4:
    case 8:
        return 0xFF000000u | palette_[size_t(PixelIndex(x, y))];
    case 16: {
        const uint16_t v = Le16(row + 2 * x);
        int r, g, b;
        if (format_ == pf16bit) {
            r = (v >> 11) & 31;
            g = (v >> 5) & 63;
            b = v & 31;
            return 0xFF000000u | uint32_t(r * 255 / 31) << 16 | uint32_t(g * 255 / 63) << 8 | uint32_t(b * 255 / 31);
        }
        r = (v >> 10) & 31;
        g = (v >> 5) & 31;
        b = v & 31;
        return 0xFF000000u | uint32_t(r * 255 / 31) << 16 | uint32_t(g * 255 / 31) << 8 | uint32_t(b * 255 / 31);
    }
    case 24: {
        const uint8_t* p = row + 3 * x;
        return 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    default:
        return Le32(row + 4 * x);
    }
}

void TBitmap::SetPixelArgb(int x, int y, uint32_t argb)
{
    uint8_t* row = data_.data() + size_t(y) * stride_;
    switch (bits_) {
    case 1:
    case 4:
    case 8: {
        const int i = NearestColorIndex(palette_, argb & 0xFFFFFF);
        if (bits_ == 8) {
            row[x] = uint8_t(i);
        } else if (bits_ == 4) {
            uint8_t& b = row[x >> 1];
            b = (x & 1) ? uint8_t((b & 0xF0) | i) : uint8_t((b & 0x0F) | i << 4);
        } else {
            uint8_t& b = row[x >> 3];
            const uint8_t bit = uint8_t(0x80 >> (x & 7));
            b = i ? (b | bit) : (b & ~bit);
        }
        break;
    }
    case 16: {
        const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
        uint16_t v;
        if (format_ == pf16bit)
            v = uint16_t((r * 31 + 127) / 255 << 11 | (g * 63 + 127) / 255 << 5 | (b * 31 + 127) / 255);
        else
            v = uint16_t((r * 31 + 127) / 255 << 10 | (g * 31 + 127) / 255 << 5 | (b * 31 + 127) / 255);
        row[2 * x] = uint8_t(v);
        row[2 * x + 1] = uint8_t(v >> 8);
        break;
    }
    case 24: {
        uint8_t* p = row + 3 * x;
        p[0] = uint8_t(argb);
        p[1] = uint8_t(argb >> 8);
        p[2] = uint8_t(argb >> 16);
        break;
    }
    default:
        std::memcpy(row + 4 * x, &argb, 4);
    }
}

void TBitmap::SetResolution(int32_t xPelsPerMeter, int32_t yPelsPerMeter)
{
    xPelsPerMeter_ = xPelsPerMeter;
    yPelsPerMeter_ = yPelsPerMeter;
}

void TBitmap::SetPixelFormat(TPixelFormat value)
{
    if (value == pfCustom)
        value = pfDevice;
    if (value == format_)
        return;
    FlushCanvas();
    importantColors_ = 0;
    const int newBits = BitsOfPixelFormat(value);
    if (Empty()) {
        format_ = value;
        bits_ = newBits;
        palette_ = newBits <= 8 ? FixedPaletteForBits(newBits) : TPaletteEntries();
        stride_ = StrideFor(width_, bits_);
        data_.assign(size_t(stride_) * size_t(height_), 0);
        Notify();
        return;
    }
    TBitmap old;
    old.width_ = width_;
    old.height_ = height_;
    old.format_ = format_;
    old.bits_ = bits_;
    old.stride_ = stride_;
    old.data_.swap(data_);
    old.palette_ = palette_;
    palette_ = newBits <= 8 ? FixedPaletteForBits(newBits) : TPaletteEntries();
    Allocate(width_, height_, value);
    if (newBits <= 8) {
        TColorMapper mapper(palette_);
        // From colour table to colour table each entry is looked up once, not each pixel.
        uint8_t newIndex[256] = {};
        if (old.bits_ <= 8)
            for (size_t i = 0; i < old.palette_.size() && i < 256; ++i)
                newIndex[i] = uint8_t(mapper.IndexOf(0xFF000000u | old.palette_[i]));
        for (int y = 0; y < height_; ++y) {
            uint8_t* row = data_.data() + size_t(y) * stride_;
            for (int x = 0; x < width_; ++x) {
                const int i = old.bits_ <= 8 ? newIndex[old.PixelIndex(x, y)] : mapper.IndexOf(old.PixelArgb(x, y));
                if (bits_ == 8)
                    row[x] = uint8_t(i);
                else if (bits_ == 4)
                    row[x >> 1] |= (x & 1) ? uint8_t(i) : uint8_t(i << 4);
                else if (i)
                    row[x >> 3] |= uint8_t(0x80 >> (x & 7));
            }
        }
    } else {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                SetPixelArgb(x, y, old.PixelArgb(x, y) | (old.bits_ == 32 ? 0 : 0xFF000000));
    }
    Notify();
}

void TBitmap::SetMonochrome(bool value)
{
    if (value != Monochrome())
        SetPixelFormat(value ? pf1bit : pfDevice);
}

void TBitmap::SetPalette(const TPaletteEntries& palette)
{
    if (bits_ > 8)
        return;
    FlushCanvas();
    palette_.assign(palette.begin(), palette.begin() + std::min(palette.size(), size_t(1) << bits_));
    for (QRgb& c : palette_)
        c &= 0xFFFFFF;
    palette_.resize(size_t(1) << bits_, 0);
    Notify();
}

TColor TBitmap::TransparentColor()
{
    if (transparentMode_ == tmFixed)
        return transparentColor_;
    if (Empty())
        return clDefault;
    FlushCanvas();
    return ArgbToColor(PixelArgb(0, height_ - 1));
}

void TBitmap::SetTransparentColor(TColor value)
{
    if (value == transparentColor_ && transparentMode_ == (value == clDefault ? tmAuto : tmFixed))
        return;
    transparentColor_ = value;
    transparentMode_ = value == clDefault ? tmAuto : tmFixed;
    Notify();
}

void TBitmap::SetTransparentMode(TTransparentMode value)
{
    if (value == transparentMode_)
        return;
    if (value == tmAuto)
        SetTransparentColor(clDefault);
    else
        SetTransparentColor(TransparentColor());
}

uint8_t* TBitmap::CheckedScanLine(int row)
{
    FlushCanvas();
    if (row < 0 || row >= height_)
        throw EInvalidGraphicOperation(QStringLiteral("Scan line index out of range"));
    return data_.data() + size_t(row) * stride_;
}

const uint8_t* TBitmap::CheckedScanLine(int row) const
{
    if (row < 0 || row >= height_)
        throw EInvalidGraphicOperation(QStringLiteral("Scan line index out of range"));
    return data_.data() + size_t(row) * stride_;
}

QImage TBitmap::ToImage()
{
    FlushCanvas();
    if (Empty())
        return QImage();
    if (bits_ == 32)
        return QImage(data_.data(), width_, height_, stride_, QImage::Format_ARGB32).copy();
    QImage image(width_, height_, QImage::Format_RGB32);
    uchar* const bits = image.bits();
    // Where memory runs short the toolkit gives an image without pixels: nothing to write into.
    if (!bits)
        return QImage();
    const qsizetype outStride = image.bytesPerLine();
    uint32_t lut[256];
    if (bits_ <= 8)
        OpaqueColours(palette_, bits_, lut);
    const TFieldTables fields(format_ == pf16bit);
    for (int y = 0; y < height_; ++y) {
        const uint8_t* in = data_.data() + size_t(y) * stride_;
        auto* out = reinterpret_cast<uint32_t*>(bits + y * outStride);
        if (bits_ == 24)
            BgrRow(in, out, width_);
        else if (bits_ == 16)
            fields.Row(in, out, width_);
        else
            IndexedRow(in, out, width_, bits_, lut);
    }
    return image;
}

// The pixels as an image for block copies: a view for 24 and 32 bits, a copy otherwise.
QImage TBitmap::SourceImage()
{
    FlushCanvas();
    if (Empty())
        return QImage();
    if (bits_ == 32)
        return QImage(data_.data(), width_, height_, stride_, QImage::Format_ARGB32);
    if (bits_ == 24)
        return QImage(data_.data(), width_, height_, stride_, QImage::Format_BGR888);
    return ToImage();
}

void TBitmap::Draw(TCanvas* canvas, const TRect& rect)
{
    if (!canvas || Empty())
        return;
    if (canvas == canvas_.get()) {
        // Drawing a bitmap onto itself reads from a snapshot.
        const QImage snapshot = ToImage();
        canvas->BlitImage(rect, snapshot, Rect(0, 0, width_, height_), canvas->CopyMode(),
                          Transparent() ? TransparentColor() : clNone);
        return;
    }
    const TColor key = Transparent() ? TransparentColor() : clNone;
    const QImage src = SourceImage();
    canvas->BlitImage(rect, src, Rect(0, 0, width_, height_), canvas->CopyMode(), key);
}

void TBitmap::Assign(TPersistent* source)
{
    if (!source) {
        FlushCanvas();
        width_ = height_ = 0;
        data_.clear();
        stride_ = 0;
        Notify();
        return;
    }
    if (auto* b = dynamic_cast<TBitmap*>(source)) {
        if (b == this)
            return;
        b->FlushCanvas();
        FlushCanvas();
        width_ = b->width_;
        height_ = b->height_;
        format_ = b->format_;
        bits_ = b->bits_;
        stride_ = b->stride_;
        data_ = b->data_;
        palette_ = b->palette_;
        transparentColor_ = b->transparentColor_;
        transparentMode_ = b->transparentMode_;
        handleType_ = b->handleType_;
        xPelsPerMeter_ = b->xPelsPerMeter_;
        yPelsPerMeter_ = b->yPelsPerMeter_;
        importantColors_ = b->importantColors_;
        SetTransparent(b->Transparent());
        Notify();
        return;
    }
    TGraphic::Assign(source);
}

// ---- BMP reading -------------------------------------------------------------------------------

void TBitmap::LoadFromStream(TStream* stream)
{
    // A stream in memory is read where it lies; any other is read into memory first.
    QByteArray bytes;
    const uint8_t* p = nullptr;
    size_t n = 0;
    if (auto* memory = dynamic_cast<TMemoryStream*>(stream)) {
        const int64_t at = std::clamp<int64_t>(memory->Position(), 0, memory->Size());
        p = reinterpret_cast<const uint8_t*>(std::as_const(*memory).Memory()) + at;
        n = size_t(memory->Size() - at);
        memory->SetPosition(memory->Size());
    } else {
        bytes = stream->ReadAll();
        p = reinterpret_cast<const uint8_t*>(bytes.constData());
        n = size_t(bytes.size());
    }
    if (n < 14 || p[0] != 'B' || p[1] != 'M')
        InvalidBitmap();
    const uint32_t offBits = Le32(p + 10);
    ReadDIB(p + 14, n - 14, offBits >= 14 ? int64_t(offBits) - 14 : -1);
}

QImage TBitmap::ReadImage(const QByteArray& bytes, bool fileHeader)
{
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
    const size_t n = size_t(bytes.size());
    TBitmap bitmap;
    QImage image;
    if (!fileHeader) {
        bitmap.ReadDIB(p, n, -1, nullptr, 0, &image);
    } else {
        if (n < 14 || p[0] != 'B' || p[1] != 'M')
            InvalidBitmap();
        const uint32_t offBits = Le32(p + 10);
        bitmap.ReadDIB(p + 14, n - 14, offBits >= 14 ? int64_t(offBits) - 14 : -1, nullptr, 0, &image);
    }
    return image.isNull() ? bitmap.ToImage() : image;
}

void TBitmap::LoadFromDIB(const QByteArray& dib)
{
    ReadDIB(reinterpret_cast<const uint8_t*>(dib.constData()), size_t(dib.size()), -1);
}

void TBitmap::LoadFromClipboardFormat(TClipFormat format, const QByteArray& data)
{
    if (format != CF_DIB && format != CF_BITMAP)
        TGraphic::LoadFromClipboardFormat(format, data);
    LoadFromDIB(data);
}

namespace {

// A refusal of a BMP's bytes: the framework's error, and why in the words the user is told after
// "Unable to open <file>: " kept in why when the reader asked for them.
[[noreturn]] void RefuseDib(QString* why, const QString& words, bool cutShort = false)
{
    if (why)
        *why = words;
    if (cutShort)
        throw EReadError(QString::fromLatin1(FrameworkText::ReadError));
    InvalidBitmap();
}

QString CutShortWords(size_t size, const char* where)
{
    return QStringLiteral("it is cut short: it ends after %1 bytes, inside its %2").arg(size).arg(QLatin1String(where));
}

// Refuses packed pixels that ran past the picture's edge or past the bytes, which end at byte end.
void RefuseBrokenRuns(TRunsEnd ended, QString* why, size_t end)
{
    if (ended == TRunsEnd::PastTheEdge)
        RefuseDib(why, QStringLiteral("its packed pixels run past the picture's edge"));
    if (ended == TRunsEnd::CutShort)
        RefuseDib(why, CutShortWords(end, "packed pixels"), true);
}

} // namespace

QString BitmapFileFault(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return QStringLiteral("it is empty");
    if (bytes.size() < 14 || bytes[0] != 'B' || bytes[1] != 'M')
        return bytes.size() < 2 || bytes.startsWith('B') ? CutShortWords(size_t(bytes.size()), "file header")
                                                         : QStringLiteral("it is no BMP picture");
    QString why;
    try {
        TBitmap bitmap;
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
        const uint32_t offBits = Le32(p + 10);
        bitmap.ReadDIB(p + 14, size_t(bytes.size()) - 14, offBits >= 14 ? int64_t(offBits) - 14 : -1, &why, 14);
    } catch (const Exception&) {
        return why.isEmpty() ? QStringLiteral("its picture cannot be read") : why;
    }
    return QString();
}

QString PictureSizeFault(int64_t width, int64_t height, int64_t bytes)
{
    if (width <= kMaxBitmapSide && height <= kMaxBitmapSide && width * height <= kMaxBitmapPixels)
        return QString();
    return QStringLiteral("it claims %1 x %2 pixels in %3 bytes, more than a picture this program opens may have")
        .arg(width)
        .arg(height)
        .arg(bytes);
}

QString PackedBitmapFault(const QByteArray& dib)
{
    if (dib.isEmpty())
        return QStringLiteral("it is empty");
    QString why;
    try {
        TBitmap bitmap;
        bitmap.ReadDIB(reinterpret_cast<const uint8_t*>(dib.constData()), size_t(dib.size()), -1, &why);
    } catch (const Exception&) {
        return why.isEmpty() ? QStringLiteral("its picture cannot be read") : why;
    }
    return QString();
}

bool BitmapClaimedSize(const QByteArray& bytes, bool fileHeader, int64_t& width, int64_t& height)
{
    const size_t at = fileHeader ? 14 : 0;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
    if (size_t(bytes.size()) < at + 12 || (fileHeader && (p[0] != 'B' || p[1] != 'M')))
        return false;
    const uint8_t* header = p + at;
    if (Le32(header) == 12) {
        width = Le16(header + 4);
        height = Le16(header + 6);
    } else {
        width = I32(header + 4);
        height = std::abs(int64_t(I32(header + 8)));
    }
    return true;
}

// Decodes a packed device-independent bitmap: header, colour masks, colour table and pixels.
// bitsOffset is where the pixels start counted from the header (-1: right after the table).
// A refusal says why in why, when given; byte positions in it count from base, the file header's
// size for a BMP file.
void TBitmap::ReadDIB(const uint8_t* d, size_t n, int64_t bitsOffset, QString* why, size_t base, QImage* image)
{
    if (n < 4)
        RefuseDib(why, CutShortWords(base + n, "picture header"), true);
    const uint32_t headerSize = Le32(d);
    const bool core = headerSize == 12;
    const bool os2v2 = headerSize == 16 || headerSize == 64;
    if (!core && !os2v2 && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
        headerSize != 124)
        RefuseDib(why, QStringLiteral("its picture header of %1 bytes is of no kind a BMP has").arg(headerSize));
    if (n < headerSize)
        RefuseDib(why, CutShortWords(base + n, "picture header"), true);

    int64_t width, height;
    int planes, bpp;
    uint32_t compression = 0, colorsUsed = 0, colorsImportant = 0;
    int32_t xPelsPerMeter = 0, yPelsPerMeter = 0;
    if (core) {
        width = Le16(d + 4);
        height = Le16(d + 6);
        planes = Le16(d + 8);
        bpp = Le16(d + 10);
    } else {
        width = I32(d + 4);
        height = I32(d + 8);
        planes = Le16(d + 12);
        bpp = Le16(d + 14);
        if (headerSize >= 20)
            compression = Le32(d + 16);
        if (headerSize >= 36)
            colorsUsed = Le32(d + 32);
        if (headerSize >= 40) {
            xPelsPerMeter = I32(d + 24);
            yPelsPerMeter = I32(d + 28);
            colorsImportant = Le32(d + 36);
        }
    }
    const bool topDown = height < 0;
    if (topDown)
        height = -height;
    if (width <= 0 || height <= 0)
        RefuseDib(why, QStringLiteral("it claims a picture of %1 x %2 pixels").arg(width).arg(height));
    if (const QString tooLarge = PictureSizeFault(width, height, int64_t(base + n)); !tooLarge.isEmpty())
        RefuseDib(why, tooLarge);
    if (planes != 1)
        RefuseDib(why, QStringLiteral("its header gives %1 colour planes where a BMP has 1").arg(planes));
    // The OS/2 header numbers its compressions differently; only uncompressed and RLE are read.
    enum { kRGB = 0, kRLE8 = 1, kRLE4 = 2, kBitFields = 3, kJpeg = 4, kPng = 5, kAlphaBitFields = 6 };
    if (!os2v2 && (compression == kJpeg || compression == kPng))
        RefuseDib(why, QStringLiteral("its pixels are a %1 picture inside the BMP, which this program does not read")
                           .arg(QLatin1String(compression == kJpeg ? "JPEG" : "PNG")));
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        RefuseDib(why, QStringLiteral("it has %1 bits per pixel, which this program does not read").arg(bpp));
    const bool rle = compression == kRLE8 || compression == kRLE4;
    const QString packedWrongly = QStringLiteral("its pixels are packed in a way %1 bits per pixel cannot be (compression %2)")
                                      .arg(bpp)
                                      .arg(compression);
    if ((compression == kRLE8 && bpp != 8) || (compression == kRLE4 && bpp != 4))
        RefuseDib(why, packedWrongly);
    if ((compression == kBitFields || compression == kAlphaBitFields) && (os2v2 || (bpp != 16 && bpp != 32)))
        RefuseDib(why, packedWrongly);
    if (compression != kRGB && !rle && compression != kBitFields && compression != kAlphaBitFields)
        RefuseDib(why, QStringLiteral("its pixels are packed in a way this program does not read (compression %1)")
                           .arg(compression));
    if (rle && topDown)
        RefuseDib(why, QStringLiteral("its rows run top down with packed pixels, which a BMP may not have"));

    // Colour masks: in the header from version 2 on, else right after a 40-byte header.
    size_t pos = headerSize;
    uint32_t masks[4] = {0, 0, 0, 0};
    if (compression == kBitFields || compression == kAlphaBitFields) {
        if (headerSize >= 52) {
            for (int i = 0; i < 3; ++i)
                masks[i] = Le32(d + 40 + 4 * i);
            if (headerSize >= 56)
                masks[3] = Le32(d + 52);
        } else {
            const int count = compression == kAlphaBitFields ? 4 : 3;
            if (n < pos + 4 * size_t(count))
                RefuseDib(why, CutShortWords(base + n, "colour masks"), true);
            for (int i = 0; i < count; ++i)
                masks[i] = Le32(d + pos + 4 * i);
            pos += 4 * size_t(count);
        }
    } else if (bpp == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    } else if (bpp == 32) {
        masks[0] = 0xFF0000;
        masks[1] = 0xFF00;
        masks[2] = 0xFF;
    }

    // Colour table.
    TPaletteEntries palette;
    if (bpp <= 8) {
        const uint32_t maxColors = 1u << bpp;
        uint32_t count = colorsUsed ? colorsUsed : maxColors;
        if (count > maxColors)
            RefuseDib(why, QStringLiteral("its colour table lists %1 colours, more than %2 bits per pixel can name")
                               .arg(count)
                               .arg(bpp));
        const size_t entry = core ? 3 : 4;
        // A table that the pixels' start cuts short holds only the entries before it: a header
        // that gives no count stands for a full table, which some writers leave short.
        if (bitsOffset >= 0 && size_t(bitsOffset) >= pos && size_t(bitsOffset) < pos + entry * count)
            count = uint32_t((size_t(bitsOffset) - pos) / entry);
        if (n < pos + entry * count)
            RefuseDib(why, CutShortWords(base + n, "colour table"), true);
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* e = d + pos + entry * i;
            palette.push_back(qRgb(e[2], e[1], e[0]) & 0xFFFFFF);
        }
        pos += entry * count;
        // Indices beyond a short table show black.
        palette.resize(maxColors, 0);
    }
    if (bitsOffset >= 0 && size_t(bitsOffset) >= pos && size_t(bitsOffset) <= n)
        pos = size_t(bitsOffset);
    else if (bitsOffset >= 0 && size_t(bitsOffset) > n)
        RefuseDib(why, QStringLiteral("it is cut short: its pixels would start at byte %1, past its end at byte %2")
                           .arg(base + size_t(bitsOffset))
                           .arg(base + n),
                  true);

    // Target format.
    TPixelFormat format;
    bool rawCopy = true;
    if (bpp == 1)
        format = pf1bit;
    else if (bpp == 4)
        format = pf4bit;
    else if (bpp == 8)
        format = pf8bit;
    else if (bpp == 24)
        format = pf24bit;
    else if (bpp == 16) {
        if (masks[0] == 0x7C00 && masks[1] == 0x03E0 && masks[2] == 0x001F && !masks[3])
            format = pf15bit;
        else if (masks[0] == 0xF800 && masks[1] == 0x07E0 && masks[2] == 0x001F && !masks[3])
            format = pf16bit;
        else {
            format = masks[3] ? pf32bit : pf24bit;
            rawCopy = false;
        }
    } else {
        format = pf32bit;
        rawCopy = masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF &&
                  (masks[3] == 0 || masks[3] == 0xFF000000);
    }

    const int w = int(width), h = int(height);
    const int srcStride = StrideFor(w, bpp);
    // Packed pixels name at most 255 pixels for every two bytes; the pixels they do not name keep
    // the first colour. Beyond a few million such pixels a picture is not what its bytes hold
    // (8192 x 8192 in 151 bytes), and it is refused before memory is taken for it, as rows that
    // the bytes cannot hold are.
    if (rle) {
        const int64_t pixels = int64_t(w) * h, held = int64_t(n - std::min(n, pos));
        if (pixels - held / 2 * 255 > kUnnamedPackedPixels) {
            const int64_t least = (pixels - kUnnamedPackedPixels + 254) / 255 * 2;
            RefuseDib(why,
                      QStringLiteral("it is cut short: its %1 x %2 pixels need at least %3 bytes of packed pixels, and it holds %4")
                          .arg(w)
                          .arg(h)
                          .arg(least)
                          .arg(held),
                      true);
        }
    }
    // Rows of pixels that the bytes cannot hold are refused before memory is taken for them.
    if (!rle && (n < pos || n - pos < size_t(srcStride) * size_t(h)))
        RefuseDib(why,
                  QStringLiteral("it is cut short: its %1 x %2 pixels need %3 bytes from byte %4, and it ends at byte %5")
                      .arg(w)
                      .arg(h)
                      .arg(size_t(srcStride) * size_t(h))
                      .arg(base + pos)
                      .arg(base + n),
                  true);
    if (image && rawCopy) {
        // Straight into the picture: rows of 32 bits as stored, all others as opaque pixels.
        QImage out(w, h, bpp == 32 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        uchar* const bits = out.bits();
        // Where memory runs short the toolkit gives a picture without pixels: no picture then,
        // as ToImage gives none.
        if (!bits)
            return;
        const qsizetype outStride = out.bytesPerLine();
        uint32_t lut[256];
        if (bpp <= 8)
            OpaqueColours(palette, bpp, lut);
        if (rle) {
            // Pixels the packed ones do not name keep index 0.
            const uint32_t none = lut[0];
            for (int y = 0; y < h; ++y)
                std::fill_n(reinterpret_cast<uint32_t*>(bits + y * outStride), w, none);
            auto row = [&](int y) { return reinterpret_cast<uint32_t*>(bits + (h - 1 - y) * outStride); };
            const TRunsEnd ended = WalkRuns(
                d + pos, d + n, w, h, bpp,
                [&](int x, int y, int count, int first, int second) {
                    uint32_t* to = row(y) + x;
                    if (first == second) {
                        std::fill_n(to, count, lut[first]);
                        return;
                    }
                    for (int i = 0; i < count; ++i)
                        to[i] = lut[(i & 1) ? second : first];
                },
                [&](int x, int y, int count, const uint8_t* stored) {
                    uint32_t* to = row(y) + x;
                    for (int i = 0; i < count; ++i)
                        to[i] = lut[bpp == 8 ? stored[i] : (i & 1) ? stored[i / 2] & 15 : stored[i / 2] >> 4];
                });
            RefuseBrokenRuns(ended, why, base + n);
        } else {
            const TFieldTables fields(format == pf16bit);
            for (int y = 0; y < h; ++y) {
                const uint8_t* src = d + pos + size_t(topDown ? y : h - 1 - y) * srcStride;
                uchar* dst = bits + y * outStride;
                auto* to = reinterpret_cast<uint32_t*>(dst);
                if (bpp == 32)
                    std::memcpy(dst, src, size_t(w) * 4);
                else if (bpp == 24)
                    BgrRow(src, to, w);
                else if (bpp == 16)
                    fields.Row(src, to, w);
                else
                    IndexedRow(src, to, w, bpp, lut);
            }
        }
        *image = std::move(out);
        return;
    }
    TBitmap result;
    result.palette_ = palette;
    // Rows copied whole write every byte of the pixels: they need no clearing first.
    result.Allocate(w, h, format, rle || !rawCopy);
    if (bpp <= 8)
        result.palette_ = palette;

    if (rle) {
        // Rows are counted from the bottom; pixels not named by the stream keep index 0.
        uint8_t* const data = result.data_.data();
        const int stride = result.stride_;
        auto put = [&](int x, int y, int index) {
            uint8_t* row = data + size_t(h - 1 - y) * stride;
            if (bpp == 8)
                row[x] = uint8_t(index);
            else
                row[x >> 1] |= (x & 1) ? uint8_t(index) : uint8_t(index << 4);
        };
        const TRunsEnd ended = WalkRuns(
            d + pos, d + n, w, h, bpp,
            [&](int x, int y, int count, int first, int second) {
                for (int i = 0; i < count; ++i)
                    put(x + i, y, (i & 1) ? second : first);
            },
            [&](int x, int y, int count, const uint8_t* stored) {
                for (int i = 0; i < count; ++i)
                    put(x + i, y, bpp == 8 ? stored[i] : (i & 1) ? stored[i / 2] & 15 : stored[i / 2] >> 4);
            });
        RefuseBrokenRuns(ended, why, base + n);
    } else {
        const Field fr(masks[0]), fg(masks[1]), fb(masks[2]), fa(masks[3]);
        for (int y = 0; y < h; ++y) {
            const uint8_t* src = d + pos + size_t(topDown ? y : h - 1 - y) * srcStride;
            uint8_t* dst = result.data_.data() + size_t(y) * result.stride_;
            if (rawCopy) {
                std::memcpy(dst, src, size_t(std::min(srcStride, result.stride_)));
                continue;
            }
            for (int x = 0; x < w; ++x) {
                const uint32_t v = bpp == 16 ? Le16(src + 2 * x) : Le32(src + 4 * x);
                const uint32_t a = masks[3] ? uint32_t(fa.Get(v)) : 255;
                result.SetPixelArgb(x, y, a << 24 | uint32_t(fr.Get(v)) << 16 | uint32_t(fg.Get(v)) << 8 | uint32_t(fb.Get(v)));
            }
        }
    }

    FlushCanvas();
    width_ = result.width_;
    height_ = result.height_;
    format_ = result.format_;
    bits_ = result.bits_;
    stride_ = result.stride_;
    data_.swap(result.data_);
    palette_.swap(result.palette_);
    xPelsPerMeter_ = xPelsPerMeter;
    yPelsPerMeter_ = yPelsPerMeter;
    importantColors_ = colorsImportant;
    Notify();
}

// ---- BMP writing -------------------------------------------------------------------------------

void TBitmap::WriteDIB(QByteArray& out, bool fileHeader)
{
    FlushCanvas();
    const bool fields = format_ == pf16bit;
    const uint32_t tableSize = bits_ <= 8 ? uint32_t(palette_.size()) * 4 : (fields ? 12 : 0);
    const uint32_t imageSize = uint32_t(stride_) * uint32_t(height_);
    const uint32_t offset = 14 + 40 + tableSize;
    out.reserve(int(offset + imageSize));
    if (fileHeader) {
        out.append("BM", 2);
        PutLe32(out, offset + imageSize);
        PutLe32(out, 0);
        PutLe32(out, offset);
    }
    PutLe32(out, 40);
    PutLe32(out, uint32_t(width_));
    PutLe32(out, uint32_t(height_));
    PutLe16(out, 1);
    PutLe16(out, uint16_t(bits_));
    PutLe32(out, fields ? 3 : 0);
    PutLe32(out, imageSize);
    PutLe32(out, uint32_t(xPelsPerMeter_));
    PutLe32(out, uint32_t(yPelsPerMeter_));
    PutLe32(out, 0);
    PutLe32(out, importantColors_);
    if (bits_ <= 8) {
        for (QRgb c : palette_) {
            out.append(char(qBlue(c)));
            out.append(char(qGreen(c)));
            out.append(char(qRed(c)));
            out.append(char(0));
        }
    } else if (fields) {
        PutLe32(out, 0xF800);
        PutLe32(out, 0x07E0);
        PutLe32(out, 0x001F);
    }
    for (int y = height_ - 1; y >= 0; --y)
        out.append(reinterpret_cast<const char*>(data_.data()) + size_t(y) * stride_, stride_);
}

void TBitmap::SaveToStream(TStream* stream)
{
    QByteArray out;
    if (Empty()) {
        // An empty bitmap writes nothing, as the framework's does.
        return;
    }
    WriteDIB(out, true);
    stream->WriteBuffer(out.constData(), out.size());
}

QByteArray TBitmap::SaveToDIB()
{
    QByteArray out;
    if (!Empty())
        WriteDIB(out, false);
    return out;
}

void TBitmap::SaveToClipboardFormat(TClipFormat& format, QByteArray& data)
{
    format = CF_DIB;
    data = SaveToDIB();
}
