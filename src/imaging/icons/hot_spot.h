#pragma once

// One cursor is one point whatever image the system picks: a hot spot given for an image of one
// size is the same point of an image of another size.

#include "platform/hot_spot_scale.h"

#include <QByteArray>
#include <QPoint>
#include <QSize>
#include <cstdint>

// The point inside an image of size: a point past an edge is taken at that edge.
inline QPoint HotSpotInside(QPoint hotSpot, QSize size)
{
    return ScaleHotSpot(hotSpot, size, size);
}

// A cursor file, or an icon file that holds a cursor's points in its entries, with every entry's
// hot spot inside its image (HotSpotInside, at the size the image's own bytes give): a point is
// taken in as the program shows and tests it, so that what it keeps and writes is that point.
QByteArray CursorWithHotSpotsInside(QByteArray file);

// Whether two hot spots of images of two sizes stand on the same spot: the one is the other
// scaled, or the pixels they name cover a common part of the picture. Both sizes known.
inline bool SameHotSpot(QPoint a, QSize aSize, QPoint b, QSize bSize)
{
    if (ScaleHotSpot(a, aSize, bSize) == b || ScaleHotSpot(b, bSize, aSize) == a)
        return true;
    // Pixel p of n covers [p / n, (p + 1) / n) of the side.
    auto overlap = [](int64_t p, int64_t n, int64_t q, int64_t m) { return p * m < (q + 1) * n && q * n < (p + 1) * m; };
    return aSize.width() > 0 && aSize.height() > 0 && bSize.width() > 0 && bSize.height() > 0 &&
           overlap(a.x(), aSize.width(), b.x(), bSize.width()) && overlap(a.y(), aSize.height(), b.y(), bSize.height());
}
