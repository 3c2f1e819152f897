/*
 * Keeps icons and cursors behind opaque handles. Resource bytes (DIB or PNG) or caller bitmaps are
 * decoded into a TIconObject, brought to the wanted size by nearest-pixel scaling in Finish, and
 * registered as a shared, read-only object in one process-wide table. Queries and drawing fetch
 * the shared pointer under the table's lock, then work on the object outside it, so CopyIcon
 * handles and concurrent drawers share one object. The alpha-derived mask and the composed drawing
 * image are built once per object, on first use. Directory helpers pick the entry nearest a wanted
 * size, and LoadCursorFromFile rebuilds a cursor resource from a file so that it goes through the
 * same decoder.
 */
#include "platform/icon_handle.h"

#include "platform/dib_fields.h"
#include "platform/hot_spot_scale.h"
#include "platform/system_metrics.h"

#include <QFile>
#include <QPainter>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

// The handle counter starts at 2^32 and table keys are uintptr_t, so a narrower pointer could not
// carry a handle value.
static_assert(sizeof(uintptr_t) == 8, "handle values assume a 64-bit address space");

// One icon, never changed after creation, so that handles made by CopyIcon can share it and a
// drawing thread can keep using it while another thread destroys the handle.
struct TIconObject {
    int Width = 0;
    int Height = 0;
    // False for a cursor: its hot spot comes from the resource or the caller and is kept, scaled
    // with the image; for an icon, Finish sets it to the centre.
    bool IsIcon = true;
    int HotX = 0;
    int HotY = 0;
    bool HasAlpha = false;   // drawn with its alpha; otherwise through the mask
    bool Monochrome = false; // no colour bitmap: the XOR bits are the bottom half of the mask
    QImage Color;            // ARGB32 when HasAlpha, else RGB32; black and white when Monochrome
    QImage Mask;             // Format_Mono, Height rows, bit 1 = background shows; null when an
                             // alpha image came without one (made from the alpha when asked for)

    // What only drawing and the info query need is made on first use, so that decoding an icon
    // costs no more than its pixels.
    const QImage& GetMask() const;
    const QImage& GetComposed() const; // ARGB32_Premultiplied: what DI_NORMAL draws

private:
    // Each flag guards one lazily built image, so threads drawing the same shared object build it
    // once and afterwards read it without a lock.
    mutable std::once_flag FMaskOnce, FComposedOnce;
    // Mutable because the object is reached only through a pointer to const once registered.
    mutable QImage FDerivedMask, FComposed;
};

using TIconPtr = std::shared_ptr<const TIconObject>;

// Handles are numbers above 2^32, so that no small integer (ExtractIcon returns a count in a
// handle) and no real address is ever taken for a live icon.
class THandleTable {
public:
    // Values step by 8 from 2^32, so no value is handed out twice in the process; CopyIcon calls
    // this with an object already in the table, giving a second handle to it.
    HICON Add(TIconPtr icon)
    {
        std::lock_guard<std::mutex> lock(FMutex);
        const uintptr_t value = FNext;
        FNext += 8;
        FIcons.emplace(value, std::move(icon));
        return reinterpret_cast<HICON>(value);
    }
    // Returns a copy of the shared pointer, so the object stays alive for this caller even if
    // another thread removes the handle meanwhile; nullptr for an unknown or destroyed handle.
    TIconPtr Get(HICON handle)
    {
        std::lock_guard<std::mutex> lock(FMutex);
        const auto it = FIcons.find(reinterpret_cast<uintptr_t>(handle));
        return it == FIcons.end() ? nullptr : it->second;
    }
    // Drops only this handle's reference; a second call with the same handle finds nothing and
    // returns false.
    bool Remove(HICON handle)
    {
        std::lock_guard<std::mutex> lock(FMutex);
        return FIcons.erase(reinterpret_cast<uintptr_t>(handle)) > 0;
    }

private:
    std::mutex FMutex;
    uintptr_t FNext = uintptr_t(1) << 32;
    std::unordered_map<uintptr_t, TIconPtr> FIcons;
};

THandleTable& Handles()
{
    // Never destroyed: icons may be released by other objects' destructors at exit.
    static THandleTable* table = new THandleTable;
    return *table;
}

uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
// Little-endian, assembled byte by byte, so neither host byte order nor alignment of p matters.
uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

