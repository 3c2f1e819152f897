#include "imaging/toolkit/imaging_files.h"

#include "framework/bitmap.h"
#include "framework/clipboard.h"
#include "framework/exceptions.h"
#include "framework/jpeg.h"
#include "framework/magick_bridge.h"
#include "framework/picture.h"
#include "framework/streams.h"
#include "imaging/gif/gif_composer.h"
#include "imaging/gif/gif_image.h"
#include "imaging/gif/graphic_utils.h"
#include "imaging/icons/icon_file_fault.h"
#include "imaging/icons/icon_format.h"
#include "imaging/icons/icon_xp_format.h"
#include "imaging/icons/readable_images.h"

#include <Magick++.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QImage>
#include <QImageReader>
#include <QtEndian>
#include <algorithm>

#include <cstring>
#include <mutex>

namespace {

TImagingLimits g_limits;

// Metafiles are drawn at the resolution of a usual screen, where one pixel of a picture stored at
// 96 pixels per inch is one pixel.
constexpr size_t ScreenDpi = 96;

void ApplyLibraryLimits()
{
    // The library's own limits back up our checks for coders that learn the size only while
    // decoding; pixels beyond the memory limit go to disk, beyond that the read fails. They lie
    // above ours, as a coder that meets them gives no size at all and the picture could not be
    // told apart from a damaged one.
    Magick::ResourceLimits::width(MagickCore::MagickSizeType(g_limits.MaxSide) * 4);
    Magick::ResourceLimits::height(MagickCore::MagickSizeType(g_limits.MaxSide) * 4);
    Magick::ResourceLimits::area(MagickCore::MagickSizeType(g_limits.MaxPixels) * 4);
    Magick::ResourceLimits::memory(MagickCore::MagickSizeType(g_limits.MaxPixels) * 16);
    Magick::ResourceLimits::map(MagickCore::MagickSizeType(g_limits.MaxPixels) * 16);
    Magick::ResourceLimits::disk(MagickCore::MagickSizeType(g_limits.MaxPixels) * 16);
}

// Turns a picture whose rows or columns stand as its orientation says into one that stands top
// row first, left column first.
void StandUpright(Magick::Image& image)
{
    switch (image.orientation()) {
    case Magick::BottomLeftOrientation:
        image.flip();
        break;
    case Magick::TopRightOrientation:
        image.flop();
        break;
    case Magick::BottomRightOrientation:
        image.flip();
        image.flop();
        break;
    default:
        break;
    }
    image.orientation(Magick::TopLeftOrientation);
}

uint16_t Word(const QByteArray& d, int at)
{
    return uint16_t(uint8_t(d[at]) | uint8_t(d[at + 1]) << 8);
}

uint32_t DWord(const QByteArray& d, int at)
{
    return uint32_t(Word(d, at)) | uint32_t(Word(d, at + 2)) << 16;
}

bool HasMagic(const QByteArray& d, const char* magic, int length, int at = 0)
{
    return d.size() >= at + length && std::memcmp(d.constData() + at, magic, size_t(length)) == 0;
}

bool LooksLikePcx(const QByteArray& d)
{
    if (d.size() < 128 || uint8_t(d[0]) != 0x0A || uint8_t(d[2]) != 1)
        return false;
    const uint8_t version = uint8_t(d[1]);
    const uint8_t bits = uint8_t(d[3]);
    return (version == 0 || version == 2 || version == 3 || version == 4 || version == 5) &&
           (bits == 1 || bits == 2 || bits == 4 || bits == 8);
}

bool LooksLikeTga(const QByteArray& d)
{
    if (d.size() < 18)
        return false;
    const uint8_t mapType = uint8_t(d[1]);
    const uint8_t type = uint8_t(d[2]);
    const uint8_t bits = uint8_t(d[16]);
    const bool knownType = type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
    const bool knownBits = bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32;
    return mapType <= 1 && knownType && knownBits && Word(d, 12) > 0 && Word(d, 14) > 0;
}

bool LooksLikeWbmp(const QByteArray& d)
{
    // Type 0, a fixed header of 0, then width and height as multi-byte integers.
    return d.size() >= 4 && d[0] == 0 && (uint8_t(d[1]) & 0x9F) == 0;
}

bool LooksLikeWmf(const QByteArray& d)
{
    if (HasMagic(d, "\xD7\xCD\xC6\x9A", 4))
        return true;
    if (d.size() < 18)
        return false;
    const uint16_t type = Word(d, 0);
    const uint16_t headerWords = Word(d, 2);
    const uint16_t version = Word(d, 4);
    return (type == 1 || type == 2) && headerWords == 9 && (version == 0x0100 || version == 0x0300);
}

// Width and height from a PNM header: the magic, then two decimal numbers among blanks and
// comments. False when they cannot be read.
bool PnmSize(const QByteArray& d, size_t& width, size_t& height)
{
    qsizetype at = 2;
    size_t values[2] = {0, 0};
    for (size_t& v : values) {
        for (;;) {
            if (at >= d.size())
                return false;
            if (d[at] == '#') {
                while (at < d.size() && d[at] != '\n')
                    ++at;
            } else if (QByteArrayView(" \t\r\n").contains(d[at])) {
                ++at;
            } else {
                break;
            }
        }
        int digits = 0;
        while (at < d.size() && d[at] >= '0' && d[at] <= '9') {
            if (++digits > 9)
                return false;
            v = v * 10 + size_t(d[at++] - '0');
        }
        if (digits == 0)
            return false;
    }
    width = values[0];
    height = values[1];
    return true;
}

bool IsIconOrCursor(const QByteArray& d, uint16_t type)
{
    return d.size() >= 22 && Word(d, 0) == 0 && Word(d, 2) == type && Word(d, 4) > 0;
}

} // namespace

