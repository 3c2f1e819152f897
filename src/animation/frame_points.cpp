/*
 * Reads and writes the icon files that hold an animated cursor's frames, reads the hot spot each
 * image entry holds, and lists frame numbers as words. FilePointsBySize and LargestImageOf both
 * pair the sizes from IconFileImageSizes with entries read by EntryHotSpot. IconWithHotSpots
 * builds the file through AniCursorImage and then marks its header.
 */
#include "animation/frame_points.h"

#include "framework/exceptions.h"
#include "imaging/icons/hot_spot.h"
#include "imaging/icons/image_size.h"
#include "imaging/toolkit/imaging_files.h"

#include <QFile>
#include <QStringList>
#include <algorithm>

QByteArray FrameFileBytes(const QString& iconFile)
{
    QFile file(iconFile);
    // A file that cannot be opened gives empty bytes, and reading stops at the 64 MiB cap (64 <<
    // 20 bytes).
    return file.open(QIODevice::ReadOnly) ? ReadUpToLimit(file, qint64(64) << 20) : QByteArray();
}

void WriteFrameFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Throws when the file cannot be opened or when fewer bytes are written than given.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw EFCreateError(QString::fromLatin1(FrameworkText::FCreateError).arg(path));
}

namespace {

QPoint EntryHotSpot(const QByteArray& file, size_t k)
{
    // Each entry sits after the 6-byte header, 16 bytes apiece, so entry 2 starts at byte 38.
    const auto* entry = reinterpret_cast<const uint8_t*>(file.constData()) + 6 + 16 * k;
    // Entry bytes 4 to 7 hold x and then y as little-endian 16-bit values.
    return QPoint(entry[4] | entry[5] << 8, entry[6] | entry[7] << 8);
}

} // namespace

TAniPointBySize FilePointsBySize(const QByteArray& file)
{
    TAniPointBySize points;
    const std::vector<QSize> sizes = IconFileImageSizes(file);
    for (size_t k = 0; k < sizes.size(); ++k)
        if (std::none_of(points.begin(), points.end(), [&](const auto& known) { return known.first == sizes[k]; }))
            points.push_back({sizes[k], EntryHotSpot(file, k)});
    // Sorting is stable, so sizes of equal area, such as 16x32 and 32x16, keep their file order.
    std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return ImageArea(a.first) > ImageArea(b.first); });
    return points;
}

TLargestImage LargestImageOf(const QByteArray& file)
{
    TLargestImage largest;
    const std::vector<QSize> sizes = IconFileImageSizes(file);
    // Starting below zero lets even an empty first size be taken; the strict comparison keeps the
    // first of equal areas.
    int64_t area = -1;
    THotSpotsBySize all;
    for (size_t k = 0; k < sizes.size(); ++k) {
        if (ImageArea(sizes[k]) > area) {
            area = ImageArea(sizes[k]);
            largest.Size = sizes[k];
            largest.HotSpot = EntryHotSpot(file, k);
        }
        // Empty sizes still count toward the largest image, but they are left out of the points
        // checked for a single hot spot.
        if (!sizes[k].isEmpty())
            all.push_back({sizes[k], EntryHotSpot(file, k)});
    }
    largest.ImagesDiffer = !OneHotSpot(all);
    return largest;
}

QByteArray IconWithHotSpots(const QByteArray& iconFile, QPoint hotSpot, QSize pointOf, const TAniPointBySize& bySize)
{
    QByteArray icon = AniCursorImage(iconFile, hotSpot.x(), hotSpot.y(), pointOf, bySize);
    // Byte 2 is the header's type field, and 1 marks the file as an icon.
    icon[2] = 1;
    return icon;
}

QString FrameNumbersInWords(const std::vector<int>& frames)
{
    QStringList runs;
    for (size_t i = 0; i < frames.size();) {
        size_t j = i;
        while (j + 1 < frames.size() && frames[j + 1] == frames[j] + 1)
            ++j;
        // Only runs of three or more are joined: {1,2,3,4,6,9} gives "1 to 4", "6" and "9", while
        // {1,2} stays as two numbers.
        if (j >= i + 2) {
            runs << QStringLiteral("%1 to %2").arg(frames[i]).arg(frames[j]);
        } else {
            for (size_t k = i; k <= j; ++k)
                runs << QString::number(frames[k]);
        }
        i = j + 1;
    }
    const bool one = frames.size() == 1;
    // With no frames this gives "frames " followed by nothing, and a single run of three or more
    // still reads "frames".
    if (runs.size() < 2)
        return (one ? QStringLiteral("frame ") : QStringLiteral("frames ")) + runs.join(QString());
    const QString last = runs.takeLast();
    return QStringLiteral("frames ") + runs.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}
