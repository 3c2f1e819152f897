/*
 * Exercises the toolkit's C-style TK_ interface from end to end: file descriptions, banded and
 * layer loads, saves in each written format, bitmap lists, view perspective changes, page saves
 * into TIFFs, saves at a file offset, palette depths, option setters, and feed loads that take a
 * file in pieces. Each test writes its input bytes into the fixture's temporary directory, calls
 * the toolkit, and checks both the returned code and the bitmaps or files that result. Loads
 * report pages through a row callback that gets back the user pointer given to the load. Record,
 * KeepPages and the lambdas in LoadFirst and PageGreys cast that pointer to their own recorder and
 * fill it, and what they return decides whether the load goes on. Feed tests compare what
 * TK_StartFeedLoad, TK_FeedLoad and TK_StopFeedLoad deliver with what TK_LoadFile gives for the
 * same bytes.
 */
#include "imaging/toolkit/toolkit_library.h"

#include "imaging/toolkit/toolkit_test_support.h"
#include "testsupport/testdata.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace imaging_test;
using namespace toolkit_test;

namespace {

// Gives each test its own temporary directory; gtest builds a new fixture object for each test, so
// files written by one test are not seen by another.
class ToolkitLibraryTest : public ImagingTest {
protected:
    // Writes data under name in the temporary directory and returns the full path; the truncation
    // test reuses one name for each cut it writes.
    QString Fixture(const char* name, const QByteArray& data) const
    {
        const QString path = dir.filePath(QLatin1String(name));
        WriteFile(path, data);
        return path;
    }
    // Only builds a path and creates nothing, for the outputs of saves and for names that must not
    // exist.
    QString Path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    // QTemporaryDir removes itself and everything in it when the fixture is destroyed, since it
    // auto-removes by default.
    QTemporaryDir dir;
};

// A bitmap of the given size and depth whose every pixel is (b, g, r, a).
TKBitmap Filled(int w, int h, int bits, uint8_t b, uint8_t g, uint8_t r, uint8_t a = 255)
{
    // A failed allocation is recorded as a test failure, but the function does not return early.
    TKBitmap bitmap;
    EXPECT_EQ(TK_AllocateBitmap(&bitmap, w, h, bits), TK_Success);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The stride is bits / 8 bytes, so pixel x = 2 starts 6 bytes into a 24-bit row and 8
            // bytes into a 32-bit one; the bytes are blue, green, red, then alpha at 32 bits only.
            uint8_t* p = bitmap.Row(y) + x * (bits / 8);
            p[0] = b;
            p[1] = g;
            p[2] = r;
            if (bits == 32)
                p[3] = a;
        }
    return bitmap;
}

const uint8_t* LibraryPixelAt(const TKBitmap& b, int x, int y)
{
    // Uses the same arithmetic as Filled: in a 32-bit bitmap, pixel (3, 1) starts 12 bytes into
    // row 1.
    return b.Row(y) + x * (b.BitsPerPixel / 8);
}

// Collects what Record sees during one load: the flags of each callback call in order, the bitmap
// height at each page start, and the count of finished pages. StopAfterPages is how many pages may
// start before the next start is refused.
struct TRecorder {
    std::vector<uint32_t> Flags;
    std::vector<int> Heights;
    int StopAfterPages = 1000;
    int Pages = 0;
};

int Record(TKBitmap* bitmap, uint8_t*, uint32_t flags, int32_t, int32_t, void* user)
{
    // The load hands back the user pointer it was given, so this must be the TRecorder passed to
    // TK_LoadFile.
    auto* r = static_cast<TRecorder*>(user);
    if (flags & TKRF_PageStart) {
        // The refused start is not recorded. Example: StopAfterPages 3, loading from page 2 of
        // five, lets pages 2, 3 and 4 finish; the start of page 5 then returns TK_ErrUserAbort
        // with Pages at 3.
        if (r->Pages >= r->StopAfterPages)
            return TK_ErrUserAbort;
        r->Heights.push_back(bitmap->Height);
    }
    r->Flags.push_back(flags);
    // Pages counts only pages whose end arrived, so a page aborted in the middle is not counted.
    if (flags & TKRF_PageEnd)
        ++r->Pages;
    return TK_Success;
}

TEST_F(ToolkitLibraryTest, FileInfoDescribesLayeredPicturesAndAnimations)
{
    TKFileInfo info;
    // The size of the caller's struct is passed with it, and a short size is refused further down.
    // A PSD is one page, and its layers are counted separately.
    ASSERT_EQ(TK_FileInfo(Fixture("three.psd", ThreeLayerPsd()), &info, sizeof info, 1, nullptr), TK_Success);
    EXPECT_EQ(info.Format, TKFMT_PSD);
    EXPECT_EQ(info.Width, 32);
    EXPECT_EQ(info.Height, 24);
    EXPECT_EQ(info.TotalPages, 1);
    EXPECT_EQ(info.LayerCount, 3);

    // A GIF reports its frames as pages, no layers, and its logical screen size; MakeGif's second
    // argument decides the loop flag checked here and below.
    ASSERT_EQ(TK_FileInfo(Fixture("loop.gif", MakeGif(3, true)), &info, sizeof info, 1, nullptr), TK_Success);
    EXPECT_EQ(info.Format, TKFMT_GIF);
    EXPECT_EQ(info.TotalPages, 3);
    EXPECT_EQ(info.LayerCount, 0);
    EXPECT_EQ(info.ScreenWidth, 6);
    EXPECT_EQ(info.ScreenHeight, 4);
    EXPECT_TRUE(info.Flags & TKFI_Loop);
    EXPECT_TRUE(info.Flags & TKFI_GlobalPalette);

    ASSERT_EQ(TK_FileInfo(Fixture("once.gif", MakeGif(2, false)), &info, sizeof info, 1, nullptr), TK_Success);
    EXPECT_FALSE(info.Flags & TKFI_Loop);
}

TEST_F(ToolkitLibraryTest, FailuresOfFilesMapOntoToolkitCodes)
{
    TKFileInfo info;
    // Each name is paired with the code its failure must map to: no name, a missing file, a
    // directory that exists but cannot be opened as a file, an empty file, plain text, and a
    // header that starts as a PSD but whose following bytes are refused as a sub type.
    const struct {
        QString Name;
        int Code;
    } cases[] = {
        {QString(), TK_ErrFileName},
        {Path("missing.psd"), TK_ErrFileNotFound},
        {dir.path(), TK_ErrOpenFile},
        {Fixture("empty.psd", QByteArray()), TK_ErrFileFormat},
        {Fixture("text.psd", "just some words"), TK_ErrFileFormat},
        {Fixture("large.psd", QByteArray("8BPS\0\3", 6) + QByteArray(40, '\0')), TK_ErrSubType},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TK_FileInfo(c.Name, &info, sizeof info, 1, nullptr), c.Code) << c.Name.toStdString();
    // The file "x" does not exist, yet the answer is TK_ErrParameter and not TK_ErrFileNotFound,
    // so a struct four bytes short is refused before the file is opened.
    EXPECT_EQ(TK_FileInfo(Path("x"), &info, sizeof info - 4, 1, nullptr), TK_ErrParameter);
}

TEST_F(ToolkitLibraryTest, LoadDeliversBandsWithPageFlagsAndStopsWhenAsked)
{
    const QString gif = Fixture("five.gif", MakeGif(5, true));
    TKBitmap bitmap;
    TKLoadOptions options;

    TRecorder one;
    // A page this small fits in one band, so the single callback call carries start, first rows,
    // end and last rows together. With 3 as the last number the tests get back one page; loads
    // that want every page pass 19.
    EXPECT_EQ(TK_LoadFile(gif, &bitmap, sizeof bitmap, 32, 4, 3, Record, &one, &options, nullptr), TK_Success);
    EXPECT_EQ(one.Pages, 1);
    ASSERT_EQ(one.Flags.size(), 1u);
    EXPECT_EQ(one.Flags[0], TKRF_PageStart | TKRF_FirstRows | TKRF_PageEnd | TKRF_LastRows);
    EXPECT_EQ(bitmap.BitsPerPixel, 32);

    // From page 2 on, stopped by the callback at the start of the fourth page it sees.
    TRecorder some;
    // The options apply from here on: PageNumber 2 starts at the second frame.
    some.StopAfterPages = 3;
    options.PageNumber = 2;
    // Pages 2, 3 and 4 finish and the start of page 5 is refused; that refusal becomes the load's
    // result. The bitmap still takes the requested 24 bits.
    EXPECT_EQ(TK_LoadFile(gif, &bitmap, sizeof bitmap, 24, 4, 19, Record, &some, &options, nullptr),
              TK_ErrUserAbort);
    EXPECT_EQ(some.Pages, 3);
    EXPECT_EQ(bitmap.BitsPerPixel, 24);

    options.PageNumber = 6;
    TRecorder none;
    // Page 6 of a five-page GIF fails with the raw code -309, which has no named constant here;
    // the same number comes back for missing pages in the TIFF page saves below.
    EXPECT_EQ(TK_LoadFile(gif, &bitmap, sizeof bitmap, 32, 4, 3, Record, &none, &options, nullptr), -309);
    // 16 bits is not a load depth the toolkit accepts, while null options are allowed.
    EXPECT_EQ(TK_LoadFile(gif, &bitmap, sizeof bitmap, 16, 4, 3, Record, &none, nullptr, nullptr), TK_ErrBitsPerPixel);
}

