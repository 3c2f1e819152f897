#pragma once

// The points a frame file of the animated cursor builder clicks at: each frame is a one-image or
// several-image icon file in the scratch folder whose entries hold, for a frame that keeps its
// own points, each image's hot spot where a cursor's entries hold it.

#include "animation/ani_writer.h"

#include <QByteArray>
#include <QPoint>
#include <QSize>
#include <QString>
#include <cstdint>
#include <vector>

// The pixels an image of that size holds, by which the largest image is the largest.
inline int64_t ImageArea(QSize size)
{
    return int64_t(size.width()) * size.height();
}

// A frame file's bytes; empty when it cannot be read (a frame is one small icon).
QByteArray FrameFileBytes(const QString& iconFile);
// Writes a frame file whole, or raises the file-create error.
void WriteFrameFile(const QString& path, const QByteArray& bytes);

// Each size of image a frame file holds, once, with the hot spot its first image of that size
// holds, largest first.
TAniPointBySize FilePointsBySize(const QByteArray& file);

// The largest image of an icon or cursor file (the first of that size): its size, as its bitmap
// gives it, and the hot spot its entry holds, which only a cursor's entries do; and whether its
// images click at more than one point.
struct TLargestImage {
    QSize Size{AniFrameSide, AniFrameSide};
    QPoint HotSpot;
    bool ImagesDiffer = false;
};
TLargestImage LargestImageOf(const QByteArray& file);

// An icon file whose entries hold hot spots, as the cursor road reads them: hotSpot, a point of
// an image of the size pointOf, at each image's size, or the pixel bySize gives for it.
QByteArray IconWithHotSpots(const QByteArray& iconFile, QPoint hotSpot, QSize pointOf, const TAniPointBySize& bySize = {});

// Frame numbers in words: "frame 2", "frames 1 and 3", "frames 1 to 4, 6 and 9".
QString FrameNumbersInWords(const std::vector<int>& frames);
