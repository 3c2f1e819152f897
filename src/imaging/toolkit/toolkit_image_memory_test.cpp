/*
 * Exercises TToolkitImage and the toolkit calls beneath it on in-memory work: loading pages from
 * blocks, piecewise feed loading, replacing the shown bitmap, the OCXBitmap block, copying bitmap
 * lists and linking to a database blob field. A feed must run in the order StartFeedLoad, any
 * number of FeedLoad calls, then StopFeedLoad; while it runs, other loads raise, and once it ends
 * the control accepts work again. Pixel checks read TKBitmap rows directly in blue, green, red,
 * alpha order. The data-link fixture builds a memory dataset with an integer and a blob field and
 * connects controls through one TDataSource.
 */
#include "imaging/toolkit/toolkit_image.h"

#include "framework/data_link.h"
#include "imaging/toolkit/toolkit_regions.h"
#include "imaging/toolkit/toolkit_test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using imaging_test::EncodeWith;
using imaging_test::ImagingTest;
using imaging_test::Solid;
using imaging_test::WriteFile;
using toolkit_test::MakeGif;

namespace {

// Base fixture for every test here; each test builds its own controls through Control.
class ToolkitMemoryTest : public ImagingTest {
protected:
    void SetUp() override
    {
        ImagingTest::SetUp();
        // Runs after the base SetUp so the toolkit image classes are registered on top of whatever
        // that SetUp prepares.
        RegisterToolkitImageClasses();
    }
    // The name set here begins every expected error message, as in "Image1 \n...".
    static std::unique_ptr<TToolkitImage> Control(const char* name)
    {
        auto c = std::make_unique<TToolkitImage>();
        c->SetName(QLatin1String(name));
        return c;
    }
};

// The message of the exception fn raises (of any framework class), or an empty text.
QString ToolkitImageMemoryRaised(const std::function<void()>& fn)
{
    // Only exceptions derived from Exception are caught, so any other type still fails the test; a
    // call that does not raise yields an empty text, which tests check with isEmpty.
    try {
        fn();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

// Blue, green, red, alpha of a pixel of a bitmap record.
std::vector<int> PixelAt(const TKBitmap& b, int x, int y)
{
    // Bytes per pixel come from BitsPerPixel / 8, so at 32 bits pixel (5, 3) starts 20 bytes into
    // row 3; a 24-bit record has no alpha byte and reports 255.
    const uint8_t* p = b.Row(y) + x * (b.BitsPerPixel / 8);
    std::vector<int> v{p[0], p[1], p[2]};
    v.push_back(b.BitsPerPixel == 32 ? p[3] : 255);
    return v;
}

// Kept in the byte order of PixelAt, so pure red reads {0, 0, 255, 255}.
const std::vector<int> BgraRed{0, 0, 255, 255}, BgraLime{0, 255, 0, 255}, BgraBlue{255, 0, 0, 255};

QByteArray Png(int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
    return EncodeWith(Solid(w, h, r, g, b, 255), "PNG");
}

// Feeds data in small pieces, as a download delivers it.
void FeedInPieces(TToolkitImage& c, const QByteArray& data, int piece = 7)
{
    // The last piece is whatever remains: 20 bytes in pieces of 7 go as 7, 7 and 6; each call must
    // return 1, and a failed ASSERT leaves only this helper.
    for (qsizetype at = 0; at < data.size(); at += piece)
        ASSERT_EQ(c.FeedLoad(reinterpret_cast<const uint8_t*>(data.constData()) + at,
                             int(std::min<qsizetype>(piece, data.size() - at))),
                  1);
}

// Three frames (red, lime, blue) cut inside the third: the first two arrived whole.
QByteArray GifCutInThirdFrame()
{
    const QByteArray gif = MakeGif(3, true);
    // The last occurrence of this marker opens the third frame, so everything before it holds the
    // first two frames complete.
    const qsizetype third = gif.lastIndexOf(QByteArray("\x21\xF9\x04", 3));
    // Keeping 12 bytes past the marker stops the data inside the third frame.
    return gif.left(third + 12);
}

// Load callback that records the colour at (0, 0) only when a page starts; returning 1 lets
// loading go on, and userData must point to the vector of colour vectors.
int FirstPageColour(TKBitmap* bitmap, uint8_t*, uint32_t flags, int32_t, int32_t, void* userData)
{
    if (flags & TKRF_PageStart)
        static_cast<std::vector<std::vector<int>>*>(userData)->push_back(PixelAt(*bitmap, 0, 0));
    return 1;
}

// The toolkit layer under the control: pages after the first come from where they lie, in files
// and in memory, and memory saves read back.
TEST_F(ToolkitMemoryTest, ToolkitReadsPagesWhereTheyLieAndSavesToMemory)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("three.gif"));
    const QByteArray gif = MakeGif(3, true);
    WriteFile(file, gif);
    TKLoadOptions options;
    // From page 2 of a three-frame file the first load sees lime then blue, while the second,
    // differing only in its seventh argument, stops after lime.
    options.PageNumber = 2;
    std::vector<std::vector<int>> seen;
    TKBitmap bitmap;
    ASSERT_EQ(TK_LoadFile(file, &bitmap, sizeof bitmap, 32, 4, 19, FirstPageColour, &seen, &options, nullptr), 1);
    EXPECT_EQ(seen, (std::vector<std::vector<int>>{BgraLime, BgraBlue}));
    seen.clear();
    ASSERT_EQ(TK_LoadFile(file, &bitmap, sizeof bitmap, 32, 4, 3, FirstPageColour, &seen, &options, nullptr), 1);
    EXPECT_EQ(seen, (std::vector<std::vector<int>>{BgraLime}));
    options.PageNumber = 3;
    // Page 3 read straight from memory is the blue frame.
    ASSERT_EQ(TK_LoadBitmapMemory(gif.constData(), gif.size(), &bitmap, sizeof bitmap, 32, 1, &options, nullptr), 1);
    EXPECT_EQ(PixelAt(bitmap, 0, 0), BgraBlue);

    const QByteArray png = EncodeWith(imaging_test::Pattern(6, 5), "PNG");
    options.PageNumber = 1;
    ASSERT_EQ(TK_LoadBitmapMemory(png.constData(), png.size(), &bitmap, sizeof bitmap, 32, 1, &options, nullptr), 1);
    QByteArray saved;
    // The quality argument of -5 is taken for a data save; reading the block back must give the
    // same pixel bytes, and an 8-bit request is refused with TK_ErrBitsPerPixel.
    ASSERT_EQ(TK_SaveBitmapMemory(&bitmap, TKFMT_DATA, 32, -5, nullptr, &saved), 1);
    TKBitmap back;
    ASSERT_EQ(TK_LoadBitmapMemory(saved.constData(), saved.size(), &back, sizeof back, 32, 1, &options, nullptr), 1);
    EXPECT_EQ(*back.Pixels, *bitmap.Pixels);
    EXPECT_EQ(TK_SaveBitmapMemory(&bitmap, TKFMT_DATA, 8, 0, nullptr, &saved), TK_ErrBitsPerPixel);
}

TEST_F(ToolkitMemoryTest, MemoryLoadTakesOnePageAndNeverRaisesForBadData)
{
    auto c = Control("Image1");
    const QByteArray gif = MakeGif(3, true);
    // Asking for page 2 keeps one bitmap, the lime frame, while FileInfoPages still reports all
    // three pages of the file.
    ASSERT_EQ(c->LoadMemory(gif, 32, 2, int(gif.size())), 1);
    EXPECT_TRUE(c->HasBitmap);
    EXPECT_EQ(c->BitmapListCount(), 1);
    EXPECT_EQ(PixelAt(c->ToolkitBitmap, 0, 0), BgraLime);
    EXPECT_EQ(c->FileInfoPages, 3);
    EXPECT_EQ(c->FileInfoFormat, int(TKFMT_GIF));

    const QByteArray png = Png(5, 3, 255, 0, 0);
    // A Result of 0 means only that some negative code is expected.
    const struct {
        QByteArray Memory;
        int Size;
        int Result;
    } bad[] = {
        {QByteArray(), 10, -3},                                     // no block
        {png, int(png.size()) + 1, TK_ErrParameter},                // a size beyond the block
        {png, 0, TK_ErrParameter},
        {QByteArray(64, 'x'), 64, TK_ErrFileFormat},                // no picture
        {png.left(png.size() / 2), int(png.size() / 2), 0},        // cut short: some failure
    };
    // Each failure also empties the control, including the first one, which replaces the GIF
    // loaded above.
    for (const auto& b : bad) {
        const int result = c->LoadMemory(b.Memory, 0, 1, b.Size);
        if (b.Result)
            EXPECT_EQ(result, b.Result) << b.Size;
        else
            EXPECT_LT(result, 0);
        // LastResult mirrors the returned code for every failure.
        EXPECT_EQ(c->LastResult, result);
        EXPECT_FALSE(c->HasBitmap);
        EXPECT_EQ(c->BitmapList, 0u);
    }
}

TEST_F(ToolkitMemoryTest, FeedLoadTakesThePagesWantedAndRefusesOtherWorkMeanwhile)
{
    const QByteArray gif = MakeGif(3, true);
    // Pages of -1 keeps every frame; a positive count keeps that many, and OnFilePage fires once
    // per kept page.
    struct {
        int Pages;
        int Kept;
    } cases[] = {{-1, 3}, {1, 1}, {2, 2}};
    for (const auto& t : cases) {
        auto c = Control("Image1");
        int pages = 0;
        c->OnFilePage = [&](TObject*) { ++pages; };
        ASSERT_EQ(c->StartFeedLoad(0, 0, t.Pages), 1);
        // A file load during the feed must raise, whatever the file.
        EXPECT_FALSE(ToolkitImageMemoryRaised([&] { c->Load(QStringLiteral("/nonexistent.png"), 0, 1, 1); }).isEmpty());
        FeedInPieces(*c, gif);
        ASSERT_EQ(c->StopFeedLoad(), 1);
        EXPECT_EQ(c->BitmapListCount(), t.Kept);
        EXPECT_EQ(pages, t.Kept);
        // The shown bitmap is the first frame, red, whichever count was asked for.
        EXPECT_EQ(PixelAt(c->ToolkitBitmap, 5, 3), BgraRed);
        // The control is free again.
        EXPECT_EQ(c->LoadMemory(Png(2, 2, 0, 0, 255), 0, 1, int(Png(2, 2, 0, 0, 255).size())), 1);
    }
}

TEST_F(ToolkitMemoryTest, StopOfDataCutShortKeepsThePagesThatArrivedAndStillReportsIt)
{
    auto c = Control("Image1");
    ASSERT_EQ(c->StartFeedLoad(0, 0, -1), 1);
    FeedInPieces(*c, GifCutInThirdFrame());
    // Stopping with two whole frames and a cut third raises with code -7 yet keeps the two frames
    // and shows the first.
    EXPECT_EQ(ToolkitImageMemoryRaised([&] { c->StopFeedLoad(); }),
              QStringLiteral("Image1 \nError code: -7\nStopFeedLoad: Error reading file. "));
    EXPECT_EQ(c->LastResult, TK_ErrReadFile);
    EXPECT_TRUE(c->HasBitmap);
    EXPECT_EQ(c->BitmapListCount(), 2);
    EXPECT_EQ(PixelAt(c->ToolkitBitmap, 0, 0), BgraRed);

    // Nothing whole arrived: the control is left empty.
    c->SetEnableMethodErrors(false);
    // With method errors off, StopFeedLoad returns the negative code instead of raising.
    ASSERT_EQ(c->StartFeedLoad(0, 0, -1), 1);
    FeedInPieces(*c, MakeGif(3, true).left(20));
    EXPECT_LT(c->StopFeedLoad(), 0);
    EXPECT_FALSE(c->HasBitmap);
    EXPECT_EQ(c->BitmapList, 0u);
}

TEST_F(ToolkitMemoryTest, FeedCallsWithoutAStartRaiseInvalidOperation)
{
    auto c = Control("Image1");
    const uint8_t byte = 0;
    // Both calls fail in the same way when no feed has been started.
    for (const auto& call : std::vector<std::function<void()>>{[&] { c->FeedLoad(&byte, 1); },
                                                                [&] { c->StopFeedLoad(); }}) {
        // A non-zero start value shows that the refused call resets LastResult to 0.
        c->LastResult = 5;
        bool invalidOperation = false;
        try {
            call();
        } catch (const EInvalidOperation& e) {
            invalidOperation = true;
            // The message names FeedLoad even for the StopFeedLoad call.
            EXPECT_EQ(e.Message(), QStringLiteral("Image1 \nFeedLoad: Feed Load not Started."));
        }
        EXPECT_TRUE(invalidOperation);
        EXPECT_EQ(c->LastResult, 0);
    }
}

TEST_F(ToolkitMemoryTest, FeedBeyondTheSizeLimitFailsAndEndsTheFeed)
{
    auto c = Control("Image1");
    c->SetEnableMethodErrors(false);
    ASSERT_EQ(c->StartFeedLoad(0, 0, -1), 1);
    // Half the limit plus one byte: one feed fits, two together go past MaxFileBytes.
    const QByteArray big(int(ImagingLimits().MaxFileBytes / 2 + 1), 'x');
    EXPECT_EQ(c->FeedLoad(reinterpret_cast<const uint8_t*>(big.constData()), int(big.size())), 1);
    // The second feed fails with TK_ErrNoMemory and ends the feed, so StopFeedLoad below raises
    // EInvalidOperation even with method errors off.
    EXPECT_EQ(c->FeedLoad(reinterpret_cast<const uint8_t*>(big.constData()), int(big.size())), TK_ErrNoMemory);
    EXPECT_FALSE(c->HasBitmap);
    // The feed is over: the control takes other work again.
    EXPECT_THROW(c->StopFeedLoad(), EInvalidOperation);
    EXPECT_EQ(c->LoadMemory(Png(2, 2, 0, 0, 255), 0, 1, int(Png(2, 2, 0, 0, 255).size())), 1);
}

TEST_F(ToolkitMemoryTest, SwitchingProgressOffStopsTheFeedWithoutStoppingTheNextLoad)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("next.gif"));
    WriteFile(file, MakeGif(2, true));
    auto c = Control("Image1");
    c->SetEnableMethodErrors(false);
    c->SetEnableProgressEvent(true);
    // Switching progress off from inside the status handler aborts the feed, so FeedLoad returns
    // TK_ErrUserAbort and nothing is kept.
    c->OnStatus = [&](TObject*, int) { c->SetEnableProgressEvent(false); };
    ASSERT_EQ(c->StartFeedLoad(0, 0, -1), 1);
    // The first page is decoded by the feed call that completes it: that call stops the feed.
    const QByteArray gif = MakeGif(3, true);
    EXPECT_EQ(c->FeedLoad(reinterpret_cast<const uint8_t*>(gif.constData()), int(gif.size())), TK_ErrUserAbort);
    EXPECT_FALSE(c->HasBitmap);
    EXPECT_EQ(c->BitmapList, 0u);
    EXPECT_THROW(c->StopFeedLoad(), EInvalidOperation);
    // The handler is cleared so it cannot abort the following Load, which then keeps both pages of
    // the two-frame file.
    c->OnStatus = nullptr;
    EXPECT_EQ(c->Load(file, 0, 1, -1), 1);
    EXPECT_EQ(c->BitmapListCount(), 2);
}

