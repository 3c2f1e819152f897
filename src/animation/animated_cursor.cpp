#include "animation/animated_cursor.h"

#include "framework/exceptions.h"
#include "framework/icon.h"
#include "framework/streams.h"
#include "imaging/icons/ani_file.h"
#include "imaging/icons/hot_spot.h"
#include "imaging/icons/image_size.h"

#include <QFile>
#include <QPixmap>
#include <QTimer>
#include <algorithm>

namespace {

// A frame's cursor: the picture of the image the icon picks, with the hot spot that image's
// entry holds in its planes and bit-count fields (the reader hands frames on as icon files,
// type 1, and keeps those fields). The picked image is the one of the picture's size, by the
// sizes the images' own bitmaps give; failing that the first image's hot spot is scaled to it.
QCursor FrameCursor(const QByteArray& frame)
{
    TIcon icon;
    TMemoryStream stream(frame);
    icon.LoadFromStream(&stream);
    const QImage picture = icon.ToImage();
    const auto* p = reinterpret_cast<const uint8_t*>(frame.constData());
    auto hotSpotOf = [&](size_t k) {
        const uint8_t* entry = p + 6 + 16 * k;
        return QPoint(entry[4] | entry[5] << 8, entry[6] | entry[7] << 8);
    };
    const std::vector<QSize> sizes = IconFileImageSizes(frame);
    const auto picked = std::find(sizes.begin(), sizes.end(), picture.size());
    const QPoint hotSpot = picked != sizes.end()
                               ? ScaleHotSpot(hotSpotOf(size_t(picked - sizes.begin())), QSize(), picture.size())
                               : ScaleHotSpot(hotSpotOf(0), sizes.empty() ? QSize() : sizes.front(), picture.size());
    return QCursor(QPixmap::fromImage(picture), hotSpot.x(), hotSpot.y());
}

} // namespace

TAnimatedCursor& TAnimatedCursor::Instance()
{
    static TAnimatedCursor* player = new TAnimatedCursor;
    return *player;
}

TAnimatedCursor::TAnimatedCursor(QObject* parent) : QObject(parent), timer_(new QTimer(this))
{
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &TAnimatedCursor::Advance);
}

void TAnimatedCursor::Play(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QString::fromLatin1(FrameworkText::FOpenError).arg(fileName));
    const TAniCursor ani = ReadAniCursor(file.readAll());
    std::vector<TStep> steps;
    for (int k = 0; k < ani.StepCount; ++k) {
        TStep step;
        step.Cursor = FrameCursor(ani.Frames[size_t(ani.Sequence[size_t(k)])]);
        // Rates are in jiffies (1/60 s); a rate of 0 would spin the timer.
        step.Milliseconds = std::max(1, ani.Rates[size_t(k)]) * 1000 / 60;
        steps.push_back(step);
    }
    if (steps.empty())
        throw EAniError(QStringLiteral("The animated cursor holds no step"));
    steps_ = std::move(steps);
    step_ = 0;
    pointer_.PutUp(steps_.front().Cursor);
    ShowStep();
}

void TAnimatedCursor::Stop()
{
    timer_->stop();
    steps_.clear();
    step_ = 0;
    pointer_.TakeDown();
}

bool TAnimatedCursor::Playing() const
{
    return !steps_.empty();
}

QPoint TAnimatedCursor::HotSpot(int step) const
{
    return step >= 0 && step < StepCount() ? steps_[size_t(step)].Cursor.hotSpot() : QPoint();
}

void TAnimatedCursor::Advance()
{
    if (steps_.empty())
        return;
    step_ = (step_ + 1) % StepCount();
    ShowStep();
}

void TAnimatedCursor::ShowStep()
{
    const TStep& step = steps_[size_t(step_)];
    // Where it stands: a pointer put up after it stays in front.
    pointer_.Change(step.Cursor);
    if (StepCount() > 1)
        timer_->start(step.Milliseconds);
}

#include "moc_animated_cursor.cpp"
