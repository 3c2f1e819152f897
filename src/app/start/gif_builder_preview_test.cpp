// The GIF builder shows what its file will show: frames of a dot on a transparent ground, kept
// under the next one as the file's default undraw method says, leave a trail in the preview and
// in the thumbnails, exactly as gifsicle unoptimises the saved file, and no black where nothing
// is drawn.

#include "app/start/testing_builders.h"

#include "animation/animator_form.h"
#include "animation/gif_preview.h"
#include "framework/commands.h"
#include "imaging/gif/gif_animator.h"
#include "imaging/gif/gif_composer.h"
#include "imaging/gif/gif_image.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>
#include <set>

namespace {

constexpr QRgb kDot = 0xFFFF0000u;
constexpr int kSide = 32;

class GifBuilderPreview : public BuilderSession {
protected:
    // What the preview window showed of each frame, stepped to one after the other.
    std::vector<QImage> previewed;

    bool Answer(TDialogRequest& r) override
    {
        if (TPreviewForm* preview = ActiveGifPreview(); preview && r.Dialog == preview) {
            preview->StopBtnClick(preview);
            preview->RewindBtnClick(preview);
            TRxGIFAnimator* player = preview->Animator();
            for (int i = 0; i < AnimatorForm->Image()->GetCount(); ++i) {
                if (i > 0)
                    preview->NextBtnClick(preview);
                previewed.push_back(player->grab().toImage().convertToFormat(QImage::Format_ARGB32));
            }
        }
        r.Result = mrCancel;
        return true;
    }

    // A picture file: a 6 by 6 dot on a transparent ground, the dot at column x.
    QString Dot(int x)
    {
        QImage dot(kSide, kSide, QImage::Format_ARGB32);
        dot.fill(0u);
        for (int y = 12; y < 18; ++y)
            for (int i = 0; i < 6; ++i)
                dot.setPixel(x + i, y, kDot);
        const QString path = dir.filePath(QStringLiteral("dot%1.png").arg(x));
        EXPECT_TRUE(dot.save(path));
        return path;
    }
    // The columns at which a dot begins in a picture shown.
    static std::set<int> DotsIn(const QImage& shown)
    {
        std::set<int> dots;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) == kDot && (x == 0 || shown.pixel(x - 1, y) != kDot))
                    dots.insert(x);
        return dots;
    }
    static int BlackPixels(const QImage& shown)
    {
        int n = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                n += (shown.pixel(x, y) & 0xFFFFFFu) == 0;
        return n;
    }
    // What a thumbnail of the builder shows.
    static QImage Thumbnail(int panel)
    {
        auto* box = qobject_cast<QWidget*>(AnimatorForm->FindComponent(QStringLiteral("PaintBox%1").arg(panel)));
        return box ? box->grab().toImage().convertToFormat(QImage::Format_ARGB32) : QImage();
    }
    // The frames of the saved file as gifsicle unoptimises them, each the whole picture by
    // itself (empty without gifsicle).
    std::vector<QImage> Unoptimised(const QString& file)
    {
        const QString gifsicle = QStandardPaths::findExecutable(QStringLiteral("gifsicle"));
        if (gifsicle.isEmpty())
            return {};
        const QString shared = dir.filePath(QStringLiteral("shared.gif")), full = dir.filePath(QStringLiteral("full.gif"));
        for (const QStringList& args : {QStringList{"--colors", "256", file, "-o", shared}, QStringList{"--unoptimize", shared, "-o", full}}) {
            QProcess run;
            run.start(gifsicle, args);
            EXPECT_TRUE(run.waitForFinished(20000));
            EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
        }
        TGIFImage gif;
        gif.LoadFromFile(full);
        std::vector<QImage> frames;
        for (int i = 0; i < gif.GetCount(); ++i) {
            TGIFImage one;
            one.Assign(gif.GetFrame(i));
            TGifComposer alone(&one);
            frames.push_back(alone.Frame(0).ToImage());
        }
        return frames;
    }
};

} // namespace

TEST_F(GifBuilderPreview, PreviewAndThumbnailsShowTheTrailsTheSavedFileShows)
{
    ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationGIFBuilder1"));
    for (int x : {4, 14, 24}) {
        openFile = Dot(x);
        ASSERT_TRUE(ClickComponentByName(AnimatorForm, "InsertBtn"));
    }
    ASSERT_EQ(AnimatorForm->Image()->GetCount(), 3);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(AnimatorForm->Image()->GetFrame(i)->Disposal(), 0);

    // Each frame shows its dot and those of the frames kept under it.
    const std::vector<std::set<int>> trails = {{4}, {4, 14}, {4, 14, 24}};
    ASSERT_TRUE(ClickComponentByName(AnimatorForm, "Previewsee"));
    ASSERT_EQ(previewed.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The preview centres the picture in its window.
        const QImage& shown = previewed[size_t(i)];
        const QImage picture = shown.copy((shown.width() - kSide) / 2, (shown.height() - kSide) / 2, kSide, kSide);
        EXPECT_EQ(DotsIn(picture), trails[size_t(i)]);
        EXPECT_EQ(BlackPixels(shown), 0) << "the transparent ground shows black";
        // The thumbnail shows the same, at the size of the picture (it fits the box).
        const QImage thumbnail = Thumbnail(i + 1);
        EXPECT_EQ(DotsIn(thumbnail.copy(3, 3, kSide, kSide)), trails[size_t(i)]) << "thumbnail";
        EXPECT_EQ(BlackPixels(thumbnail.copy(3, 3, kSide, kSide)), 0) << "the thumbnail's transparent ground shows black";
    }

    // The saved file, as gifsicle unoptimises it, shows what the preview showed.
    saveFile = dir.filePath(QStringLiteral("dots.gif"));
    ASSERT_TRUE(ClickComponentByName(AnimatorForm, "saveasbtn"));
    const std::vector<QImage> file = Unoptimised(saveFile);
    if (file.empty())
        GTEST_SKIP() << "gifsicle is not installed";
    ASSERT_EQ(file.size(), 3u);
    const QRgb ground = previewed[0].pixel(0, 0);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QImage& shown = previewed[size_t(i)];
        const int left = (shown.width() - kSide) / 2, top = (shown.height() - kSide) / 2;
        int differ = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const QRgb f = file[size_t(i)].pixel(x, y);
                differ += shown.pixel(left + x, top + y) != (qAlpha(f) ? f : ground);
            }
        EXPECT_EQ(differ, 0);
    }
}