TEST_F(ToolkitLibraryTest, TallPicturesArriveInSeveralBands)
{
    // With 150 rows, the load splits the page into three bands. The picture is written to PNG
    // bytes through Magick and then to disk.
    Magick::Image tall(Magick::Geometry(3, 150), Magick::Color("red"));
    tall.magick("PNG");
    Magick::Blob blob;
    tall.write(&blob);
    const QString path = Fixture("tall.png", QByteArray(static_cast<const char*>(blob.data()), qsizetype(blob.length())));
    TKBitmap bitmap;
    TRecorder r;
    // With depth 0, an opaque PNG comes back at 24 bits.
    ASSERT_EQ(TK_LoadFile(path, &bitmap, sizeof bitmap, 0, 4, 3, Record, &r, nullptr, nullptr), TK_Success);
    ASSERT_EQ(r.Flags.size(), 3u);
    // Only the first band carries the start flags and only the last carries the end flags; the
    // middle band has neither, so its flags are 0.
    EXPECT_EQ(r.Flags[0], TKRF_PageStart | TKRF_FirstRows);
    EXPECT_EQ(r.Flags[1], 0u);
    EXPECT_EQ(r.Flags[2], TKRF_PageEnd | TKRF_LastRows);
    EXPECT_EQ(bitmap.BitsPerPixel, 24);
}

TEST_F(ToolkitLibraryTest, LayersComeBackAtTheirOwnSizeWithOffsetNameAndVisibility)
{
    const QString psd = Fixture("three.psd", ThreeLayerPsd());
    const struct {
        int Left, Top, Width, Height, Visible;
        const char* Name;
    } expected[] = {{0, 0, 32, 24, 1, "Paper"}, {3, 9, 12, 6, 1, "Green"}, {20, 2, 6, 6, 0, "Hidden"}};
    for (int i = 0; i < 3; ++i) {
        TKBitmap bitmap;
        TKLayerInfo layer;
        // Depth 0 gives layers at 32 bits, and each layer comes back at its own size rather than
        // the 32 x 24 canvas size.
        ASSERT_EQ(TK_LoadLayer(psd, &bitmap, sizeof bitmap, 0, 4, i, &layer, nullptr), TK_Success) << i;
        EXPECT_EQ(bitmap.BitsPerPixel, 32);
        EXPECT_EQ(bitmap.Width, expected[i].Width);
        EXPECT_EQ(bitmap.Height, expected[i].Height);
        EXPECT_EQ(layer.Left, expected[i].Left) << i;
        EXPECT_EQ(layer.Top, expected[i].Top) << i;
        EXPECT_EQ(layer.Visible, expected[i].Visible) << i;
        EXPECT_STREQ(layer.Name, expected[i].Name);
    }
    TKBitmap green;
    // The layer info pointer may be null. At 24 bits the green layer's pixel keeps 128 in its
    // green byte.
    ASSERT_EQ(TK_LoadLayer(psd, &green, sizeof green, 24, 4, 1, nullptr, nullptr), TK_Success);
    EXPECT_EQ(green.BitsPerPixel, 24);
    EXPECT_EQ(LibraryPixelAt(green, 0, 0)[1], 128);

    TKBitmap bitmap;
    // Indexes run from 0 to LayerCount - 1, so 3 and -1 are both out of range for three layers.
    EXPECT_EQ(TK_LoadLayer(psd, &bitmap, sizeof bitmap, 0, 4, 3, nullptr, nullptr), TK_ErrLayerIndex);
    EXPECT_EQ(TK_LoadLayer(psd, &bitmap, sizeof bitmap, 0, 4, -1, nullptr, nullptr), TK_ErrLayerIndex);
    // A GIF has no layers at all, which gives a different code from a bad index.
    EXPECT_EQ(TK_LoadLayer(Fixture("one.gif", MakeGif(1, false)), &bitmap, sizeof bitmap, 0, 4, 0, nullptr, nullptr),
              TK_ErrNoLayers);
}

// Pixels of a damaged file are never taken for a picture, while its description may still be read.
TEST_F(ToolkitLibraryTest, TruncatedLayeredPictureDescribesButDoesNotLoad)
{
    const QByteArray whole = TwoLayerPsd();
    // Cut in the composite (which the library would fill with blank pixels) and in the layers.
    for (qsizetype cut : {qsizetype(20), whole.size() / 2}) {
        // Each cut removes that many bytes from the end: first 20 bytes, then half the file.
        const QString path = Fixture("cut.psd", whole.left(whole.size() - cut));
        TKFileInfo info;
        // The description still reads, including both layer records, even when half the file is
        // gone.
        ASSERT_EQ(TK_FileInfo(path, &info, sizeof info, 1, nullptr), TK_Success);
        EXPECT_EQ(info.LayerCount, 2);
        TKBitmap bitmap;
        TRecorder r;
        // The load fails before any band is delivered, so no half-filled picture reaches the
        // callback.
        EXPECT_EQ(TK_LoadFile(path, &bitmap, sizeof bitmap, 32, 4, 3, Record, &r, nullptr, nullptr), TK_ErrReadFile);
        EXPECT_TRUE(r.Flags.empty());
    }
    TKBitmap bitmap;
    // Layer 1 of the half file is refused the same way.
    EXPECT_EQ(TK_LoadLayer(Fixture("half.psd", whole.left(whole.size() / 2)), &bitmap, sizeof bitmap, 0, 4, 1, nullptr,
                           nullptr),
              TK_ErrReadFile);
}

TEST_F(ToolkitLibraryTest, ALayerThatCannotBeDecodedKeepsTheOthersReadable)
{
    QByteArray damaged = ThreeLayerPsd();
    // Spoils the data of layer 1 only; its record stays, so the layer count is still three.
    DamageLayerData(damaged, 1);
    const QString path = Fixture("damaged.psd", damaged);
    TKFileInfo info;
    ASSERT_EQ(TK_FileInfo(path, &info, sizeof info, 1, nullptr), TK_Success);
    EXPECT_EQ(info.LayerCount, 3);
    const struct {
        int Layer, Result, Width;
        const char* Name;
    } cases[] = {{0, TK_Success, 32, "Paper"}, {1, TK_ErrReadFile, 0, ""}, {2, TK_Success, 6, "Hidden"}};
    for (const auto& c : cases) {
        TKBitmap bitmap;
        TKLayerInfo layer;
        EXPECT_EQ(TK_LoadLayer(path, &bitmap, sizeof bitmap, 0, 4, c.Layer, &layer, nullptr), c.Result) << c.Layer;
        if (c.Result != TK_Success)
            continue;
        EXPECT_EQ(bitmap.Width, c.Width);
        EXPECT_STREQ(layer.Name, c.Name);
    }
    // The composite is sound and loads.
    TKBitmap composite;
    TRecorder r;
    EXPECT_EQ(TK_LoadFile(path, &composite, sizeof composite, 32, 4, 3, Record, &r, nullptr, nullptr), TK_Success);
    // A single page start at the canvas height of 24 shows that the composite loaded whole.
    EXPECT_EQ(r.Heights, std::vector<int>{24});
}