void InitializeImaging()
{
    static std::once_flag once;
    std::call_once(once, [] { Magick::InitializeMagick(nullptr); });
    ApplyLibraryLimits();
}

const TImagingLimits& ImagingLimits() { return g_limits; }

bool PngPartReachesPastEnd(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return !PngChunkFault(buffer).isEmpty();
}

QByteArray ReadUpToLimit(QIODevice& file, int64_t limit)
{
    // A file's size is where reading starts; a device or a growing file has no size to trust,
    // so reading goes on in pieces until the end or one byte past the limit.
    QByteArray data;
    int64_t piece = std::clamp<int64_t>(file.size(), 0, limit) + 1;
    while (int64_t(data.size()) <= limit) {
        const QByteArray read = file.read(std::min(piece, limit + 1 - int64_t(data.size())));
        if (read.isEmpty())
            break;
        data += read;
        piece = int64_t(1) << 20;
    }
    return data;
}

void SetImagingLimits(const TImagingLimits& limits)
{
    g_limits = limits;
    InitializeImaging();
}

QString DetectPictureFormat(const QByteArray& d, const QString& extension)
{
    // Formats are named from the content wherever it carries a signature and the library is then
    // told which coder to use: it never guesses from the data on its own, so a file cannot bring
    // in one of its script-like formats (drawing commands, text, other files by name).
    if (HasMagic(d, "\x89PNG\r\n\x1A\n", 8))
        return QStringLiteral("PNG");
    if (HasMagic(d, "\xFF\xD8\xFF", 3))
        return QStringLiteral("JPEG");
    if (HasMagic(d, "GIF87a", 6) || HasMagic(d, "GIF89a", 6))
        return QStringLiteral("GIF");
    if (HasMagic(d, "BM", 2) && d.size() >= 26)
        return QStringLiteral("BMP");
    if (HasMagic(d, "II*\0", 4) || HasMagic(d, "MM\0*", 4))
        return QStringLiteral("TIFF");
    if (HasMagic(d, "\x01\xDA", 2) && d.size() >= 512)
        return QStringLiteral("SGI");
    if (d.size() >= 3 && d[0] == 'P' && d[1] >= '1' && d[1] <= '6' && QByteArrayView(" \t\r\n#").contains(d[2]))
        return QStringLiteral("PNM");
    if (HasMagic(d, "\x52\xCC", 2) && d.size() >= 15)
        return QStringLiteral("RLE");
    if (HasMagic(d, "PCD_IPI", 7, 2048) || HasMagic(d, "PCD_OPA", 7))
        return QStringLiteral("PCD");
    if (d.size() >= 44 && DWord(d, 0) == 1 && HasMagic(d, " EMF", 4, 40))
        return QStringLiteral("EMF");
    if (LooksLikeWmf(d))
        return QStringLiteral("WMF");
    if (IsIconOrCursor(d, 1))
        return QStringLiteral("ICO");
    if (IsIconOrCursor(d, 2))
        return QStringLiteral("CUR");
    if (LooksLikePcx(d))
        return QStringLiteral("PCX");

    const QString ext = extension.toLower();
    if ((ext == QLatin1String(".tga") || ext == QLatin1String(".vda") || ext == QLatin1String(".vst") ||
         ext == QLatin1String(".icb")) &&
        LooksLikeTga(d))
        return QStringLiteral("TGA");
    if (ext == QLatin1String(".wbmp") && LooksLikeWbmp(d))
        return QStringLiteral("WBMP");
    if (ext == QLatin1String(".dib") && d.size() >= 40) {
        // A packed bitmap: the info header without the file header.
        const uint32_t headerSize = DWord(d, 0);
        if (headerSize == 40 || headerSize == 108 || headerSize == 124)
            return QStringLiteral("DIB");
    }
    return QString();
}