TEST_F(ToolkitMemoryTest, WritingToolkitBitmapCopiesOrTakesTheCallersPixels)
{
    auto c = Control("Image1");
    const QByteArray gif = MakeGif(3, true);
    ASSERT_EQ(c->StartFeedLoad(0, 0, -1), 1);
    FeedInPieces(*c, gif);
    ASSERT_EQ(c->StopFeedLoad(), 1);
    // Selects the second of the three fed pages as the one to replace.
    c->BitmapListIndex = 1;

    // A copy replaces the current item; the caller keeps its own pixels.
    TKBitmap mine;
    ASSERT_EQ(TK_AllocateBitmap(&mine, 4, 2, 24), 1);
    std::memset(mine.Pixels->data(), 0x40, mine.Pixels->size());
    // Without RefBitmap the record is copied: the list keeps three items and index 1, and the
    // caller's record stays allocated.
    c->SetToolkitBitmap(mine);
    EXPECT_EQ(c->LastResult, 1);
    EXPECT_EQ(c->BitmapListCount(), 3);
    EXPECT_EQ(c->BitmapListIndex, 1);
    EXPECT_EQ(c->ToolkitBitmap.Width, 4);
    EXPECT_TRUE(IsBitmapAllocated(&mine));
    // Pixels are compared as handles here, so inequality shows separate storage.
    EXPECT_NE(c->ToolkitBitmap.Pixels, mine.Pixels);
    TKBitmap item;
    ASSERT_EQ(TK_GetBitmapListItem(c->BitmapList, 1, &item), 1);
    // The list item and ToolkitBitmap share one pixel store.
    EXPECT_EQ(item.Pixels, c->ToolkitBitmap.Pixels);

    // With RefBitmap the control takes the pixels and the caller's record is emptied.
    c->SetRefBitmap(true);
    // Kept to show that the same store moves into the control.
    const auto pixels = mine.Pixels;
    c->SetToolkitBitmap(mine);
    EXPECT_EQ(c->ToolkitBitmap.Pixels, pixels);
    EXPECT_FALSE(IsBitmapAllocated(&mine));
    EXPECT_EQ(mine.Width, 0);
    EXPECT_FALSE(mine.Pixels);

    // A record whose sizes disagree with its pixels is refused; the caller keeps it.
    TKBitmap lying;
    ASSERT_EQ(TK_AllocateBitmap(&lying, 4, 2, 24), 1);
    // A height of 400 disagrees with the 4 x 2 allocation, so the record is refused with
    // TK_ErrBitmapHandle and the control shows no bitmap.
    lying.Height = 400;
    c->SetToolkitBitmap(lying);
    EXPECT_EQ(c->LastResult, TK_ErrBitmapHandle);
    EXPECT_FALSE(c->HasBitmap);
    EXPECT_TRUE(IsBitmapAllocated(&lying));

    // A record without a size deletes the current item and shows the one now in its place; with
    // no item left the list goes.
    TKBitmap none;
    // After this the list holds one item at index 0 and that item is shown; on a control without a
    // list, nothing is created.
    c->SetToolkitBitmap(none);
    EXPECT_TRUE(c->HasBitmap);
    EXPECT_EQ(c->BitmapListCount(), 1);
    EXPECT_EQ(c->BitmapListIndex, 0);
    auto empty = Control("Image2");
    empty->SetToolkitBitmap(none);
    EXPECT_EQ(empty->BitmapList, 0u);
    EXPECT_FALSE(empty->HasBitmap);
}

