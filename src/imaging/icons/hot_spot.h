#pragma once

// One cursor is one point whatever image the system picks: a hot spot given for an image of one
// size is the same point of an image of another size.

#include <QPoint>
#include <QSize>
#include <algorithm>
#include <cstdint>

// The hot spot given for an image of size from, in an image of size to, always inside it (a
// point past the edge of from is taken at that edge). The first and the last pixel of a side
// stay the first and the last, and the pixels between are spread evenly over the other side,
// each to the nearest pixel: a point taken to a larger image and back comes back where it was.
// A side that is not known (0) leaves that coordinate as it is, inside the image that is known.
inline QPoint ScaleHotSpot(QPoint hotSpot, QSize from, QSize to)
{
    auto axis = [](int v, int fromSide, int toSide) {
        v = std::max(v, 0);
        if (fromSide > 0)
            v = std::min(v, fromSide - 1);
        if (fromSide > 1 && toSide > 0) {
            const int64_t steps = fromSide - 1;
            v = int((2 * int64_t(v) * (toSide - 1) + steps) / (2 * steps));
        } else if (fromSide == 1 && toSide > 0) {
            v = 0;
        }
        return toSide > 0 ? std::min(v, toSide - 1) : v;
    };
    return QPoint(axis(hotSpot.x(), from.width(), to.width()), axis(hotSpot.y(), from.height(), to.height()));
}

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