namespace {

// A refusal: its words kept in why, when the caller asked for them.
TPictureReadResult Refuse(QString* why, TPictureReadResult result, const QString& words)
{
    if (why)
        *why = words;
    return result;
}

// The words a picture is refused with when what it claims lies beyond the limits; empty when it
// does not. The sides come as their readers give them (the library's unsigned, a bitmap header's
// signed); a side below 1 claims no pixels, and its reader refuses it in its own words.
template <class TWidth, class THeight>
QString BeyondTheLimits(TWidth width, THeight height, int64_t bytes)
{
    const auto withinSide = [](auto side) { return side <= decltype(side)(g_limits.MaxSide); };
    if (withinSide(width) && withinSide(height) &&
        (width < 1 || height < 1 || int64_t(width) * int64_t(height) <= g_limits.MaxPixels))
        return QString();
    return QStringLiteral("it claims %1 x %2 pixels in %3 bytes, more than a picture this program opens may have")
        .arg(width)
        .arg(height)
        .arg(bytes);
}

QString NoMemoryWords()
{
    return QStringLiteral("its picture needs more memory than a picture this program opens may take");
}

// What a PNG's header claims, weighed against the limits and against its picture data
// (WeighPngData). Its parts are weighed against its bytes first. Ok, with the size it claims, or the
// refusal.
TPictureReadResult WeighPngClaims(const QByteArray& bytes, QString* why, size_t& claimedWidth, size_t& claimedHeight)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    if (QString fault = PngChunkFault(buffer); !fault.isEmpty())
        return Refuse(why, TPictureReadResult::Unrecognized, fault);
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    if (bytes.size() < 33 || std::memcmp(p + 12, "IHDR", 4) != 0)
        return Refuse(why, TPictureReadResult::Unrecognized, QStringLiteral("it is damaged: the picture in it cannot be read"));
    const TPngData png = WeighPngData(bytes);
    if (QString fault = BeyondTheLimits(png.Width, png.Height, bytes.size()); !fault.isEmpty())
        return Refuse(why, TPictureReadResult::TooLarge, fault);
    if (png.Held < png.Least)
        return Refuse(why, TPictureReadResult::Unrecognized, CutShortOfPixels(png.Width, png.Height, png.Least, png.Held));
    claimedWidth = size_t(png.Width);
    claimedHeight = size_t(png.Height);
    return TPictureReadResult::Ok;
}

// What a JPEG's frame header claims, weighed against the limits and against its bytes: each block
// of 8 x 8 pixels takes at least one bit. Ok, with the size it claims when its frame header was
// found, or the refusal.
TPictureReadResult WeighJpegClaims(const QByteArray& bytes, QString* why, size_t& claimedWidth, size_t& claimedHeight)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype at = 2; at + 4 <= n && p[at] == 0xFF;) {
        const uchar marker = p[at + 1];
        const qsizetype length = qFromBigEndian<quint16>(p + at + 2);
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && at + 9 <= n) {
            const int64_t height = qFromBigEndian<quint16>(p + at + 5), width = qFromBigEndian<quint16>(p + at + 7);
            if (QString fault = BeyondTheLimits(width, height, n); !fault.isEmpty())
                return Refuse(why, TPictureReadResult::TooLarge, fault);
            const int64_t least = JpegLeastBytes(width, height);
            if (n < least)
                return Refuse(why, TPictureReadResult::Unrecognized, CutShortOfPixels(width, height, least, n));
            claimedWidth = size_t(width);
            claimedHeight = size_t(height);
            return TPictureReadResult::Ok;
        }
        at += 2 + length;
    }
    return TPictureReadResult::Ok;
}

