// The animated cursor builder's one point: where each frame's images click, the point Test shows,
// a point applied, and the words that say where frames click when they differ.

#include "animation/editani.h"

#include "animation/frame_points.h"
#include "document/scratch_folder.h"
#include "framework/dialogs.h"
#include "imaging/icons/hot_spot.h"

#include <QStringList>
#include <algorithm>

namespace {

const QPoint* PixelOfSize(const TAniPointBySize& points, QSize size)
{
    const auto it = std::find_if(points.begin(), points.end(), [&](const auto& p) { return p.first == size; });
    return it == points.end() ? nullptr : &it->second;
}

// The point in words: "20,20 of the 32 x 32 image".
QString PointOf(QPoint point, QSize size)
{
    return QStringLiteral("%1,%2 of the %3 x %4 image").arg(point.x()).arg(point.y()).arg(size.width()).arg(size.height());
}

// Groups of frames with one list of points each, in the order of their first frame.
using TFrameGroups = std::vector<std::pair<std::vector<int>, TAniPointBySize>>;

void AddToGroup(TFrameGroups& groups, int frame, const TAniPointBySize& points)
{
    for (auto& [frames, same] : groups)
        if (same == points) {
            frames.push_back(frame);
            return;
        }
    groups.push_back({{frame}, points});
}

// Each group in words, at the sizes given (all of its own where none is given), a few groups at
// most.
QString GroupsInWords(const TFrameGroups& groups, const std::vector<QSize>& sizes)
{
    constexpr size_t kMostGroups = 6;
    QStringList each;
    int more = 0;
    for (const auto& [frames, points] : groups) {
        if (each.size() >= qsizetype(kMostGroups)) {
            more += int(frames.size());
            continue;
        }
        THotSpotsBySize named;
        for (const auto& point : points)
            if (sizes.empty() || std::find(sizes.begin(), sizes.end(), point.first) != sizes.end())
                named.push_back(point);
        // A group that holds none of those sizes is said at its largest image.
        if (named.empty() && !points.empty())
            named.push_back(points.front());
        each << FrameNumbersInWords(frames) + QStringLiteral(": ") + HotSpotsInWords(named);
    }
    if (more > 0)
        each << QStringLiteral("%1 more frame%2").arg(more).arg(more == 1 ? QString() : QStringLiteral("s"));
    return each.join(QStringLiteral("; "));
}

} // namespace

QSize Teditani::HotSpotImageSize() const
{
    QSize largest;
    for (const QSize& size : FrameSizes)
        if (ImageArea(size) > ImageArea(largest))
            largest = size;
    return largest.isEmpty() ? QSize(AniFrameSide, AniFrameSide) : largest;
}

QPoint Teditani::AnimationPointAt(QSize size) const
{
    if (const QPoint* kept = PixelOfSize(pointBySize_, size))
        return *kept;
    // The pixels kept from the cursor that gave the point stand on one spot with it.
    THotSpotPlace kept;
    for (const auto& [keptSize, pixel] : pointBySize_)
        kept &= THotSpotPlace(pixel, keptSize);
    THotSpotPlace given = kept;
    given &= THotSpotPlace(hotSpot_, hotSpotOf_);
    // The point as Test shows it, at the largest size of the frames; every other size comes from
    // that point, not from a finer one given for a larger image that has gone since.
    const QSize largest = HotSpotImageSize();
    const QPoint* keptLargest = PixelOfSize(pointBySize_, largest);
    const QPoint shown = keptLargest ? *keptLargest : given.PixelIn(largest, hotSpot_, hotSpotOf_);
    if (size == largest)
        return shown;
    kept &= THotSpotPlace(shown, largest);
    return kept.PixelIn(size, shown, largest);
}

std::pair<QPoint, QSize> Teditani::ClickOf(size_t frame) const
{
    if (FrameHotSpots[frame].x() >= 0)
        return {FrameHotSpots[frame], FrameSizes[frame]};
    return {AnimationPointAt(HotSpotImageSize()), HotSpotImageSize()};
}

QPoint Teditani::HotSpotShown() const
{
    const QSize largest = HotSpotImageSize();
    if (FrameCount() == 0 || CurrentFrame < 1)
        return AnimationPointAt(largest);
    const auto current = ClickOf(size_t(CurrentFrame - 1));
    if (current.second == largest)
        return current.first;
    for (size_t i = 0; i < FrameFiles.size(); ++i) {
        const auto other = ClickOf(i);
        if (other.second == largest && SameHotSpot(other.first, other.second, current.first, current.second))
            return other.first;
    }
    return ScaleHotSpot(current.first, current.second, largest);
}

TAniPointBySize Teditani::PointsOf(size_t frame) const
{
    if (FrameHotSpots[frame].x() >= 0)
        return FramePoints[frame];
    TAniPointBySize points;
    for (const auto& [size, own] : FramePoints[frame])
        points.push_back({size, AnimationPointAt(size)});
    return points;
}