TEST_F(ToolkitMemoryTest, NewPictureDropsTheFloaterButKeepsAutoFloater)
{
    auto c = Control("Image1");
    const QByteArray png = Png(10, 8, 0, 255, 0);
    ASSERT_EQ(c->LoadMemory(png, 24, 1, int(png.size())), 1);
    // The region rectangle from 2 to 6 across gives the floater its width of 4.
    ASSERT_EQ(TK_SetBitmapRgnRect(&c->ToolkitBitmap, nullptr, TRect{2, 2, 6, 5}, TKRGN_Replace), TK_Success);
    c->SetEnableFloater(true);
    ASSERT_EQ(c->Floater(), TK_Success);
    ASSERT_EQ(c->FloaterBitmap().Width, 4);
    TKBitmap next;
    ASSERT_EQ(TK_AllocateBitmap(&next, 3, 3, 24), 1);
    // Assigning a new picture frees the floater bitmap but leaves AutoFloater on.
    c->SetToolkitBitmap(next);
    EXPECT_FALSE(IsBitmapAllocated(&c->FloaterBitmap()));
    EXPECT_TRUE(c->AutoFloater());
    EXPECT_EQ(c->ToolkitBitmap.Width, 3);
}

TEST_F(ToolkitMemoryTest, OCXBitmapBlockCarriesThePictureToAnotherControl)
{
    auto a = Control("Image1");
    auto b = Control("Image2");
    EXPECT_TRUE(a->OCXBitmap().isEmpty());
    const QByteArray png = EncodeWith(imaging_test::Pattern(7, 5), "PNG");
    ASSERT_EQ(a->LoadMemory(png, 32, 1, int(png.size())), 1);
    const QByteArray block = a->OCXBitmap();
    // 48 bytes of header plus 7 pixels of 4 bytes over 5 rows: 48 + 140 = 188.
    ASSERT_EQ(block.size(), 48 + 7 * 4 * 5);
    // Same data pointer on a second call: the block is built once per picture and cached.
    EXPECT_EQ(a->OCXBitmap().constData(), block.constData()); // made once per picture
    b->SetOCXBitmap(block);
    EXPECT_EQ(b->LastResult, 1);
    ASSERT_TRUE(b->HasBitmap);
    EXPECT_EQ(b->ToolkitBitmap.Width, 7);
    EXPECT_EQ(b->ToolkitBitmap.BitsPerPixel, 32);
    EXPECT_EQ(*b->ToolkitBitmap.Pixels, *a->ToolkitBitmap.Pixels);

    // The short form is followed only to a record of a control of this process.
    QByteArray shortForm("tkbm\x18\0\0\0", 8);
    const TKBitmap* address = &a->ToolkitBitmap;
    shortForm.append(reinterpret_cast<const char*>(&address), sizeof address);
    auto c = Control("Image3");
    c->SetOCXBitmap(shortForm);
    EXPECT_EQ(*c->ToolkitBitmap.Pixels, *a->ToolkitBitmap.Pixels);
    EXPECT_NE(c->ToolkitBitmap.Pixels, a->ToolkitBitmap.Pixels);
    TKBitmap stray;
    // The address of a record no control owns is refused with code -2, and Image3 keeps the
    // picture it already has.
    address = &stray;
    shortForm.replace(8, sizeof address, QByteArray(reinterpret_cast<const char*>(&address), sizeof address));
    EXPECT_EQ(ToolkitImageMemoryRaised([&] { c->SetOCXBitmap(shortForm); }),
              QStringLiteral("Image3 \nError code: -2\nOCXBitmap: Invalid bitmap handle. "));
    EXPECT_TRUE(c->HasBitmap);

    // The kept block goes with the picture.
    a->SetOCXBitmap(QByteArray());
    // Clearing the image and signalling the change drop the cached block, so the next read is
    // empty.
    a->ClearImage();
    a->ImageChanged();
    EXPECT_TRUE(a->OCXBitmap().isEmpty());
}