// The alpha mask a BMP's header gives for its pixels, 0 for none: in the header from its 56-byte
// version on, else after a 40-byte header whose pixels carry alpha bit fields.
uint32_t BmpAlphaMask(const QByteArray& dib)
{
    if (dib.size() < 20)
        return 0;
    const uint32_t headerSize = DWord(dib, 0);
    const uint32_t compression = DWord(dib, 16);
    if ((compression != 3 && compression != 6) || headerSize < 40)
        return 0;
    const int64_t at = headerSize >= 56 ? 52 : compression == 6 ? int64_t(headerSize) + 12 : -1;
    return at >= 0 && dib.size() >= at + 4 ? DWord(dib, int(at)) : 0;
}

// A BMP file, or a packed bitmap without its file header, read by the program's own reader: its
// pixels as the file gives them, 16-bit fields scaled to full range, opaque unless the file gives
// its pixels an alpha mask (the fourth byte of other 32-bit pixels is no alpha). What the header
// claims is weighed before a pixel is read, whatever the pixels' packing: run-length packed ones
// can claim any size in a few bytes.
TPictureReadResult ReadBmpData(const QByteArray& data, bool fileHeader, QImage& out, QString* why)
{
    int64_t claimedWidth = 0, claimedHeight = 0;
    if (BitmapClaimedSize(data, fileHeader, claimedWidth, claimedHeight))
        if (const QString fault = BeyondTheLimits(claimedWidth, claimedHeight, data.size()); !fault.isEmpty())
            return Refuse(why, TPictureReadResult::TooLarge, fault);
    QImage image;
    try {
        image = TBitmap::ReadImage(data, fileHeader);
    } catch (const Exception&) {
        const QString fault = fileHeader ? BitmapFileFault(data) : PackedBitmapFault(data);
        return Refuse(why, TPictureReadResult::Unrecognized, fault.isEmpty() ? QStringLiteral("its picture cannot be read") : fault);
    }
    // Without an alpha mask the fourth byte of 32-bit pixels is no alpha: the picture is opaque.
    // Pictures of fewer bits come with opaque alpha bytes written: they need no second pass.
    if (image.format() == QImage::Format_RGB32)
        image.reinterpretAsFormat(QImage::Format_ARGB32);
    else if (image.format() == QImage::Format_ARGB32 && BmpAlphaMask(fileHeader ? data.mid(14, 256) : data.left(256)) == 0)
        image.reinterpretAsFormat(QImage::Format_RGB32);
    out = std::move(image).convertToFormat(QImage::Format_ARGB32);
    return out.isNull() ? Refuse(why, TPictureReadResult::TooLarge, NoMemoryWords()) : TPictureReadResult::Ok;
}

// An icon or cursor file, read by the icon readers as File > Open reads it: its first readable
// image, damage saying what was skipped and why in the words every icon road says
// (readable_images.h) when another image cannot be read or its header claims more images than it
// holds; refused in those words (icon_file_fault.h) when no image reads. A cursor holds its whole
// directory, as its other roads ask: one whose directory runs past its end is refused whole.
TPictureReadResult ReadIconData(const QByteArray& data, TIconFileKind kind, QImage& out, QString* why, QString* damage)
{
    const size_t count = data.size() >= IconHeaderSize ? Word(data, 4) : 0;
    const bool directoryHeld = size_t(IconHeaderSize) + size_t(IconEntrySize) * count <= size_t(data.size());
    const int held = IconEntriesHeld(data);
    const std::vector<bool> readable = ReadableIconImages(data);
    const QString claims = size_t(held) < count && (kind == TIconFileKind::Icon || directoryHeld)
                               ? HeaderClaimsMoreFault(data, readable)
                               : QString();
    // The images are taken one by one where the directory is whole, or where the header only
    // claims more entries than the file holds.
    const int first = !claims.isEmpty() || directoryHeld ? FirstReadableImage(data, readable) : -1;
    const auto* p = reinterpret_cast<const uint8_t*>(data.constData());
    TIconXPFormat image;
    if (first >= 0) {
        const size_t entry = size_t(IconHeaderSize) + size_t(IconEntrySize) * size_t(first);
        const size_t bytes = GetLE32(p + entry + 8), offset = GetLE32(p + entry + 12);
        if (offset < size_t(data.size()))
            image.DecodeImage(p + offset, std::min(bytes, size_t(data.size()) - offset));
    }
    if (image.PixelFormat() == 0 || image.Pixels().empty()) {
        QString fault = claims.isEmpty() ? IconFileFault(data, kind) : QString();
        for (int i = 0; !claims.isEmpty() && fault.isEmpty() && i < held; ++i)
            fault = IconImageFault(data, i);
        return Refuse(why, TPictureReadResult::Unrecognized,
                      fault.isEmpty() ? QStringLiteral("it is damaged: the picture in it cannot be read") : fault);
    }
    // The icon reader keeps 0xAARRGGBB pixels, bottom row first.
    const int w = image.Width(), h = image.Height();
    out = QImage(w, h, QImage::Format_ARGB32);
    if (out.isNull())
        return Refuse(why, TPictureReadResult::TooLarge, NoMemoryWords());
    for (int y = 0; y < h; ++y)
        std::memcpy(out.scanLine(y), image.Pixels().data() + size_t(h - 1 - y) * size_t(w), size_t(w) * 4);
    if (const QString skipped = SkippedImagesFault(data, readable); damage && !skipped.isEmpty())
        *damage = skipped.left(1).toUpper() + skipped.mid(1) + QLatin1Char('.');
    return TPictureReadResult::Ok;
}

} // namespace

