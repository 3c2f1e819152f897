/*
 * Checks TToolkitImage end to end: loading pages and layers, saving in several formats, page
 * options and file offsets, progress with abort, refusal of calls made from its own events, option
 * checks, view sizing, turned pictures, and building the control from window definition text with
 * handlers bound by name. Each test gets its own temporary folder, into which Fixture writes the
 * test's bytes. Control makes a named control, because every raised message starts with that name.
 * ToolkitImageRaised catches only EToolkitImageError, so other exception types escape and fail the
 * test. Saved PNGs are decoded and checked pixel by pixel through ReadPng and PixelOf.
 */
#include "imaging/toolkit/toolkit_image.h"

#include "framework/exceptions.h"
#include "framework/forms.h"
#include "imaging/gif/gif_image.h"
#include "imaging/toolkit/toolkit_test_support.h"
#include "testsupport/testdata.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace imaging_test;
using namespace toolkit_test;

namespace {

// The fixture calls RegisterToolkitImageClasses after the base setup, and its temporary folder
// goes away with it.
class ToolkitImageTest : public ImagingTest {
protected:
    void SetUp() override
    {
        ImagingTest::SetUp();
        RegisterToolkitImageClasses();
    }
    QString Fixture(const char* name, const QByteArray& data) const
    {
        // The file is placed inside this test's temporary folder, so tests never share files.
        const QString path = dir.filePath(QLatin1String(name));
        WriteFile(path, data);
        return path;
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
    static std::unique_ptr<TToolkitImage> Control(const char* name)
    {
        auto c = std::make_unique<TToolkitImage>();
        // Raised messages begin with the name set here, as in "ToolkitImage1 \n...", so the
        // expected texts depend on it.
        c->SetName(QLatin1String(name));
        return c;
    }
    QTemporaryDir dir;
};

// The message of the exception fn raises, or an empty text when it raises none.
QString ToolkitImageRaised(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const EToolkitImageError& e) {
        return e.Message();
    }
    return QString();
}

TRGBABuffer ReadPng(const QString& path)
{
    // Decodes by the .png extension through the program's own picture reader; a failure is
    // recorded, but the buffer is still returned.
    TRGBABuffer picture;
    EXPECT_EQ(ReadPictureData(ReadFile(path), ".png", picture), TPictureReadResult::Ok) << path.toStdString();
    return picture;
}

std::vector<uint8_t> PixelOf(const TRGBABuffer& p, int x, int y)
{
    // The four bytes are red, green, blue and alpha, in the same order as the expected corners
    // below.
    const uint8_t* px = Px(p, x, y);
    return {px[0], px[1], px[2], px[3]};
}

// The two hidden controls of the multi-frame viewer splitting a layered picture, exactly as it
// calls them: the composite and one 24-bit file per layer.
TEST_F(ToolkitImageTest, ViewerRoadSplitsLayeredPictures)
{
    struct TLayerWant {
        int Width, Height;
        std::vector<uint8_t> Corner; // red, green, blue, alpha of pixel (0, 0)
    };
    const struct {
        const char* File;
        QByteArray Data;
        std::vector<uint8_t> Composite;
        std::vector<TLayerWant> Layers;
    } cases[] = {
        {"two.psd", TwoLayerPsd(), {255, 255, 255, 255}, {{40, 30, {255, 0, 0, 255}}, {10, 8, {127, 127, 255, 255}}}},
        {"three.psd",
         ThreeLayerPsd(),
         {128, 128, 128, 255},
         {{32, 24, {255, 255, 0, 255}}, {12, 6, {0, 128, 0, 255}}, {6, 6, {255, 191, 255, 255}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const QString file = Fixture(c.File, c.Data);
        auto one = Control("ToolkitImage1");
        auto two = Control("ToolkitImage2");
        // As in the viewer, only the composite control sizes itself to the picture.
        one->SetAutoSize(true);
        one->DoubleBuffer = 1;
        two->DoubleBuffer = 1;

        EXPECT_EQ(one->Load(file, 32, 1, 1), 1);
        // The composite file is numbered by the layer count, after the layer files numbered 0 to
        // count - 1.
        const int layers = one->InfoLayerCount;
        ASSERT_EQ(layers, int(c.Layers.size()));
        const QString composite = Path(QStringLiteral("gif_1_%1.png").arg(layers));
        EXPECT_EQ(one->Save(composite, 75, 32, 2, 0), 1);
        // The saved composite is read back and must be as wide as the file said.
        const TRGBABuffer back = ReadPng(composite);
        EXPECT_EQ(back.Width, one->FileInfoWidth);
        EXPECT_EQ(PixelOf(back, 0, 0), c.Composite);

        for (int i = 0; i < layers; ++i) {
            SCOPED_TRACE(i);
            // Each layer is loaded into the second control and saved as a 24-bit file of the
            // layer's own size.
            EXPECT_EQ(two->LoadLayer(file, 0, i), 1);
            const QString path = Path(QStringLiteral("gif_1_%1.png").arg(i));
            EXPECT_EQ(two->Save(path, 10, 24, 2, 0), 1);
            // In a PNG, bytes 0..7 are the signature, 8..15 the IHDR chunk's length and type, then
            // width (16..19), height (20..23) and bit depth (24). Byte 25 is therefore the colour
            // type, and 2 means RGB with no alpha.
            EXPECT_EQ(uint8_t(ReadFile(path)[25]), 2) << "RGB without alpha";
            const TRGBABuffer layer = ReadPng(path);
            EXPECT_EQ(layer.Width, c.Layers[size_t(i)].Width);
            EXPECT_EQ(layer.Height, c.Layers[size_t(i)].Height);
            EXPECT_EQ(PixelOf(layer, 0, 0), c.Layers[size_t(i)].Corner);
        }
    }
}

TEST_F(ToolkitImageTest, DamagedPictureKeepsItsLayerCountAndRefusesTheSave)
{
    const QByteArray whole = ThreeLayerPsd();
    // Only the first half of the file's bytes is written.
    const QString file = Fixture("cut.psd", whole.left(whole.size() / 2));
    auto one = Control("ToolkitImage1");
    const int result = one->Load(file, 32, 1, 1);
    EXPECT_LT(result, 0);
    EXPECT_EQ(one->LastResult, result);
    // The failed load still reports a layer count of 3, but keeps no bitmap and no list.
    EXPECT_EQ(one->InfoLayerCount, 3);
    EXPECT_EQ(one->HasBitmap, 0);
    EXPECT_EQ(one->BitmapList, 0u);
    // A save with no picture raises even when method errors are off, and it writes no file.
    EXPECT_EQ(ToolkitImageRaised([&] { one->Save(Path("x.png"), 75, 32, 2, 0); }), QStringLiteral("ToolkitImage1 \nSave: Image not allocated."));
    EXPECT_EQ(one->LastResult, TK_ErrBitmapHandle);
    // Whatever EnableMethodErrors says.
    one->SetEnableMethodErrors(false);
    EXPECT_FALSE(ToolkitImageRaised([&] { one->Save(Path("x.png"), 75, 32, 2, 0); }).isEmpty());
    EXPECT_FALSE(QFile::exists(Path("x.png")));
}

// Save options 1 to 3 of the control: page 2 appends, 2 inserts before SavePage, 3 replaces it.
TEST_F(ToolkitImageTest, PageSavesAddToATiffAndOtherFormatsRefuseThem)
{
    auto image = Control("ToolkitImage1");
    // TK_FileInfo gives the page count of a written file.
    const auto pagesOf = [](const QString& path) {
        TKFileInfo info;
        EXPECT_EQ(TK_FileInfo(path, &info, sizeof info, 1, nullptr), TK_Success);
        return info.TotalPages;
    };
    const auto show = [&](uint8_t red) {
        // Each step reloads a 6 by 4 PNG of a new red, so the pages can be told apart by their red
        // byte.
        ASSERT_EQ(image->Load(Fixture("show.png", EncodeWith(Solid(6, 4, red, 0, 0, 255), "PNG")), 0, 1, 1), 1);
    };
    const QString tiff = Path("pages.tif");
    show(10);
    ASSERT_EQ(image->Save(tiff, TKFMT_TIFF, 24, 2, 0), 1);
    show(20);
    // Option 1 appends, giving [10, 20].
    ASSERT_EQ(image->Save(tiff, TKFMT_TIFF, 24, 2, 1), 1);
    EXPECT_EQ(pagesOf(tiff), 2);
    show(30);
    image->SavePage = 1;
    // Option 2 inserts before SavePage 1, giving [30, 10, 20].
    ASSERT_EQ(image->Save(tiff, TKFMT_TIFF, 24, 2, 2), 1);
    EXPECT_EQ(pagesOf(tiff), 3);
    show(40);
    image->SavePage = 3;
    // Option 3 replaces page SavePage 3, giving [30, 10, 40], still three pages.
    ASSERT_EQ(image->Save(tiff, TKFMT_TIFF, 24, 2, 3), 1);
    EXPECT_EQ(pagesOf(tiff), 3);
    std::vector<int> reds;
    for (int page = 1; page <= 3; ++page) {
        ASSERT_EQ(image->Load(tiff, 24, page, 1), 1);
        // Byte 2 of a pixel is red, since the bytes run blue, green, red.
        reds.push_back(image->ToolkitBitmap.Row(0)[2]);
    }
    EXPECT_EQ(reds, (std::vector<int>{30, 10, 40}));

    // A PNG has one page: the save raises and the file stays.
    const QString png = Fixture("one.png", EncodeWith(Solid(3, 3, 1, 2, 3, 255), "PNG"));
    const QByteArray before = ReadFile(png);
    // A page option on a one-page format is not supported, and the file keeps its bytes.
    EXPECT_EQ(ToolkitImageRaised([&] { image->Save(png, TKFMT_PNG, 24, 2, 2); }),
              QStringLiteral("ToolkitImage1 \nError code: -16\nSave: Feature not supported. "));
    EXPECT_EQ(ReadFile(png), before);
}

// Every GIF the program's own GIF reader opens loads through the control with its pages, also
// those whose damage the image library will not patch up (codes past the colour table, frames
// cut short, frames of no size).
TEST_F(ToolkitImageTest, EveryGifTheProgramReadsLoadsWithItsPages)
{
    // The imaging limits are reset to their defaults before any file is read.
    SetImagingLimits(TImagingLimits());
    // Frames 65535 pixels long, and a screen of 65308 by 65386 whose one frame fills two rows, lie
    // beyond the control's side limit: refused before decoding.
    const QStringList tooLong = {QStringLiteral("max-width.gif"), QStringLiteral("max-height.gif"),
                                 QStringLiteral("bug785973.gif"), QStringLiteral("decompression_bomb.gif")};
    // A stray byte after a frame ends the program's reader there, by its own rule; the image
    // library reads on to the frames after it.
    const QStringList readOn = {QStringLiteral("undefined-disposal.gif"), QStringLiteral("stream-breaks-after-two-frames.gif"),
                                QStringLiteral("stream-breaks-right-after-a-frame.gif")};
    // The library leaves out a frame that lies wholly off the screen; the program keeps it.
    const QString offScreen = QStringLiteral("huge-frame-few-bytes.gif");
    int opened = 0;
    QDirIterator files(TestDataPath(QStringLiteral(".")), {QStringLiteral("*.gif")}, QDir::Files,
                       QDirIterator::Subdirectories);
    // Walks every .gif file under the test data, subfolders included.
    while (files.hasNext()) {
        const QString path = files.next();
        SCOPED_TRACE(path.toStdString());
        TGIFImage gif;
        try {
            // Files the program's own reader rejects, or reads with no frames, are skipped; only
            // the rest must load.
            gif.LoadFromFile(path);
        } catch (const Exception&) {
            continue;
        }
        if (gif.GetCount() == 0)
            continue;
        ++opened;
        TKFileInfo info;
        // Each file is described first. The four oversized files must be refused there with the
        // width/height error, before any decoding.
        const int described = TK_FileInfo(path, &info, sizeof info, 1, nullptr);
        if (tooLong.contains(QFileInfo(path).fileName())) {
            EXPECT_EQ(described, TK_ErrWidthHeight);
            continue;
        }
        ASSERT_EQ(described, TK_Success);
        EXPECT_EQ(info.Format, TKFMT_GIF);
        auto image = Control("ToolkitImage1");
        // Pages -1 loads every page, and the list count must equal the pages TK_FileInfo reported.
        ASSERT_EQ(image->Load(path, 0, 1, -1), 1);
        int32_t pages = 0;
        TK_GetBitmapListCount(image->BitmapList, &pages);
        EXPECT_EQ(pages, info.TotalPages);
        // The named files differ from the program's reader as the comments above say: more pages
        // where the library reads past a stray byte, fewer where it leaves out an off-screen
        // frame.
        if (readOn.contains(QFileInfo(path).fileName()))
            EXPECT_GT(pages, gif.GetCount());
        else if (QFileInfo(path).fileName() == offScreen)
            EXPECT_LT(pages, gif.GetCount());
        else
            EXPECT_EQ(pages, gif.GetCount());
    }
    // More than 80 opened files shows that the test data was found and walked.
    EXPECT_GT(opened, 80);
}

TEST_F(ToolkitImageTest, FailuresRaiseTheResultCheckMessageUnlessSwitchedOff)
{
    const QString psd = Fixture("two.psd", TwoLayerPsd());
    auto two = Control("ToolkitImage2");
    // The two-layer file has layers 0 and 1, so index 2 fails with -800 and leaves no picture and
    // no list.
    EXPECT_EQ(ToolkitImageRaised([&] { two->LoadLayer(psd, 0, 2); }),
              QStringLiteral("ToolkitImage2 \nError code: -800\nLoadLayer: Invalid layer index. "));
    EXPECT_EQ(two->LastResult, TK_ErrLayerIndex);
    EXPECT_EQ(two->HasBitmap, 0);
    EXPECT_EQ(two->BitmapList, 0u);
    EXPECT_EQ(ToolkitImageRaised([&] { two->LoadLayer(Path("missing.psd"), 0, 0); }),
              QStringLiteral("ToolkitImage2 \nError code: -10\nLoadLayer: File not found. "));

    ASSERT_EQ(two->LoadLayer(psd, 0, 1), 1);
    // With a layer loaded, a save into a folder that does not exist fails with a write error, and
    // 32 bits is refused for the format 10 save.
    EXPECT_EQ(ToolkitImageRaised([&] { two->Save(Path("no/folder/x.png"), 10, 24, 2, 0); }),
              QStringLiteral("ToolkitImage2 \nError code: -5\nSave: Error writing file. "));
    EXPECT_EQ(ToolkitImageRaised([&] { two->Save(Path("x.png"), 10, 32, 2, 0); }),
              QStringLiteral("ToolkitImage2 \nError code: -27\nSave: Invalid bits/pixel. "));

    two->SetEnableMethodErrors(false);
    // With method errors off, the same kinds of failure return their codes instead of raising.
    EXPECT_EQ(two->Save(Path("x.png"), TKFMT_RLE, 24, 2, 0), TK_ErrNotSupported);
    EXPECT_EQ(two->LoadLayer(psd, 0, 5), TK_ErrLayerIndex);
    EXPECT_EQ(two->LastResult, TK_ErrLayerIndex);
    // A failed operation does not keep the next load from running.
    EXPECT_EQ(two->LoadLayer(psd, 0, 0), 1);
    // Load reports a file it cannot read without raising.
    two->SetEnableMethodErrors(true);
    // Even with method errors on, Load does not raise on an unreadable file; it returns the
    // file-format error.
    EXPECT_EQ(two->Load(Fixture("words.psd", "not a picture"), 32, 1, 1), TK_ErrFileFormat);
}

TEST_F(ToolkitImageTest, PagesAskedForDecideWhatTheListHolds)
{
    const QString gif = Fixture("three.gif", MakeGif(3, true));
    // Pages -1 means every page from FirstPage on, and 0 loads none. A three-page GIF therefore
    // gives 1, 3, 2, 2 and 0 items.
    const struct {
        int FirstPage, Pages, Items;
    } cases[] = {{1, 1, 1}, {1, -1, 3}, {1, 2, 2}, {2, -1, 2}, {1, 0, 0}};
    for (const auto& c : cases) {
        auto image = Control("ToolkitImage1");
        int filePages = 0;
        // OnFilePage fires once for each page put into the list.
        image->OnFilePage = [&](TObject*) { ++filePages; };
        EXPECT_EQ(image->Load(gif, 32, c.FirstPage, c.Pages), 1) << c.Pages;
        int32_t count = 0;
        if (c.Items == 0) {
            EXPECT_EQ(image->HasBitmap, 0);
            continue;
        }
        ASSERT_EQ(TK_GetBitmapListCount(image->BitmapList, &count), TK_Success);
        EXPECT_EQ(count, c.Items) << c.Pages;
        EXPECT_EQ(filePages, c.Items);
        EXPECT_EQ(image->BitmapListIndex, 0);
        TKBitmap first;
        ASSERT_EQ(TK_GetBitmapListItem(image->BitmapList, 0, &first), TK_Success);
        // The list's first item and the control's bitmap refer to the same pixel storage.
        EXPECT_EQ(first.Pixels, image->ToolkitBitmap.Pixels);
        // The file's page count is reported in full, whatever part of it was loaded.
        EXPECT_EQ(image->FileInfoPages, 3);
    }
}

TEST_F(ToolkitImageTest, AnimatedSaveWritesEveryPageWithTheLoadedSettings)
{
    auto image = Control("ToolkitImage1");
    // All three pages of a looping GIF are loaded at 32 bits.
    ASSERT_EQ(image->Load(Fixture("loop.gif", MakeGif(3, true)), 32, 1, -1), 1);
    EXPECT_TRUE(image->Animation.Loop);
    const QString out = Path("out.gif");
    // The 8-bit GIF save writes every page and keeps the loaded file's loop flag and 6-pixel
    // screen width.
    ASSERT_EQ(image->Save(out, TKFMT_GIF, 8, 0, 0), 1);
    TKFileInfo info;
    ASSERT_EQ(TK_FileInfo(out, &info, sizeof info, 1, nullptr), TK_Success);
    EXPECT_EQ(info.TotalPages, 3);
    EXPECT_TRUE(info.Flags & TKFI_Loop);
    EXPECT_EQ(info.ScreenWidth, 6);
}

TEST_F(ToolkitImageTest, SwitchingProgressOffStopsTheRunAndKeepsTheOldFile)
{
    const QString psd = Fixture("two.psd", TwoLayerPsd());
    auto image = Control("ToolkitImage1");
    ASSERT_EQ(image->LoadLayer(psd, 0, 0), 1);
    image->SetEnableProgressEvent(true);
    std::vector<int> percents;
    // The handler turns progress off at the first report of 50 or more, and the save takes that as
    // an abort.
    image->OnStatus = [&](TObject*, int percent) {
        percents.push_back(percent);
        if (percent >= 50)
            image->SetEnableProgressEvent(false);
    };
    const QString target = Fixture("keep.png", "the file that was there");
    // The aborted save raises the user-abort message and leaves the file that was there untouched.
    EXPECT_EQ(ToolkitImageRaised([&] { image->Save(target, 10, 24, 2, 0); }),
              QStringLiteral("ToolkitImage1 \nError code: -29\nSave: Escape key pressed = - or user aborted operation. "));
    EXPECT_EQ(ReadFile(target), QByteArray("the file that was there"));
    ASSERT_FALSE(percents.empty());
    // No report comes after the one that caused the abort.
    EXPECT_EQ(percents.back(), 50);

    // A whole save reports its rows up to 100.
    percents.clear();
    image->OnStatus = [&](TObject*, int percent) { percents.push_back(percent); };
    image->SetEnableProgressEvent(true);
    // With no abort, the last report is 100.
    EXPECT_EQ(image->Save(Path("whole.png"), 10, 24, 2, 0), 1);
    EXPECT_EQ(percents.back(), 100);

    // A load stopped the same way drops its pages.
    image->OnStatus = [&](TObject*, int) { image->SetEnableProgressEvent(false); };
    // A load stopped at its first status report returns a failure and keeps neither bitmap nor
    // list.
    image->SetEnableProgressEvent(true);
    EXPECT_NE(image->Load(psd, 32, 1, 1), 1);
    EXPECT_EQ(image->HasBitmap, 0);
    EXPECT_EQ(image->BitmapList, 0u);
}

TEST_F(ToolkitImageTest, SavesWriteEachFormatAndIntoAFileAtTheOffsetWithOrWithoutProgress)
{
    auto image = Control("ToolkitImage1");
    ASSERT_EQ(image->Load(Fixture("two.psd", TwoLayerPsd()), 32, 1, 1), 1);
    int lastPercent = -1;
    image->OnStatus = [&](TObject*, int percent) { lastPercent = percent; };
    for (bool progress : {false, true}) {
        // Every save below runs once without and once with progress reports.
        image->SetEnableProgressEvent(progress);
        // The frame format is always written at its one size, from rows of a resized copy.
        const QString frame = Path(QStringLiteral("frame.ras"));
        lastPercent = -1;
        // The frame format's file has the fixed TKFRAME size while the control's bitmap stays 40
        // wide. With progress on the last report is 100; with it off, none comes.
        ASSERT_EQ(image->Save(frame, TKFMT_FRAME, 24, 0, 0), 1);
        EXPECT_EQ(lastPercent, progress ? 100 : -1);
        TKFileInfo info;
        ASSERT_EQ(TK_FileInfo(frame, &info, sizeof info, 1, nullptr), TK_Success);
        EXPECT_EQ(info.Format, TKFMT_FRAME);
        EXPECT_EQ(info.Width, TKFRAME_Width);
        EXPECT_EQ(info.Height, TKFRAME_Height);
        EXPECT_EQ(image->ToolkitBitmap.Width, 40);

        const QByteArray filler(3000, 'z');
        const QString container = Fixture("container.bin", filler);
        // With SaveOffsetHandle set, the save writes into the existing 3000-byte file from byte 10
        // instead of replacing it, and SaveSize receives the number of bytes written.
        image->SaveOffsetHandle = 1;
        image->SaveOffset = 10;
        image->SaveSize = 0;
        ASSERT_EQ(image->Save(container, TKFMT_TGA, 24, 0, 0), 1);
        image->SaveOffsetHandle = 0;
        // The 10 bytes before the written span and everything after it are still filler; the span
        // alone reads as a 40 by 30 TGA.
        const QByteArray after = ReadFile(container);
        EXPECT_EQ(after.left(10), filler.left(10));
        ASSERT_GT(image->SaveSize, 0);
        ASSERT_LE(10 + image->SaveSize, after.size());
        EXPECT_EQ(after.mid(10 + image->SaveSize), filler.mid(10 + image->SaveSize));
        const QString piece = Fixture("piece.tga", after.mid(10, image->SaveSize));
        ASSERT_EQ(TK_FileInfo(piece, &info, sizeof info, 1, nullptr), TK_Success);
        EXPECT_EQ(info.Format, TKFMT_TGA);
        EXPECT_EQ(info.Width, 40);
        EXPECT_EQ(info.Height, 30);
    }
}

// A 256-colour picture loaded at 8 bits keeps its palette, shows in its colours, and an 8-bit GIF
// save writes that palette, its last entry included, as the file's global table.
TEST_F(ToolkitImageTest, PaletteLoadShowsAndSavesItsPalette)
{
    const QString gif = Fixture("colours.gif", MakeGif256());
    // The expected palette is the file's own global colour table.
    const std::vector<uint32_t> table = GifGlobalTable(ReadFile(gif));
    auto image = Control("ToolkitImage1");
    ASSERT_EQ(image->Load(gif, 8, 1, 1), 1);
    EXPECT_EQ(image->BitmapBits, 8);
    // The 8-bit load keeps the file's palette on the bitmap and, all 256 entries of it, in the
    // animation properties.
    EXPECT_EQ(image->ToolkitBitmap.Palette, table);
    EXPECT_EQ(image->Animation.Bits, 8);
    ASSERT_TRUE(image->Animation.HasPalette);
    EXPECT_EQ(std::vector<uint32_t>(image->Animation.Palette, image->Animation.Palette + 256), table);

    const QImage shown = image->grab().toImage();
    // Painting looks each index up in the palette, so index 255 shows its table colour.
    EXPECT_EQ(shown.pixel(15, 15) & 0xFFFFFFu, 0xFF00F9u); // pixel 255: red 255, green 0, blue 249

    const QString out = Path(QStringLiteral("out.gif"));
    ASSERT_EQ(image->Save(out, TKFMT_GIF, 8, 0, 0), 1);
    EXPECT_EQ(GifGlobalTable(ReadFile(out)), table);
    // The table is the one of the animation properties, which the save hands on with its palette
    // flag, not whatever palette the bitmap has.
    std::reverse(image->Animation.Palette, image->Animation.Palette + 256);
    ASSERT_EQ(image->Save(out, TKFMT_GIF, 8, 0, 0), 1);
    EXPECT_EQ(GifGlobalTable(ReadFile(out)), std::vector<uint32_t>(table.rbegin(), table.rend()));
}

TEST_F(ToolkitImageTest, AnimationLoadedAtAPaletteDepthPlaysInItsColours)
{
    auto image = Control("ToolkitImage1");
    // With AutoAnimate on, loading every page of a multi-page GIF leaves AnimationEnable on.
    image->SetAutoAnimate(true);
    ASSERT_EQ(image->Load(Fixture("three.gif", MakeGif(3, true)), 8, 1, -1), 1);
    EXPECT_TRUE(image->AnimationEnable());
    const QImage shown = image->grab().toImage();
    EXPECT_EQ(shown.pixel(5, 3) & 0xFFFFFFu, 0xFF0000u); // the first frame, red
    // Stopping the animation leaves the bitmap at the 8 bits it was loaded at.
    image->SetAnimationEnable(false);
    EXPECT_EQ(image->ToolkitBitmap.BitsPerPixel, 8);
}

TEST_F(ToolkitImageTest, OperationsStartedFromItsOwnEventsAreRefused)
{
    const QString gif = Fixture("two.gif", MakeGif(2, false));
    auto image = Control("ToolkitImage1");
    QString refused;
    // The nested Load runs while the outer one is still delivering pages, so it is refused with
    // the Processing Not allowed message.
    image->OnFilePage = [&](TObject*) {
        refused = ToolkitImageRaised([&] { image->Load(gif, 32, 1, 1); });
    };
    ASSERT_EQ(image->Load(gif, 32, 1, -1), 1);
    EXPECT_EQ(refused, QStringLiteral("ToolkitImage1 \nError code: 0\nProcessing Not allowed: Function not successful. "));
    int32_t count = 0;
    TK_GetBitmapListCount(image->BitmapList, &count);
    // The refusal does not disturb the outer load, which still puts both pages into its list.
    EXPECT_EQ(count, 2);
}

TEST_F(ToolkitImageTest, TheToolkitOptionFamiliesComeBackAfterEveryLoad)
{
    // The PDF options and the 2D viewport are global toolkit settings; they are marked here so
    // that any change a load leaves behind would show.
    TKPDFOptions before;
    TK_GetPDFOptions(&before);
    TKPDFOptions marked = before;
    marked.XResolution = 300;
    TK_SetPDFOptions(&marked);
    TK_Set2DViewport(11, 22);

    auto image = Control("ToolkitImage1");
    // The control's own rasterize width differs from the global 11 by 22 viewport, yet the global
    // values must come back after the load.
    image->SetRasterizeViewportWidth(800);
    // A load that succeeds and a load of a missing file must both put the settings back.
    for (const QString& file : {Fixture("ok.psd", TwoLayerPsd()), Path("missing.psd")}) {
        image->Load(file, 32, 1, 1);
        TKPDFOptions now;
        TK_GetPDFOptions(&now);
        EXPECT_EQ(now.XResolution, 300);
        int32_t w = 0, h = 0;
        TK_Get2DViewport(&w, &h);
        EXPECT_EQ(w, 11);
        EXPECT_EQ(h, 22);
    }
    // The global settings are set back so that later tests do not see the marked values.
    TK_SetPDFOptions(&before);
    TK_Set2DViewport(640, 480);
}

TEST_F(ToolkitImageTest, InvalidValuesRaiseAndKeepTheOldValue)
{
    auto image = Control("ToolkitImage1");
    const struct {
        std::function<void()> Set;
        std::function<int()> Get;
        int Kept;
        const char* Message;
    } cases[] = {
        {[&] { image->SetPDFDisplayDepth(16); }, [&] { return image->PDFDisplayDepth(); }, 24,
         "ToolkitImage1 \n PDFDisplayDepth: Invalid value passed."},
        {[&] { image->SetPDFTextAlpha(3); }, [&] { return image->PDFTextAlpha(); }, 4,
         "ToolkitImage1 \n PDFTextAlpha : Invalid value passed."},
        {[&] { image->SetPDFGraphicsAlpha(8); }, [&] { return image->PDFGraphicsAlpha(); }, 1,
         "ToolkitImage1 \n PDFGraphicsAlpha: Invalid value passed."},
        {[&] { image->SetPDFXResolution(-1); }, [&] { return image->PDFXResolution(); }, 96,
         "ToolkitImage1 \n PDFXResolution: Invalid value passed."},
        {[&] { image->SetRasterizeViewportHeight(-5); }, [&] { return image->RasterizeViewportHeight(); }, 480,
         "ToolkitImage1 \n RasterizeViewportHeight: Invalid value passed."},
        {[&] { image->SetRasterizeViewMode(4); }, [&] { return image->RasterizeViewMode(); }, 1,
         "ToolkitImage1 \n RasterizeViewMode: Invalid value passed."},
        {[&] { image->SetPaintZoomFactor(-1); }, [&] { return image->PaintZoomFactor(); }, 100,
         "ToolkitImage1 \nPaintZoomFactor: Invalid value passed."},
    };
    // Method errors are off, yet each invalid value still raises; each message's spacing differs
    // by property and is matched exactly.
    image->SetEnableMethodErrors(false);
    for (const auto& c : cases) {
        EXPECT_EQ(ToolkitImageRaised(c.Set), QLatin1String(c.Message));
        EXPECT_EQ(image->LastResult, TK_ErrParameter);
        // The getter still returns the value held before the failed set.
        EXPECT_EQ(c.Get(), c.Kept) << c.Message;
    }
}

TEST_F(ToolkitImageTest, ViewFollowsTheSizeModeZoomAndFrame)
{
    // A picture twice as tall as wide.
    const QString psd = Fixture("tall.psd", MakePsd(10, 20, 0x0000FFFF, {{10, 20, 0, 0, 0xFF0000FF, "Only"}}));
    // A 10 by 20 picture in a 100 by 100 control.
    auto image = Control("ToolkitImage1");
    image->SetBounds(0, 0, 100, 100);
    ASSERT_EQ(image->Load(psd, 32, 1, 1), 1);
    EXPECT_EQ(image->ViewWidth, 10);
    EXPECT_EQ(image->ViewHeight, 20);

    image->SetPaintSizeMode(TToolkitImage::smFit);
    // Fit scales by the smaller room, 100 / 20 = 5 rather than 100 / 10 = 10, which gives a 50 by
    // 100 view.
    EXPECT_DOUBLE_EQ(image->ZoomX(), 5.0);
    EXPECT_DOUBLE_EQ(image->ZoomY(), 5.0);
    EXPECT_EQ(image->ViewWidth, 50);
    EXPECT_EQ(image->ViewHeight, 100);

    // A factor of 0 switches the mode to zoom and gives a 1 by 1 view.
    image->SetPaintZoomFactor(0);
    EXPECT_EQ(image->PaintSizeMode(), TToolkitImage::smZoom);
    EXPECT_EQ(image->ViewWidth, 1);
    EXPECT_EQ(image->ViewHeight, 1);
    // 250 percent of 10 by 20 is 25 by 50.
    image->SetPaintZoomFactor(250);
    EXPECT_EQ(image->PaintZoomFactor(), 250);
    EXPECT_EQ(image->ViewWidth, 25);
    EXPECT_EQ(image->ViewHeight, 50);

    image->SetPaintSizeMode(TToolkitImage::smStretch);
    EXPECT_EQ(image->ViewWidth, 100);
    EXPECT_EQ(image->PaintZoomFactor(), 500);

    image->SetPaintSizeMode(TToolkitImage::smNormal);
    // Painted: the picture at the view, the back colour around it.
    const QImage shown = image->grab().toImage();
    // In normal mode the picture sits at the top left at its own size, so (50, 50) lies outside it
    // and shows BackColor.
    EXPECT_EQ(shown.pixel(5, 5), 0xFF0000FFu);
    EXPECT_EQ(shown.pixel(50, 50), ColorToArgb(image->BackColor()));

    // Centred, the picture starts at (100 - 10) / 2 = 45 and (100 - 20) / 2 = 40, so client (47,
    // 41) is bitmap (2, 1).
    image->SetCenterImage(true);
    EXPECT_EQ(image->ViewRect(), Bounds(45, 40, 10, 20));
    const TPoint p = image->ClientToBitmap(TPoint{47, 41});
    EXPECT_EQ(p.X, 2);
    EXPECT_EQ(p.Y, 1);

    // With AutoSize, as in the viewer, a load sizes the control to the picture and its frame.
    auto sized = Control("ToolkitImage2");
    // The frame of 2 plus the inner frame of 1 adds 3 on each side, so the client is 16 by 26.
    sized->SetFrameThickness(2);
    sized->SetFrameInnerThickness(1);
    sized->SetAutoSize(true);
    ASSERT_EQ(sized->Load(psd, 32, 1, 1), 1);
    EXPECT_EQ(sized->ClientWidth(), 10 + 2 * 3);
    EXPECT_EQ(sized->ClientHeight(), 20 + 2 * 3);
}

// A picture stored on its side, shown turned (TIFF orientation 6): the view, the bitmap points and
// the row-by-row save all follow the turn.
TEST_F(ToolkitImageTest, TurnedPicturesShowAndSaveAsTheyAreSeen)
{
    // A 4 by 2 blue picture with its left column red, marked in the TIFF as turned (RightTop,
    // orientation 6).
    Magick::Image stored(Magick::Geometry(4, 2), Magick::Color("blue"));
    stored.pixelColor(0, 0, Magick::Color("red"));
    stored.pixelColor(0, 1, Magick::Color("red"));
    stored.orientation(Magick::RightTopOrientation);
    stored.magick("TIFF");
    Magick::Blob blob;
    stored.write(&blob);
    const QString tiff = Fixture("turned.tif", QByteArray(static_cast<const char*>(blob.data()), qsizetype(blob.length())));

    auto image = Control("ToolkitImage1");
    ASSERT_EQ(image->Load(tiff, 32, 1, 1), 1);
    // The turn is kept as view perspective 6, so the view is 2 by 4 while the bitmap stays stored
    // as 4 by 2.
    EXPECT_EQ(image->BitmapViewPerspective, 6);
    EXPECT_EQ(image->ViewWidth, 2);
    EXPECT_EQ(image->ViewHeight, 4);
    // View (1, 0), the top right, is stored (0, 0); view (0, 3), the bottom left, is stored (3,
    // 1).
    EXPECT_EQ(image->ClientToBitmap(TPoint{1, 0}).X, 0);
    EXPECT_EQ(image->ClientToBitmap(TPoint{1, 0}).Y, 0);
    EXPECT_EQ(image->ClientToBitmap(TPoint{0, 3}).X, 3);
    EXPECT_EQ(image->ClientToBitmap(TPoint{0, 3}).Y, 1);

    image->SetEnableProgressEvent(true);
    const QString png = Path("upright.png");
    // The save writes rows as they are seen, so the PNG is 2 by 4. The stored red left column
    // becomes the top row, and view (0, 1), stored (1, 1), is blue.
    ASSERT_EQ(image->Save(png, 75, 32, 2, 0), 1);
    const TRGBABuffer saved = ReadPng(png);
    ASSERT_EQ(saved.Width, 2);
    ASSERT_EQ(saved.Height, 4);
    EXPECT_EQ(PixelOf(saved, 1, 0), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(PixelOf(saved, 0, 1), (std::vector<uint8_t>{0, 0, 255, 255}));
}

TEST_F(ToolkitImageTest, BitmapChangedElsewhereGoesBackIntoTheList)
{
    auto image = Control("ToolkitImage1");
    ASSERT_EQ(image->LoadLayer(Fixture("two.psd", TwoLayerPsd()), 0, 0), 1);
    int changes = 0;
    image->OnChange = [&](TObject*) { ++changes; };
    TKBitmap copy;
    ASSERT_EQ(TK_CopyBitmap(&image->ToolkitBitmap, &copy), TK_Success);
    copy.Row(0)[0] = 77;
    // The changed bitmap is assigned to the control directly; ExternalBitmapChange then puts it
    // into the list item and announces one change.
    image->ToolkitBitmap = copy;
    image->ExternalBitmapChange();
    TKBitmap item;
    ASSERT_EQ(TK_GetBitmapListItem(image->BitmapList, 0, &item), TK_Success);
    EXPECT_EQ(item.Row(0)[0], 77);
    EXPECT_EQ(changes, 1);
}

TEST_F(ToolkitImageTest, BuiltFromTheViewersWindowDefinition)
{
    TForm form;
    // Properties from the viewer's definition, including odd ones such as Top 6000, must be read
    // without error and kept as written.
    form.LoadDefinitionText(R"(object openimage: TForm
  Width = 300
  Height = 200
  object ToolkitImage1: TToolkitImage
    Left = 0
    Top = 6000
    Width = 225
    Height = 241
    AutoSize = True
    Ctl3D = False
    ParentCtl3D = False
    CenterImage = False
    DrawMode = pmCopy
    FrameOuterShadowColor = clBlack
    PanWinPaintScaling = psNormal
    PanWinTitle = 'Pan Window'
    RasterizeViewMode = 1
    EnableOLEDragMethod = False
    EffectSpeed = 0
    EffectCycles = 0
    TextFont.Charset = DEFAULT_CHARSET
    TextFont.Color = clWindowText
    TextFont.Height = -11
    TextFont.Name = 'MS Sans Serif'
    TextFont.Style = []
  end
end
)");
    auto* image = qobject_cast<TToolkitImage*>(form.FindComponent("ToolkitImage1"));
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->AutoSize());
    EXPECT_EQ(image->Top(), 6000);
    EXPECT_EQ(image->TextFont()->Height(), -11);
    EXPECT_EQ(image->DrawMode(), TToolkitImage::pmCopy);
    // Neither EnableMethodErrors nor BackColor appears in the text, so these are the values the
    // control holds without them.
    EXPECT_TRUE(image->EnableMethodErrors());
    EXPECT_EQ(image->BackColor(), 0xFF00000Fu);
}

// A window whose handlers are named in its definition, as the program's windows bind them.
class TEventWindow : public TForm {
    Q_OBJECT
public:
    // Each handler appends a line here, so the order of the calls can be checked.
    QStringList Log;
    Q_INVOKABLE void ImageScroll(TObject*) { Log << "scroll"; }
    Q_INVOKABLE void ImagePanWin(TObject*, QWidget*, int kind) { Log << QStringLiteral("pan %1").arg(kind); }
    Q_INVOKABLE void ImageRgnChange(TObject*) { Log << "region"; }
    Q_INVOKABLE void ImageDropFile(TObject*, const QString& name) { Log << "drop " + name; }
    Q_INVOKABLE void ImageReady(TObject*, TToolkitImage::TReadyState state) { Log << QStringLiteral("ready %1").arg(int(state)); }
    Q_INVOKABLE void ImageClosed() { Log << "closed"; }
    Q_INVOKABLE void ImageDragOver(TMouseButton, TShiftState, int x, int y) { Log << QStringLiteral("over %1,%2").arg(x).arg(y); }
    // The feedback handler only clears the flag and logs nothing, so eight handlers leave seven
    // log entries.
    Q_INVOKABLE void ImageFeedback(bool& useDefault) { useDefault = false; }
};

TEST_F(ToolkitImageTest, HandlersNamedInTheDefinitionHearTheirEvents)
{
    TEventWindow form;
    form.LoadDefinitionText(R"(object events: TForm
  object ToolkitImage1: TToolkitImage
    OnScroll = ImageScroll
    OnPanWin = ImagePanWin
    OnRgnChange = ImageRgnChange
    OnDropFile = ImageDropFile
    OnReadyStateChanged = ImageReady
    OnBitmapDataPathClosed = ImageClosed
    OnOLEDragOver = ImageDragOver
    OnOLEGiveFeedback = ImageFeedback
  end
end
)");
    auto* image = qobject_cast<TToolkitImage*>(form.FindComponent("ToolkitImage1"));
    ASSERT_NE(image, nullptr);
    // Every event named in the text must have been bound to the window's method of that name.
    ASSERT_TRUE(image->OnScroll && image->OnPanWin && image->OnRgnChange && image->OnDropFile &&
                image->OnReadyStateChanged && image->OnBitmapDataPathClosed && image->OnOLEDragOver &&
                image->OnOLEGiveFeedback);
    image->OnScroll(image);
    image->OnPanWin(image, nullptr, 2);
    image->OnRgnChange(image);
    image->OnDropFile(image, QStringLiteral("a.ico"));
    image->OnReadyStateChanged(image, TToolkitImage::rsComplete);
    image->OnBitmapDataPathClosed();
    image->OnOLEDragOver(mbLeft, TShiftState(), 3, 4);
    bool useDefault = true;
    image->OnOLEGiveFeedback(useDefault);
    EXPECT_FALSE(useDefault);
    EXPECT_EQ(form.Log, (QStringList{"scroll", "pan 2", "region", "drop a.ico", "ready 1", "closed", "over 3,4"}));
}

TEST_F(ToolkitImageTest, AHandlerThatDoesNotFitItsEventIsRefused)
{
    TEventWindow form;
    // ImageScroll takes only the sender and has no file name argument, so it does not fit
    // OnDropFile, and reading the definition fails with EReadError.
    EXPECT_THROW(form.LoadDefinitionText(R"(object events: TForm
  object ToolkitImage1: TToolkitImage
    OnDropFile = ImageScroll
  end
end
)"),
                 EReadError);
}

} // namespace

#include "toolkit_image_test.moc"