// Most significant bit first, as in Format_Mono and DIB AND rows: x = 10 reads byte 1, bit 5
// (0x20).
bool MaskBit(const QImage& mask, int x, int y)
{
    return (mask.constScanLine(y)[x >> 3] >> (7 - (x & 7))) & 1;
}

// Makes every pixel opaque and labels the image RGB32 (a format conversion would premultiply first
// and turn the colours of zero-alpha pixels black).
QImage OpaqueRgb32(QImage argb)
{
    for (int y = 0; y < argb.height(); ++y) {
        auto* d = reinterpret_cast<QRgb*>(argb.scanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            d[x] |= 0xFF000000u;
    }
    // Only the label changes, not the bytes; this works because ARGB32 and RGB32 share one 32-bit
    // layout.
    argb.reinterpretAsFormat(QImage::Format_RGB32);
    return argb;
}

// Index 0 black, index 1 white, so a set bit reads as white; null when Qt cannot allocate the
// size, which callers check.
QImage NewMask(int width, int height)
{
    QImage mask(width, height, QImage::Format_Mono);
    if (mask.isNull())
        return mask;
    mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    return mask;
}

// A bit is set only where alpha is exactly 0, so any partly transparent pixel counts as part of
// the icon.
QImage MaskFromAlpha(const QImage& color)
{
    QImage mask = NewMask(color.width(), color.height());
    // Only set bits are written below, so every bit, row padding included, must start at 0.
    mask.fill(0);
    for (int y = 0; y < color.height(); ++y) {
        const auto* c = reinterpret_cast<const QRgb*>(color.constScanLine(y));
        uint8_t* m = mask.scanLine(y);
        for (int x = 0; x < color.width(); ++x)
            if (qAlpha(c[x]) == 0)
                m[x >> 3] |= uint8_t(0x80 >> (x & 7));
    }
    return mask;
}

} // namespace

const QImage& TIconObject::GetMask() const
{
    // A stored mask wins; only alpha images that came without one (PNG images, 32-bit DIBs lacking
    // AND rows) derive one.
    if (!Mask.isNull())
        return Mask;
    std::call_once(FMaskOnce, [this] { FDerivedMask = MaskFromAlpha(Color); });
    return FDerivedMask;
}

// Mask icons: a set mask bit shows the background, including the "inverted" pixels (set bit,
// non-black colour), which a painter cannot invert.
const QImage& TIconObject::GetComposed() const
{
    std::call_once(FComposedOnce, [this] {
        QImage out(Width, Height, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < Height; ++y) {
            const auto* src = reinterpret_cast<const QRgb*>(Color.constScanLine(y));
            auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
            // Alpha icons are drawn from their alpha alone; the mask is not consulted.
            if (HasAlpha) {
                for (int x = 0; x < Width; ++x)
                    dst[x] = qPremultiply(src[x]);
            } else {
                // An object without alpha always has a stored Mask (DecodeDib refuses one without
                // AND rows, CreateIconIndirect needs a mask), so Mask is read directly.
                const uint8_t* m = Mask.constScanLine(y);
                for (int x = 0; x < Width; ++x)
                    dst[x] = ((m[x >> 3] >> (7 - (x & 7))) & 1) ? 0u : (src[x] | 0xFF000000u);
            }
        }
        FComposed = out;
    });
    return FComposed;
}

namespace {

// Nearest-pixel scaling, sampling the source pixel under each target pixel's centre.
inline int SourceIndex(int d, int srcSize, int dstSize)
{
    // For d in [0, dstSize) the result stays in [0, srcSize). Example: srcSize 3, dstSize 5 gives
    // d = 0 to 0 (3 / 10) and d = 4 to 2 (27 / 10).
    return int((int64_t(2 * d + 1) * srcSize) / (2 * int64_t(dstSize)));
}

// Every image passed here has 32-bit pixels, which the QRgb row access relies on; the output keeps
// the source's format.
QImage ScaleColor(const QImage& src, int w, int h)
{
    QImage out(w, h, src.format());
    for (int y = 0; y < h; ++y) {
        const auto* s = reinterpret_cast<const QRgb*>(src.constScanLine(SourceIndex(y, src.height(), h)));
        auto* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x)
            d[x] = s[SourceIndex(x, src.width(), w)];
    }
    return out;
}