namespace {

// Whether the bytes are those of a Windows executable or DLL (32- or 64-bit) or of a 16-bit one or
// icon library: "MZ", and the signature its header names.
bool IsWindowsModule(const QByteArray& data)
{
    if (data.size() < 64 || !data.startsWith("MZ"))
        return false;
    const qint64 at = qFromLittleEndian<quint32>(data.constData() + 60);
    return at >= 64 && at + 4 <= data.size() &&
           (data.mid(at, 4) == QByteArray("PE\0\0", 4) || data.mid(at, 2) == QByteArray("NE"));
}

} // namespace

TPictureReadResult ReadGifData(const QByteArray& data, TGIFImage& gif, QString* why, QString* damage)
{
    InitializeImaging();
    if (damage)
        damage->clear();
    // The file is read up to its frames' data; nothing is decoded before the sizes are weighed.
    try {
        TMemoryStream stream(data);
        gif.ReadGif(data.size(), &stream, false);
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        const QString fault = GifFileFault(data);
        return Refuse(why, TPictureReadResult::Unrecognized, fault.isEmpty() ? e.Message() : fault);
    }
    if (gif.GetCount() == 0)
        return Refuse(why, TPictureReadResult::Unrecognized, QStringLiteral("it holds no frame"));
    // The first frame is decoded one byte a pixel whatever its shape (a frame of 65535 by 1 is
    // sound); what is shown is the screen, whose sides are weighed too.
    TGIFFrame* first = gif.GetFrame(0);
    if (int64_t(first->GetWidth()) * first->GetHeight() > g_limits.MaxPixels)
        return Refuse(why, TPictureReadResult::TooLarge, BeyondTheLimits(first->GetWidth(), first->GetHeight(), data.size()));
    const QSize shown = TGifComposer(&gif).ShownSize();
    if (QString fault = BeyondTheLimits(shown.width(), shown.height(), data.size()); !fault.isEmpty())
        return Refuse(why, TPictureReadResult::TooLarge, fault);
    if (shown.isEmpty())
        return Refuse(why, TPictureReadResult::Unrecognized, QStringLiteral("it is damaged: the picture in it cannot be read"));
    first->GetBitmap();
    if (damage)
        *damage = GifDamageNote(gif);
    return TPictureReadResult::Ok;
}