TEST_F(ToolkitLibraryTest, PictureBeyondTheLimitsIsRefusedBeforeDecoding)
{
    // A width of 1100 is over the toolkit's size limit, so both the description and the layer load
    // stop with TK_ErrWidthHeight instead of decoding.
    const QString psd = Fixture("big.psd", MakePsd(1100, 10, 0xFFFFFFFF, {{1100, 10, 0, 0, 0xFF0000FF, "Wide"}}));
    TKFileInfo info;
    EXPECT_EQ(TK_FileInfo(psd, &info, sizeof info, 1, nullptr), TK_ErrWidthHeight);
    TKBitmap bitmap;
    EXPECT_EQ(TK_LoadLayer(psd, &bitmap, sizeof bitmap, 0, 4, 0, nullptr, nullptr), TK_ErrWidthHeight);
}

TEST_F(ToolkitLibraryTest, SavesWriteTheFormatOfTheirCode)
{
    // Half-transparent red: at 32 bits it stays so, at 24 bits it lies over white.
    const TKBitmap red = Filled(4, 3, 32, 0, 0, 255, 128);
    const QString png32 = Path("a.png");
    // PNG32 keeps the alpha: read back as R, G, B, A, the first pixel is 255, 0, 0, 128.
    ASSERT_EQ(TK_SaveBitmap(png32, &red, TKFMT_PNG32, 32, 2, nullptr), TK_Success);
    TRGBABuffer back;
    ASSERT_EQ(ReadPictureData(ReadFile(png32), ".png", back), TPictureReadResult::Ok);
    EXPECT_EQ(std::vector<uint8_t>(back.Pixels.begin(), back.Pixels.begin() + 4), (std::vector<uint8_t>{255, 0, 0, 128}));

    const QString png24 = Path("b.png");
    // At 24 bits the alpha is laid over white. Green becomes 0 * 128 / 255 + 255 * 127 / 255 =
    // 127, and blue the same, giving 255, 127, 127 and opaque.
    ASSERT_EQ(TK_SaveBitmap(png24, &red, TKFMT_PNG, 24, 2, nullptr), TK_Success);
    const QByteArray bytes = ReadFile(png24);
    // Byte 25 of a PNG is the IHDR colour type, after 8 signature bytes, 4 length, 4 type, 4
    // width, 4 height and 1 bit depth; a value of 2 means truecolour without alpha.
    EXPECT_EQ(uint8_t(bytes[25]), 2) << "colour type RGB";
    ASSERT_EQ(ReadPictureData(bytes, ".png", back), TPictureReadResult::Ok);
    EXPECT_EQ(std::vector<uint8_t>(back.Pixels.begin(), back.Pixels.begin() + 4), (std::vector<uint8_t>{255, 127, 127, 255}));

    // Each refused save is paired with its code. PNG and PNG32 each take only their own depth,
    // JPEG refuses 32 bits and a quality of 101, RLE is read but not written, WBMP refuses 24
    // bits, and 999 is not a format code.
    const struct {
        int Format, Bits, Code;
    } refused[] = {
        {TKFMT_PNG, 32, TK_ErrBitsPerPixel},
        {TKFMT_PNG32, 24, TK_ErrBitsPerPixel},
        {TKFMT_JPEG, 32, TK_ErrBitsPerPixel},
        {TKFMT_JPEG, 24, TK_ErrQFactor}, // quality 101 below
        {TKFMT_RLE, 24, TK_ErrNotSupported},
        {TKFMT_WBMP, 24, TK_ErrBitsPerPixel},
        {999, 24, TK_ErrFileFormat},
    };
    // Only the quality case gets 101; all the others pass 2.
    for (const auto& c : refused)
        EXPECT_EQ(TK_SaveBitmap(Path("c.png"), &red, c.Format, c.Bits, c.Code == TK_ErrQFactor ? 101 : 2, nullptr),
                  c.Code)
            << c.Format;
    // None of the refused saves leaves a file behind.
    EXPECT_FALSE(QFile::exists(Path("c.png")));
    TKBitmap empty;
    // A default bitmap holds no pixels and is refused as a handle.
    EXPECT_EQ(TK_SaveBitmap(Path("c.png"), &empty, TKFMT_PNG, 24, 2, nullptr), TK_ErrBitmapHandle);
    // A folder that does not exist makes the save fail on writing.
    EXPECT_EQ(TK_SaveBitmap(dir.filePath("no/such/folder/c.png"), &red, TKFMT_PNG, 24, 2, nullptr), TK_ErrWriteFile);
}

int StopAtEnd(int32_t percent)
{
    // Answers 1 while the percent is below 100 and 0 at 100; the test expects that 0 to end the
    // save with TK_ErrUserAbort.
    return percent < 100 ? 1 : 0;
}

int StopRow(uint8_t*, int32_t row, int32_t, void*)
{
    // Answers 1 for rows 0 and 1 and 0 from row 2 on, so a 4-row save is stopped part way.
    return row < 2 ? 1 : 0;
}

TEST_F(ToolkitLibraryTest, StoppedSaveLeavesTheFileThatWasThere)
{
    const QString path = Fixture("keep.png", "the old file");
    const TKBitmap blue = Filled(4, 4, 24, 255, 0, 0);
    // The library holds the status callback across calls. The previous one is put back straight
    // after, so this callback does not stop later saves.
    const TKStatusCallback old = TK_SetStatusCallBack(StopAtEnd);
    EXPECT_EQ(TK_SaveBitmap(path, &blue, TKFMT_PNG, 24, 2, nullptr), TK_ErrUserAbort);
    TK_SetStatusCallBack(old);
    EXPECT_EQ(TK_SaveFile(path, &blue, TKFMT_PNG, 24, 2, 2, StopRow, nullptr, nullptr), TK_ErrUserAbort);
    // Both stopped saves leave the bytes that were already there.
    EXPECT_EQ(ReadFile(path), QByteArray("the old file"));
}

TEST_F(ToolkitLibraryTest, ListsHoldReferencesThatKeepPixelsAlive)
{
    TKBitmapList list = 0;
    ASSERT_EQ(TK_CreateBitmapList(&list), TK_Success);
    TKBitmap a = Filled(2, 2, 32, 1, 2, 3);
    ASSERT_EQ(TK_InsertBitmapListItem(list, -1, &a), TK_Success);
    TKBitmap b = Filled(3, 1, 24, 4, 5, 6);
    // Inserting at -1 appends and inserting at 0 puts the item first, so the list holds b, then a.
    ASSERT_EQ(TK_InsertBitmapListItem(list, 0, &b), TK_Success);
    // Freeing the caller's bitmaps does not free the pixels the list refers to.
    TK_FreeBitmap(&a);
    TK_FreeBitmap(&b);

    int32_t count = 0;
    ASSERT_EQ(TK_GetBitmapListCount(list, &count), TK_Success);
    EXPECT_EQ(count, 2);
    TKBitmap item;
    ASSERT_EQ(TK_RemoveBitmapListItem(list, 1, &item), TK_Success);
    // Index 1 is a, whose pixel (1, 1) has red 3 in byte 2.
    EXPECT_EQ(LibraryPixelAt(item, 1, 1)[2], 3);
    ASSERT_EQ(TK_GetBitmapListItem(list, 0, &item), TK_Success);
    EXPECT_EQ(item.Width, 3);
    // After the removal only index 0 remains, and inserting at 5 is past the end.
    EXPECT_EQ(TK_GetBitmapListItem(list, 1, &item), TK_ErrParameter);
    EXPECT_EQ(TK_InsertBitmapListItem(list, 5, &item), TK_ErrParameter);
    ASSERT_EQ(TK_DestroyBitmapList(list), TK_Success);
    // item still holds b's pixels after the list is gone: blue 4 at (2, 0).
    EXPECT_EQ(LibraryPixelAt(item, 2, 0)[0], 4);
    // A destroyed list handle is refused by every call tried here, including a second destroy.
    EXPECT_EQ(TK_GetBitmapListCount(list, &count), TK_ErrBitmapHandle);
    EXPECT_EQ(TK_DestroyBitmapList(list), TK_ErrBitmapHandle);
}