// Each target bit copies the source bit under its centre, by the same index rule as ScaleColor, so
// mask and colour stay aligned.
QImage ScaleMask(const QImage& src, int w, int h)
{
    QImage out = NewMask(w, h);
    out.fill(0);
    for (int y = 0; y < h; ++y) {
        const int sy = SourceIndex(y, src.height(), h);
        uint8_t* d = out.scanLine(y);
        for (int x = 0; x < w; ++x)
            if (MaskBit(src, SourceIndex(x, src.width(), w), sy))
                d[x >> 3] |= uint8_t(0x80 >> (x & 7));
    }
    return out;
}

// Decodes a DIB icon image (header, colour table, XOR rows, AND rows) into Color and Mask.
bool DecodeDib(const uint8_t* p, size_t n, TIconObject& icon)
{
    // 40 bytes is the smallest header read below; fields up to offset 36 are taken before the
    // header size is checked.
    if (n < 40)
        return false;
    const uint32_t headerSize = Get32(p);
    const int32_t width = int32_t(Get32(p + 4));
    const int32_t heightField = int32_t(Get32(p + 8));
    const uint16_t bits = Get16(p + 14);
    const uint32_t compression = Get32(p + 16);
    const uint32_t colorsUsed = Get32(p + 32);
    // The header must fit within the data it claims to describe.
    if (headerSize < 40 || headerSize > n)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    // Plain rows, or 16- and 32-bit rows with their own colour masks.
    TDibFields fields;
    // Supplies TableOffset, where the colour table or the rows begin, and the channel masks that
    // DecodeDibRow reads.
    if (!ReadDibFields(p, n, fields))
        return false;
    // Icon images are stored bottom-up; the height field counts the XOR and the AND rows.
    if (width <= 0 || width > kMaxIconSide || heightField < 2 || heightField / 2 > kMaxIconSide)
        return false;
    const int w = width;
    const int h = heightField / 2;

    uint32_t palette[256];
    // Entries the table does not fill read as opaque black, so any byte value indexes a defined
    // colour.
    std::fill(std::begin(palette), std::end(palette), 0xFF000000u);
    uint64_t paletteEntries = colorsUsed;
    // For 1 to 8 bits a count of 0 means the full table (2, 16 or 256 entries), and more than 256
    // is refused; above 8 bits the counted entries are only skipped, adding to the offset.
    if (bits <= 8) {
        const uint32_t full = 1u << bits;
        if (colorsUsed == 0)
            paletteEntries = full;
        else if (colorsUsed > 256)
            return false;
    }
    // Rows are padded to 32 bits: w = 5 at 4 bits gives (20 + 31) / 32 = 1 word, 4 bytes; the AND
    // row for w = 5 is also 4 bytes.
    const uint64_t xorStride = ((uint64_t(w) * bits + 31) / 32) * 4;
    const uint64_t andStride = ((uint64_t(w) + 31) / 32) * 4;
    // Offsets are 64-bit, so a large colour count or stride cannot wrap before the comparisons
    // with n.
    const uint64_t xorOffset = uint64_t(fields.TableOffset) + paletteEntries * 4;
    const uint64_t andOffset = xorOffset + xorStride * uint64_t(h);
    const uint64_t end = andOffset + andStride * uint64_t(h);
    // The XOR rows must lie wholly inside the data; the AND rows may be cut off.
    if (andOffset > n)
        return false;
    const bool hasMask = end <= n;
    // Only an image with its own alpha can do without the AND mask.
    if (!hasMask && bits != 32)
        return false;
    // The table ends at xorOffset, which the check above keeps within n, so these reads stay in
    // bounds.
    if (bits <= 8) {
        const uint64_t used = std::min<uint64_t>(paletteEntries, 256);
        for (uint64_t i = 0; i < used; ++i)
            palette[i] = Get32(p + fields.TableOffset + 4 * i) | 0xFF000000u;
    }

    QImage color(w, h, QImage::Format_ARGB32);
    if (color.isNull())
        return false;
    bool anyAlpha = false;
    for (int y = 0; y < h; ++y) {
        // Stored rows run bottom-up: image row y comes from stored row h - 1 - y.
        const uint8_t* s = p + xorOffset + uint64_t(h - 1 - y) * xorStride;
        auto* d = reinterpret_cast<QRgb*>(color.scanLine(y));
        switch (bits) {
        case 1:
            for (int x = 0; x < w; ++x)
                d[x] = palette[(s[x >> 3] >> (7 - (x & 7))) & 1];
            break;
        case 4:
            for (int x = 0; x < w; ++x)
                d[x] = palette[(x & 1) ? (s[x >> 1] & 0x0F) : (s[x >> 1] >> 4)];
            break;
        case 8:
            for (int x = 0; x < w; ++x)
                d[x] = palette[s[x]];
            break;
        case 16:
            // The mask alone decides where 16-bit pixels show.
            DecodeDibRow(s, w, bits, fields, d);
            for (int x = 0; x < w; ++x)
                d[x] |= 0xFF000000u;
            break;
        case 24:
            for (int x = 0; x < w; ++x)
                d[x] = qRgb(s[3 * x + 2], s[3 * x + 1], s[3 * x]);
            break;
        case 32:
            if (compression == kDibPlain)
                std::memcpy(d, s, size_t(w) * 4); // blue, green, red, alpha is QImage's ARGB32 order
            else
                DecodeDibRow(s, w, bits, fields, d);
            // Once any pixel in any row has non-zero alpha, the whole image is treated as an alpha
            // image.
            for (int x = 0; x < w && !anyAlpha; ++x)
                anyAlpha = qAlpha(d[x]) != 0;
            break;
        }
    }
    // A 32-bit image whose alpha is all 0 was made for the mask, as 24-bit images are.
    if (!hasMask && !anyAlpha)
        return false;

    QImage mask;
    if (hasMask) {
        // DIB AND rows and Format_Mono rows are both padded to 4 bytes, most significant bit
        // first, so each stored row copies whole.
        mask = NewMask(w, h);
        if (mask.isNull())
            return false;
        for (int y = 0; y < h; ++y)
            std::memcpy(mask.scanLine(y), p + andOffset + uint64_t(h - 1 - y) * andStride, size_t(andStride));
    }

    icon.Width = w;
    icon.Height = h;
    icon.HasAlpha = anyAlpha;
    // Only a 1-bit image with exactly a black and a white entry, in that order, counts as
    // monochrome; other two-colour tables stay colour images with their mask.
    icon.Monochrome = bits == 1 && palette[0] == 0xFF000000u && palette[1] == 0xFFFFFFFFu;
    // An image with no alpha at all becomes opaque RGB32 and is drawn through its mask.
    icon.Color = anyAlpha ? color : OpaqueRgb32(color);
    icon.Mask = mask;
    return true;
}

