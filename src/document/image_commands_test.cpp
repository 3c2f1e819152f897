/*
 * Tests the image commands on bitmaps whose pixels encode their own coordinates, so every check
 * can name the exact pixel that must arrive at each place. Numbered builds such a bitmap from a
 * QImage. At reads one pixel and also fails the test when the read does not return Ok. Img gives
 * the backing QImage for whole-picture comparisons. Owned disposes its bitmap when it leaves
 * scope. Most tests keep an untouched source next to a result or an in-place copy and compare the
 * two pixel by pixel.
 */
#include "document/image_commands.h"

#include <QImage>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A bitmap whose every pixel names its own place: opaque, red = x + 1, green = y + 1.
GpBitmap* Numbered(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgba(x + 1, y + 1, 7, 255));
    return GdipImageFromQImage(img);
}

ARGB At(GpBitmap* b, int x, int y)
{
    ARGB c = 0;
    EXPECT_EQ(GdipBitmapGetPixel(b, x, y, &c), Ok) << x << "," << y;
    return c;
}

QImage& Img(GpBitmap* b) { return *GdipImageData(b); }

// Destruction at scope end also frees the bitmaps when a failed ASSERT returns early from the
// test.
struct Owned {
    GpBitmap* p;
    ~Owned() { GdipDisposeImage(p); }
};

} // namespace

TEST(ImageCommands, QuarterTurnsAndFlipsMoveEveryPixelExactly)
{
    // (x, y) of a 3 x 2 picture goes to map(x, y) in a picture of the given size.
    struct Case {
        TQuarterTurn turn;
        QSize size;
        std::function<QPoint(int, int)> map;
    };
    const int W = 3, H = 2;
    const Case cases[] = {
        {TQuarterTurn::FlipVertical, {3, 2}, [](int x, int y) { return QPoint(x, H - 1 - y); }},
        {TQuarterTurn::FlipHorizontal, {3, 2}, [](int x, int y) { return QPoint(W - 1 - x, y); }},
        {TQuarterTurn::RotateLeft, {2, 3}, [](int x, int y) { return QPoint(y, W - 1 - x); }},
        {TQuarterTurn::RotateRight, {2, 3}, [](int x, int y) { return QPoint(H - 1 - y, x); }},
    };
    for (const Case& c : cases) {
        // ApplyQuarterTurn works in place, so out starts as an identical picture and src stays as
        // the reference.
        Owned src{Numbered(W, H)}, out{Numbered(W, H)};
        ApplyQuarterTurn(out.p, c.turn);
        // Stops before reading at places the new size may not have.
        ASSERT_EQ(Img(out.p).size(), c.size) << int(c.turn);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const QPoint to = c.map(x, y);
                EXPECT_EQ(At(out.p, to.x(), to.y()), At(src.p, x, y)) << int(c.turn) << " " << x << "," << y;
            }
    }

    // Round trips give the picture back.
    const std::vector<std::vector<TQuarterTurn>> trips = {
        {TQuarterTurn::FlipVertical, TQuarterTurn::FlipVertical},
        {TQuarterTurn::FlipHorizontal, TQuarterTurn::FlipHorizontal},
        {TQuarterTurn::RotateLeft, TQuarterTurn::RotateLeft, TQuarterTurn::RotateLeft, TQuarterTurn::RotateLeft},
        {TQuarterTurn::RotateLeft, TQuarterTurn::RotateRight},
    };
    // The picture is 5 x 4, not square, so each rotation must also change the size and then
    // restore it.
    for (const auto& trip : trips) {
        Owned src{Numbered(5, 4)}, out{Numbered(5, 4)};
        for (TQuarterTurn t : trip)
            ApplyQuarterTurn(out.p, t);
        EXPECT_EQ(Img(out.p), Img(src.p));
    }
}

