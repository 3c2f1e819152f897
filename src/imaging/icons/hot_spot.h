#pragma once

// One cursor is one point whatever image the system picks: a hot spot given for an image of one
// size is the same point of an image of another size.

#include "platform/hot_spot_scale.h"

#include <QByteArray>
#include <QString>
#include <QPoint>
#include <QSize>
#include <cstdint>
#include <utility>
#include <vector>

// The point inside an image of size: a point past an edge is taken at that edge.
inline QPoint HotSpotInside(QPoint hotSpot, QSize size)
{
    return ScaleHotSpot(hotSpot, size, size);
}

// A cursor file, or an icon file that holds a cursor's points in its entries, with every entry's
// hot spot inside its image (HotSpotInside, at the size the image's own bytes give): a point is
// taken in as the program shows and tests it, so that what it keeps and writes is that point.
QByteArray CursorWithHotSpotsInside(QByteArray file);

// Whether two hot spots of images of two sizes stand on one spot: some position of the picture
// is taken to both by the rule that scales a point (THotSpotPlace). A point and every point
// scaled from it do.
inline bool SameHotSpot(QPoint a, QSize aSize, QPoint b, QSize bSize)
{
    THotSpotPlace place(a, aSize);
    place &= THotSpotPlace(b, bSize);
    return !place.IsEmpty();
}

// Each image's size with the pixel it clicks at.
using THotSpotsBySize = std::vector<std::pair<QSize, QPoint>>;

// Whether these points of images of their sizes are one point: some position is taken to every
// one of them.
bool OneHotSpot(const THotSpotsBySize& points);

// The points in words, image by image: "16 x 16 at 8,5, 32 x 32 at 16,9 and 48 x 48 at 24,14".
QString HotSpotsInWords(const THotSpotsBySize& points);