bool IsPng(const uint8_t* p, size_t n)
{
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return n >= 8 && std::memcmp(p, kSignature, 8) == 0;
}

// No Mask is stored and HasAlpha is always set, even for a fully opaque PNG; GetMask derives a
// mask when it is asked for.
bool DecodePng(const uint8_t* p, size_t n, TIconObject& icon)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // Reads only the header, so the size limits apply before any pixel memory is allocated.
    if (!png_image_begin_read_from_memory(&image, p, n))
        return false;
    if (image.width == 0 || image.height == 0 || image.width > uint32_t(kMaxIconSide) ||
        image.height > uint32_t(kMaxIconSide)) {
        png_image_free(&image);
        return false;
    }
    // 8-bit BGRA output of the simplified reader is straight (not premultiplied) alpha, which is
    // QImage's ARGB32 layout in memory.
    image.format = PNG_FORMAT_BGRA;
    QImage color(int(image.width), int(image.height), QImage::Format_ARGB32);
    if (color.isNull()) {
        png_image_free(&image);
        return false;
    }
    // Passing Qt's bytesPerLine as the row stride lets libpng write into Qt's padded rows.
    if (!png_image_finish_read(&image, nullptr, color.bits(), png_int_32(color.bytesPerLine()), nullptr)) {
        png_image_free(&image);
        return false;
    }
    const int w = color.width(), h = color.height();
    icon.Width = w;
    icon.Height = h;
    icon.HasAlpha = true;
    icon.Monochrome = false;
    icon.Color = color;
    return true;
}

int DefaultSide(bool isIcon, bool horizontal)
{
    if (isIcon)
        return GetSystemMetrics(horizontal ? SM_CXICON : SM_CYICON);
    return GetSystemMetrics(horizontal ? SM_CXCURSOR : SM_CYCURSOR);
}