TEST(ImageCommands, ShiftsMoveByOnePixelAndBringInTransparency)
{
    const struct {
        int dx, dy;
    } cases[] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
    for (const auto& c : cases) {
        Owned src{Numbered(4, 3)};
        Owned out{ShiftedCopy(src.p, c.dx, c.dy)};
        ASSERT_EQ(Img(out.p).size(), QSize(4, 3));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                // The source pixel that arrives at (x, y) is (x - dx, y - dy); for dx = 1, column
                // 0 reads from column -1, which lies outside, so it must be 0.
                const int sx = x - c.dx, sy = y - c.dy;
                const bool inside = sx >= 0 && sx < 4 && sy >= 0 && sy < 3;
                EXPECT_EQ(At(out.p, x, y), inside ? At(src.p, sx, sy) : 0u) << c.dx << c.dy << " " << x << "," << y;
            }
    }
    // A null source gives a null result rather than a bitmap.
    EXPECT_EQ(ShiftedCopy(nullptr, 1, 0), nullptr);
}

TEST(ImageCommands, MasterOpacityScalesAlphaFromTheBaseAndSkipsEmptyPixels)
{
    QImage base(4, 1, QImage::Format_ARGB32);
    base.setPixel(0, 0, 0xFF102030u);
    base.setPixel(1, 0, 0x80405060u);
    base.setPixel(2, 0, 0x00000000u); // all four components 0: never written
    base.setPixel(3, 0, 0x00A0B0C0u); // transparent but coloured: written
    Owned b{GdipImageFromQImage(base)};
    // For example, position 100 keeps 100 of alpha 255 (0x64) and 50 of alpha 128 (0x32); the
    // colour components are never changed.
    const struct {
        int position;
        ARGB p0, p1, p3;
    } cases[] = {
        {255, 0xFF102030u, 0x80405060u, 0x00A0B0C0u},
        // The position is the share of each pixel's own alpha kept: 200 of 128 is 100.
        {200, 0xC8102030u, 0x64405060u, 0x00A0B0C0u},
        {100, 0x64102030u, 0x32405060u, 0x00A0B0C0u},
        {0, 0x00102030u, 0x00405060u, 0x00A0B0C0u},
    };
    for (const auto& c : cases) {
        QImage start(4, 1, QImage::Format_ARGB32);
        start.fill(0xFF777777u);
        Owned t{GdipImageFromQImage(start)};
        // The result takes each written pixel's colour from the base, replacing the target's grey
        // entirely.
        ApplyMasterOpacity(b.p, t.p, c.position);
        EXPECT_EQ(At(t.p, 0, 0), c.p0) << c.position;
        EXPECT_EQ(At(t.p, 1, 0), c.p1) << c.position;
        // The base pixel here is all zero, so the target's own pixel survives.
        EXPECT_EQ(At(t.p, 2, 0), 0xFF777777u) << c.position;
        EXPECT_EQ(At(t.p, 3, 0), c.p3) << c.position;
    }
    // A base larger than the target is read only where the target has pixels.
    Owned small{Numbered(2, 1)};
    // The base is 4 wide and the target 2: the target keeps its size and takes base pixel 1.
    ApplyMasterOpacity(b.p, small.p, 255);
    EXPECT_EQ(Img(small.p).size(), QSize(2, 1));
    EXPECT_EQ(At(small.p, 1, 0), 0x80405060u);
}

TEST(ImageCommands, ColourReplacementMatchesAllFourComponentsExactly)
{
    QImage img(3, 1, QImage::Format_ARGB32);
    img.setPixel(0, 0, 0xFF0A141Eu); // (255, 10, 20, 30)
    img.setPixel(1, 0, 0xFE0A141Eu); // (254, 10, 20, 30)
    img.setPixel(2, 0, 0xFF0A141Fu);
    Owned b{GdipImageFromQImage(img)};
    // The return value counts the replaced pixels. Only pixel 0 matches, because pixel 1 differs
    // in alpha alone and pixel 2 differs in blue alone.
    EXPECT_EQ(ReplaceExactColor(b.p, 0xFF0A141Eu, 0x01020304u), 1);
    EXPECT_EQ(At(b.p, 0, 0), 0x01020304u);
    EXPECT_EQ(At(b.p, 1, 0), 0xFE0A141Eu);
    EXPECT_EQ(At(b.p, 2, 0), 0xFF0A141Fu);
}

