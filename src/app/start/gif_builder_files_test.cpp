// What the GIF builder's Open and Save as keep of a file, as a user meets them: a file whose
// colour table holds the transparent colour more than once is saved with the same transparent
// entry, so every saved frame shows the pixels it was read with; a file cut short says how many
// frames could be read, and those frames are saved; a damaged frame is saved whole, on the screen
// the builder showed, so that a strict reader opens the file; a file that is no readable GIF is
// said in a user's words.

#include "app/start/testing_builders.h"
#include "app/start/testing_strict_gif.h"

#include "animation/animator_form.h"
#include "animation/testing_icons.h"
#include "framework/bitmap.h"
#include "framework/commands.h"
#include "framework/label.h"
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
            frames.push_back(composer.Frame(i).ToImage());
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
// every frame read with data errors is written whole from the pixels the builder showed, on the
// screen its Animation page shows, and what lies past that screen is cut off (aero.gif cut inside
// its fourth frame, and with its second frame claiming 65535 by 65535; frames claiming millions of
// pixels, frames of no width, frames far below their screen or reaching past the 65535 pixels a
// GIF's places have).
TEST_F(GifBuilderFiles, DamagedFramesAreSavedWholeFromThePixelsShown)
{
    ASSERT_EQ(uint8_t(ReadTestData("gif/other/aero.gif")[892]), 0x2C);
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"aero-cut.gif", AeroCutInFrameFour()},
        {"aero-claims.gif", AeroFrameTwoClaimingEverything()},
        {"claims-16m.gif", ReadTestData("gif/cut/frame-claims-16m-pixels.gif")},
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
        auto shownNumber = [](const char* name) {
            return qobject_cast<TLabel*>(AnimatorForm->FindComponent(name))->Caption().toInt();
        };
        const QSize screen(shownNumber("ScreenW"), shownNumber("ScreenH"));
        std::vector<std::vector<uint32_t>> shown;
        std::vector<QRect> places;
        for (int i = 0; i < image->GetCount(); ++i) {
            QSize size;
            shown.push_back(Shown(*image->GetFrame(i), size));
            places.emplace_back(QPoint(image->GetFrame(i)->Origin().X, image->GetFrame(i)->Origin().Y), size);
        }

        saveFile = dir.filePath(QStringLiteral("saved-") + QLatin1String(f.name));
        ASSERT_TRUE(ClickComponentByName(AnimatorForm, "saveasbtn"));
        QFile saved(saveFile);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        std::vector<TStrictFrame> frames;
        const QString fault = StrictGif(bytes).Read(frames);
        ASSERT_TRUE(fault.isEmpty()) << fault.toStdString();
        // A file's screen of no width or height shows no screen: it is saved with the one its
        // frames make, which the strict reader found holding them.
        if (!screen.isEmpty()) {
            EXPECT_EQ(QSize(qFromLittleEndian<uint16_t>(bytes.constData() + 6), qFromLittleEndian<uint16_t>(bytes.constData() + 8)),
                      screen);
        }
        const QRect onScreen = screen.isEmpty() ? QRect(0, 0, 65535, 65535) : QRect(QPoint(0, 0), screen);
        ASSERT_EQ(frames.size(), shown.size());
        for (size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "frame " << i);
            // What the frame showed on the screen, where it showed it.
            const QRect place = places[i] & onScreen;
            if (shown[i].empty() || place.isEmpty()) {
                // A frame that showed nothing shows nothing.
                EXPECT_TRUE(std::all_of(frames[i].Pixels.begin(), frames[i].Pixels.end(), [](uint32_t p) { return p == 0; }));
                continue;
            }
            EXPECT_EQ(frames[i].Place, place);
            std::vector<uint32_t> pixels;
            for (int y = place.top(); y <= place.bottom(); ++y)
                for (int x = place.left(); x <= place.right(); ++x)
                    pixels.push_back(shown[i][size_t(y - places[i].top()) * size_t(places[i].width()) + size_t(x - places[i].left())]);
            EXPECT_TRUE(frames[i].Pixels == pixels);
        }
    }
}

// A file the builder cannot read is said in a user's words, naming the file, by its Open and its
// "+" as by File > Open: it is empty, no GIF at all, cut short in its header, or holds no frame
// that can be read. Nothing of it is taken in.
TEST_F(GifBuilderFiles, AFileThatIsNoReadableGifIsSaidInAUsersWords)
{
    // A screen of 16 by 16 without a table, then a block of no kind a GIF has.
    const QByteArray screen("GIF89a\x10\x00\x10\x00\x00\x00\x00", 13);
    const struct {
        const char* name;
        QByteArray bytes;
        const char* said;
    } cases[] = {
        {"empty.gif", QByteArray(), "it is empty"},
        {"text.gif", QByteArray("This is no picture of any kind, only a line of text.\n"), "it is no GIF picture"},
        {"version.gif", QByteArray("GIF88a") + screen.mid(6), "it is no GIF picture of a version this program reads (87a or 89a)"},
        {"header.gif", screen.left(8), "it is cut short: it ends after 8 bytes, inside its header"},
        {"broken.gif", screen + QByteArray(40, '\x99'), "it is damaged: no frame of it can be read"},
    };
    ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationGIFBuilder1"));
    ASSERT_TRUE(AnimatorForm);
    for (const auto& c : cases) {
        openFile = WriteTestFile(dir.filePath(QLatin1String(c.name)), c.bytes);
        EXPECT_EQ(GifFileFault(c.bytes), QLatin1String(c.said)) << c.name;
        for (const char* road : {"OpenBtn", "InsertBtn"}) {
            SCOPED_TRACE(testing::Message() << c.name << " by " << road);
            told.clear();
            ASSERT_TRUE(ClickComponentByName(AnimatorForm, QLatin1String(road)));
            QCoreApplication::processEvents();
            EXPECT_EQ(told.join('|').toStdString(), QStringLiteral("Unable to open %1: %2.").arg(openFile, QLatin1String(c.said)).toStdString());
            EXPECT_EQ(AnimatorForm->Image()->GetCount(), 0);
        }
        SCOPED_TRACE(testing::Message() << c.name << " by File > Open");
        told.clear();
        ASSERT_TRUE(ClickComponentByName(iconmain, "Open1"));
        QCoreApplication::processEvents();
        EXPECT_EQ(told.join('|').toStdString(), QStringLiteral("Unable to open %1:\n%2").arg(openFile, QLatin1String(c.said)).toStdString());
    }
}
