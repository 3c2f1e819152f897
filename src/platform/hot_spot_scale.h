#pragma once

// The one rule by which a cursor's hot spot, a pixel of an image of one size, becomes a pixel of
// an image of another size: wherever the program scales a cursor (a cursor loaded at the system's
// size, a builder's frame, a project's formats), it clicks at the pixel this rule gives. The same
// rule says whether points of images of two sizes are one point (THotSpotPlace).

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

// The spot points stand on, by the rule above. Along each side a point has a position from 0 (the
// first pixel) to 1 (the last): pixel p of a side of n pixels stands at p / (n - 1), and
// ScaleHotSpot takes a position to the nearest pixel of the other side, so that pixel q of a side
// of m pixels is where the positions from (q - 1/2) / (m - 1) up to (q + 1/2) / (m - 1), that one
// left out, are taken. A side of one pixel, or one not known, takes every position. Points of
// images of several sizes are one point when some position is taken to every one of them: a point
// and the pixels the rule takes it to always are.
class THotSpotPlace {
public:
    // Every position.
    THotSpotPlace() = default;
    // The positions the rule takes to this pixel of an image of this size.
    THotSpotPlace(QPoint hotSpot, QSize size) : x_(Axis(hotSpot.x(), size.width())), y_(Axis(hotSpot.y(), size.height())) {}

    // Keeps the positions this place shares with the other.
    THotSpotPlace& operator&=(const THotSpotPlace& other)
    {
        for (auto [mine, theirs] : {std::pair{&x_, &other.x_}, std::pair{&y_, &other.y_}}) {
            if (Less(mine->Lo, theirs->Lo))
                mine->Lo = theirs->Lo;
            if (Less(theirs->Hi, mine->Hi))
                mine->Hi = theirs->Hi;
        }
        return *this;
    }
    // Whether no position is left: the points narrowed in are not one point.
    bool IsEmpty() const { return !Less(x_.Lo, x_.Hi) || !Less(y_.Lo, y_.Hi); }

    // The pixel of an image of size to that stands on this place: the one ScaleHotSpot takes from
    // (a point of an image of fromSize) to where that one does, else the pixel next to it on the
    // side of the place. Pixels of several sizes so given from one point stand on one spot with
    // every point that the place was narrowed by. An empty place scales from.
    QPoint PixelIn(QSize to, QPoint from, QSize fromSize) const
    {
        const QPoint scaled = ScaleHotSpot(from, fromSize, to);
        if (IsEmpty())
            return scaled;
        auto axis = [](const TAxis& a, int v, int toSide) {
            if (toSide <= 1)
                return v;
            const int64_t steps = Side(toSide) - 1;
            // The pixels whose positions meet the place's: from the first whose last position lies
            // past the place's first, to the last whose first lies before the place's last.
            const int64_t first = FloorDiv(2 * a.Lo.Num * steps - a.Lo.Den, 2 * a.Lo.Den) + 1;
            const int64_t last = FloorDiv(2 * a.Hi.Num * steps + a.Hi.Den - 1, 2 * a.Hi.Den);
            return int(std::clamp(std::clamp(int64_t(v), first, last), int64_t(0), int64_t(toSide - 1)));
        };
        return QPoint(axis(x_, scaled.x(), to.width()), axis(y_, scaled.y(), to.height()));
    }

private:
    struct TFraction {
        int64_t Num, Den; // Den above 0
    };
    struct TAxis {
        TFraction Lo{-1, 1}, Hi{2, 1}; // every position lies within
    };
    static bool Less(TFraction a, TFraction b) { return a.Num * b.Den < b.Num * a.Den; }
    static int64_t FloorDiv(int64_t n, int64_t d) { return n / d - (n % d != 0 && (n < 0) != (d < 0)); }
    // Sides of more pixels than an image holds are measured as the largest: the fractions stay small.
    static int64_t Side(int side) { return std::min<int64_t>(side, int64_t(1) << 16); }
    static TAxis Axis(int v, int side)
    {
        if (side <= 1)
            return TAxis();
        const int64_t n = Side(side);
        const int64_t p = std::clamp(int64_t(v), int64_t(0), n - 1);
        return TAxis{{2 * p - 1, 2 * (n - 1)}, {2 * p + 1, 2 * (n - 1)}};
    }

    TAxis x_, y_;
};
