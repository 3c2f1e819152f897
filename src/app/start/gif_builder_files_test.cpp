// What the GIF builder's Open and Save as keep of a file, as a user meets them: a file whose
// colour table holds the transparent colour more than once is saved with the same transparent
// entry, so every saved frame shows the pixels it was read with; a file cut short says how many
// frames could be read, and those frames are saved.

#include "app/start/testing_builders.h"

#include "animation/animator_form.h"
#include "framework/commands.h"
#include "imaging/gif/gif_composer.h"
#include "imaging/gif/gif_image.h"
#include "testsupport/testdata.h"

#include <QFile>
#include <QImage>

namespace {

class GifBuilderFiles : public BuilderSession {
protected:
    QStringList told;

    bool Answer(TDialogRequest& r) override
    {
        if (r.Kind == TDialogRequest::dkMessageDlg || r.Kind == TDialogRequest::dkMessageBox)
            told << r.Text;
        // No to "Save changes to current animation?".
        r.Result = r.Kind == TDialogRequest::dkMessageBox ? IDNO : TModalResult{mrNo};
        return true;
    }

    // Open in the builder, then Save as under a new name, of a copy of a file of testdata; the
    // copy's path.
    QString OpenAndSaveAs(const QString& testData)
    {
        openFile = dir.filePath(testData.section(QLatin1Char('/'), -1));
        QFile::remove(openFile);
        EXPECT_TRUE(QFile::copy(TestDataPath(testData), openFile));
        if (!AnimatorForm || !AnimatorForm->isVisible()) {
            EXPECT_TRUE(ClickComponentByName(iconmain, "AnimationGIFBuilder1"));
        }
        EXPECT_TRUE(ClickComponentByName(AnimatorForm, "OpenBtn"));
        saveFile = dir.filePath(QStringLiteral("saved-") + testData.section(QLatin1Char('/'), -1));
        EXPECT_TRUE(ClickComponentByName(AnimatorForm, "saveasbtn"));
        return openFile;
    }

    static std::unique_ptr<TGIFImage> Read(const QString& path)
    {
        auto gif = std::make_unique<TGIFImage>();
        gif->LoadFromFile(path);
        gif->DecodeAllFrames();
        return gif;
    }
    // Every frame of a file as viewers show it.
    static std::vector<QImage> Composed(TGIFImage& gif)
    {
        TGifComposer composer(&gif);
        std::vector<QImage> frames;
        for (int i = 0; i < gif.GetCount(); ++i)
            frames.push_back(composer.Frame(i).copy());
        return frames;
    }
    static int TransparentPixels(const QImage& shown)
    {
        int n = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                n += qAlpha(shown.pixel(x, y)) == 0;
        return n;
    }
};

} // namespace

TEST_F(GifBuilderFiles, ASavedGifKeepsWhichPixelsAreTransparentWhereTheTableRepeatsTheirColour)
{
    // star.gif: white at entries 8 to 15, frame 0 transparent at 8, frames 1 to 3 at 15, 15,955
    // pixels each. 1_partyanimsm2.gif: white at 254 and 255, 255 transparent; frame 0 holds
    // 84,582 white pixels of entry 254 and none of 255.
    const struct {
        const char* file;
        std::vector<int> transparentPixels; // of each composed frame, where it is known
    } cases[] = {{"gif/transparent/star.gif", {15955, 15955, 15955, 15955}},
                 {"gif/transparent/1_partyanimsm2.gif", {0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString original = OpenAndSaveAs(QLatin1String(c.file));
        ASSERT_TRUE(QFile::exists(saveFile));
        const auto read = Read(original);
        const auto saved = Read(saveFile);
        ASSERT_EQ(saved->GetCount(), read->GetCount());
        const std::vector<QImage> before = Composed(*read), after = Composed(*saved);
        for (int i = 0; i < read->GetCount(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(saved->GetFrame(i)->TransparentIndex(), read->GetFrame(i)->TransparentIndex());
            EXPECT_TRUE(after[size_t(i)] == before[size_t(i)]);
            if (size_t(i) < c.transparentPixels.size()) {
                EXPECT_EQ(TransparentPixels(before[size_t(i)]), c.transparentPixels[size_t(i)]);
                EXPECT_EQ(TransparentPixels(after[size_t(i)]), c.transparentPixels[size_t(i)]);
            }
        }
    }
    EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
}

TEST_F(GifBuilderFiles, AGifCutShortSaysHowManyFramesCouldBeReadAndSavesThem)
{
    const struct {
        const char* file;
        int frames;
    } cases[] = {{"gif/cut/last-frame-cut.gif", 6},
                 {"gif/cut/second-frame-descriptor-only.gif", 1},
                 {"gif/cut/stream-breaks-after-two-frames.gif", 2},
                 {"gif/cut/stream-breaks-right-after-a-frame.gif", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        told.clear();
        const QString original = OpenAndSaveAs(QLatin1String(c.file));
        ASSERT_EQ(AnimatorForm->Image()->GetCount(), c.frames);
        ASSERT_EQ(told.size(), 1);
        EXPECT_EQ(told[0], QStringLiteral("%1:\nThis GIF is damaged: only %2 frame(s) could be read; the rest of the file "
                                          "could not be read and was skipped.")
                               .arg(original)
                               .arg(c.frames));
        // The frames read are saved whole, as they were read.
        const auto read = Read(original);
        const auto saved = Read(saveFile);
        EXPECT_FALSE(saved->IsCorrupted());
        ASSERT_EQ(saved->GetCount(), c.frames);
        const std::vector<QImage> before = Composed(*read), after = Composed(*saved);
        for (int i = 0; i < c.frames; ++i)
            EXPECT_TRUE(after[size_t(i)] == before[size_t(i)]) << "frame " << i;
    }
    // A whole file says nothing.
    told.clear();
    OpenAndSaveAs(QStringLiteral("gif/transparent/star.gif"));
    EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
}