// Brings a decoded icon to the wanted size (cursor hot spot included) and registers it.
HICON Finish(std::shared_ptr<TIconObject> icon, int w, int h)
{
    // Zero sizes are resolved by the callers before this point; here they are refused.
    if (w <= 0 || h <= 0 || w > kMaxIconSide || h > kMaxIconSide)
        return nullptr;
    if (w != icon->Width || h != icon->Height) {
        // The pixel the hot spot names, at the new size by the program's one rule.
        const QPoint hotSpot = ScaleHotSpot(QPoint(icon->HotX, icon->HotY), QSize(icon->Width, icon->Height), QSize(w, h));
        icon->HotX = hotSpot.x();
        icon->HotY = hotSpot.y();
        icon->Color = ScaleColor(icon->Color, w, h);
        if (!icon->Mask.isNull())
            icon->Mask = ScaleMask(icon->Mask, w, h);
        icon->Width = w;
        icon->Height = h;
    }
    // Icons always click at their centre, after any resize, whatever hot spot they came with.
    if (icon->IsIcon) {
        icon->HotX = w / 2;
        icon->HotY = h / 2;
    }
    return Handles().Add(std::move(icon));
}

// The mask's AND bits and, for a monochrome icon, the XOR bits below them.
QImage InfoMask(const TIconObject& icon)
{
    if (!icon.Monochrome)
        return icon.GetMask();
    QImage mask = NewMask(icon.Width, icon.Height * 2);
    mask.fill(0);
    for (int y = 0; y < icon.Height; ++y) {
        // Mask and result have the same width, so their rows are the same length.
        std::memcpy(mask.scanLine(y), icon.Mask.constScanLine(y), size_t(icon.Mask.bytesPerLine()));
        const auto* c = reinterpret_cast<const QRgb*>(icon.Color.constScanLine(y));
        uint8_t* m = mask.scanLine(icon.Height + y);
        for (int x = 0; x < icon.Width; ++x)
            if ((c[x] & 0x00FFFFFFu) != 0)
                m[x >> 3] |= uint8_t(0x80 >> (x & 7));
    }
    return mask;
}

// A caller's mask image as bits: index 1 of a 1-bit image, or a light pixel of any other format.
QImage MaskFromImage(const QImage& src, int top, int height)
{
    QImage mask = NewMask(src.width(), height);
    if (mask.isNull())
        return mask;
    mask.fill(0);
    const bool indexed = src.format() == QImage::Format_Mono || src.format() == QImage::Format_MonoLSB;
    for (int y = 0; y < height; ++y) {
        uint8_t* m = mask.scanLine(y);
        for (int x = 0; x < src.width(); ++x) {
            // Any non-indexed pixel with a grey value of 128 or more sets the bit.
            const bool set = indexed ? src.pixelIndex(x, top + y) == 1 : qGray(src.pixel(x, top + y)) >= 128;
            if (set)
                m[x >> 3] |= uint8_t(0x80 >> (x & 7));
        }
    }
    return mask;
}

} // namespace

HICON CreateIconFromResourceEx(const uint8_t* presbits, uint32_t dwResSize, bool fIcon, uint32_t dwVer,
                               int cxDesired, int cyDesired, unsigned Flags)
{
    // Only the two known resource versions are read.
    if (!presbits || (dwVer != kIconResourceVersion && dwVer != kIconResourceVersion2))
        return nullptr;
    if (cxDesired < 0 || cyDesired < 0 || cxDesired > kMaxIconSide || cyDesired > kMaxIconSide)
        return nullptr;
    // Stays writable until Finish hands it to the table as a pointer to const.
    auto icon = std::make_shared<TIconObject>();
    icon->IsIcon = fIcon;
    const uint8_t* p = presbits;
    size_t n = dwResSize;
    if (!fIcon) {
        // A cursor resource starts with its hot spot.
        if (n < 4)
            return nullptr;
        // Two unsigned 16-bit values, so the hot spot is never negative; it is clamped to the
        // image once the image size is known.
        icon->HotX = Get16(p);
        icon->HotY = Get16(p + 2);
        p += 4;
        n -= 4;
    }
    const bool decoded = IsPng(p, n) ? DecodePng(p, n, *icon) : DecodeDib(p, n, *icon);
    if (!decoded)
        return nullptr;
    if (!fIcon) {
        icon->HotX = std::min(icon->HotX, icon->Width - 1);
        icon->HotY = std::min(icon->HotY, icon->Height - 1);
    }
    const bool defaultSize = (Flags & LR_DEFAULTSIZE) != 0;
    // Example: cxDesired 0 with LR_DEFAULTSIZE takes the system icon or cursor width; without the
    // flag, the image's own width, and then no resize happens.
    const int w = cxDesired ? cxDesired : (defaultSize ? DefaultSide(fIcon, true) : icon->Width);
    const int h = cyDesired ? cyDesired : (defaultSize ? DefaultSide(fIcon, false) : icon->Height);
    return Finish(std::move(icon), w, h);
}

