#include "imaging/icons/hot_spot.h"

#include "imaging/icons/image_size.h"

#include <vector>

QByteArray CursorWithHotSpotsInside(QByteArray file)
{
    const std::vector<QSize> sizes = IconFileImageSizes(file);
    for (size_t k = 0; k < sizes.size(); ++k) {
        const qsizetype entry = 6 + 16 * qsizetype(k);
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
