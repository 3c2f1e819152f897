#pragma once

// The one rule by which a cursor's hot spot, a pixel of an image of one size, becomes a pixel of
// an image of another size: wherever the program scales a cursor (a cursor loaded at the system's
// size, a builder's frame, a project's formats), it clicks at the pixel this rule gives.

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