HICON CreateIconFromResource(const uint8_t* presbits, uint32_t dwResSize, bool fIcon, uint32_t dwVer)
{
    // Desired size 0 and no LR_DEFAULTSIZE: the image keeps its decoded size.
    return CreateIconFromResourceEx(presbits, dwResSize, fIcon, dwVer, 0, 0, LR_DEFAULTCOLOR);
}

HICON CreateIconIndirect(const ICONINFO* info)
{
    if (!info || info->hbmMask.isNull())
        return nullptr;
    auto icon = std::make_shared<TIconObject>();
    icon->IsIcon = info->fIcon;
    // Clamped while still unsigned, so a huge value cannot become a negative int.
    icon->HotX = int(std::min<uint32_t>(info->xHotspot, kMaxIconSide));
    icon->HotY = int(std::min<uint32_t>(info->yHotspot, kMaxIconSide));
    const QImage& maskSrc = info->hbmMask;
    if (info->hbmColor.isNull()) {
        // Without a colour bitmap the mask holds the AND half above the XOR half, so its height
        // must be even.
        if (maskSrc.height() < 2 || maskSrc.height() % 2 != 0)
            return nullptr;
        const int w = maskSrc.width(), h = maskSrc.height() / 2;
        if (w > kMaxIconSide || h > kMaxIconSide)
            return nullptr;
        icon->Width = w;
        icon->Height = h;
        icon->Monochrome = true;
        icon->Mask = MaskFromImage(maskSrc, 0, h);
        const QImage xorBits = MaskFromImage(maskSrc, h, h);
        QImage color(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y) {
            auto* d = reinterpret_cast<QRgb*>(color.scanLine(y));
            for (int x = 0; x < w; ++x)
                d[x] = MaskBit(xorBits, x, y) ? 0xFFFFFFFFu : 0xFF000000u;
        }
        icon->Color = color;
    } else {
        const QImage& c = info->hbmColor;
        // The mask must match the colour image pixel for pixel.
        if (c.width() > kMaxIconSide || c.height() > kMaxIconSide || maskSrc.width() != c.width() ||
            maskSrc.height() != c.height())
            return nullptr;
        icon->Width = c.width();
        icon->Height = c.height();
        QImage color = c.convertToFormat(QImage::Format_ARGB32);
        bool anyAlpha = false;
        // A format without an alpha channel never counts as an alpha image, even though the
        // conversion gives it opaque alpha.
        if (c.hasAlphaChannel()) {
            for (int y = 0; y < color.height() && !anyAlpha; ++y) {
                const auto* s = reinterpret_cast<const QRgb*>(color.constScanLine(y));
                for (int x = 0; x < color.width(); ++x)
                    if (qAlpha(s[x]) != 0) {
                        anyAlpha = true;
                        break;
                    }
            }
        }
        icon->HasAlpha = anyAlpha;
        icon->Color = anyAlpha ? color : OpaqueRgb32(color);
        icon->Mask = MaskFromImage(maskSrc, 0, c.height());
    }
    // Catches empty bitmaps and images Qt could not allocate.
    if (icon->Width <= 0 || icon->Height <= 0 || icon->Mask.isNull() || icon->Color.isNull())
        return nullptr;
    if (!icon->IsIcon) {
        icon->HotX = std::min(icon->HotX, icon->Width - 1);
        icon->HotY = std::min(icon->HotY, icon->Height - 1);
    }
    // The size is unchanged, so Finish only centres an icon's hot spot and registers the object.
    const int w = icon->Width, h = icon->Height;
    return Finish(std::move(icon), w, h);
}

HICON CopyIcon(HICON hIcon)
{
    TIconPtr icon = Handles().Get(hIcon);
    // The new handle shares the same object; destroying either handle leaves the other valid.
    return icon ? Handles().Add(std::move(icon)) : nullptr;
}