TEST(ImageCommands, ResizePlacesTheStretchedPictureByItsSides)
{
    const struct {
        int nw, nh;
        GpPoint at;
    } cases[] = {
        {48, 48, {0, 0}}, {20, 30, {0, 0}}, {60, 70, {-6, -11}}, {61, 48, {-6, 0}}, {10, 51, {0, -1}},
    };
    for (const auto& c : cases) {
        const GpPoint at = ResizePlacement(48, 48, c.nw, c.nh);
        EXPECT_EQ(at.X, c.at.X) << c.nw << "x" << c.nh;
        EXPECT_EQ(at.Y, c.at.Y) << c.nw << "x" << c.nh;
    }

    Owned src{Numbered(4, 4)};
    // The same size gives the picture back unchanged.
    Owned same{ResizedCopy(src.p, 4, 4)};
    EXPECT_EQ(Img(same.p), Img(src.p));
    // Half the size: every other pixel, in the top-left corner; a transparent band beyond.
    Owned half{ResizedCopy(src.p, 2, 2)};
    // The result keeps the source's 4 x 4 canvas, not the new size.
    ASSERT_EQ(Img(half.p).size(), QSize(4, 4));
    // At half size the samples come from the odd source pixels.
    EXPECT_EQ(At(half.p, 0, 0), At(src.p, 1, 1));
    EXPECT_EQ(At(half.p, 1, 1), At(src.p, 3, 3));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(At(half.p, 2, i), 0u);
        EXPECT_EQ(At(half.p, i, 3), 0u);
    }
    // Twice the size: the middle is kept, two pixels per source pixel, edges cut off.
    Owned twice{ResizedCopy(src.p, 8, 8)};
    // At 8 x 8 the picture sits at offset -2, so canvas pixel (0, 0) shows picture pixel (2, 2),
    // which is source (1, 1).
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(At(twice.p, x, y), At(src.p, (x + 2) / 2, (y + 2) / 2)) << x << "," << y;
}

TEST(ImageCommands, StretchedCopyFillsTheGivenSize)
{
    Owned src{Numbered(2, 2)};
    // Each source pixel becomes a 2 x 3 block, so out(x, y) is src(x / 2, y / 3).
    Owned out{StretchedCopy(src.p, 4, 6)};
    ASSERT_EQ(Img(out.p).size(), QSize(4, 6));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(At(out.p, x, y), At(src.p, x / 2, y / 3));
    EXPECT_EQ(StretchedCopy(nullptr, 4, 4), nullptr);
    // A zero width gives a null result.
    EXPECT_EQ(StretchedCopy(src.p, 0, 4), nullptr);
}

TEST(ImageCommands, RotationTurnsEverySizeAboutItsOwnMiddle)
{
    for (int side : {16, 32, 48}) {
        Owned src{Numbered(side, side)};
        // A quarter turn by angle lands each pixel where the exact quarter turn puts it.
        Owned turned{RotatedCopy(src.p, 90)};
        Owned exact{Numbered(side, side)};
        ApplyQuarterTurn(exact.p, TQuarterTurn::RotateRight);
        EXPECT_EQ(Img(turned.p), Img(exact.p)) << side;
        Owned none{RotatedCopy(src.p, 360)};
        EXPECT_EQ(Img(none.p), Img(src.p)) << side;
    }
    // A 45-degree turn keeps the middle and leaves the corners transparent.
    Owned src{Numbered(16, 16)};
    Owned turned{RotatedCopy(src.p, 45)};
    // The corners lose their alpha, while the middle pixel (8, 8) stays fully opaque.
    EXPECT_EQ(At(turned.p, 0, 0) >> 24, 0u);
    EXPECT_EQ(At(turned.p, 15, 15) >> 24, 0u);
    EXPECT_EQ(At(turned.p, 8, 8) >> 24, 255u);
}