TAniPointBySize Teditani::AnimationPointsBySize() const
{
    TAniPointBySize points;
    for (size_t i = 0; i < FrameFiles.size(); ++i)
        for (const auto& [size, own] : FramePoints[i])
            if (!PixelOfSize(points, size))
                points.push_back({size, AnimationPointAt(size)});
    return points;
}

bool Teditani::SizesDiffer() const
{
    TAniPointBySize seen;
    for (size_t i = 0; i < FrameFiles.size(); ++i)
        for (const auto& [size, point] : PointsOf(i)) {
            if (const QPoint* known = PixelOfSize(seen, size)) {
                if (*known != point)
                    return true;
            } else {
                seen.push_back({size, point});
            }
        }
    return false;
}

bool Teditani::FramesDiffer() const
{
    // Every image of a frame against every image of every other: the images of a frame that
    // differ among themselves are the frame's own matter (ImagesDiffer).
    std::vector<TAniPointBySize> frames;
    for (size_t i = 0; i < FrameFiles.size(); ++i)
        frames.push_back(PointsOf(i));
    for (size_t i = 0; i < frames.size(); ++i)
        for (size_t j = i + 1; j < frames.size(); ++j)
            for (const auto& [aSize, a] : frames[i])
                for (const auto& [bSize, b] : frames[j])
                    if (!SameHotSpot(a, aSize, b, bSize))
                        return true;
    // Frames on one spot may still click a pixel apart at a size they share.
    return SizesDiffer();
}

bool Teditani::ImagesDiffer() const
{
    for (size_t i = 0; i < FrameFiles.size(); ++i)
        if (FrameHotSpots[i].x() >= 0 && FrameImagesDiffer[i])
            return true;
    return false;
}

QString Teditani::HotSpotNote() const
{
    if (FramesDiffer())
        return QStringLiteral("The frames differ: Apply gives them all this point.");
    if (ImagesDiffer())
        return QStringLiteral("The cursor's images differ: Apply gives them all this point.");
    return QString();
}

QString Teditani::WhereFramesClick() const
{
    TFrameGroups groups;
    for (size_t i = 0; i < FrameFiles.size(); ++i)
        AddToGroup(groups, int(i) + 1, PointsOf(i));
    // The sizes at which two groups click at different pixels; with none, each at its largest.
    std::vector<QSize> differ;
    for (size_t a = 0; a < groups.size(); ++a)
        for (size_t b = a + 1; b < groups.size(); ++b)
            for (const auto& [size, pixel] : groups[a].second)
                if (const QPoint* other = PixelOfSize(groups[b].second, size);
                    other && *other != pixel && std::find(differ.begin(), differ.end(), size) == differ.end())
                    differ.push_back(size);
    std::sort(differ.begin(), differ.end(), [](QSize a, QSize b) { return ImageArea(a) > ImageArea(b); });
    return GroupsInWords(groups, differ.empty() ? std::vector<QSize>{QSize(-1, -1)} : differ);
}

QString Teditani::WhereImagesClick() const
{
    TFrameGroups groups;
    for (size_t i = 0; i < FrameFiles.size(); ++i)
        if (FrameHotSpots[i].x() >= 0 && FrameImagesDiffer[i])
            AddToGroup(groups, int(i) + 1, FramePoints[i]);
    return GroupsInWords(groups, {});
}

void Teditani::ApplyHotSpot(QPoint hotSpot, QSize of)
{
    hotSpotGiven_ = true;
    // The numbers the builder shows, applied as they are, choose nothing while every image of
    // every frame clicks there: each image keeps the point it has.
    if (hotSpot == HotSpotShown() && of == HotSpotImageSize() && !FramesDiffer() && !ImagesDiffer())
        return;
    Modified = true;
    std::fill(FrameHotSpots.begin(), FrameHotSpots.end(), QPoint(-1, -1));
    hotSpot_ = ScaleHotSpot(hotSpot, of, of);
    hotSpotOf_ = of;
    pointBySize_.clear();
}

void Teditani::TakePointOf(int frame)
{
    hotSpot_ = FrameHotSpots[size_t(frame)];
    hotSpotOf_ = FrameSizes[size_t(frame)];
    pointBySize_.clear();
    // Every later image of a size this frame holds clicks at the very pixel its image of that
    // size does: scaled from the largest, two sizes could round a pixel apart.
    KeepPointsOnTheSpot(FramePoints[size_t(frame)]);
    hotSpotGiven_ = true;
}

void Teditani::KeepPointsOnTheSpot(const TAniPointBySize& points)
{
    // Only pixels on the animation's one point with those kept: an image of a cursor that clicks
    // elsewhere gives later frames nothing, and their images of its size take the point scaled,
    // as Test shows it.
    THotSpotPlace place(hotSpot_, hotSpotOf_);
    for (const auto& [size, point] : pointBySize_)
        place &= THotSpotPlace(point, size);
    for (const auto& [size, point] : points) {
        if (PixelOfSize(pointBySize_, size))
            continue;
        THotSpotPlace with = place;
        with &= THotSpotPlace(point, size);
        if (with.IsEmpty())
            continue;
        place = with;
        pointBySize_.push_back({size, point});
    }
}