TPictureReadResult ReadPictureData(const QByteArray& data, const QString& extension, QImage& out, QString* why,
                                   QString* damage)
{
    InitializeImaging();
    out = QImage();
    if (damage)
        damage->clear();
    if (data.isEmpty())
        return Refuse(why, TPictureReadResult::Unrecognized, QStringLiteral("it is empty"));
    const QString format = DetectPictureFormat(data, extension);
    if (format.isEmpty()) {
        // Bytes of no kind at all: said in the words of the kind the name promises, where it
        // has its own.
        const QString ext = extension.toLower();
        QString fault;
        if (ext == QLatin1String(".ico") || ext == QLatin1String(".cur"))
            fault = IconFileFault(data, ext == QLatin1String(".cur") ? TIconFileKind::Cursor : TIconFileKind::Icon);
        else if (ext == QLatin1String(".bmp"))
            fault = BitmapFileFault(data);
        else if (ext == QLatin1String(".gif"))
            fault = GifFileFault(data);
        else if (IsWindowsModule(data))
            fault = QStringLiteral("it is a Windows program or library, whose icons this program reads from files named "
                                   ".exe, .dll or .icl");
        return Refuse(why, TPictureReadResult::Unrecognized,
                      fault.isEmpty() ? QStringLiteral("it holds no picture this program can read") : fault);
    }
    // This build of the library has no EMF coder.
    if (format == QLatin1String("EMF"))
        return Refuse(why, TPictureReadResult::Unrecognized, QStringLiteral("it holds no picture this program can read"));
    if (data.size() > g_limits.MaxFileBytes)
        return Refuse(why, TPictureReadResult::TooLarge,
                      QStringLiteral("it holds %1 bytes, more than a picture this program opens may").arg(data.size()));
    if (format == QLatin1String("BMP") || format == QLatin1String("DIB"))
        return ReadBmpData(data, format == QLatin1String("BMP"), out, why);
    if (format == QLatin1String("ICO") || format == QLatin1String("CUR"))
        return ReadIconData(data, format == QLatin1String("CUR") ? TIconFileKind::Cursor : TIconFileKind::Icon, out, why,
                            damage);
    if (format == QLatin1String("GIF")) {
        // The GIF reader's own: the first frame as viewers show it, on its screen, a damaged frame
        // cut to it.
        TGIFImage gif;
        if (const TPictureReadResult read = ReadGifData(data, gif, why, damage); read != TPictureReadResult::Ok)
            return read;
        TGifComposer composer(&gif);
        out = composer.Frame(0).ToImage();
        return out.isNull() ? Refuse(why, TPictureReadResult::TooLarge, NoMemoryWords()) : TPictureReadResult::Ok;
    }
    // A part of a PNG that claims more bytes than the file has would have the decoder reserve
    // them before it finds the file short; so would pixels that its data or a JPEG's bytes
    // cannot hold. What a PNG's or JPEG's header claims is weighed by its own; the library is
    // asked for the size of the others.
    size_t w = 0, h = 0;
    if (format == QLatin1String("PNG"))
        if (const TPictureReadResult weighed = WeighPngClaims(data, why, w, h); weighed != TPictureReadResult::Ok)
            return weighed;
    if (format == QLatin1String("JPEG"))
        if (const TPictureReadResult weighed = WeighJpegClaims(data, why, w, h); weighed != TPictureReadResult::Ok)
            return weighed;
    if (w > 0 && h > 0) {
        // Weighed, a PNG or JPEG is decoded by the desktop's own readers, several times faster
        // than the library's for the same pixels; what they give is held to the size weighed.
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format == QLatin1String("PNG") ? "png" : "jpeg");
        reader.setAutoTransform(false);
        QImage image = reader.read();
        if (image.isNull() || image.width() != int(w) || image.height() != int(h))
            return Refuse(why, TPictureReadResult::Unrecognized, QStringLiteral("it is damaged: the picture in it cannot be read"));
        // Converted where it lies: a second picture of its size would cost as much again.
        out = std::move(image).convertToFormat(QImage::Format_ARGB32);
        return out.isNull() ? Refuse(why, TPictureReadResult::TooLarge, NoMemoryWords()) : TPictureReadResult::Ok;
    }
    const QString unreadable = QStringLiteral("it is damaged: the picture in it cannot be read");

    const Magick::Blob blob(data.constData(), size_t(data.size()));
    const std::string magick = format.toStdString();
    try {
        if (format == QLatin1String("PNM")) {
            // The library's probe of this format loses a little memory each time.
            if (!PnmSize(data, w, h))
                return TPictureReadResult::Unrecognized;
        } else {
            Magick::Image probe;
            probe.quiet(true);
            probe.subImage(0);
            probe.subRange(1);
            probe.magick(magick);
            if (format == QLatin1String("WMF"))
                probe.density(Magick::Geometry(ScreenDpi, ScreenDpi));
            probe.ping(blob);
            w = probe.columns();
            h = probe.rows();
        }
        if (w == 0 || h == 0)
            return Refuse(why, TPictureReadResult::Unrecognized, unreadable);
        if (const QString fault = BeyondTheLimits(w, h, data.size()); !fault.isEmpty())
            return Refuse(why, TPictureReadResult::TooLarge, fault);

        Magick::Image image;
        image.quiet(true);
        image.subImage(0);
        image.subRange(1);
        image.magick(magick);
        if (format == QLatin1String("WMF"))
            image.density(Magick::Geometry(ScreenDpi, ScreenDpi));
        image.read(blob);
        if (image.columns() == 0 || image.rows() == 0)
            return Refuse(why, TPictureReadResult::Unrecognized, unreadable);
        if (const QString fault = BeyondTheLimits(image.columns(), image.rows(), data.size()); !fault.isEmpty())
            return Refuse(why, TPictureReadResult::TooLarge, fault);
        // The library hands TGA rows over in the order they are stored, with the origin the
        // header gives: the picture is turned to stand top row first.
        if (format == QLatin1String("TGA"))
            StandUpright(image);
        const MagickCore::ColorspaceType space = image.colorSpace();
        if (space != Magick::sRGBColorspace && space != Magick::RGBColorspace &&
            space != Magick::GRAYColorspace)
            image.colorSpace(Magick::sRGBColorspace);
        const TRGBABuffer pixels = MagickToRGBA(image);
        if (pixels.Empty())
            return Refuse(why, TPictureReadResult::Unrecognized, unreadable);
        out = RGBAToQImage(pixels);
    } catch (const Magick::ErrorResourceLimit&) {
        return Refuse(why, TPictureReadResult::TooLarge, NoMemoryWords());
    } catch (const Magick::Exception&) {
        // Covers a resource limit reached while decoding as well as damaged data.
        return Refuse(why, TPictureReadResult::Unrecognized, unreadable);
    }
    return out.isNull() ? Refuse(why, TPictureReadResult::TooLarge, NoMemoryWords()) : TPictureReadResult::Ok;
}