TEST_F(ToolkitLibraryTest, ViewPerspectivesTurnToTopLeft)
{
    // A 3 x 2 picture whose pixels carry their stored coordinates.
    auto make = [](int perspective) {
        // Each pixel's blue byte holds x * 10 + y of its stored place, for example 21 at stored
        // (2, 1).
        TKBitmap b;
        TK_AllocateBitmap(&b, 3, 2, 24);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                b.Row(y)[x * 3] = uint8_t(x * 10 + y);
        b.ViewPerspective = perspective;
        return b;
    };
    // The values follow the TIFF/Exif orientation numbering: 2 to 4 mirror or turn by a half, and
    // 5 to 8 swap the axes, so a 3 x 2 store becomes 2 wide. Example for 6, a quarter turn
    // clockwise: the first shown row reads the first stored column from bottom to top, giving 1
    // then 0.
    const struct {
        int Perspective;
        int Width;
        std::vector<uint8_t> Shown; // stored coordinates, row after row as shown
    } cases[] = {
        {2, 3, {20, 10, 0, 21, 11, 1}},
        {3, 3, {21, 11, 1, 20, 10, 0}},
        {4, 3, {1, 11, 21, 0, 10, 20}},
        {5, 2, {0, 1, 10, 11, 20, 21}},
        {6, 2, {1, 0, 11, 10, 21, 20}},
        {7, 2, {21, 20, 11, 10, 1, 0}},
        {8, 2, {20, 21, 10, 11, 0, 1}},
    };
    for (const auto& c : cases) {
        TKBitmap b = make(c.Perspective);
        // Turning to 1 rewrites the pixels so they are stored as shown, and sets ViewPerspective
        // to 1.
        ASSERT_EQ(TK_ChangeBitmapViewPerspective(&b, 1), TK_Success);
        EXPECT_EQ(b.Width, c.Width);
        EXPECT_EQ(b.ViewPerspective, 1);
        std::vector<uint8_t> shown;
        for (int y = 0; y < b.Height; ++y)
            for (int x = 0; x < b.Width; ++x)
                shown.push_back(LibraryPixelAt(b, x, y)[0]);
        EXPECT_EQ(shown, c.Shown) << c.Perspective;
    }
}

TEST_F(ToolkitLibraryTest, LayeredSaveReadsBackAsLayers)
{
    const TKBitmap composite = Filled(20, 10, 32, 255, 255, 255);
    TKBitmapList layers = 0;
    ASSERT_EQ(TK_CreateBitmapList(&layers), TK_Success);
    TKBitmap one = Filled(20, 10, 32, 0, 0, 255);
    TKBitmap two = Filled(4, 3, 32, 255, 0, 0, 200);
    TK_InsertBitmapListItem(layers, -1, &one);
    TK_InsertBitmapListItem(layers, -1, &two);
    // Only the names and the second layer's offset are set; the first layer's Left and Top keep
    // whatever the struct gives them.
    TKLayerInfo table[2];
    std::strcpy(table[0].Name, "Base");
    table[1].Left = 7;
    table[1].Top = 5;
    std::strcpy(table[1].Name, "Spot");
    const QString path = Path("saved.psd");
    // PSD takes the list together with its two-entry table, while PNG refuses layers with
    // TK_ErrNotSupported.
    ASSERT_EQ(TK_SaveBitmapWithLayers(path, &composite, TKFMT_PSD, 32, 0, layers, table, 2, nullptr), TK_Success);
    EXPECT_EQ(TK_SaveBitmapWithLayers(Path("x.png"), &composite, TKFMT_PNG, 24, 0, layers, table, 2, nullptr),
              TK_ErrNotSupported);
    // The list can be destroyed once the save is done, since the file now holds the layers.
    TK_DestroyBitmapList(layers);

    TKBitmap back;
    TKLayerInfo info;
    ASSERT_EQ(TK_LoadLayer(path, &back, sizeof back, 0, 4, 1, &info, nullptr), TK_Success);
    EXPECT_EQ(info.Left, 7);
    EXPECT_EQ(info.Top, 5);
    EXPECT_STREQ(info.Name, "Spot");
    // The second layer's alpha of 200 survives the round trip.
    EXPECT_EQ(LibraryPixelAt(back, 0, 0)[3], 200);
}

TEST_F(ToolkitLibraryTest, ListSaveWritesAnAnimation)
{
    TKBitmapList list = 0;
    ASSERT_EQ(TK_CreateBitmapList(&list), TK_Success);
    // Two 5 x 5 frames, black then white.
    for (uint8_t c : {0, 255}) {
        TKBitmap frame = Filled(5, 5, 32, c, c, c);
        TK_InsertBitmapListItem(list, -1, &frame);
    }
    TKSaveOptions options;
    options.Flags |= TKSO_Loop;
    const QString path = Path("anim.gif");
    // GIF is saved at 8 bits, and a list save into PNG is refused.
    ASSERT_EQ(TK_SaveBitmapList(path, list, TKFMT_GIF, 8, 0, &options), TK_Success);
    EXPECT_EQ(TK_SaveBitmapList(Path("x.png"), list, TKFMT_PNG, 24, 0, &options), TK_ErrNotSupported);
    TK_DestroyBitmapList(list);

    TKFileInfo info;
    ASSERT_EQ(TK_FileInfo(path, &info, sizeof info, 1, nullptr), TK_Success);
    // Each list item becomes a page, and the loop flag is kept.
    EXPECT_EQ(info.TotalPages, 2);
    EXPECT_TRUE(info.Flags & TKFI_Loop);
}

// The first page of a file as the toolkit loads it.
TKBitmap LoadFirst(const QString& path, int bits = 0)
{
    TKBitmap page;
    // The lambda has no captures, so it converts to the plain function pointer the load takes, and
    // the target bitmap comes through the user pointer. It copies at each page end, and with the 3
    // passed below the one page delivered is the one kept.
    const auto keep = [](TKBitmap* bitmap, uint8_t*, uint32_t flags, int32_t, int32_t, void* user) {
        if (flags & TKRF_PageEnd)
            TK_CopyBitmap(bitmap, static_cast<TKBitmap*>(user));
        return int(TK_Success);
    };
    TKBitmap scratch;
    EXPECT_EQ(TK_LoadFile(path, &scratch, sizeof scratch, bits, 4, 3, keep, &page, nullptr, nullptr), TK_Success)
        << path.toStdString();
    // Returns the copy; the scratch bitmap the load filled is not used afterwards.
    return page;
}

// A picture of many colours, none of them grey, so that no writer takes it for a grey or a
// palette picture.
TKBitmap Colourful(int w, int h, int bits)
{
    // Starts from opaque black, so the alpha is 255 at 32 bits.
    TKBitmap b = Filled(w, h, bits, 0, 0, 0, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = b.Row(y) + x * (bits / 8);
            // Blue rises with x, green falls with y, and red rises with both; for example, pixel
            // (5, 3) is blue 190, green 95, red 200.
            p[0] = uint8_t(40 + x * 30);
            p[1] = uint8_t(200 - y * 35);
            p[2] = uint8_t(90 + x * 10 + y * 20);
        }
    return b;
}

