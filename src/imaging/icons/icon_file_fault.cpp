/*
 * Turns the bytes of an icon or cursor file into one sentence naming what keeps it from opening,
 * or an empty string when every listed image decodes. IconFileFault checks the 6-byte header and
 * the directory's length in turn, asks IconEntriesHeld how many entries fit when the directory
 * overruns the file, then hands each index to IconImageFault. IconImageFault checks the entry's
 * byte range and then decodes the image with TIconXPFormat. Only when decoding fails does
 * UndecodableImageFault read the image's own header to say why; BytesTheImageNeeds tells a
 * truncated image from an entry that claims far more bytes than its header asks for.
 */
#include "imaging/icons/icon_file_fault.h"

#include "imaging/icons/icon_format.h"
#include "imaging/icons/icon_xp_format.h"

#include <QFileInfo>
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool IsPng(const uint8_t* data, size_t size)
{
    // The size test comes first so that memcmp never reads past a buffer shorter than the
    // signature.
    return size >= sizeof kPngSignature && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0;
}

uint32_t GetBE32(const uint8_t* p)
{
    // Big-endian, as PNG stores its numbers; the icon format's own fields go through GetLE32
    // instead.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// a times b, held at 2^60: more bytes than any file holds, with room left to double them.
int64_t SaturatedProduct(uint64_t a, uint64_t b)
{
    constexpr uint64_t most = uint64_t(1) << 60;
    // Testing a > most / b before multiplying keeps a * b from wrapping: with a = 2^40 and b =
    // 2^30, most / b is 2^30, which is less than a, so the result is 2^60.
    return int64_t(b != 0 && a > most / b ? most : std::min(a * b, most));
}

// The bytes an image's own header says it takes (a bitmap's header, colour table, colour and
// mask rows; for a PNG four bytes a pixel, more than it packs into), 0 when its first bytes give
// no size.
int64_t BytesTheImageNeeds(const uint8_t* data, size_t size)
{
    // A PNG's width and height sit at bytes 16 and 20, so 24 bytes are needed to read both; two
    // 32-bit values multiply exactly in 64 bits before the times-four saturates.
    if (IsPng(data, size))
        return size >= 24 ? SaturatedProduct(uint64_t(GetBE32(data + 16)) * GetBE32(data + 20), 4) : 0;
    if (size < 16)
        return 0;
    const uint32_t header = GetLE32(data);
    // Any header length outside these five gives 0, so the caller treats the size as unknown.
    if (header != 40 && header != 52 && header != 56 && header != 108 && header != 124)
        return 0;
    // The height field counts colour rows and mask rows together, so half of it is the picture's
    // height; the signed reads let a negative field fail the test below.
    const int64_t width = int32_t(GetLE32(data + 4)), height = int64_t(int32_t(GetLE32(data + 8))) / 2;
    const int bits = GetLE16(data + 14);
    if (width <= 0 || height <= 0 || bits <= 0 || bits > 32)
        return 0;
    // Only depths of 8 bits or fewer have a colour table, of 2^bits four-byte entries: 256
    // entries, or 1024 bytes, at 8 bits.
    const int64_t colours = bits <= 8 ? int64_t(1) << bits : 0;
    // Example: 32 x 32 at 4 bits has colour rows of 16 bytes and mask rows of 4, so 20 bytes a
    // row, and needs 40 + 64 + 20 * 32 = 744 bytes.
    const uint64_t rowBytes = uint64_t(ScanlineBytes(width, bits) + ScanlineBytes(width, 1));
    return int64_t(header) + 4 * colours + SaturatedProduct(rowBytes, uint64_t(height));
}

// Why bytes that a directory entry gives in full do not decode.
QString UndecodableImageFault(const QString& name, const uint8_t* data, size_t size)
{
    if (IsPng(data, size)) {
        if (size >= 24) {
            const uint32_t width = GetBE32(data + 16), height = GetBE32(data + 20);
            // A side above MaxIconSide is the only PNG fault told apart; any other PNG that fails
            // to decode is called damaged.
            if (width > uint32_t(MaxIconSide) || height > uint32_t(MaxIconSide))
                return QStringLiteral("%1 claims %2 x %3 pixels, more than an icon's image may have")
                    .arg(name)
                    .arg(width)
                    .arg(height);
        }
        return QStringLiteral("%1 is a damaged PNG picture").arg(name);
    }
    // Fewer than 4 bytes give header 0, which falls into the neither-bitmap-nor-PNG case.
    const uint32_t header = size >= 4 ? GetLE32(data) : 0;
    if (header != 40 && header != 52 && header != 56 && header != 108 && header != 124)
        return QStringLiteral("%1 holds neither a bitmap nor a PNG picture").arg(name);
    if (size < header)
        return QStringLiteral("%1 is given %2 bytes, fewer than its own header takes").arg(name).arg(size);
    // From here size is at least header, which is at least 40, so the reads at bytes 4 to 15 stay
    // inside the image.
    const int64_t width = int32_t(GetLE32(data + 4)), height = int64_t(int32_t(GetLE32(data + 8))) / 2;
    const int bits = GetLE16(data + 14);
    if (width <= 0 || height <= 0)
        return QStringLiteral("%1 claims a picture of %2 x %3 pixels").arg(name).arg(width).arg(height);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return QStringLiteral("%1 has %2 bits per pixel, which no icon's image has").arg(name).arg(bits);
    // A side over MaxIconSide and a layout larger than the given bytes share one message; anything
    // not told apart so far gets the generic wording.
    if (width > MaxIconSide || height > MaxIconSide || BytesTheImageNeeds(data, size) > int64_t(size))
        return QStringLiteral("%1 claims %2 x %3 pixels in %4 bytes").arg(name).arg(width).arg(height).arg(size);
    return QStringLiteral("%1 cannot be read").arg(name);
}

} // namespace