TEST_F(ToolkitMemoryTest, DamagedBlocksAreRefusedAndTheShownPictureStays)
{
    auto a = Control("Image1");
    ASSERT_EQ(a->LoadMemory(Png(3, 2, 0, 255, 0), 24, 1, int(Png(3, 2, 0, 255, 0).size())), 1);
    const QByteArray good = a->OCXBitmap();
    // Writes value little-endian into the four bytes at offset at, so 0x7FFFFFFF at 4 patches
    // bytes 4 to 7.
    const auto patched = [&](int at, uint32_t value) {
        QByteArray d = good;
        for (int i = 0; i < 4; ++i)
            d[at + i] = char(uint8_t(value >> (8 * i)));
        return d;
    };
    const struct {
        QByteArray Block;
        int Code;
    } bad[] = {
        {good.left(40), TK_ErrFileFormat},         // shorter than its header
        {patched(0, 40), TK_ErrFileFormat},        // another header size
        {good.left(good.size() - 1), TK_ErrReadFile}, // rows cut short
        {patched(4, 0x7FFFFFFF), TK_ErrWidthHeight},
        {patched(8, 0xFFFFFFFF), TK_ErrWidthHeight},
        {patched(12, 8), TK_ErrBitsPerPixel},
        {patched(16, 4), TK_ErrReadFile},          // row bytes that do not fit the width
        {patched(40, 0xFFFFFF00), TK_ErrReadFile}, // pixel bytes past the block
        {patched(24, 9), TK_ErrParameter},
    };
    auto b = Control("Image2");
    ASSERT_EQ(b->LoadMemory(Png(2, 2, 0, 0, 255), 24, 1, int(Png(2, 2, 0, 0, 255).size())), 1);
    // The second line of each message carries the code; the refused block leaves Image2 showing
    // its 2-wide picture.
    for (const auto& t : bad) {
        EXPECT_EQ(ToolkitImageMemoryRaised([&] { b->SetOCXBitmap(t.Block); }).section('\n', 1, 1),
                  QStringLiteral("Error code: %1").arg(t.Code));
        EXPECT_EQ(b->LastResult, t.Code);
        EXPECT_EQ(b->ToolkitBitmap.Width, 2);
    }
}

