/*
 * Builds animated cursor files in memory and then writes them. BuildAniFile appends each RIFF
 * chunk in order with the little-endian helpers and turns every frame file into a cursor image
 * through CursorHead or AniCursorImage. It then patches the two size fields it first wrote as
 * zero, once the data after them is known. AniImagePoint chooses each image's hot spot, from
 * bySize or by scaling. WriteAniFile writes nothing until the whole file is built, so a bad frame
 * or duration raises before any byte reaches disk.
 */
#include "animation/ani_writer.h"

#include "document/scratch_folder.h"
#include "framework/exceptions.h"
#include "framework/streams.h"
#include "framework/sysutils.h"
#include "imaging/icons/ani_file.h"
#include "imaging/icons/hot_spot.h"
#include "imaging/icons/image_size.h"
#include "imaging/icons/true_directory.h"
#include "platform/atomic_file.h"

#include <QFile>

namespace {

// The byte count the first LIST chunk declares; AniCreatorText pads its text with spaces to
// exactly this length so the declared size and the data agree.
constexpr int kCreatorSize = 100;
// Icon file header (6) and its first directory entry (16).
constexpr int kIconHeadSize = 22;

// Overwrites the low two bytes of v at at and at + 1, low byte first; both bytes must already
// exist in out.
void PutLE16(QByteArray& out, int at, uint32_t v)
{
    out[at] = char(v & 0xFF);
    out[at + 1] = char((v >> 8) & 0xFF);
}

// Grows out by four bytes holding v low byte first, as every RIFF size and field is stored.
void AppendLE32(QByteArray& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

// Overwrites four existing bytes, used for the size fields first written as zero once the real
// size is known.
void PutLE32(QByteArray& out, qsizetype at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = char((v >> (8 * i)) & 0xFF);
}

QByteArray ReadFrameFile(const QString& path)
{
    QFile file(path);
    // An unreadable frame raises before any later frame is read, so BuildAniFile returns nothing
    // partial.
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QString::fromLatin1(FrameworkText::FOpenError).arg(path));
    // A frame is one small icon; anything past the limit of a whole animated cursor is no frame.
    if (file.size() > qint64(64) << 20)
        throw EAniError(QStringLiteral("The frame file \"%1\" is too large").arg(path));
    // The limit is qint64(64) << 20, that is 67,108,864 bytes; anything larger is refused before
    // readAll loads it.
    return file.readAll();
}

uint32_t Rate(const QString& text)
{
    // Text StrToInt cannot read raises from it (the tests expect EConvertError for "ten"); a
    // readable negative value is refused here, so every rate stored fits uint32_t.
    const int rate = StrToInt(text);
    if (rate < 0)
        throw EConvertError(QStringLiteral("'%1' is not a valid duration").arg(text));
    return uint32_t(rate);
}

} // namespace

QByteArray AniCreatorText()
{
    QByteArray text("Created or Modified by Brelnova Studio - Brelnova Software");
    text.append(QByteArray(kCreatorSize - text.size(), ' '));
    return text;
}

namespace {

// Only the 22 bytes of header and first entry are checked, because the two writes below touch
// bytes 0 to 3 and AniCursorImage's touch bytes 8 and 9.
QByteArray CursorHead(const QByteArray& iconFile)
{
    if (iconFile.size() < kIconHeadSize)
        throw EAniError(QStringLiteral("A frame is not an icon file"));
    QByteArray image = iconFile;
    // Bytes 0 to 1 get 0 and bytes 2 to 3 get type 2, which marks the file as a cursor rather than
    // an icon.
    PutLE16(image, 0, 0);
    PutLE16(image, 2, 2);
    return image;
}

} // namespace

QPoint AniImagePoint(QPoint hotSpot, QSize from, QSize to, const TAniPointBySize& bySize)
{
    // The first pair whose size equals to wins; a size listed twice is never reached the second
    // time.
    for (const auto& [size, point] : bySize)
        if (size == to)
            return ScaleHotSpot(point, to, to);
    return ScaleHotSpot(hotSpot, from, to);
}

