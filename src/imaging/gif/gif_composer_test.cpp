// The composer shows each frame of an animation as viewers show the file: the public suite's
// expected pictures, and gifsicle's unoptimised frames of a file with every disposal, offsets,
// transparency and frames of their own colours.

#include "imaging/gif/gif_composer.h"

#include "framework/bitmap.h"
#include "framework/streams.h"
#include "imaging/gif/gif_image.h"
#include "imaging/gif/gif_lzw.h"
#include "imaging/gif/gif_screen.h"
#include "imaging/gif/gif_testdata.h"
#include "testsupport/peak_memory.h"
#include "testsupport/testdata.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

std::unique_ptr<TGIFImage> Read(const QByteArray& bytes)
{
    auto gif = std::make_unique<TGIFImage>();
    TMemoryStream in(bytes);
    gif->LoadFromStream(&in);
    return gif;
}

// Non-premultiplied ARGB from RGBA bytes; every pixel nothing shows is 0.
QImage FromRgba(const QByteArray& rgba, int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto* p = reinterpret_cast<const uint8_t*>(rgba.constData()) + (size_t(y) * w + x) * 4;
            image.setPixel(x, y, p[3] ? qRgba(p[0], p[1], p[2], p[3]) : 0u);
        }
    return image;
}

QImage Cleared(QImage image)
{
    // What shows nowhere has no colour.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 0)
                image.setPixel(x, y, 0u);
    return image;
}

// Every frame composed in order, each again by a composer that jumps to it from the last frame,
// which must start over, and every frame again once the frames' bitmaps are decoded.
void ExpectAlikeInOrderAndByJumps(TGIFImage& gif, const std::vector<QImage>& expected)
{
    TGifComposer inOrder(&gif);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(Cleared(inOrder.Frame(int(i)).ToImage()), expected[i]) << "frame " << i << " in order";
    for (size_t i = 0; i < expected.size(); ++i) {
        TGifComposer jumping(&gif);
        jumping.Frame(int(expected.size()) - 1);
        EXPECT_EQ(Cleared(jumping.Frame(int(i)).ToImage()), expected[i]) << "frame " << i << " after a jump";
    }
    // Frames whose bitmaps were made for other uses show the same.
    gif.DecodeAllFrames();
    TGifComposer decoded(&gif);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(Cleared(decoded.Frame(int(i)).ToImage()), expected[i]) << "frame " << i << " of decoded bitmaps";
}

} // namespace

TEST(GifComposer, TheSuitesAnimationsShowTheirExpectedFrames)
{
    struct Case {
        const char* File;
        const char* Frames; // the expected pictures, numbered .0 to .3
    };
    for (const Case& c : {Case{"animation", "animation"}, Case{"dispose-none", "animation-fill"},
                          Case{"dispose-keep", "animation-fill"}, Case{"dispose-restore-background", "animation-erase"}}) {
        SCOPED_TRACE(c.File);
        auto gif = Read(ReadGifTestData(QStringLiteral("gif/suite/%1.gif").arg(QLatin1String(c.File))));
        ASSERT_EQ(gif->GetCount(), 4);
        std::vector<QImage> expected;
        for (int i = 0; i < 4; ++i)
            expected.push_back(FromRgba(ReadGifTestData(QStringLiteral("gif/suite/%1.%2.rgba").arg(QLatin1String(c.Frames)).arg(i)),
                                        gif->GetScreenWidth(), gif->GetScreenHeight()));
        ExpectAlikeInOrderAndByJumps(*gif, expected);
    }
}