bool DestroyIcon(HICON hIcon)
{
    // A null handle is refused before the table is locked.
    return hIcon && Handles().Remove(hIcon);
}

bool GetIconInfo(HICON hIcon, ICONINFO* info)
{
    const TIconPtr icon = Handles().Get(hIcon);
    if (!icon || !info)
        return false;
    info->fIcon = icon->IsIcon;
    info->xHotspot = uint32_t(icon->HotX);
    info->yHotspot = uint32_t(icon->HotY);
    // The returned images are the object's own or built from it.
    info->hbmMask = InfoMask(*icon);
    // No colour image for a monochrome icon; its XOR bits sit in the lower half of hbmMask.
    info->hbmColor = icon->Monochrome ? QImage() : icon->Color;
    return true;
}

bool GetIconSize(HICON hIcon, int* width, int* height)
{
    const TIconPtr icon = Handles().Get(hIcon);
    if (!icon)
        return false;
    if (width)
        *width = icon->Width;
    if (height)
        *height = icon->Height;
    return true;
}

QImage IconToImage(HICON hIcon)
{
    const TIconPtr icon = Handles().Get(hIcon);
    if (!icon)
        return QImage();
    // An alpha icon is returned as its straight-alpha ARGB32 image.
    if (icon->HasAlpha)
        return icon->Color;
    QImage out = icon->Color.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < icon->Height; ++y) {
        auto* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < icon->Width; ++x)
            d[x] = MaskBit(icon->Mask, x, y) ? 0u : (d[x] | 0xFF000000u);
    }
    return out;
}

bool DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, unsigned, void*,
                unsigned diFlags)
{
    const TIconPtr icon = Handles().Get(hIcon);
    if (!icon || !hdc || !hdc->isActive())
        return false;
    const bool defaultSize = (diFlags & DI_DEFAULTSIZE) != 0;
    // 0 means the system size with DI_DEFAULTSIZE, else the icon's own size; the two unnamed
    // parameters are ignored.
    const int w = cxWidth ? cxWidth : (defaultSize ? DefaultSide(icon->IsIcon, true) : icon->Width);
    const int h = cyWidth ? cyWidth : (defaultSize ? DefaultSide(icon->IsIcon, false) : icon->Height);
    if (w <= 0 || h <= 0)
        return false;

    QImage picture;
    // Any value of these bits other than DI_MASK or DI_IMAGE alone, DI_NORMAL among them, draws
    // the composed image.
    switch (diFlags & DI_NORMAL) {
    case DI_MASK: {
        // The AND step alone: opaque pixels go black, the others leave the background.
        picture = QImage(icon->Width, icon->Height, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < icon->Height; ++y) {
            auto* d = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < icon->Width; ++x)
                d[x] = MaskBit(icon->GetMask(), x, y) ? 0u : 0xFF000000u;
        }
        break;
    }
    case DI_IMAGE:
        picture = icon->Color;
        break;
    default:
        picture = icon->GetComposed();
        break;
    }
    // Scaling happens after the picture is chosen, by the same nearest-pixel rule the handle's own
    // images use.
    if (w != icon->Width || h != icon->Height)
        picture = ScaleColor(picture, w, h);

    // The painter's state is saved and restored, so the caller's hints and composition mode
    // survive; smoothing is off so scaled pixels stay sharp, and SourceOver lets transparent
    // pixels show the background.
    hdc->save();
    hdc->setRenderHint(QPainter::SmoothPixmapTransform, false);
    hdc->setCompositionMode(QPainter::CompositionMode_SourceOver);
    hdc->drawImage(QPoint(xLeft, yTop), picture);
    hdc->restore();
    return true;
}