TEST_F(ToolkitMemoryTest, BitmapListIsCopiedAndCountedOrRaisesWithoutAList)
{
    auto a = Control("Image1");
    auto b = Control("Image2");
    b->SetEnableMethodErrors(false);
    // Without a list, BitmapListCount raises even with method errors off, and sets LastResult to
    // TK_ErrBitmapHandle.
    EXPECT_EQ(ToolkitImageMemoryRaised([&] { b->BitmapListCount(); }), QStringLiteral("Image2 \nBitmapListCount: No bitmap list."));
    EXPECT_EQ(b->LastResult, TK_ErrBitmapHandle);

    ASSERT_EQ(a->StartFeedLoad(0, 0, -1), 1);
    FeedInPieces(*a, MakeGif(3, true));
    ASSERT_EQ(a->StopFeedLoad(), 1);
    // Setting another control's list copies it: a new handle, new pixel stores, and the first item
    // shown.
    b->SetBitmapList(a->BitmapList);
    EXPECT_EQ(b->LastResult, 1);
    EXPECT_EQ(b->BitmapListCount(), 3);
    EXPECT_NE(b->BitmapList, a->BitmapList);
    EXPECT_EQ(PixelAt(b->ToolkitBitmap, 0, 0), BgraRed);
    EXPECT_NE(b->ToolkitBitmap.Pixels, a->ToolkitBitmap.Pixels);

    // Its own list, and a list that is not one.
    b->SetBitmapList(b->BitmapList);
    // Setting its own handle leaves the three items in place.
    EXPECT_EQ(b->BitmapListCount(), 3);
    a->SetEnableMethodErrors(true);
    // 9999 is no list handle: the call raises with code -2 and Image1 keeps its three-item list.
    EXPECT_EQ(ToolkitImageMemoryRaised([&] { a->SetBitmapList(9999); }),
              QStringLiteral("Image1 \nError code: -2\nBitmapList: Invalid bitmap handle. "));
    EXPECT_EQ(a->BitmapListCount(), 3);
    // A handle of 0 removes the list and the shown bitmap.
    b->SetBitmapList(0);
    EXPECT_FALSE(b->HasBitmap);
    EXPECT_EQ(b->BitmapList, 0u);
}

