/*
 * Rewrites an icon or cursor directory so each entry states what its image's own bytes give,
 * copying each image straight after the directory in entry order. IconImageDataLength measures one
 * image: a PNG by walking its chunks to the end chunk, a bitmap by the layout ParseIconImage
 * reads, and otherwise the bytes it is given. WithTrueDirectory calls it for each entry and
 * rebuilds the entry's size, byte count and offset, and WriteWithTrueDirectory writes that result
 * to a stream.
 */
#include "imaging/icons/true_directory.h"

#include "framework/streams.h"
#include "imaging/icons/icon_format.h"
#include "imaging/icons/image_size.h"

#include <algorithm>
#include <cstring>

namespace {

uint32_t ChunkLength(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The end of a PNG's end chunk, 0 when it does not lie inside size.
size_t PngLength(const uint8_t* data, size_t size)
{
    // Chunks start after the 8-byte signature.
    size_t at = 8;
    while (at + 12 <= size) {
        // Each chunk takes its length plus 12 bytes (length, type, CRC); this is summed in 64 bits
        // so a huge length cannot wrap below size. Example: IHDR at 8 with length 13 ends at 33.
        const uint64_t end = uint64_t(at) + 12 + ChunkLength(data + at);
        if (end > size)
            return 0;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0)
            return size_t(end);
        at = size_t(end);
    }
    return 0;
}

} // namespace

size_t IconImageDataLength(const uint8_t* data, size_t size)
{
    if (IsPngImage(data, size)) {
        const size_t png = PngLength(data, size);
        // A PNG with no end chunk inside the bytes keeps all of them.
        return png ? png : size;
    }
    IconImageLayout layout;
    if (!ParseIconImage(data, size, layout))
        return size;
    // A 32-bit image with its own alpha may come without its mask.
    return size_t(std::min<int64_t>(int64_t(size), layout.End()));
}

QByteArray OwnImageData(const QByteArray& image)
{
    return image.left(qsizetype(IconImageDataLength(reinterpret_cast<const uint8_t*>(image.constData()), size_t(image.size()))));
}

QByteArray WithTrueDirectory(const QByteArray& iconFile)
{
    const auto* p = reinterpret_cast<const uint8_t*>(iconFile.constData());
    const size_t length = size_t(iconFile.size());
    if (length < size_t(IconHeaderSize))
        return iconFile;
    const int count = GetLE16(p + 4);
    const size_t directoryEnd = size_t(IconHeaderSize) + size_t(IconEntrySize) * size_t(count);
    if (directoryEnd > length)
        return iconFile;
    // Header and entries are copied as they are, so the type, colour counts, planes and bit counts
    // (hot spots) stay.
    QByteArray out(iconFile.constData(), qsizetype(directoryEnd));
    auto* o = reinterpret_cast<uint8_t*>(out.data());
    for (int i = 0; i < count; ++i) {
        const size_t entry = size_t(IconHeaderSize) + size_t(IconEntrySize) * size_t(i);
        const uint32_t offset = GetLE32(p + entry + 12);
        // The entry's count is cut to what the file holds after the offset; an offset at or past
        // the end gives no bytes.
        const size_t available = offset < length ? std::min<size_t>(GetLE32(p + entry + 8), length - offset) : 0;
        // The pointer is held inside the buffer even for an offset past the end.
        const uint8_t* data = p + std::min<size_t>(offset, length);
        const size_t bytes = available ? IconImageDataLength(data, available) : 0;
        // Width and height change only when the data gives a size; 256 or more is stored as 0.
        if (const QSize size = ImageDataSize(data, bytes); !size.isEmpty()) {
            o[entry] = uint8_t(size.width() >= 256 ? 0 : size.width());
            o[entry + 1] = uint8_t(size.height() >= 256 ? 0 : size.height());
        }
        PutLE32(o + entry + 8, uint32_t(bytes));
        // Each image goes at the output's current end, so images follow one another and entries
        // sharing bytes get their own copies.
        PutLE32(o + entry + 12, uint32_t(out.size()));
        out.append(reinterpret_cast<const char*>(data), qsizetype(bytes));
        // The append may reallocate, so the entry pointer is taken again.
        o = reinterpret_cast<uint8_t*>(out.data());
    }
    return out;
}

void WriteWithTrueDirectory(TStream* stream, const QByteArray& iconFile)
{
    const QByteArray bytes = WithTrueDirectory(iconFile);
    stream->WriteBuffer(bytes.constData(), bytes.size());
}
