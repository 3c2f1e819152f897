// The GIF builder's Save keeps the logical screen a file was read with, so that a picture whose
// frames reach past its screen shows the same pixels after a round trip; an animation the builder
// made has its screen computed from its frames.

#include "app/start/testing_builders.h"

#include "animation/animator_form.h"
#include "framework/commands.h"
#include "imaging/gif/gif_composer.h"
#include "imaging/gif/gif_image.h"
#include "testsupport/testdata.h"

#include <QFile>
#include <QImage>

namespace {

class GifBuilderScreen : public BuilderSession {
protected:
    bool Answer(TDialogRequest& r) override
    {
        r.Result = r.Kind == TDialogRequest::dkMessageBox ? IDNO : TModalResult{mrNo};
        return true;
    }
    // The screen size and every frame as viewers show it.
    struct Shown {
        QSize screen;
        std::vector<QImage> frames;
    };
    // The frames are composed only on a screen of the size expected (a wrong one may be huge).
    static Shown Show(const QString& path, QSize expected)
    {
        TGIFImage gif;
        gif.LoadFromFile(path);
        gif.DecodeAllFrames();
        Shown shown{QSize(gif.GetScreenWidth(), gif.GetScreenHeight()), {}};
        if (shown.screen != expected)
            return shown;
        TGifComposer composer(&gif);
        for (int i = 0; i < gif.GetCount(); ++i)
            shown.frames.push_back(composer.Frame(i).ToImage());
        return shown;
    }
};

} // namespace

TEST_F(GifBuilderScreen, SaveKeepsTheScreenTheFileWasReadWith)
{
    // Frames past the screen: test_extents.gif's second frame lies at 50,50 on a 100x100 screen;
    // the suite's 2x2 screens hold frames that overlap and lie outside them. (A frame reaching
    // past 65535 is damaged, and saved inside the screen: see the builder's files.)
    const struct {
        const char* file;
        QSize screen;
    } cases[] = {{"gif/pillow/test_extents.gif", {100, 100}},
                 {"gif/suite/image-overlap-bg.gif", {2, 2}},
                 {"gif/suite/image-outside-bg.gif", {2, 2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        openFile = dir.filePath(QString::fromLatin1(c.file).section(QLatin1Char('/'), -1));
        ASSERT_TRUE(QFile::copy(TestDataPath(QLatin1String(c.file)), openFile));
        const Shown before = Show(openFile, c.screen);
        ASSERT_EQ(before.screen, c.screen);
        if (!AnimatorForm || !AnimatorForm->isVisible()) {
            ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationGIFBuilder1"));
        }
        ASSERT_TRUE(ClickComponentByName(AnimatorForm, "OpenBtn"));
        ASSERT_EQ(AnimatorForm->FileName, openFile);
        const QByteArray read = ReadFileBytes(openFile);
        ASSERT_TRUE(ClickComponentByName(AnimatorForm, "SaveBtn"));
        ASSERT_NE(ReadFileBytes(openFile), QByteArray());
        const Shown after = Show(openFile, c.screen);
        EXPECT_EQ(after.screen, c.screen);
        ASSERT_EQ(after.frames.size(), before.frames.size());
        for (size_t i = 0; i < before.frames.size(); ++i)
            EXPECT_TRUE(after.frames[i] == before.frames[i]) << "frame " << i;
    }
}

// A frame the user moves past the screen a file gave grows it to hold the frame.
TEST_F(GifBuilderScreen, AFrameMovedPastTheFilesScreenGrowsIt)
{
    openFile = dir.filePath(QStringLiteral("test_extents.gif"));
    ASSERT_TRUE(QFile::copy(TestDataPath(QStringLiteral("gif/pillow/test_extents.gif")), openFile));
    ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationGIFBuilder1"));
    ASSERT_TRUE(ClickComponentByName(AnimatorForm, "OpenBtn"));
    AnimatorForm->Image()->GetFrame(0)->SetOrigin(TPoint(20, 30));
    saveFile = dir.filePath(QStringLiteral("moved.gif"));
    ASSERT_TRUE(ClickComponentByName(AnimatorForm, "saveasbtn"));
    // Frame 0 now ends at 120,130; frame 1, at 50,50, still ends past the screen, as it was read.
    EXPECT_EQ(Show(saveFile, {}).screen, QSize(120, 130));
}