TEST(GifComposer, EveryFrameIsWhatGifsicleUnoptimisesTheSavedFileTo)
{
    const QString gifsicle = QStandardPaths::findExecutable(QStringLiteral("gifsicle"));
    if (gifsicle.isEmpty())
        GTEST_SKIP() << "gifsicle is not installed";
    // Frames of their own colours on an 8 by 6 screen, each with the left part of its own
    // colours transparent: kept, emptied, restoring what was before, a full frame hiding all.
    struct Spec {
        int X, Y, W, H, Disposal;
        QRgb Colour;
        bool Transparent;
    };
    const Spec specs[] = {
        {0, 0, 8, 6, 1, qRgb(200, 0, 0), true},  {1, 1, 4, 3, 0, qRgb(0, 200, 0), true},
        {3, 2, 4, 4, 2, qRgb(0, 0, 200), true},  {2, 0, 3, 3, 3, qRgb(200, 200, 0), true},
        {5, 3, 3, 3, 1, qRgb(0, 200, 200), true}, {0, 0, 8, 6, 2, qRgb(90, 90, 90), true},
        {6, 4, 2, 2, 0, qRgb(250, 250, 250), false},
    };
    TGIFImage made;
    for (const Spec& s : specs) {
        TBitmap b(s.W, s.H, pf24bit);
        const QRgb key = qRgb(1, 2, 3);
        for (int y = 0; y < s.H; ++y)
            for (int x = 0; x < s.W; ++x)
                b.SetPixelArgb(x, y, s.Transparent && x < s.W / 2 ? key : s.Colour);
        TGIFFrame* f = made.GetFrame(made.AddFrame(&b));
        f->SetOrigin({s.X, s.Y});
        f->SetDisposal(uint8_t(s.Disposal));
        f->SetDelay(100);
        if (s.Transparent)
            f->SetTransparentColor(0x030201);
    }
    made.RecomputeScreenSize();
    made.EncodeAllFrames();
    TMemoryStream saved;
    made.SaveToStream(&saved);
    auto gif = Read(saved.Bytes());

    // Frames with colour tables of their own are unoptimised after one table is made for all.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("made.gif")), shared = dir.filePath(QStringLiteral("shared.gif"));
    const QString full = dir.filePath(QStringLiteral("full.gif"));
    saved.SaveToFile(file);
    for (const QStringList& args : {QStringList{"--colors", "256", file, "-o", shared}, QStringList{"--unoptimize", shared, "-o", full}}) {
        QProcess run;
        run.start(gifsicle, args);
        ASSERT_TRUE(run.waitForFinished(20000));
        ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    }
    QFile unoptimised(full);
    ASSERT_TRUE(unoptimised.open(QIODevice::ReadOnly));
    auto frames = Read(unoptimised.readAll());
    ASSERT_EQ(frames->GetCount(), gif->GetCount());
    // Each unoptimised frame is the whole picture by itself.
    std::vector<QImage> expected;
    for (int i = 0; i < frames->GetCount(); ++i) {
        TGIFImage one;
        one.Assign(frames->GetFrame(i));
        TGifComposer alone(&one);
        expected.push_back(Cleared(alone.Frame(0).ToImage()));
    }
    ExpectAlikeInOrderAndByJumps(*gif, expected);
    // Under the cyan frame: the green one kept, the blue one's area emptied, the yellow one gone
    // as it restored what was before it.
    EXPECT_EQ(expected[4].pixel(3, 1), qRgb(0, 200, 0));
    EXPECT_EQ(qAlpha(expected[4].pixel(4, 3)), 0);
    EXPECT_EQ(expected[4].pixel(4, 0), qRgb(200, 0, 0));
    EXPECT_EQ(expected[4].pixel(6, 4), qRgb(0, 200, 200));
}

// Rows long enough to be drawn many pixels at a time, through tables of 2 to 256 colours, in a
// frame inside the screen and in one as wide as the screen: each pixel shows its own colour, or
// what lies under it where its index is the transparent one.
TEST(GifComposer, LongRowsShowEachPixelOrWhatLiesUnderIt)
{
    for (TPixelFormat format : {pf1bit, pf4bit, pf8bit})
        for (int left : {0, 2}) {
            SCOPED_TRACE(testing::Message() << int(format) << " at " << left);
            const int colours = format == pf1bit ? 2 : format == pf4bit ? 16 : 256;
            const int w = 52, h = 3, key = 1;
            TBitmap under(w, h, pf24bit);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    under.SetPixelArgb(x, y, qRgb(x * 4, y * 60, 77));
            TBitmap over(w - left, h, format);
            TPaletteEntries palette;
            for (int i = 0; i < colours; ++i)
                palette.push_back(qRgb(i, 255 - i, (i * 37) & 255));
            over.SetPalette(palette);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w - left; ++x)
                    over.SetPixelArgb(x, y, palette[size_t((x * 7 + y) % colours)]);
            TGIFImage made;
            made.AddFrame(&under);
            TGIFFrame* top = made.GetFrame(made.AddFrame(&over));
            top->SetOrigin({left, 0});
            top->SetTransparentColor(ArgbToColor(palette[key]));
            made.RecomputeScreenSize();
            made.EncodeAllFrames();
            TMemoryStream saved;
            made.SaveToStream(&saved);
            auto gif = Read(saved.Bytes());
            ASSERT_EQ(gif->GetCount(), 2);
            TGifComposer composer(gif.get());
            const QImage bottom = composer.Frame(0).ToImage();
            const QImage shown = composer.Frame(1).ToImage();
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int i = x < left ? -1 : ((x - left) * 7 + y) % colours;
                    const QRgb want = i < 0 || i == key ? bottom.pixel(x, y) : (palette[size_t(i)] | 0xFF000000u);
                    ASSERT_EQ(shown.pixel(x, y), want) << x << "," << y;
                }
        }
}