TEST_F(ToolkitLibraryTest, EverySaveCodeReadsBackWithItsCodeSizeAndPixels)
{
    // Every code the toolkit writes; only TKFMT_RLE, which the library reads but cannot write,
    // stays refused (above).
    const struct {
        int Format, Bits;
        const char* File;
        int ReadBits; // 0: not told by the file information
        bool Lossless;
        // Width and Height default to 7 x 5; FRAME and PCD store fixed sizes, so those cases give
        // their own.
        int Width = 7, Height = 5; // as read back
    } cases[] = {
        {TKFMT_BMP, 24, "a.bmp", 24, true},   {TKFMT_BMP, 32, "b.bmp", 32, true},
        {TKFMT_TGA, 24, "c.tga", 24, true},   {TKFMT_TGA, 32, "d.tga", 32, true},
        {TKFMT_JPEG, 24, "e.jpg", 24, false}, {TKFMT_TIFF, 24, "f.tif", 24, true},
        {TKFMT_TIFF, 32, "g.tif", 0, true}, // its description is read without the alpha
        {TKFMT_PCX, 24, "h.pcx", 24, true},
        {TKFMT_DIB, 24, "i.dib", 24, true},   {TKFMT_DIB, 32, "j.dib", 32, true},
        {TKFMT_FRAME, 24, "k.ras", 24, false, TKFRAME_Width, TKFRAME_Height},
        {TKFMT_BMP, 0, "l.bmp", 32, true},
        {TKFMT_SGI, 24, "m.sgi", 24, true},   {TKFMT_SGI, 32, "n.sgi", 32, true},
        {TKFMT_PNM, 24, "o.ppm", 24, true},
        {TKFMT_PCD, 24, "p.pcd", 24, false, 768, 512},
        {TKFMT_ICO, 32, "q.ico", 0, true},    {TKFMT_CUR, 32, "r.cur", 0, true},
        {TKFMT_WBMP, 1, "s.wbmp", 0, false},
        {TKFMT_MNG, 24, "t.mng", 0, true},    {TKFMT_MNG, 32, "u.mng", 0, true}, // stored with a palette
        {TKFMT_WEBP, 24, "v.webp", 24, true}, {TKFMT_WEBP, 32, "w.webp", 32, true},
        {TKFMT_WMF, 24, "x.wmf", 0, true},
    };
    TKBitmap picture = Colourful(7, 5, 32);
    picture.Row(0)[3] = 128; // one pixel half transparent, so that 32-bit files keep their alpha
    for (const auto& c : cases) {
        const QString path = Path(c.File);
        // The same picture and quality 90 go to every format.
        ASSERT_EQ(TK_SaveBitmap(path, &picture, c.Format, c.Bits, 90, nullptr), TK_Success) << c.File;
        TKFileInfo info;
        ASSERT_EQ(TK_FileInfo(path, &info, sizeof info, 1, nullptr), TK_Success) << c.File;
        EXPECT_EQ(info.Format, c.Format) << c.File;
        EXPECT_EQ(info.Width, c.Width) << c.File;
        EXPECT_EQ(info.Height, c.Height) << c.File;
        if (c.ReadBits) {
            EXPECT_EQ(info.BitsPerPixel, c.ReadBits) << c.File;
        }
        // Only lossless cases compare pixels; loading at 32 bits gives a 4-byte pixel for every
        // format.
        if (c.Lossless) {
            const TKBitmap back = LoadFirst(path, 32);
            ASSERT_EQ(back.Width, 7) << c.File;
            // 24-bit saves lay the half-transparent pixel over white.
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(LibraryPixelAt(back, 5, 3)[i], LibraryPixelAt(picture, 5, 3)[i]) << c.File;
            // Pixel (5, 3) is opaque, so each lossless format must give back its exact blue, green
            // and red. Pixel (0, 0) carries the alpha, which is 128 when the save was at 32 bits
            // or at depth 0, and 255 when it was at 24.
            EXPECT_EQ(LibraryPixelAt(back, 0, 0)[3], c.Bits == 24 ? 255 : 128) << c.File;
        }
    }
    // A cursor is marked one, with its hot spot at the top left.
    const QByteArray cursor = ReadFile(Path("r.cur"));
    // In an ICO or CUR header, the little-endian 16-bit type at bytes 2 and 3 is 1 for icons and 2
    // for cursors.
    EXPECT_EQ(cursor.mid(2, 2), QByteArray("\x02\x00", 2));
    // The first directory entry starts at byte 6, and its bytes 4 to 7 hold a cursor's hot spot x
    // and y, both 0 here.
    EXPECT_EQ(cursor.mid(6 + 4, 4), QByteArray(4, '\0'));
    // A WBMP is black and white: the light half of a picture white, the dark half black.
    TKBitmap halves = Filled(8, 2, 24, 255, 255, 255);
    // The left four columns are set to level 20, while the right four stay white.
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            std::fill_n(halves.Row(y) + x * 3, 3, uint8_t(20));
    // Depth 0 is accepted for WBMP, unlike the 24 refused above.
    ASSERT_EQ(TK_SaveBitmap(Path("halves.wbmp"), &halves, TKFMT_WBMP, 0, 0, nullptr), TK_Success);
    const TKBitmap bw = LoadFirst(Path("halves.wbmp"), 24);
    // A dark pixel reads back black, and a light one reads back white.
    EXPECT_EQ(LibraryPixelAt(bw, 1, 1)[0], 0);
    EXPECT_EQ(LibraryPixelAt(bw, 6, 1)[0], 255);
}

// The grey level of pixel (0, 0) of every page of a file, as the toolkit loads them.
std::vector<int> PageGreys(const QString& path)
{
    std::vector<int> greys;
    // Records the blue byte of pixel (0, 0) at each page end; for the grey pages saved below, that
    // equals the grey level.
    const auto keep = [](TKBitmap* bitmap, uint8_t*, uint32_t flags, int32_t, int32_t, void* user) {
        if (flags & TKRF_PageEnd)
            static_cast<std::vector<int>*>(user)->push_back(bitmap->Row(0)[0]);
        return int(TK_Success);
    };
    TKBitmap scratch;
    // Passing 19 asks for every page.
    EXPECT_EQ(TK_LoadFile(path, &scratch, sizeof scratch, 24, 4, 19, keep, &greys, nullptr, nullptr), TK_Success);
    return greys;
}

TEST_F(ToolkitLibraryTest, PageSavesPutTheBitmapAmongTheTiffsPagesAndOtherFormatsRefuseThem)
{
    const auto grey = [](uint8_t v) { return Filled(4, 3, 24, v, v, v); };
    // Saves a 4 x 3 grey page into path with the given page flags and number, always as a 24-bit
    // TIFF.
    const auto save = [](const QString& path, uint8_t v, uint32_t flags, int32_t page) {
        TKSaveOptions o;
        o.Flags |= flags;
        o.PageNumber = page;
        const TKBitmap b = Filled(4, 3, 24, v, v, v);
        return TK_SaveBitmap(path, &b, TKFMT_TIFF, 24, 0, &o);
    };
    // Page 2 appends: three saves make three pages.
    const QString tiff = Path("pages.tif");
    const TKBitmap first = grey(10);
    ASSERT_EQ(TK_SaveBitmap(tiff, &first, TKFMT_TIFF, 24, 0, nullptr), TK_Success);
    ASSERT_EQ(save(tiff, 20, 0, 2), TK_Success);
    EXPECT_EQ(PageGreys(tiff), (std::vector<int>{10, 20}));
    ASSERT_EQ(save(tiff, 30, 0, 2), TK_Success);
    const QByteArray three = ReadFile(tiff);
    EXPECT_EQ(PageGreys(tiff), (std::vector<int>{10, 20, 30}));

    // InsertPage 2 puts the new page before the current second page, giving 10, 99, 20, 30.
    ASSERT_EQ(save(tiff, 99, TKSO_InsertPage, 2), TK_Success);
    EXPECT_EQ(PageGreys(tiff), (std::vector<int>{10, 99, 20, 30}));
    // Restores the three-page file, so each change starts from 10, 20, 30.
    WriteFile(tiff, three);
    // ReplacePage 2 swaps out the second page and keeps the count at three.
    ASSERT_EQ(save(tiff, 77, TKSO_ReplacePage, 2), TK_Success);
    EXPECT_EQ(PageGreys(tiff), (std::vector<int>{10, 77, 30}));
    // Inserting at 4, one past the last of three pages, appends.
    ASSERT_EQ(save(tiff, 55, TKSO_InsertPage, 4), TK_Success);
    EXPECT_EQ(PageGreys(tiff), (std::vector<int>{10, 77, 30, 55}));

    // Pages that are not there change nothing.
    WriteFile(tiff, three);
    // Inserting at 5 or at 0, and replacing page 4, name no place in a three-page file, so each
    // gives -309.
    EXPECT_EQ(save(tiff, 1, TKSO_InsertPage, 5), -309);
    EXPECT_EQ(save(tiff, 1, TKSO_InsertPage, 0), -309);
    EXPECT_EQ(save(tiff, 1, TKSO_ReplacePage, 4), -309);
    // The refused saves leave the file unchanged byte for byte.
    EXPECT_EQ(ReadFile(tiff), three);
    // A page into a file of another format, or into nothing to replace.
    const QString png = Path("one.png");
    ASSERT_EQ(TK_SaveBitmap(png, &first, TKFMT_PNG, 24, 0, nullptr), TK_Success);
    const QByteArray pngBytes = ReadFile(png);
    // A PNG cannot take a page, so the format is refused.
    EXPECT_EQ(save(png, 1, TKSO_InsertPage, 1), TK_ErrFileFormat);
    // Replacing a page in a file that does not exist fails without creating it.
    EXPECT_EQ(save(Path("none.tif"), 1, TKSO_ReplacePage, 1), -309);
    EXPECT_FALSE(QFile::exists(Path("none.tif")));

    // Formats of one page refuse every page save and leave the file.
    for (const auto& [flags, page] : {std::pair<uint32_t, int>{TKSO_InsertPage, 1}, {TKSO_ReplacePage, 1}, {0u, 2}}) {
        TKSaveOptions o;
        o.Flags |= flags;
        o.PageNumber = page;
        // PNG has one page, so any page option is refused. A save to memory refuses page options
        // even as TIFF, since it has no file to place the page in.
        EXPECT_EQ(TK_SaveBitmap(png, &first, TKFMT_PNG, 24, 0, &o), TK_ErrNotSupported);
        QByteArray memory;
        EXPECT_EQ(TK_SaveBitmapMemory(&first, TKFMT_TIFF, 24, 0, &o, &memory), TK_ErrNotSupported);
    }
    // None of these saves changed the PNG.
    EXPECT_EQ(ReadFile(png), pngBytes);
}