void Teditani::TakePointsBySizeOfOwnFrames()
{
    for (size_t i = 0; i < FrameFiles.size(); ++i)
        if (FrameHotSpots[i].x() >= 0)
            KeepPointsOnTheSpot(FramePoints[i]);
}

void Teditani::ForgetHotSpot()
{
    // A new animation starts at 0, 0 of a 32 by 32 frame, and with no hot spot given: no hot spot
    // of the frames it replaces stays behind.
    hotSpot_ = QPoint(0, 0);
    hotSpotOf_ = QSize(AniFrameSide, AniFrameSide);
    pointBySize_.clear();
    hotSpotGiven_ = false;
}

QByteArray Teditani::FrameWithHotSpots(size_t frame) const
{
    const QByteArray bytes = FrameFileBytes(FrameFiles[frame]);
    // A frame that keeps its own points holds them in its entries already.
    const QSize largest = HotSpotImageSize();
    return FrameHotSpots[frame].x() >= 0 ? bytes
                                         : IconWithHotSpots(bytes, AnimationPointAt(largest), largest, AnimationPointsBySize());
}

void Teditani::NotePoints(size_t frame, bool own)
{
    const QByteArray bytes = FrameFileBytes(FrameFiles[frame]);
    const TLargestImage largest = LargestImageOf(bytes);
    FramePoints[frame] = FilePointsBySize(bytes);
    FrameHotSpots[frame] = own ? ScaleHotSpot(largest.HotSpot, largest.Size, largest.Size) : QPoint(-1, -1);
    FrameSizes[frame] = largest.Size;
    FrameImagesDiffer[frame] = largest.ImagesDiffer;
}

std::pair<QPoint, QSize> Teditani::PointShown() const
{
    return FrameCount() > 0 ? std::pair{HotSpotShown(), HotSpotImageSize()} : std::pair{QPoint(), QSize()};
}

void Teditani::TakeShownPoint()
{
    if (FrameCount() == 0 || CurrentFrame < 1)
        return;
    const QSize largest = HotSpotImageSize();
    const QPoint shown = HotSpotShown();
    if (shown == AnimationPointAt(largest))
        return;
    // The frames that click at the animation's point keep the pixels they click at now, as
    // points of their own.
    for (size_t i = 0; i < FrameFiles.size(); ++i) {
        if (FrameHotSpots[i].x() >= 0)
            continue;
        const QString copy = ScratchPath(QStringLiteral("icotocur%1.ico").arg(FileCounter++));
        WriteFrameFile(copy, FrameWithHotSpots(i));
        FrameFiles[i] = copy;
        NotePoints(i, true);
    }
    // The animation's point is the one shown, to the pixel the current frame clicks at at each
    // of its sizes.
    hotSpot_ = shown;
    hotSpotOf_ = largest;
    pointBySize_.clear();
    KeepPointsOnTheSpot(FramePoints[size_t(CurrentFrame - 1)]);
    TakePointsBySizeOfOwnFrames();
}

void Teditani::SayWhereAddedFrameClicks(const QString& cursorName, const TAniPointBySize& ownPoints, bool framesDiffered,
                                        int shownFor, std::pair<QPoint, QSize> shown)
{
    // The point as Test showed it before the frame came: at the largest size of the frames then.
    if (shown.second.isEmpty())
        shown = {HotSpotShown(), HotSpotImageSize()};
    const TAniPointBySize now = PointsOf(size_t(CurrentFrame - 1));
    QString where = PointOf(shown.first, shown.second);
    if (!now.empty() && now.front().first != shown.second)
        where += QStringLiteral(", at %1,%2 of its %3 x %4 image")
                     .arg(now.front().second.x())
                     .arg(now.front().second.y())
                     .arg(now.front().first.width())
                     .arg(now.front().first.height());
    const bool ownElsewhere = std::any_of(ownPoints.begin(), ownPoints.end(), [&](const auto& own) {
        return !SameHotSpot(own.second, own.first, shown.first, shown.second);
    });
    QString text;
    if (!cursorName.isEmpty() && ownElsewhere)
        text = QStringLiteral("%1 clicks at another point than the animation (%2): its frame clicks at the point Test "
                              "shows, %3.")
                   .arg(cursorName, HotSpotsInWords(ownPoints), where);
    else if (framesDiffered)
        text = QStringLiteral("The frames of this animation click at different points: the frame added clicks at the "
                              "point Test shows for frame %1, %2.")
                   .arg(shownFor)
                   .arg(where);
    if (!text.isEmpty())
        MessageDlg(text, mtInformation, MsgDlgButtons({mbOK}));
}