TIconFileKind IconFileKindOf(const QString& fileName)
{
    // Only the last suffix counts, compared without case, so "b.CUR" is a cursor while "b.ico"
    // inside a directory named "a.cur" is an icon.
    return QFileInfo(fileName).suffix().compare(QLatin1String("cur"), Qt::CaseInsensitive) == 0 ? TIconFileKind::Cursor
                                                                                                  : TIconFileKind::Icon;
}

QString IconImageFault(const QByteArray& file, int index)
{
    const auto* p = reinterpret_cast<const uint8_t*>(file.constData());
    const size_t length = size_t(file.size());
    const size_t entry = size_t(IconHeaderSize) + size_t(IconEntrySize) * size_t(index);
    // The entry's 16 bytes must lie wholly inside the file.
    if (length < size_t(IconHeaderSize) || index < 0 || entry + size_t(IconEntrySize) > length)
        return QStringLiteral("image %1 is missing from its directory").arg(index + 1);
    // A header listing a single image calls it "its image"; otherwise images are numbered from 1.
    const QString name = GetLE16(p + 4) == 1 ? QStringLiteral("its image") : QStringLiteral("image %1").arg(index + 1);
    // In a 16-byte entry, bytes 8 to 11 hold the image's length and bytes 12 to 15 its offset from
    // the file's start.
    const uint32_t bytes = GetLE32(p + entry + 8), offset = GetLE32(p + entry + 12);
    if (bytes == 0)
        return QStringLiteral("%1 is given no bytes").arg(name);
    if (offset >= length)
        return QStringLiteral("%1 lies outside the file: it starts at byte %2, and the file ends at byte %3")
            .arg(name)
            .arg(offset)
            .arg(length);
    // Written as bytes > length - offset so that no sum can overflow; offset < length holds here.
    if (bytes > length - offset) {
        // An image whose own header asks for about what its entry gives was cut off with the
        // file's end; one that claims far more lies about its size.
        const int64_t needed = BytesTheImageNeeds(p + offset, length - offset);
        // Example: a 744-byte bitmap lets an entry claim up to 2 * 744 + 4096 = 5584 bytes and
        // still read as cut short. needed is 0 when the header gives no size, which always takes
        // the lies-outside message.
        if (needed > 0 && int64_t(bytes) <= 2 * needed + 4096)
            return QStringLiteral("it is cut short: it ends at byte %1, and %2 runs to byte %3")
                .arg(length)
                .arg(name)
                .arg(uint64_t(offset) + bytes);
        return QStringLiteral("%1 lies outside the file: it claims %2 bytes from byte %3, and the file ends at byte %4")
            .arg(name)
            .arg(bytes)
            .arg(offset)
            .arg(length);
    }
    TIconXPFormat image;
    image.DecodeImage(p + offset, bytes);
    // Only a full decode judges the image; the header checks that follow serve only to word the
    // failure.
    if (image.PixelFormat() != 0 && !image.Pixels().empty())
        return QString();
    return UndecodableImageFault(name, p + offset, bytes);
}

int IconEntriesHeld(const QByteArray& file)
{
    const auto* p = reinterpret_cast<const uint8_t*>(file.constData());
    const size_t length = size_t(file.size());
    if (length < size_t(IconHeaderSize))
        return 0;
    const uint16_t count = GetLE16(p + 4);
    // The entries it holds are those before the first image's bytes and the file's end.
    size_t end = length;
    int holds = 0;
    // The loop stops at the first entry that would cross end. An offset at or past the current
    // entry's end shrinks end, and an offset inside the directory is ignored. Example: count 5, a
    // 200-byte file, first offset 38: entries end at 22 and 38, and the third would end at 54, so
    // 2.
    for (int i = 0; i < count; ++i) {
        const size_t entry = size_t(IconHeaderSize) + size_t(IconEntrySize) * size_t(i);
        if (entry + size_t(IconEntrySize) > end)
            break;
        ++holds;
        const uint32_t offset = GetLE32(p + entry + 12);
        if (offset >= entry + size_t(IconEntrySize))
            end = std::min<size_t>(end, offset);
    }
    return holds;
}

QString IconFileFault(const QByteArray& file, TIconFileKind kind)
{
    const QString noun = kind == TIconFileKind::Cursor ? QStringLiteral("cursor") : QStringLiteral("icon");
    const auto* p = reinterpret_cast<const uint8_t*>(file.constData());
    const size_t length = size_t(file.size());
    if (length == 0)
        return QStringLiteral("it is empty");
    if (length < size_t(IconHeaderSize))
        return QStringLiteral("it is cut short: it ends after %1 bytes, inside its header").arg(length);
    const uint16_t reserved = GetLE16(p), type = GetLE16(p + 2), count = GetLE16(p + 4);
    // Type 1 (icon) and type 2 (cursor) are both accepted whatever the kind, which only picks the
    // noun.
    if (reserved != 0 || (type != 1 && type != 2))
        return QStringLiteral("it is no %1 file: its header is not an icon's or a cursor's").arg(noun);
    if (count == 0)
        return QStringLiteral("it lists no image");
    // count is at most 65535, so the product stays far inside size_t.
    if (size_t(IconHeaderSize) + size_t(IconEntrySize) * count > length) {
        const int holds = IconEntriesHeld(file);
        return holds == 0 ? QStringLiteral("it lists %1 images but holds none").arg(count)
                          : QStringLiteral("it lists %1 images but holds %2").arg(count).arg(holds);
    }
    // Images are checked in directory order, and the first fault found is the one returned.
    for (int i = 0; i < count; ++i)
        if (QString fault = IconImageFault(file, i); !fault.isEmpty())
            return fault;
    return QString();
}