TEST_F(ToolkitLibraryTest, JpegIsWrittenAtTheQualityOfTheSave)
{
    const TKBitmap picture = Colourful(16, 16, 24);
    for (int quality : {30, 90}) {
        const QString path = Path("q.jpg");
        // The fifth argument is the JPEG quality, and Magick's estimate of the saved file's
        // quality must match it exactly for both 30 and 90.
        ASSERT_EQ(TK_SaveBitmap(path, &picture, TKFMT_JPEG, 24, quality, nullptr), TK_Success);
        Magick::Image back;
        back.read(path.toStdString());
        EXPECT_EQ(back.quality(), size_t(quality));
    }
}

TEST_F(ToolkitLibraryTest, SaveAtAnOffsetWritesIntoTheFileThereAndKeepsTheRest)
{
    const QByteArray filler(4000, 'x');
    const QString path = Fixture("container.bin", filler);
    const TKBitmap picture = Colourful(6, 4, 24);
    int64_t size = 0;
    // Writes a BMP starting at byte 100 of the existing file; size receives the number of bytes
    // written.
    ASSERT_EQ(TK_SaveFileOffset(path, &picture, 100, &size, TKFMT_BMP, 24, 0, 2, nullptr), TK_Success);
    const QByteArray after = ReadFile(path);
    // The picture is shorter than the 3900 bytes after the offset, so the file length stays as it
    // was.
    ASSERT_EQ(after.size(), filler.size());
    ASSERT_GT(size, 0);
    EXPECT_EQ(after.left(100), filler.left(100));
    EXPECT_EQ(after.mid(100 + size), filler.mid(100 + size));
    TKFileInfo info;
    // The written bytes alone describe a 6 x 4 BMP.
    ASSERT_EQ(TK_FileInfoMemory(after.constData() + 100, size, &info, sizeof info, 1, nullptr), TK_Success);
    EXPECT_EQ(info.Format, TKFMT_BMP);
    EXPECT_EQ(info.Width, 6);
    EXPECT_EQ(info.Height, 4);

    // Past the end, before the start or as a format that is not written, nothing changes.
    EXPECT_EQ(TK_SaveFileOffset(path, &picture, 4001, &size, TKFMT_BMP, 24, 0, 2, nullptr), TK_ErrSeek);
    EXPECT_EQ(TK_SaveFileOffset(path, &picture, -1, &size, TKFMT_BMP, 24, 0, 2, nullptr), TK_ErrParameter);
    EXPECT_EQ(TK_SaveFileOffset(path, &picture, 0, &size, TKFMT_RLE, 24, 0, 2, nullptr), TK_ErrNotSupported);
    // None of the three refused saves changed anything.
    EXPECT_EQ(ReadFile(path), after);
    // A picture longer than the rest of the file makes it longer.
    ASSERT_EQ(TK_SaveFileOffset(path, &picture, 3990, &size, TKFMT_BMP, 24, 0, 2, nullptr), TK_Success);
    EXPECT_EQ(ReadFile(path).size(), 3990 + size);
}

TEST_F(ToolkitLibraryTest, PerspectiveChangesKeepThePictureAsShown)
{
    // A 3 x 2 picture whose pixels carry their coordinates as shown, x * 10 + y.
    TKBitmap b;
    ASSERT_EQ(TK_AllocateBitmap(&b, 3, 2, 24), TK_Success);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            b.Row(y)[x * 3] = uint8_t(x * 10 + y);
    // Lists the blue bytes row after row as stored, not as shown.
    const auto stored = [](const TKBitmap& bitmap) {
        std::vector<uint8_t> v;
        for (int y = 0; y < bitmap.Height; ++y)
            for (int x = 0; x < bitmap.Width; ++x)
                v.push_back(LibraryPixelAt(bitmap, x, y)[0]);
        return v;
    };
    // Each change starts from the result of the previous step. After 6 the store is 2 x 3: 20 21 /
    // 10 11 / 0 1. Turning that a quarter clockwise for display gives back 0 10 20 / 1 11 21, the
    // picture as first written.
    const struct {
        int Perspective, Width, Height;
        std::vector<uint8_t> Stored;
    } steps[] = {
        {6, 2, 3, {20, 21, 10, 11, 0, 1}},
        {3, 3, 2, {21, 11, 1, 20, 10, 0}},
        {8, 2, 3, {1, 0, 11, 10, 21, 20}},
        {1, 3, 2, {0, 10, 20, 1, 11, 21}},
    };
    for (const auto& s : steps) {
        ASSERT_EQ(TK_ChangeBitmapViewPerspective(&b, s.Perspective), TK_Success);
        EXPECT_EQ(b.ViewPerspective, s.Perspective);
        EXPECT_EQ(b.Width, s.Width);
        EXPECT_EQ(b.Height, s.Height);
        // The shown width stays 3 through every change, whether the store is 3 or 2 wide.
        EXPECT_EQ(BitmapViewWidth(b), 3);
        EXPECT_EQ(stored(b), s.Stored) << s.Perspective;
    }
    // 9 is outside the values 1 to 8.
    EXPECT_EQ(TK_ChangeBitmapViewPerspective(&b, 9), TK_ErrParameter);
}

TEST_F(ToolkitLibraryTest, LoadsAtPaletteDepthsGivePaletteBitmaps)
{
    const QString gif = Fixture("colours.gif", MakeGif256());
    const std::vector<uint32_t> table = GifGlobalTable(ReadFile(gif));
    ASSERT_EQ(table.size(), 256u);
    // At 8 bits the palette is exactly the file's global table.
    const TKBitmap eight = LoadFirst(gif, 8);
    ASSERT_EQ(eight.BitsPerPixel, 8);
    EXPECT_EQ(eight.Palette, table);
    for (int i : {0, 1, 100, 254, 255})
        EXPECT_EQ(BitmapColour(eight, i % 16, i / 16), 0xFF000000u | uint32_t(i) << 16 | uint32_t(255 - i) << 8 |
                                                           uint32_t(uint8_t(i * 7)))
            << i;
    // Fewer bits reduce the colours to a palette of that size.
    for (int bits : {1, 4}) {
        // 1 and 4 bits give palettes of 2 and 16 entries, and the opposite corners must still map
        // to different colours.
        const TKBitmap fewer = LoadFirst(gif, bits);
        ASSERT_EQ(fewer.BitsPerPixel, bits);
        EXPECT_EQ(fewer.Palette.size(), size_t(1) << bits);
        EXPECT_NE(BitmapColour(fewer, 0, 0), BitmapColour(fewer, 15, 15)) << bits;
    }

    // Palette bitmaps save with their palette and their indexes.
    const struct {
        int Format;
        const char* File;
    } saves[] = {{TKFMT_BMP, "p.bmp"}, {TKFMT_TIFF, "p.tif"}, {TKFMT_PCX, "p.pcx"},
                 {TKFMT_DIB, "p.dib"}, {TKFMT_TGA, "p.tga"}, {TKFMT_GIF, "p.gif"}};
    for (const auto& s : saves) {
        const QString path = Path(s.File);
        // Depth 0 keeps the bitmap's 8 bits, and each format stores both the palette and the
        // indexes.
        ASSERT_EQ(TK_SaveBitmap(path, &eight, s.Format, 0, 0, nullptr), TK_Success) << s.File;
        TKFileInfo info;
        ASSERT_EQ(TK_FileInfo(path, &info, sizeof info, 1, nullptr), TK_Success) << s.File;
        EXPECT_EQ(info.BitsPerPixel, 8) << s.File;
        const TKBitmap back = LoadFirst(path, 8);
        EXPECT_EQ(back.Palette, eight.Palette) << s.File;
        ASSERT_EQ(back.Width, 16);
        // Pixels is compared through the pointer, so it is the bytes that must match.
        EXPECT_EQ(*back.Pixels, *eight.Pixels) << s.File;
    }
}

