// A GIF whose few frames of one pixel lie far apart on a huge screen costs the GIF builder what
// its pixels do: opened, its thumbnails painted, previewed and saved, it takes no more memory
// than a plain GIF of a few frames, where the builder filled a screen of its frames' reach (264 MB
// at Open and 268 MB more at Preview, for two pixels).

#include "app/start/testing_builders.h"

#include "animation/animator_form.h"
#include "animation/gif_preview.h"
#include "framework/commands.h"
#include "imaging/gif/gif_animator.h"
#include "imaging/gif/gif_image.h"
#include "imaging/gif/gif_testdata.h"
#include "testsupport/peak_memory.h"

#include <QFile>
#include <QWidget>
#include <fstream>

namespace {

class GifBuilderFarPixels : public BuilderSession {
protected:
    // The frames the preview showed.
    int previewed = 0;

    bool Answer(TDialogRequest& r) override
    {
        if (TPreviewForm* preview = ActiveGifPreview(); preview && r.Dialog == preview) {
            preview->StopBtnClick(preview);
            preview->RewindBtnClick(preview);
            for (int i = 0; i < 4; ++i) {
                preview->NextBtnClick(preview);
                if (!preview->Animator()->grab().isNull())
                    ++previewed;
            }
        }
        r.Result = mrCancel;
        return true;
    }

    // The peak of resident memory, in bytes, started afresh from what is resident now; 0 where
    // it cannot be.
    static long long RestartResidentPeak()
    {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
        clear.flush();
        return clear.good() ? ProcessStatusBytes("VmRSS:") : 0;
    }

    // Opens the file in the builder, paints every thumbnail of its first frames, previews it and
    // saves it: the resident memory that took beyond what was resident before, in bytes (0 where
    // it cannot be measured).
    long long OpenShowPreviewAndSave(const QString& path)
    {
        const long long before = RestartResidentPeak();
        openFile = path;
        EXPECT_TRUE(ClickComponentByName(AnimatorForm, "OpenBtn"));
        EXPECT_GT(AnimatorForm->Image()->GetCount(), 0);
        AnimatorForm->show();
        for (int f = 0; f < std::min(8, AnimatorForm->Image()->GetCount()); ++f) {
            AnimatorForm->SelectFrame(f, true);
            AnimatorForm->grab();
        }
        previewed = 0;
        EXPECT_TRUE(ClickComponentByName(AnimatorForm, "Previewsee"));
        EXPECT_EQ(previewed, 4);
        saveFile = dir.filePath(QStringLiteral("saved.gif"));
        QFile::remove(saveFile);
        EXPECT_TRUE(ClickComponentByName(AnimatorForm, "saveasbtn"));
        EXPECT_TRUE(QFile::exists(saveFile));
        TGIFImage saved;
        saved.LoadFromFile(saveFile);
        EXPECT_EQ(saved.GetCount(), AnimatorForm->Image()->GetCount());
        const long long peak = ProcessStatusBytes("VmHWM:");
        return before > 0 && peak > 0 ? peak - before : 0;
    }
};

} // namespace

TEST_F(GifBuilderFarPixels, OpenThumbnailsPreviewAndSaveCostWhatTheFramesDraw)
{
    ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationGIFBuilder1"));
    ASSERT_NE(AnimatorForm, nullptr);
    // A plain GIF of a few small frames first, whose cost the others are weighed against.
    const long long plain = OpenShowPreviewAndSave(TestDataPath("gif/suite/animation.gif"));
    // The 137 bytes of gif-two-pixels-65534-apart.gif, and 1,000 such frames.
    const QString two = dir.filePath(QStringLiteral("two.gif")), thousand = dir.filePath(QStringLiteral("thousand.gif"));
    ASSERT_TRUE(QFile::copy(TestDataPath("fuzz/gif_image_fuzz/two-pixels-65534-apart"), two));
    QFile file(thousand);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GifOfPixelsFarApart(1000));
    file.close();
    for (const QString& path : {two, thousand}) {
        SCOPED_TRACE(path.toStdString());
        const long long cost = OpenShowPreviewAndSave(path);
        EXPECT_EQ(AnimatorForm->Image()->GetScreenWidth(), 65535);
        if (cost > 0) {
            EXPECT_LT(cost, plain + (20LL << 20));
        }
    }
}
