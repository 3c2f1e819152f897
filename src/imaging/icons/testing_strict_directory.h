#pragma once

// Test support: an icon or cursor file's directory read as the strictest readers read it. Each
// entry must name its image's own width and height, count exactly the bytes of its data (a
// bitmap's header, colour table, colour and mask rows; a PNG up to its end chunk) and lie inside
// the file after the directory, apart from every other entry.

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace strict_directory {

inline uint32_t Le(const uint8_t* p, int n)
{
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

inline uint32_t Be32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// What a strict reader refuses in the file; empty when every entry reads.
inline QString Fault(const QByteArray& file)
{
    const auto* p = reinterpret_cast<const uint8_t*>(file.constData());
    const size_t length = size_t(file.size());
    if (length < 6 || Le(p, 2) != 0 || (Le(p + 2, 2) != 1 && Le(p + 2, 2) != 2))
        return QStringLiteral("no icon or cursor header");
    const int count = int(Le(p + 4, 2));
    const size_t directoryEnd = 6 + 16 * size_t(count);
    if (count == 0 || directoryEnd > length)
        return QStringLiteral("the directory does not fit");
    std::vector<std::pair<size_t, size_t>> ranges;
    for (int i = 0; i < count; ++i) {
        const uint8_t* e = p + 6 + 16 * i;
        const size_t bytes = Le(e + 8, 4), offset = Le(e + 12, 4);
        const QString image = QStringLiteral("image %1: ").arg(i + 1);
        if (bytes == 0 || offset < directoryEnd || offset > length || bytes > length - offset)
            return image + QStringLiteral("%1 bytes at %2 lie outside the images of a %3-byte file").arg(bytes).arg(offset).arg(length);
        ranges.push_back({offset, offset + bytes});
        const uint8_t* d = p + offset;
        size_t width = 0, height = 0, needed = 0;
        if (bytes >= 8 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0) {
            if (bytes < 33)
                return image + QStringLiteral("a PNG too short for its header");
            width = Be32(d + 16), height = Be32(d + 20);
            needed = bytes >= 12 && std::memcmp(d + bytes - 8, "IEND", 4) == 0 ? bytes : 0;
        } else {
            if (bytes < 40 || Le(d, 4) < 40)
                return image + QStringLiteral("no bitmap header");
            width = Le(d + 4, 4), height = Le(d + 8, 4) / 2;
            const int bits = int(Le(d + 14, 2));
            const size_t used = Le(d + 32, 4);
            const size_t colours = bits <= 8 ? (used ? used : size_t(1) << bits) : 0;
            auto row = [](size_t w, int b) { return ((w * size_t(b) + 31) / 32) * 4; };
            needed = Le(d, 4) + 4 * colours + (row(width, bits) + row(width, 1)) * height;
        }
        if (needed != bytes)
            return image + QStringLiteral("counts %1 bytes, its data takes %2").arg(bytes).arg(needed);
        const size_t listedWidth = e[0] ? e[0] : 256, listedHeight = e[1] ? e[1] : 256;
        if (listedWidth != width || listedHeight != height)
            return image + QStringLiteral("listed %1 x %2, its data %3 x %4").arg(listedWidth).arg(listedHeight).arg(width).arg(height);
    }
    std::sort(ranges.begin(), ranges.end());
    for (size_t i = 1; i < ranges.size(); ++i)
        if (ranges[i].first < ranges[i - 1].second)
            return QStringLiteral("two entries overlap at byte %1").arg(ranges[i].first);
    return QString();
}

} // namespace strict_directory