namespace {

// A GIF of two frames over a screen of w by 3 with a global table of 2^bits colours: the first
// covers the screen, the second lies from column `left` on and has entry 1 transparent. A pixel's
// index in frame f is (x * 7 + y * 3 + f * 5) mod the colours.
QByteArray TwoFrames(int w, int left, int bits)
{
    const int h = 3, colours = 1 << bits;
    TMemoryStream out;
    out.WriteBuffer("GIF89a", 6);
    out.WriteWord(uint16_t(w));
    out.WriteWord(uint16_t(h));
    out.WriteByte(uint8_t(0x80 | (bits - 1)));
    out.WriteByte(0);
    out.WriteByte(0);
    for (int i = 0; i < colours; ++i) {
        const uint8_t rgb[3] = {uint8_t(i * 3), uint8_t(255 - i), uint8_t(i * 37)};
        out.WriteBuffer(rgb, 3);
    }
    for (int f = 0; f < 2; ++f) {
        const int x0 = f ? left : 0, fw = w - x0;
        if (f) {
            const uint8_t control[8] = {0x21, 0xF9, 4, 1, 0, 0, 1, 0};
            out.WriteBuffer(control, 8);
        }
        out.WriteByte(0x2C);
        out.WriteWord(uint16_t(x0));
        out.WriteWord(0);
        out.WriteWord(uint16_t(fw));
        out.WriteWord(uint16_t(h));
        out.WriteByte(0);
        // Rows bottom-up, each padded to four bytes, as the encoder takes them.
        const int stride = (fw + 3) / 4 * 4;
        std::vector<uint8_t> pixels(size_t(stride) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < fw; ++x)
                pixels[size_t(h - 1 - y) * stride + x] = uint8_t(((x0 + x) * 7 + y * 3 + f * 5) % colours);
        GifLzwEncode(&out, fw, h, 8, false, {}, pixels.data());
    }
    out.WriteByte(0x3B);
    return out.Bytes();
}

} // namespace

// Rows are drawn the same every way the processor can draw them: rows shorter than any step,
// rows of whole steps and rows with pixels left over, tables of every size from 2 to 256 colours,
// as one run (a frame as wide as the screen) and row by row, with and without transparency.
TEST(GifComposer, EveryWayOfDrawingRowsShowsTheSame)
{
    // The fastest way again afterwards, however the test ends.
    struct Fastest {
        ~Fastest()
        {
            for (TGifRowDrawing way : {TGifRowDrawing::Permutes, TGifRowDrawing::Shuffles, TGifRowDrawing::Gathers})
                if (LimitGifRowDrawing(way))
                    return;
            LimitGifRowDrawing(TGifRowDrawing::Loops);
        }
    } fastest;
    int ways = 0;
    for (TGifRowDrawing way : {TGifRowDrawing::Permutes, TGifRowDrawing::Shuffles, TGifRowDrawing::Gathers,
                               TGifRowDrawing::Loops}) {
        if (!LimitGifRowDrawing(way))
            continue;
        ++ways;
        for (int bits : {1, 2, 4, 5, 6, 7, 8})
            for (int w : {5, 9, 16, 18, 37, 66}) {
                SCOPED_TRACE(testing::Message() << "way " << int(way) << ", " << bits << " bits, width " << w);
                const int colours = 1 << bits, left = 2;
                const QByteArray bytes = TwoFrames(w, left, bits);
                TGIFImage gif;
                TMemoryStream in(bytes);
                // Drawn from the frames' data, as viewers read the file.
                gif.ReadGif(in.Size(), &in, false);
                ASSERT_EQ(gif.GetCount(), 2);
                TGifComposer composer(&gif);
                const QImage first = composer.Frame(0).ToImage();
                const QImage second = composer.Frame(1).ToImage();
                const auto colour = [&](int i) { return qRgb(uint8_t(i * 3), uint8_t(255 - i), uint8_t(i * 37)); };
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < w; ++x) {
                        const int under = (x * 7 + y * 3) % colours, over = (x * 7 + y * 3 + 5) % colours;
                        ASSERT_EQ(first.pixel(x, y), colour(under)) << x << "," << y;
                        const QRgb want = x < left || over == 1 ? colour(under) : colour(over);
                        ASSERT_EQ(second.pixel(x, y), want) << x << "," << y;
                    }
            }
    }
    EXPECT_GE(ways, 1);
}