QByteArray AniCursorImage(const QByteArray& iconFile, int hotX, int hotY, QSize pointOf, const TAniPointBySize& bySize)
{
    QByteArray image = CursorHead(iconFile);
    // Bytes 8 and 9 are the first entry's colour count and reserved byte; later entries keep
    // theirs.
    image[8] = 0;
    image[9] = 0;
    // Every image of the frame clicks at the same point of the picture, whatever its size: the
    // size its bitmap gives, which the directory may not.
    const std::vector<QSize> sizes = IconFileImageSizes(image);
    for (size_t i = 0; i < sizes.size(); ++i) {
        // Entries start after the 6-byte header, 16 bytes each; bytes 4 and 6 of an entry hold the
        // hot spot's x and y.
        const qsizetype entry = 6 + 16 * qsizetype(i);
        const QPoint at = AniImagePoint(QPoint(hotX, hotY), pointOf, sizes[i], bySize);
        PutLE16(image, entry + 4, uint32_t(at.x()));
        PutLE16(image, entry + 6, uint32_t(at.y()));
    }
    return image;
}

QByteArray BuildAniFile(const QStringList& frameFiles, const QStringList& durations, int hotX, int hotY,
                        const QList<bool>& keepOwnHotSpots, QSize pointOf, const TAniPointBySize& bySize)
{
    const int n = int(frameFiles.size());
    QByteArray out;
    out.append("RIFF");
    AppendLE32(out, 0); // filled in once the size is known
    out.append("ACON");

    out.append("LIST");
    AppendLE32(out, kCreatorSize);
    out.append(AniCreatorText());

    out.append("anih");
    AppendLE32(out, AniHeaderSize);
    // The nine fields are 36 bytes, matching the size above: the header's own size, frame and step
    // counts (one step per frame, in order), four zeroed fields, a default rate of 10 and flag 1.
    for (uint32_t field : {uint32_t(AniHeaderSize), uint32_t(n), uint32_t(n), 0u, 0u, 0u, 0u, 10u, 1u})
        AppendLE32(out, field);

    out.append("rate");
    AppendLE32(out, uint32_t(4 * n));
    for (int i = 0; i < n; ++i)
        AppendLE32(out, Rate(i < durations.size() ? durations[i] : QStringLiteral("10")));

    out.append("LIST");
    const qsizetype listSizeAt = out.size();
    AppendLE32(out, 0);
    out.append("fram");
    for (int i = 0; i < n; ++i) {
        // A frame taken from a cursor keeps the directory its file had: written true here, so
        // that no entry lists half its image's height or reaches into the next image.
        const QByteArray file = WithTrueDirectory(ReadFrameFile(frameFiles[i]));
        // keepOwnHotSpots.value gives false for frames past its end, so those frames take the
        // builder's hot spot.
        const QByteArray image = keepOwnHotSpots.value(i, false) ? CursorHead(file) : AniCursorImage(file, hotX, hotY, pointOf, bySize);
        out.append("icon");
        AppendLE32(out, uint32_t(image.size()));
        out.append(image);
        // The chunk's size field keeps the odd count; only the pad byte goes into the LIST size
        // computed below.
        if (image.size() & 1)
            out.append('\0');
    }
    // For one frame of 4,286 bytes the file is 4,482 bytes; the LIST size field sits at 180, so it
    // gets 4482 - 180 - 4 = 4,298, and the RIFF size at 4 gets 4482 - 8 = 4,474.
    PutLE32(out, listSizeAt, uint32_t(out.size() - listSizeAt - 4));
    PutLE32(out, 4, uint32_t(out.size() - 8));
    return out;
}

void WriteAniFile(const QStringList& frameFiles, const QStringList& durations, int hotX, int hotY,
                  int scratchNumber, const QString& target, const QList<bool>& keepOwnHotSpots, QSize pointOf,
                  const TAniPointBySize& bySize)
{
    const QByteArray bytes = BuildAniFile(frameFiles, durations, hotX, hotY, keepOwnHotSpots, pointOf, bySize);
    // The scratch copy's result is not checked; only a failure to write target raises.
    WriteFileAtomically(ScratchPath(QStringLiteral("bmp%1.ani").arg(scratchNumber)), bytes);
    if (!WriteFileAtomically(target, bytes))
        throw EFCreateError(CannotCreateFileText(target));
}
