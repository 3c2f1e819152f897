#include "imaging/icons/readable_images.h"

#include "imaging/icons/icon_file_fault.h"
#include "imaging/icons/icon_format.h"
#include "imaging/icons/icon_xp_format.h"

#include <QStringList>
#include <algorithm>

std::vector<bool> ReadableIconImages(const QByteArray& iconFile)
{
    std::vector<bool> readable;
    const auto* p = reinterpret_cast<const uint8_t*>(iconFile.constData());
    const size_t length = size_t(iconFile.size());
    if (length < size_t(IconHeaderSize))
        return readable;
    const int count = GetLE16(p + 4);
    for (int i = 0; i < count; ++i) {
        const size_t entry = size_t(IconHeaderSize) + size_t(IconEntrySize) * size_t(i);
        if (entry + size_t(IconEntrySize) > length)
            break;
        size_t bytes = GetLE32(p + entry + 8);
        const size_t offset = GetLE32(p + entry + 12);
        bool reads = false;
        if (bytes > 0 && offset < length) {
            // No more than a hot spot's two words past the end: the bitmap must then lie whole
            // before it, which decoding finds.
            if (bytes > length - offset && bytes - (length - offset) <= 4)
                bytes = length - offset;
            if (bytes <= length - offset) {
                TIconXPFormat image;
                image.DecodeImage(p + offset, bytes);
                reads = image.PixelFormat() != 0 && !image.Pixels().empty();
            }
        }
        readable.push_back(reads);
    }
    return readable;
}

namespace {

// How many of the entries the roads judge one by one: those the file holds when its header
// claims more (the entries past them are image bytes read as entries, none of which reads), else
// every entry.
size_t EntriesJudged(const QByteArray& iconFile, const std::vector<bool>& readable)
{
    const size_t held = size_t(IconEntriesHeld(iconFile));
    const bool claimsMore = held < readable.size() &&
                            std::none_of(readable.begin() + qsizetype(held), readable.end(), [](bool r) { return r; });
    return claimsMore ? held : readable.size();
}

} // namespace

QString HeaderClaimsMoreFault(const QByteArray& iconFile, const std::vector<bool>& readable)
{
    const size_t held = EntriesJudged(iconFile, readable);
    if (held == readable.size())
        return QString();
    const int claimed = GetLE16(reinterpret_cast<const uint8_t*>(iconFile.constData()) + 4);
    return QStringLiteral("its header claims %1 images, the file holds %2").arg(claimed).arg(held);
}

QString UnreadableImagesFault(const QByteArray& iconFile, const std::vector<bool>& readable)
{
    // The entries past those the file holds are said once, not once for each.
    QStringList faults;
    for (size_t i = 0; i < EntriesJudged(iconFile, readable); ++i) {
        if (readable[i])
            continue;
        const QString fault = IconImageFault(iconFile, int(i));
        faults << (fault.isEmpty() ? QStringLiteral("image %1 cannot be read").arg(i + 1) : fault);
    }
    if (const QString claims = HeaderClaimsMoreFault(iconFile, readable); !claims.isEmpty())
        faults << claims;
    return faults.join(QStringLiteral("; "));
}

QString SkippedImagesFault(const QByteArray& iconFile, const std::vector<bool>& readable)
{
    const size_t judged = EntriesJudged(iconFile, readable);
    const auto damaged = std::count(readable.begin(), readable.begin() + qsizetype(judged), false);
    if (damaged > 0)
        return QStringLiteral("%1 damaged image(s) of this icon could not be read and were skipped: %2")
            .arg(damaged)
            .arg(UnreadableImagesFault(iconFile, readable));
    return HeaderClaimsMoreFault(iconFile, readable);
}

int FirstReadableImage(const QByteArray& iconFile, const std::vector<bool>& readable)
{
    const size_t judged = EntriesJudged(iconFile, readable);
    for (size_t i = 0; i < judged; ++i)
        if (readable[i])
            return int(i);
    return -1;
}

QString SkippedImagesNote(const QString& shown, const QByteArray& iconFile, const std::vector<bool>& readable)
{
    const QString fault = SkippedImagesFault(iconFile, readable);
    return fault.isEmpty() ? QString() : QStringLiteral("%1: %2.").arg(shown, fault);
}