TEST_F(ToolkitLibraryTest, AnimationSavedWithThePaletteFlagHasThatGlobalTable)
{
    const TKBitmap eight = LoadFirst(Fixture("colours.gif", MakeGif256()), 8);
    TKBitmapList list = 0;
    ASSERT_EQ(TK_CreateBitmapList(&list), TK_Success);
    TKBitmap colour = Colourful(16, 16, 24);
    // An 8-bit frame and a 24-bit frame share the list, and both go through the one given palette.
    TK_InsertBitmapListItem(list, -1, &eight);
    TK_InsertBitmapListItem(list, -1, &colour);
    TKSaveOptions options;
    options.Flags |= TKSO_Palette;
    // A palette in another order than the bitmap's own: the indexes follow the colours.
    std::reverse_copy(eight.Palette.begin(), eight.Palette.end(), options.Palette);
    const QString path = Path("palette.gif");
    ASSERT_EQ(TK_SaveBitmapList(path, list, TKFMT_GIF, 8, 0, &options), TK_Success);
    TK_DestroyBitmapList(list);
    // The file's global table is the given palette, in the given order.
    EXPECT_EQ(GifGlobalTable(ReadFile(path)), std::vector<uint32_t>(options.Palette, options.Palette + 256));
    // Loaded at 32 bits, eight's colours come back in their places, so the indexes were remapped
    // to point into the reversed table.
    const TKBitmap back = LoadFirst(path, 32);
    for (int i : {0, 77, 255})
        EXPECT_EQ(BitmapColour(back, i % 16, i / 16), BitmapColour(eight, i % 16, i / 16)) << i;
}

TEST_F(ToolkitLibraryTest, PalettePicturesTurnAndResizeKeepingTheirPalette)
{
    TKBitmap b;
    // A 4-bit bitmap gets a 16-entry palette from allocation.
    ASSERT_EQ(TK_AllocateBitmap(&b, 3, 2, 4), TK_Success);
    ASSERT_EQ(b.Palette.size(), 16u);
    // Pixel (x, y) holds index x * 2 + y, so (2, 0) is 4 and (2, 1) is 5.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            SetBitmapPixel(b, x, y, uint32_t(x * 2 + y));
    b.Palette[5] = 0x123456;
    // Turning to 6 reorders the indexes, keeps 4 bits and leaves the palette alone.
    ASSERT_EQ(TK_ChangeBitmapViewPerspective(&b, 6), TK_Success);
    EXPECT_EQ(b.BitsPerPixel, 4);
    EXPECT_EQ(BitmapPixel(b, 0, 0), 4u); // shown (2, 0)
    EXPECT_EQ(BitmapPixel(b, 1, 0), 5u); // shown (2, 1)
    EXPECT_EQ(b.Palette[5], 0x123456u);
    // Doubling the 2 x 3 store to 4 x 6 keeps the indexes: stored (2, 0) comes from stored (1, 0),
    // index 5, and entry 5 is unchanged.
    ASSERT_EQ(TK_SizeBitmap(&b, 4, 6), TK_Success);
    EXPECT_EQ(BitmapPixel(b, 2, 0), 5u);
    EXPECT_EQ(b.Palette[5], 0x123456u);
}

TEST_F(ToolkitLibraryTest, OptionFamiliesAreKeptAndChecked)
{
    TKPDFOptions pdf;
    pdf.DisplayDepth = 8;
    // The getter reads back what the setter stored, so the PDF options are kept between calls.
    ASSERT_EQ(TK_SetPDFOptions(&pdf), TK_Success);
    TKPDFOptions back;
    ASSERT_EQ(TK_GetPDFOptions(&back), TK_Success);
    EXPECT_EQ(back.DisplayDepth, 8);
    // 4 as a 2D view mode and -1 as a viewport value are both refused as parameters.
    EXPECT_EQ(TK_Set2DViewMode(4), TK_ErrParameter);
    EXPECT_EQ(TK_Set2DViewport(-1, 5), TK_ErrParameter);
}

// ---- Feed loads -----------------------------------------------------------------------------

// Pages delivered to a row callback, each kept whole; Answer is what the callback says at the end
// of page AnswerAt (from 1), 1 for the others.
struct TFeedPages {
    // Holds a copy of the bitmap from each page end, in order.
    std::vector<TKBitmap> Pages;
    // Compared with the count after a page is added, so 0 means the answer is never given.
    size_t AnswerAt = 0;
    int Answer = TK_Success;
    TKFeedHandle StopFrom = 0; // stops this feed from within the callback at AnswerAt
    // Holds what TK_StopFeedLoad returned when it was called from inside the callback.
    int StopResult = 0;
};

int KeepPages(TKBitmap* bitmap, uint8_t*, uint32_t flags, int32_t, int32_t, void* user)
{
    auto* fed = static_cast<TFeedPages*>(user);
    // Only page ends matter; every other call goes on with TK_Success.
    if (!(flags & TKRF_PageEnd))
        return TK_Success;
    fed->Pages.push_back(*bitmap);
    if (fed->Pages.size() != fed->AnswerAt)
        return TK_Success;
    // The feed is ended from within only when StopFrom is set, and that happens before the answer
    // is returned.
    if (fed->StopFrom)
        fed->StopResult = TK_StopFeedLoad(fed->StopFrom);
    return fed->Answer;
}

int Feed(TKFeedHandle feed, const QByteArray& data, qsizetype from, qsizetype to)
{
    // Passes the bytes from from up to but not including to; the length must fit in 32 bits.
    return TK_FeedLoad(feed, data.constData() + from, int32_t(to - from));
}

// Where the frames of a GIF made by MakeGif end: each frame after the first begins with its
// graphic control block.
std::vector<qsizetype> FrameEnds(const QByteArray& gif)
{
    std::vector<qsizetype> ends;
    // The bytes 0x21 0xF9 0x04 open a GIF graphic control extension with its 4-byte block. The
    // first one found belongs to the first frame and is skipped, so each later match marks where
    // the frame before it ends.
    qsizetype at = gif.indexOf("\x21\xF9\x04");
    while ((at = gif.indexOf("\x21\xF9\x04", at + 1)) > 0)
        ends.push_back(at);
    // A GIF ends with a single trailer byte, so the last frame ends at size - 1; for three frames
    // this gives three ends.
    ends.push_back(gif.size() - 1); // the trailer follows the last one
    return ends;
}

TEST_F(ToolkitLibraryTest, FeedDeliversEachGifPageInTheCallWhereItsLastByteArrives)
{
    const QByteArray gif = MakeGif(3, true);
    const std::vector<qsizetype> ends = FrameEnds(gif);
    ASSERT_EQ(ends.size(), 3u);
    TKBitmap bitmap;
    TFeedPages fed;
    TKFeedHandle feed = 0;
    ASSERT_EQ(TK_StartFeedLoad(&feed, &bitmap, sizeof bitmap, 32, 1, 19, KeepPages, &fed, nullptr), TK_Success);
    qsizetype at = 0;
    for (size_t page = 0; page < ends.size(); ++page) {
        // Feeds up to one byte before the frame's end, so the page must not have arrived yet.
        ASSERT_EQ(Feed(feed, gif, at, ends[page] - 1), TK_Success);
        EXPECT_EQ(fed.Pages.size(), page) << "one byte short of page " << page + 1;
        // The one missing byte alone completes the page within this call.
        ASSERT_EQ(Feed(feed, gif, ends[page] - 1, ends[page]), TK_Success);
        EXPECT_EQ(fed.Pages.size(), page + 1);
        at = ends[page];
    }
    // What remains is the trailer.
    ASSERT_EQ(Feed(feed, gif, at, gif.size()), TK_Success);
    // Stopping after the whole file has been fed delivers nothing more.
    EXPECT_EQ(TK_StopFeedLoad(feed), TK_Success);
    ASSERT_EQ(fed.Pages.size(), 3u) << "the stop delivers no page twice";
    const uint8_t red[] = {0, 0, 255, 255}, blue[] = {255, 0, 0, 255};
    // Pixels are blue, green, red, alpha, so red is 0, 0, 255, 255.
    EXPECT_EQ(std::memcmp(LibraryPixelAt(fed.Pages[0], 5, 3), red, 4), 0);
    EXPECT_EQ(std::memcmp(LibraryPixelAt(fed.Pages[2], 0, 0), blue, 4), 0);

    // From page 2 on, at 8 bits: the first page is passed over, the others keep the palette.
    TFeedPages later;
    TKLoadOptions options;
    options.PageNumber = 2;
    ASSERT_EQ(TK_StartFeedLoad(&feed, &bitmap, sizeof bitmap, 8, 1, 19, KeepPages, &later, &options), TK_Success);
    // Bytes up to the end of frame 2 deliver only page 2, because the first frame is skipped.
    ASSERT_EQ(Feed(feed, gif, 0, ends[1]), TK_Success);
    ASSERT_EQ(later.Pages.size(), 1u);
    EXPECT_EQ(later.Pages[0].BitsPerPixel, 8);
    EXPECT_EQ(BitmapColour(later.Pages[0], 0, 0), 0xFF00FF00u);
    ASSERT_EQ(Feed(feed, gif, ends[1], gif.size()), TK_Success);
    EXPECT_EQ(TK_StopFeedLoad(feed), TK_Success);
    // Page 3 arrives with the rest of the bytes, making two pages.
    EXPECT_EQ(later.Pages.size(), 2u);
}

