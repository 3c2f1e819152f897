#pragma once

// Writing animated cursor files (.ani) from the animated cursor builder's frames: a RIFF "ACON"
// file with the creator text, the animation header, one rate per frame and a "fram" list whose
// "icon" chunks are the frames as cursor images, every image of every frame carrying the
// builder's hot spot. Each frame is written with a true directory: every entry names its image's
// own size and counts exactly its data's bytes, whatever directory the frame's file had.

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// The 100 blank-padded bytes of the first LIST chunk.
QByteArray AniCreatorText();

// The builder makes frames of 32 by 32 pixels; a new builder's hot spot is a point of such a frame.
inline constexpr int AniFrameSide = 32;

// The pixel that images of some sizes click at exactly, each size once: the points of the
// cursor that gave the animation its point. Images of other sizes take the point scaled.
using TAniPointBySize = std::vector<std::pair<QSize, QPoint>>;

// The point of an image of the size to: the one bySize gives for that size, else hotSpot (a point
// of an image of the size from) scaled to it.
QPoint AniImagePoint(QPoint hotSpot, QSize from, QSize to, const TAniPointBySize& bySize = {});

// The cursor image of one frame: the frame's icon file with its type made 2, its first entry's
// colour count and reserved byte cleared and the hot spot in every entry's planes and bit-count
// fields: hotX, hotY of an image of the size pointOf, scaled to the size of each image (the pixel
// that covers the same spot, or the pixel bySize gives for its size) and always inside it. A file
// too short to hold an icon header and its first entry is refused with EAniError, so no half
// frame is ever written.
QByteArray AniCursorImage(const QByteArray& iconFile, int hotX, int hotY, QSize pointOf = QSize(AniFrameSide, AniFrameSide),
                          const TAniPointBySize& bySize = {});

// The whole file from the frames' icon files and their durations (decimal texts, in jiffies).
// Every frame carries the hot spot hotX, hotY of an image of pointOf, but for the frames that keepOwnHotSpots marks
// (frames of an opened file), whose images keep the hot spots their entries hold. A frame file
// that cannot be opened raises the framework's file-open error; a duration that is no decimal
// integer, or is negative, raises the conversion error. Odd-sized frame chunks are followed by a
// pad byte, as RIFF asks, so that every reader finds the next chunk.
QByteArray BuildAniFile(const QStringList& frameFiles, const QStringList& durations, int hotX, int hotY,
                        const QList<bool>& keepOwnHotSpots = {}, QSize pointOf = QSize(AniFrameSide, AniFrameSide),
                        const TAniPointBySize& bySize = {});

// Builds the file, keeps it as the scratch file "bmp" + scratchNumber + ".ani" and writes it to
// target whole or not at all. Raises as BuildAniFile, and EWriteError when the target cannot be
// written.
void WriteAniFile(const QStringList& frameFiles, const QStringList& durations, int hotX, int hotY,
                  int scratchNumber, const QString& target, const QList<bool>& keepOwnHotSpots = {},
                  QSize pointOf = QSize(AniFrameSide, AniFrameSide), const TAniPointBySize& bySize = {});