// ---- Database link ---------------------------------------------------------------------------

class ToolkitDataTest : public ToolkitMemoryTest {
protected:
    // Every data test starts with an open dataset of an integer Id and a blob Picture, bound to
    // source.
    void SetUp() override
    {
        ToolkitMemoryTest::SetUp();
        data.AddField(QStringLiteral("Id"), ftInteger);
        picture = data.AddField(QStringLiteral("Picture"), ftBlob);
        data.Open();
        source.SetDataSet(&data);
    }
    // Appends and posts one record holding blob, numbering Id from the current record count.
    void AddRecord(const QVariant& blob)
    {
        data.Append();
        data.FieldByName(QStringLiteral("Id"))->SetValue(data.RecordCount() + 1);
        picture->SetValue(blob);
        data.Post();
    }
    TMemoryDataSet data;
    TDataSource source;
    TField* picture = nullptr;
};

TEST_F(ToolkitDataTest, PictureGoesIntoTheBlobBehindItsHeaderAndComesBack)
{
    auto writer = Control("Image1");
    // The save quality reads -1 until a data source is set, then -5.
    EXPECT_EQ(writer->DataSaveQuality(), -1);
    writer->SetDataSource(&source);
    EXPECT_EQ(writer->DataSaveQuality(), -5);
    EXPECT_EQ(writer->DataSaveFormat(), 5);
    writer->SetDataField(QStringLiteral("Picture"));
    EXPECT_EQ(writer->DataField(), QStringLiteral("Picture"));

    AddRecord(QVariant());
    data.Edit();
    const QByteArray png = Png(6, 4, 255, 0, 0);
    ASSERT_EQ(writer->LoadMemory(png, 24, 1, int(png.size())), 1);
    // The picture loaded while the record is in edit is written into the blob when the record is
    // posted.
    data.Post();

    // The blob starts with a 24-byte header: the tag, the header size 24, the length of what
    // follows it, and two zero words.
    const QByteArray blob = picture->AsBytes();
    ASSERT_GE(blob.size(), 24);
    EXPECT_EQ(blob.left(8), QByteArray("TKBLOBHD"));
    EXPECT_EQ(imaging_test::DWord(blob, 8), 24u);
    EXPECT_EQ(imaging_test::DWord(blob, 12), uint32_t(blob.size() - 24));
    EXPECT_EQ(imaging_test::DWord(blob, 16), 0u);
    EXPECT_EQ(imaging_test::DWord(blob, 20), 0u);

    auto reader = Control("Image2");
    reader->SetDataSource(&source);
    // A field name in lower case still finds the Picture field.
    reader->SetDataField(QStringLiteral("picture"));
    ASSERT_TRUE(reader->HasBitmap);
    EXPECT_EQ(reader->ToolkitBitmap.Width, 6);
    EXPECT_EQ(reader->FileInfoPages, 1);
    EXPECT_EQ(PixelAt(reader->ToolkitBitmap, 5, 3), BgraRed);

    // A picture read from the field is not written back; a file loaded over it is.
    writer->SetDataSource(nullptr);
    // With the writer unlinked, posting keeps the blob untouched: a picture read from the field is
    // not written back.
    data.Edit();
    data.Post();
    EXPECT_EQ(picture->AsBytes(), blob);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("blue.png"));
    WriteFile(file, Png(2, 2, 0, 0, 255));
    data.Edit();
    // A file loaded during edit is written by the next post.
    ASSERT_EQ(reader->Load(file, 24, 1, 1), 1);
    data.Post();
    EXPECT_NE(picture->AsBytes(), blob);
    EXPECT_EQ(PixelAt(reader->ToolkitBitmap, 1, 1), BgraBlue);
}