TPictureReadResult ReadPictureData(const QByteArray& data, const QString& extension, TRGBABuffer& out, QString* why,
                                   QString* damage)
{
    QImage image;
    out = TRGBABuffer();
    const TPictureReadResult read = ReadPictureData(data, extension, image, why, damage);
    if (read != TPictureReadResult::Ok)
        return read;
    out = QImageToRGBA(std::move(image));
    return out.Empty() ? Refuse(why, TPictureReadResult::TooLarge, NoMemoryWords()) : read;
}

namespace {

// The bytes of the file at path, within the limits; false, saying why, when they cannot be had.
bool ReadPictureBytes(const QString& path, QByteArray& data, QString* why, TPictureReadResult& refused)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        refused = Refuse(why, TPictureReadResult::Unrecognized,
                         QStringLiteral("it cannot be read from the disk (%1)").arg(file.errorString()));
        return false;
    }
    const int64_t limit = g_limits.MaxFileBytes;
    const QString tooLarge = QStringLiteral("it holds %1 bytes, more than a picture this program opens may");
    if (file.size() > limit) {
        refused = Refuse(why, TPictureReadResult::TooLarge, tooLarge.arg(file.size()));
        return false;
    }
    data = ReadUpToLimit(file, limit);
    if (data.size() > limit) {
        refused = Refuse(why, TPictureReadResult::TooLarge, tooLarge.arg(data.size()));
        return false;
    }
    return true;
}

// The bytes and extension of the picture on the clipboard; false, saying why, when there is none
// this program reads.
bool OfferedPictureBytes(QByteArray& bytes, QString& extension, QString* why)
{
    QString type;
    if (!Clipboard()->OfferedPicture(bytes, extension, type)) {
        Refuse(why, TPictureReadResult::Unrecognized, QStringLiteral("it is no longer there"));
        return false;
    }
    if (extension.isEmpty()) {
        Refuse(why, TPictureReadResult::Unrecognized,
               QStringLiteral("it is a picture of the type %1, which this program does not read").arg(type));
        return false;
    }
    return true;
}

template <class TPicture>
TPictureReadResult ReadFile(const QString& path, TPicture& out, QString* why, QString* damage)
{
    if (damage)
        damage->clear();
    out = TPicture();
    QByteArray data;
    TPictureReadResult refused = TPictureReadResult::Unrecognized;
    if (!ReadPictureBytes(path, data, why, refused))
        return refused;
    return ReadPictureData(data, QLatin1Char('.') + QFileInfo(path).suffix(), out, why, damage);
}

