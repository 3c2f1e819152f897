/*
 * Reads icon image sizes from the images' own bytes. ImageDataSize reads a PNG header chunk or a
 * bitmap header. IconFileImageSizes walks a file's directory and passes each entry's data to
 * ImageDataSize, falling back to the entry's size bytes.
 */
#include "imaging/icons/image_size.h"

#include "imaging/icons/icon_format.h"

#include <algorithm>
#include <cstring>

namespace {

uint32_t BigEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

} // namespace

QSize ImageDataSize(const uint8_t* data, size_t size)
{
    // Signed 64-bit, so a PNG side up to 0xFFFFFFFF stays positive and fails the range check below
    // instead of wrapping.
    int64_t width = 0, height = 0;
    if (IsPngImage(data, size)) {
        // The header chunk comes first: its width and height follow the signature and the
        // chunk's length and type.
        if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0)
            return QSize();
        width = BigEndian32(data + 16);
        height = BigEndian32(data + 20);
    } else if (size >= size_t(IconBitmapHeaderSize) && GetLE32(data) >= uint32_t(IconBitmapHeaderSize)) {
        width = int32_t(GetLE32(data + 4));
        // A header of 64 by 128 gives 64 by 64. A negative height, such as -128, halves to -64 and
        // is refused.
        height = int32_t(GetLE32(data + 8)) / 2;
    }
    if (width < 1 || height < 1 || width > MaxIconSide || height > MaxIconSide)
        return QSize();
    return QSize(int(width), int(height));
}

std::vector<QSize> IconFileImageSizes(const QByteArray& file)
{
    std::vector<QSize> sizes;
    const auto* p = reinterpret_cast<const uint8_t*>(file.constData());
    const size_t length = size_t(file.size());
    if (length < size_t(IconHeaderSize))
        return sizes;
    const int count = GetLE16(p + 4);
    for (int i = 0; i < count; ++i) {
        const size_t entry = size_t(IconHeaderSize) + size_t(IconEntrySize) * size_t(i);
        // Stops at the first entry that does not fit whole in the bytes.
        if (entry + size_t(IconEntrySize) > length)
            break;
        const uint32_t bytes = GetLE32(p + entry + 8), offset = GetLE32(p + entry + 12);
        QSize size;
        if (offset < length)
            size = ImageDataSize(p + offset, std::min(size_t(bytes), length - offset));
        if (size.isEmpty())
            size = QSize(p[entry] ? p[entry] : 256, p[entry + 1] ? p[entry + 1] : 256);
        sizes.push_back(size);
    }
    return sizes;
}