// Every GIF of testdata fed in pieces gives the pages and pixels a load of the file gives, at
// every depth; a file whose data is damaged ends its feed with a failure too.
TEST_F(ToolkitLibraryTest, FedGifsGiveThePagesOfTheFile)
{
    // Takes the files in these four testdata folders; the malformed ones are expected to fail.
    for (const char* folder : {"gif/suite", "gif/other", "gif/pillow", "gif/malformed"}) {
        // This local dir hides the fixture's temporary directory inside the loop.
        const QDir dir(TestDataPath(QLatin1String(folder)));
        for (const QString& name : dir.entryList({QStringLiteral("*.gif")}, QDir::Files)) {
            const QString path = dir.filePath(name);
            const QByteArray data = ReadFile(path);
            for (int bits : {0, 8}) {
                TKBitmap bitmap;
                TFeedPages loaded;
                // The whole-file load runs once per depth and serves as the reference for both
                // piece sizes.
                const int load =
                    TK_LoadFile(path, &bitmap, sizeof bitmap, bits, 4, 19, KeepPages, &loaded, nullptr, nullptr);
                // Pieces of 5 bytes split nearly every block, while 4096 feeds most files in a few
                // calls.
                for (qsizetype piece : {qsizetype(5), qsizetype(4096)}) {
                    SCOPED_TRACE(QStringLiteral("%1/%2 at %3 bits in pieces of %4")
                                     .arg(QLatin1String(folder), name)
                                     .arg(bits)
                                     .arg(piece)
                                     .toStdString());
                    TFeedPages fed;
                    TKFeedHandle feed = 0;
                    ASSERT_EQ(TK_StartFeedLoad(&feed, &bitmap, sizeof bitmap, bits, 1, 19, KeepPages, &fed, nullptr),
                              TK_Success);
                    int fedResult = TK_Success;
                    // Feeding stops at the first failure.
                    for (qsizetype at = 0; at < data.size() && fedResult == TK_Success; at += piece)
                        fedResult = Feed(feed, data, at, std::min(at + piece, data.size()));
                    // Stop is called on every path through the loop, so each feed is ended before
                    // the next one starts.
                    const int stop = TK_StopFeedLoad(feed);
                    if (load != TK_Success) {
                        // Damaged data fails either way; a file too large to decode whole may
                        // still arrive a page at a time within the limits.
                        if (load == TK_ErrReadFile) {
                            EXPECT_TRUE(fedResult != TK_Success || stop != TK_Success);
                        }
                        continue;
                    }
                    EXPECT_EQ(fedResult, TK_Success);
                    EXPECT_EQ(stop, TK_Success);
                    // After a successful load, the feed must give the same number of pages, each
                    // with the same width, depth, palette and pixel bytes.
                    ASSERT_EQ(fed.Pages.size(), loaded.Pages.size());
                    for (size_t i = 0; i < fed.Pages.size(); ++i) {
                        EXPECT_EQ(fed.Pages[i].Width, loaded.Pages[i].Width) << i;
                        EXPECT_EQ(fed.Pages[i].BitsPerPixel, loaded.Pages[i].BitsPerPixel) << i;
                        EXPECT_EQ(fed.Pages[i].Palette, loaded.Pages[i].Palette) << i;
                        EXPECT_TRUE(*fed.Pages[i].Pixels == *loaded.Pages[i].Pixels) << i;
                    }
                }
            }
        }
    }
}

TEST_F(ToolkitLibraryTest, FeedCallbackAnswersEndTheFeedWhereTheyAreGiven)
{
    const QByteArray gif = MakeGif(3, true);
    const qsizetype firstEnd = FrameEnds(gif)[0];
    // Each case gives the callback's answer at the end of page 1, plus the results expected from
    // feeding page 1, from feeding the rest, and from the stop. Answer 2 ends the feed quietly
    // after one page. Answer 0 turns every later call into TK_ErrUserAbort. Stopping from inside
    // lets the current feed succeed, after which the handle is refused with TK_ErrParameter.
    struct {
        const char* Name;
        int Answer;
        bool StopFromCallback;
        int FirstFeed, LaterFeed, Stop;
        size_t Pages;
    } cases[] = {
        {"enough", 2, false, TK_Success, TK_Success, TK_Success, 1},
        {"stop", 0, false, TK_ErrUserAbort, TK_ErrUserAbort, TK_ErrUserAbort, 1},
        {"stopped from the callback", TK_Success, true, TK_Success, TK_ErrParameter, TK_ErrParameter, 1},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.Name);
        TKBitmap bitmap;
        TFeedPages fed;
        fed.AnswerAt = 1;
        fed.Answer = t.Answer;
        TKFeedHandle feed = 0;
        ASSERT_EQ(TK_StartFeedLoad(&feed, &bitmap, sizeof bitmap, 32, 1, 19, KeepPages, &fed, nullptr), TK_Success);
        // The handle is known only after the start, so it is put into the recorder here.
        if (t.StopFromCallback)
            fed.StopFrom = feed;
        // The first feed ends exactly at the end of page 1, so the answer is given within this
        // call.
        EXPECT_EQ(Feed(feed, gif, 0, firstEnd), t.FirstFeed);
        EXPECT_EQ(Feed(feed, gif, firstEnd, gif.size()), t.LaterFeed);
        EXPECT_EQ(TK_StopFeedLoad(feed), t.Stop);
        EXPECT_EQ(fed.Pages.size(), t.Pages);
        if (t.StopFromCallback) {
            // The stop called from inside the callback reports TK_ErrUserAbort.
            EXPECT_EQ(fed.StopResult, TK_ErrUserAbort);
        }
    }
}

// Bytes between frames that are no GIF block end the walk; the library's reader passes over
// them, so the stop delivers the pages after them from the whole file.
TEST_F(ToolkitLibraryTest, FeedLeavesThePagesAfterStrayBytesToTheStop)
{
    QByteArray gif = MakeGif(3, true);
    const qsizetype firstEnd = FrameEnds(gif)[0];
    // Inserts one zero byte where the second frame's block begins.
    gif.insert(firstEnd, '\x00');
    const QString path = Fixture("stray.gif", gif);
    TKBitmap bitmap;
    TFeedPages loaded, fed;
    // The whole-file load still finds all three pages.
    ASSERT_EQ(TK_LoadFile(path, &bitmap, sizeof bitmap, 32, 4, 19, KeepPages, &loaded, nullptr, nullptr),
              TK_Success);
    ASSERT_EQ(loaded.Pages.size(), 3u);
    TKFeedHandle feed = 0;
    ASSERT_EQ(TK_StartFeedLoad(&feed, &bitmap, sizeof bitmap, 32, 1, 19, KeepPages, &fed, nullptr), TK_Success);
    ASSERT_EQ(Feed(feed, gif, 0, gif.size()), TK_Success);
    // The feed stops walking at the stray byte, so only page 1 arrives while feeding.
    EXPECT_EQ(fed.Pages.size(), 1u);
    // The stop then delivers pages 2 and 3, which must equal those of the load.
    EXPECT_EQ(TK_StopFeedLoad(feed), TK_Success);
    ASSERT_EQ(fed.Pages.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(*fed.Pages[i].Pixels == *loaded.Pages[i].Pixels) << i;
}

} // namespace