// Every frame of every GIF of the test files, interlaced ones and cut ones included, shows the same
// whether it is drawn from its data or from the bitmap made of it.
TEST(GifComposer, FramesShowTheSameFromTheirDataAsFromTheirBitmaps)
{
    const QString root = TestDataPath(QStringLiteral("gif"));
    QDirIterator it(root, {QStringLiteral("*.gif")}, QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        std::unique_ptr<TGIFImage> fromData = std::make_unique<TGIFImage>(), fromBitmaps;
        try {
            // Read as the builders and viewers read it, without decoding the first frame.
            TMemoryStream in(bytes);
            fromData->ReadGif(in.Size(), &in, false);
            fromBitmaps = Read(bytes);
            fromBitmaps->DecodeAllFrames();
        } catch (const std::exception&) {
            continue; // refused files show nothing either way
        }
        TGifComposer a(fromData.get()), b(fromBitmaps.get());
        for (int i = 0; i < fromData->GetCount(); ++i)
            ASSERT_EQ(a.Frame(i).ToImage(), b.Frame(i).ToImage()) << "frame " << i;
        ++files;
    }
    EXPECT_GT(files, 20);
}

// Frames of one pixel far apart on a 65535 x 65535 screen, each putting back what was under it
// (the 137 bytes of gif-two-pixels-65534-apart.gif, and 1,000 such frames): composed, the screen
// holds only what the frames draw, where it was filled across their reach of 65535 x 1024 (268 MB)
// for two pixels, and each frame shows its own pixel alone.
TEST(GifComposer, AScreenHoldsOnlyWhatItsFramesDraw)
{
    for (int frames : {4, 1000}) {
        SCOPED_TRACE(frames);
        const QByteArray bytes = GifOfPixelsFarApart(frames);
        TGIFImage gif;
        TMemoryStream in(bytes);
        gif.ReadGif(in.Size(), &in, false);
        ASSERT_EQ(gif.GetCount(), frames);
        TGifComposer composer(&gif);
        ASSERT_EQ(composer.ShownSize(), QSize(65535, 1024));
        const long long before = PeakAddressSpace();
        for (int i = 0; i < frames; ++i) {
            const TGifScreen& shown = composer.Frame(i);
            ASSERT_EQ(shown.size(), QSize(65535, 1024));
            TGIFFrame* f = gif.GetFrame(i);
            ASSERT_EQ(shown.pixel(f->Origin().X, f->Origin().Y), qRgb(255, 0, 0)) << "frame " << i;
            // What the frame before put back shows nothing.
            if (i > 0) {
                TGIFFrame* last = gif.GetFrame(i - 1);
                if (last->Origin().X != f->Origin().X || last->Origin().Y != f->Origin().Y) {
                    ASSERT_EQ(shown.pixel(last->Origin().X, last->Origin().Y), 0u) << "frame " << i;
                }
            }
            ASSERT_LE(shown.HeldBytes(), 2 * TGifScreen::MaxTileWidth * TGifScreen::TileHeight * 4);
        }
        // A jump back starts over, from what the frames draw.
        EXPECT_EQ(composer.Frame(1).pixel(0, 1023), qRgb(255, 0, 0));
        EXPECT_EQ(composer.Frame(1).pixel(65534, 0), 0u);
        if (before > 0) {
            EXPECT_LT(PeakAddressSpace() - before, 8LL << 20);
        }
    }
}