bool DrawIcon(HDC hdc, int x, int y, HICON hIcon)
{
    return DrawIconEx(hdc, x, y, hIcon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}

// Returns the index of the entry nearest the wanted size by the sum of width and height
// differences; a tie goes to the higher bit count, then to the earlier entry. Example: for 32x32,
// entries of 16x16 and 48x48 both lie 32 away. Returns -1 for no entry or short data.
int BestIconDirectoryEntry(const uint8_t* p, size_t size, bool fIcon, int cxDesired, int cyDesired,
                           bool fileEntries)
{
    if (!p || size < 6)
        return -1;
    const size_t entrySize = fileEntries ? 16 : 14;
    const uint16_t count = Get16(p + 4);
    // The whole entry table must lie within size.
    if (size < 6 + entrySize * count)
        return -1;
    const int cx = cxDesired > 0 ? cxDesired : DefaultSide(fIcon, true);
    const int cy = cyDesired > 0 ? cyDesired : DefaultSide(fIcon, false);
    int best = -1;
    int64_t bestDistance = 0;
    int bestBits = 0;
    for (int i = 0; i < count; ++i) {
        const uint8_t* e = p + 6 + entrySize * size_t(i);
        int w, h, bitCount;
        if (!fIcon && !fileEntries) {
            // Cursor-group entries carry 16-bit sizes, the height doubled as in the image header.
            w = Get16(e);
            h = Get16(e + 2) / 2;
            bitCount = Get16(e + 6);
        } else {
            // A size byte of 0 means 256.
            w = e[0] ? e[0] : 256;
            h = e[1] ? e[1] : 256;
            // A cursor file keeps its hot spot where an icon keeps planes and bit count.
            bitCount = fIcon ? Get16(e + 6) : 0;
            // A colour count stands in for a bit count of 0: 16 colours gives 4 bits (2, 4, 8,
            // 16), and anything past 128 gives 8.
            if (fIcon && bitCount == 0 && e[2] != 0) {
                bitCount = 1;
                while ((1 << bitCount) < e[2] && bitCount < 8)
                    ++bitCount;
            }
        }
        const int64_t distance = std::abs(int64_t(w) - cx) + std::abs(int64_t(h) - cy);
        if (best < 0 || distance < bestDistance || (distance == bestDistance && bitCount > bestBits)) {
            best = i;
            bestDistance = distance;
            bestBits = bitCount;
        }
    }
    return best;
}

int LookupIconIdFromDirectoryEx(const uint8_t* presbits, size_t size, bool fIcon, int cxDesired, int cyDesired,
                                unsigned Flags)
{
    if (Flags & LR_DEFAULTSIZE) {
        cxDesired = cxDesired ? cxDesired : DefaultSide(fIcon, true);
        cyDesired = cyDesired ? cyDesired : DefaultSide(fIcon, false);
    }
    const int index = BestIconDirectoryEntry(presbits, size, fIcon, cxDesired, cyDesired, false);
    if (index < 0)
        return 0;
    // The resource id is the last two bytes of the 14-byte group entry; 0 means no entry was
    // found.
    return Get16(presbits + 6 + 14 * size_t(index) + 12);
}

HCURSOR LoadCursorFromFile(const QString& lpFileName)
{
    QFile file(lpFileName);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray head = file.read(6);
    const auto* h = reinterpret_cast<const uint8_t*>(head.constData());
    // Reserved word 0 and type 2, the cursor type, are required.
    if (head.size() != 6 || Get16(h) != 0 || Get16(h + 2) != 2)
        return nullptr;
    // A short read leaves the directory short, and BestIconDirectoryEntry then refuses it.
    const QByteArray directory = head + file.read(qint64(Get16(h + 4)) * 16);
    const auto* p = reinterpret_cast<const uint8_t*>(directory.constData());
    const int index = BestIconDirectoryEntry(p, size_t(directory.size()), false, 0, 0, true);
    if (index < 0)
        return nullptr;
    // The resource form of a cursor image is the entry's hot spot followed by the image.
    const uint8_t* e = p + 6 + 16 * size_t(index);
    const qint64 length = Get32(e + 8);
    const qint64 offset = Get32(e + 12);
    // The comparisons are 64-bit, so offset plus length cannot wrap; the length cap keeps length
    // plus 4 within the uint32_t size passed on.
    if (offset > file.size() || length > file.size() - offset || length > qint64(UINT32_MAX) - 4 || !file.seek(offset))
        return nullptr;
    // A short file read is caught below by the size check.
    QByteArray image = QByteArray(reinterpret_cast<const char*>(e + 4), 4) + file.read(length);
    if (image.size() != length + 4)
        return nullptr;
    // LR_DEFAULTSIZE brings the cursor to the system cursor size, so Finish moves the hot spot by
    // ScaleHotSpot when the stored size differs.
    return CreateIconFromResourceEx(reinterpret_cast<const uint8_t*>(image.constData()), uint32_t(image.size()), false,
                                    kIconResourceVersion, 0, 0, LR_DEFAULTSIZE);
}