TEST_F(ToolkitDataTest, BlobsWithoutOrWithDamagedHeadersAndOtherFields)
{
    // The first record holds a bare PNG, which is read without any header.
    AddRecord(Png(3, 3, 0, 0, 255));                           // a plain picture file
    // The header here claims a size of 0xFF bytes, far more than the blob holds.
    AddRecord(QByteArray("TKBLOBHD\xFF\0\0\0", 12) + Png(3, 3, 0, 0, 255)); // header size past the blob
    auto c = Control("Image1");
    c->SetDataSource(&source);
    data.First();
    c->SetDataField(QStringLiteral("Picture"));
    ASSERT_TRUE(c->HasBitmap);
    EXPECT_EQ(PixelAt(c->ToolkitBitmap, 1, 1), BgraBlue);

    // Moving to the damaged record raises from the control with code -7 and leaves it empty.
    EXPECT_EQ(ToolkitImageMemoryRaised([&] { data.Next(); }),
              QStringLiteral("Image1 \nError code: -7\nDataField: Error reading file. "));
    EXPECT_FALSE(c->HasBitmap);

    // A non-blob field is refused and the previous field name stays.
    EXPECT_EQ(ToolkitImageMemoryRaised([&] { c->SetDataField(QStringLiteral("Id")); }),
              QStringLiteral("TToolkitImage.DataField can only be connected to columns of type Blob"));
    EXPECT_EQ(c->DataField(), QStringLiteral("Picture"));
    // An unknown field name raises a database error instead.
    EXPECT_THROW(c->SetDataField(QStringLiteral("Missing")), EDatabaseError);
}

