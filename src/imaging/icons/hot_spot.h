#pragma once

// One cursor is one point whatever image the system picks: a hot spot given for an image of one
// size is the same point of an image of another size.

#include <QPoint>
#include <QSize>
#include <algorithm>
#include <cstdint>

// The hot spot given for an image of size from, in an image of size to, always inside it (a
// point past the edge of from is taken at that edge). A side that is not known (0) leaves that
// coordinate as it is, inside the image that is known.
inline QPoint ScaleHotSpot(QPoint hotSpot, QSize from, QSize to)
{
    auto axis = [](int v, int fromSide, int toSide) {
        v = std::max(v, 0);
        if (fromSide > 0)
            v = std::min(v, fromSide - 1);
        if (fromSide > 0 && toSide > 0)
            v = int(int64_t(v) * toSide / fromSide);
        return toSide > 0 ? std::min(v, toSide - 1) : v;
    };
    return QPoint(axis(hotSpot.x(), from.width(), to.width()), axis(hotSpot.y(), from.height(), to.height()));
}