// The screen and what it shows, drawn or not: its pixels, a part of it, the whole shrunk as the
// thumbnails show it, and whether pixels show nothing, against the picture made whole.
TEST(GifComposer, AScreenOfTilesShowsAsThePictureMadeWhole)
{
    // Frames across tiles' edges, one transparent in part, one emptying its place afterwards.
    TGIFImage made;
    TBitmap first(150, 40, pf8bit), second(70, 23, pf8bit);
    TPaletteEntries palette;
    for (int i = 0; i < 256; ++i)
        palette.push_back(qRgb(i, 255 - i, i / 2));
    first.SetPalette(palette);
    second.SetPalette(palette);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 150; ++x)
            first.ScanLine(y)[x] = uint8_t(x + y);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 70; ++x)
            second.ScanLine(y)[x] = uint8_t((x * y) % 7 == 0 ? 3 : 200 + x % 50);
    made.AddFrame(&first);
    TGIFFrame* over = made.GetFrame(made.AddFrame(&second));
    over->SetOrigin({61, 13});
    over->SetTransparentColor(ArgbToColor(palette[3]));
    made.GetFrame(0)->SetOrigin({3, 5});
    made.GetFrame(0)->SetDisposal(2);
    made.RecomputeScreenSize();
    made.EncodeAllFrames();
    TGifComposer composer(&made);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const TGifScreen& shown = composer.Frame(i);
        const QImage whole = shown.ToImage();
        ASSERT_EQ(whole.size(), QSize(153, 45));
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                ASSERT_EQ(shown.pixel(x, y), whole.pixel(x, y)) << x << "," << y;
        EXPECT_EQ(shown.Copy(QRect(60, 10, 100, 100)), whole.copy(QRect(60, 10, 93, 35)));
        EXPECT_TRUE(shown.HasEmptyPixels());
        // Shrunk, each pixel takes the one under its centre.
        const QImage small = shown.Scaled(shown.rect(), QSize(51, 15));
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 51; ++x)
                ASSERT_EQ(small.pixel(x, y), whole.pixel((2 * x + 1) * 153 / 102, (2 * y + 1) * 45 / 30)) << x << "," << y;
    }
    // Alike to another composer's, and unlike the other frame's; a transparent pixel shows nothing
    // whatever its colour bytes.
    TGifComposer again(&made);
    EXPECT_TRUE(composer.Frame(1).ShowsTheSameAs(again.Frame(1)));
    EXPECT_FALSE(composer.Frame(1).ShowsTheSameAs(again.Frame(0)));
    EXPECT_TRUE(TGifScreen(QSize(100, 2)).ShowsTheSameAs(TGifScreen(QSize(3, 300))));
    // The first frame's place emptied, the second shows alone.
    EXPECT_EQ(composer.Frame(1).pixel(10, 10), 0u);
    EXPECT_EQ(qAlpha(composer.Frame(1).pixel(62, 14)), 255);
    EXPECT_EQ(composer.Frame(0).pixel(0, 0), 0u);
}

// Screens of other widths, whose tiles lie otherwise (as wide as a narrow screen), show the same
// where their pixels do: a frame alone, and the same frame beside a transparent one that widens
// the screen; a pixel of another colour tells them apart.
TEST(GifComposer, ScreensOfOtherWidthsShowTheSameWhereTheirPixelsDo)
{
    TBitmap frame(40, 20, pf8bit), clear(1, 1, pf8bit);
    TPaletteEntries palette;
    for (int i = 0; i < 256; ++i)
        palette.push_back(qRgb(i, i / 2, 255 - i));
    frame.SetPalette(palette);
    clear.SetPalette(palette);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            frame.ScanLine(y)[x] = uint8_t(x * 3 + y + 1);
    clear.ScanLine(0)[0] = 0;
    auto make = [&](bool widened, bool changed) {
        auto gif = std::make_unique<TGIFImage>();
        if (changed)
            frame.ScanLine(5)[7] = 200;
        gif->AddFrame(&frame);
        if (changed)
            frame.ScanLine(5)[7] = uint8_t(7 * 3 + 5 + 1);
        if (widened) {
            TGIFFrame* far = gif->GetFrame(gif->AddFrame(&clear));
            far->SetOrigin({99, 0});
            far->SetTransparentColor(ArgbToColor(palette[0]));
        }
        gif->RecomputeScreenSize();
        gif->EncodeAllFrames();
        return gif;
    };
    const auto alone = make(false, false), widened = make(true, false), changed = make(true, true);
    TGifComposer a(alone.get()), b(widened.get()), c(changed.get());
    ASSERT_EQ(a.Frame(0).width(), 40);
    ASSERT_EQ(b.Frame(1).width(), 100);
    EXPECT_NE(a.Frame(0).TileWidth(), b.Frame(1).TileWidth());
    EXPECT_TRUE(a.Frame(0).ShowsTheSameAs(b.Frame(1)));
    EXPECT_TRUE(b.Frame(1).ShowsTheSameAs(a.Frame(0)));
    EXPECT_FALSE(a.Frame(0).ShowsTheSameAs(c.Frame(1)));
    EXPECT_FALSE(c.Frame(1).ShowsTheSameAs(a.Frame(0)));
}
