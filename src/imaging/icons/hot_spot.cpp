/*
 * Pulls each cursor entry's hot spot inside its image, tests whether points given per image size
 * mark one spot, and writes such points as text.
 */
#include "imaging/icons/hot_spot.h"

#include "imaging/icons/image_size.h"

#include <QStringList>
#include <vector>

QByteArray CursorWithHotSpotsInside(QByteArray file)
{
    const std::vector<QSize> sizes = IconFileImageSizes(file);
    for (size_t k = 0; k < sizes.size(); ++k) {
        // The directory is 6 bytes and each entry 16, with the hot spot as little-endian words at
        // entry+4 and entry+6. For example, entry 1 starts at 22, its x is at 26 and its y at 28.
        const qsizetype entry = 6 + 16 * qsizetype(k);
        // Entries whose image size is unknown, or which run past the end of the data, keep their
        // bytes.
        if (sizes[k].isEmpty() || entry + 8 > file.size())
            continue;
        auto* p = reinterpret_cast<uint8_t*>(file.data()) + entry;
        const QPoint inside = HotSpotInside(QPoint(p[4] | p[5] << 8, p[6] | p[7] << 8), sizes[k]);
        p[4] = uint8_t(inside.x());
        p[5] = uint8_t(inside.x() >> 8);
        p[6] = uint8_t(inside.y());
        p[7] = uint8_t(inside.y() >> 8);
    }
    return file;
}

bool OneHotSpot(const THotSpotsBySize& points)
{
    THotSpotPlace place;
    // Each point's place is intersected with the rest. An empty result means no position is taken
    // to all of them.
    for (const auto& [size, point] : points)
        place &= THotSpotPlace(point, size);
    return !place.IsEmpty();
}

QString HotSpotsInWords(const THotSpotsBySize& points)
{
    QStringList each;
    for (const auto& [size, point] : points)
        each << QStringLiteral("%1 x %2 at %3,%4").arg(size.width()).arg(size.height()).arg(point.x()).arg(point.y());
    // With no item or one item, the result is that item alone, with no separator.
    if (each.size() < 2)
        return each.join(QString());
    const QString last = each.takeLast();
    return each.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}