TEST_F(ToolkitDataTest, BlobThatDoesNotFitRaisesAndKeepsTheFieldsValue)
{
    TMemoryDataSet small;
    // A graphic field limited to 300 bytes, too small for the 40 x 40 pattern saved below.
    TField* field = small.AddField(QStringLiteral("Picture"), ftGraphic, 300);
    small.Open();
    TDataSource smallSource;
    smallSource.SetDataSet(&small);
    small.Append();
    const QByteArray old = Png(1, 1, 0, 0, 255);
    field->SetAsBytes(old);
    small.Post();

    auto c = Control("Image1");
    c->SetDataSource(&smallSource);
    c->SetDataField(QStringLiteral("Picture"));
    small.Edit();
    const QByteArray png = EncodeWith(imaging_test::Pattern(40, 40), "PNG");
    ASSERT_EQ(c->LoadMemory(png, 24, 1, int(png.size())), 1);
    // The oversized picture makes the post raise with code -1, and the field keeps its old bytes.
    EXPECT_EQ(ToolkitImageMemoryRaised([&] { small.Post(); }),
              QStringLiteral("Image1 \nError code: -1\nDatabase: Not enough memory available. "));
    EXPECT_EQ(field->AsBytes(), old);

    // Without a picture the field is cleared.
    small.Cancel();
    small.Edit();
    c->SetEnableMethodErrors(false);
    // Clearing the image and dropping the list leave no picture, so the post stores a null field.
    c->ClearImage();
    c->SetBitmapList(0);
    small.Post();
    EXPECT_TRUE(field->IsNull());
}

TEST_F(ToolkitDataTest, SourceThatGoesAwayLeavesTheControlUnlinked)
{
    auto c = Control("Image1");
    {
        // This source is destroyed at the end of the block; the control must then report no data
        // source.
        TDataSource transient;
        transient.SetDataSet(&data);
        c->SetDataSource(&transient);
        EXPECT_EQ(c->DataSource(), &transient);
        c->SetReadOnly(true);
        EXPECT_TRUE(c->ReadOnly());
    }
    EXPECT_EQ(c->DataSource(), nullptr);
}

} // namespace
