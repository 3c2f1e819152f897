// What the GIF builder's Open and Save as keep of a file, as a user meets them: a file whose
// colour table holds the transparent colour more than once is saved with the same transparent
// entry, so every saved frame shows the pixels it was read with; a file cut short says how many
// frames could be read, and those frames are saved; a damaged frame is saved whole, so that a
// strict reader opens the file.

#include "app/start/testing_builders.h"
#include "app/start/testing_strict_gif.h"

#include "animation/animator_form.h"
#include "animation/testing_icons.h"
#include "framework/bitmap.h"
#include "framework/commands.h"
#include "imaging/gif/gif_composer.h"
#include "imaging/gif/gif_image.h"
#include "testsupport/testdata.h"

#include <QFile>
#include <QImage>
#include <QtEndian>

#include <algorithm>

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

namespace {

// A frame as the builder shows it: its bitmap's colours, 0 where it is transparent; empty for a
// frame that shows no pixel.
std::vector<uint32_t> Shown(TGIFFrame& frame, QSize& size)
{
    TBitmap* bitmap = frame.GetBitmap();
    size = QSize(bitmap->Width(), bitmap->Height());
    std::vector<uint32_t> pixels;
    if (bitmap->Empty())
        return pixels;
    const QImage image = bitmap->ToImage();
    const int transparent = frame.TransparentIndex();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            pixels.push_back(transparent >= 0 && bitmap->PixelIndex(x, y) == transparent ? 0 : image.pixel(x, y));
    return pixels;
}

// aero.gif's bytes: frame 4 starts at byte 2546 and ends at byte 3347; frame 2 is described at
// byte 892.
QByteArray AeroCutInFrameFour()
{
    return ReadTestData("gif/other/aero.gif").left(2946);
}
QByteArray AeroFrameTwoClaimingEverything()
{
    QByteArray bytes = ReadTestData("gif/other/aero.gif");
    qToLittleEndian<uint16_t>(65535, bytes.data() + 892 + 5);
    qToLittleEndian<uint16_t>(65535, bytes.data() + 892 + 7);
    return bytes;
}

} // namespace

// A damaged GIF opened in the builder is said at Open and saved so that a strict reader opens it:
// every frame read with data errors is written whole from the pixels the builder showed, at the
// size that was read, inside a screen that holds it (aero.gif cut inside its fourth frame, and
// with its second frame claiming 65535 by 65535; frames claiming millions of pixels, frames of no
// width, frames far below their screen or reaching past the 65535 pixels a GIF's places have).
TEST_F(GifBuilderFiles, DamagedFramesAreSavedWholeFromThePixelsShown)
{
    ASSERT_EQ(uint8_t(ReadTestData("gif/other/aero.gif")[892]), 0x2C);
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"aero-cut.gif", AeroCutInFrameFour()},
        {"aero-claims.gif", AeroFrameTwoClaimingEverything()},
        {"claims-27m.gif", ReadTestData("gif/cut/frame-claims-27m-pixels.gif")},
        {"zero_width.gif", ReadTestData("gif/pillow/zero_width.gif")},
        {"image-zero-width.gif", ReadTestData("gif/suite/image-zero-width.gif")},
        {"decompression_bomb.gif", ReadTestData("gif/pillow/decompression_bomb.gif")},
        {"decompression_bomb_extents.gif", ReadTestData("gif/pillow/decompression_bomb_extents.gif")},
    };
    ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationGIFBuilder1"));
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        ASSERT_FALSE(f.bytes.isEmpty());
        openFile = WriteTestFile(dir.filePath(QLatin1String(f.name)), f.bytes);
        told.clear();
        ASSERT_TRUE(ClickComponentByName(AnimatorForm, "OpenBtn"));
        // The damage is said at Open, of the file the user chose.
        ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
        EXPECT_TRUE(told[0].startsWith(openFile) && told[0].contains(QLatin1String("damaged"))) << told[0].toStdString();
        TGIFImage* image = AnimatorForm->Image();
        ASSERT_GT(image->GetCount(), 0);
        std::vector<std::vector<uint32_t>> shown;
        std::vector<QSize> sizes;
        for (int i = 0; i < image->GetCount(); ++i) {
            sizes.emplace_back();
            shown.push_back(Shown(*image->GetFrame(i), sizes.back()));
        }

        saveFile = dir.filePath(QStringLiteral("saved-") + QLatin1String(f.name));
        ASSERT_TRUE(ClickComponentByName(AnimatorForm, "saveasbtn"));
        QFile saved(saveFile);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        std::vector<TStrictFrame> frames;
        const QString fault = StrictGif(saved.readAll()).Read(frames);
        ASSERT_TRUE(fault.isEmpty()) << fault.toStdString();
        ASSERT_EQ(frames.size(), shown.size());
        for (size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "frame " << i);
            if (shown[i].empty()) {
                // A frame that showed nothing shows nothing.
                EXPECT_TRUE(std::all_of(frames[i].Pixels.begin(), frames[i].Pixels.end(), [](uint32_t p) { return p == 0; }));
                continue;
            }
            EXPECT_EQ(frames[i].Place.size(), sizes[i]);
            EXPECT_TRUE(frames[i].Pixels == shown[i]);
        }
    }
}