template <class TPicture>
TPictureReadResult ReadClipboard(TPicture& out, QString* why, QString* damage)
{
    if (damage)
        damage->clear();
    out = TPicture();
    QByteArray bytes;
    QString extension;
    if (!OfferedPictureBytes(bytes, extension, why))
        return TPictureReadResult::Unrecognized;
    return ReadPictureData(bytes, QLatin1Char('.') + extension, out, why, damage);
}

} // namespace

TPictureReadResult ReadPictureFile(const QString& path, QImage& out, QString* why, QString* damage)
{
    return ReadFile(path, out, why, damage);
}

TPictureReadResult ReadPictureFile(const QString& path, TRGBABuffer& out, QString* why, QString* damage)
{
    return ReadFile(path, out, why, damage);
}

TPictureReadResult ReadClipboardPicture(QImage& out, QString* why, QString* damage)
{
    return ReadClipboard(out, why, damage);
}

TPictureReadResult ReadClipboardPicture(TRGBABuffer& out, QString* why, QString* damage)
{
    return ReadClipboard(out, why, damage);
}

namespace {

QByteArray Encode(Magick::Image& image, const char* magick)
{
    image.magick(magick);
    Magick::Blob blob;
    image.write(&blob);
    return QByteArray(static_cast<const char*>(blob.data()), qsizetype(blob.length()));
}

Magick::Image ToImage(const TRGBABuffer& picture)
{
    InitializeImaging();
    Magick::Image image;
    image.quiet(true);
    RGBAToMagick(picture, image);
    image.depth(8);
    return image;
}

} // namespace

QByteArray EncodePng(const TRGBABuffer& picture)
{
    Magick::Image image = ToImage(picture);
    return Encode(image, "PNG32");
}

QByteArray EncodeTga(const TRGBABuffer& picture)
{
    // The library writes the rows in the order it holds them and takes the origin for the header
    // from the picture's orientation: bottom row first, as the header then says.
    Magick::Image image = ToImage(picture);
    image.flip();
    image.orientation(Magick::BottomLeftOrientation);
    return Encode(image, "TGA");
}

QByteArray EncodeGif(const TRGBABuffer& picture, bool transparent, uint32_t colour)
{
    TRGBABuffer copy = picture;
    const uint8_t r = uint8_t(colour), g = uint8_t(colour >> 8), b = uint8_t(colour >> 16);
    for (size_t i = 0; i + 3 < copy.Pixels.size(); i += 4) {
        uint8_t* p = &copy.Pixels[i];
        if (transparent && p[0] == r && p[1] == g && p[2] == b)
            p[3] = 0;
        if (p[3] < 128) {
            // One colour for every transparent pixel, so that they share one table entry; it is
            // the chosen colour where there is one, so that readers that take the entry's colour
            // as the key find that colour.
            p[0] = transparent ? r : 0;
            p[1] = transparent ? g : 0;
            p[2] = transparent ? b : 0;
            p[3] = 0;
        } else {
            p[3] = 255;
        }
    }
    Magick::Image image = ToImage(copy);
    return Encode(image, "GIF");
}

QByteArray EncodeBmp(const TRGBABuffer& picture)
{
    TBitmap bitmap(picture.Width, picture.Height, pf32bit);
    for (int y = 0; y < picture.Height; ++y) {
        uint8_t* row = bitmap.ScanLine(y);
        const uint8_t* src = picture.Pixels.data() + size_t(y) * picture.Width * 4;
        for (int x = 0; x < picture.Width; ++x, src += 4, row += 4) {
            row[0] = src[2];
            row[1] = src[1];
            row[2] = src[0];
            row[3] = src[3];
        }
    }
    TMemoryStream stream;
    bitmap.SaveToStream(&stream);
    return stream.Bytes();
}

bool ConvertPictureFileToPng(const QString& source, const QString& target, QString* why)
{
    TRGBABuffer picture;
    if (ReadPictureFile(source, picture, why) != TPictureReadResult::Ok)
        return false;
    auto fail = [why](const QString& words) {
        if (why)
            *why = words;
        return false;
    };
    QByteArray png;
    try {
        png = EncodePng(picture);
    } catch (const Magick::Exception&) {
        return fail(QStringLiteral("its picture could not be converted"));
    }
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(png) != png.size() || !out.flush())
        return fail(QStringLiteral("its converted copy could not be written (%1)").arg(out.errorString()));
    return true;
}
