/*
 * Checks that TIconXPFormat turns one icon image's bytes, whether a DIB at any depth or a PNG,
 * into 32-bit pixels with the bottom row first, and that TIconXPFormats picks the nearest image
 * for a wish. Most cases build a DIB with MakeDib, decode it through Decode and compare every
 * pixel with an expected function. The depth test also hands the same bytes to
 * CreateIconFromResource, so the platform icon handle must show the same picture. Malformed
 * headers, broken bit fields and oversized PNGs must come out with PixelFormat 0 and no pixels
 * rather than an exception. The selection tests build collections with MakeFormats and rely on
 * GetCurrent keeping its choice until ForgetCurrent.
 */
#include "imaging/icons/icon_xp_format.h"

#include "framework/exceptions.h"
#include "imaging/icons/icon_format.h"
#include "imaging/icons/icon_test_files.h"
#include "platform/icon_handle.h"

#include <QBuffer>
#include <QImage>
#include <tuple>
#include <gtest/gtest.h>

using namespace icontest;

namespace {

// Decodes with the default pixel budget, MaxImagePixels; a test that needs a smaller budget calls
// DecodeImage itself.
std::unique_ptr<TIconXPFormat> Decode(const QByteArray& bytes)
{
    auto f = std::make_unique<TIconXPFormat>();
    f->DecodeImage(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    return f;
}

// Entry i repeats i*17 in each colour byte, so index 15 is 255 per byte (0x00FFFFFF) and the
// fourth byte stays 0. This lets the 4-bit case tell the file's own table from any built-in one.
const std::vector<uint32_t> kGreys16 = [] {
    std::vector<uint32_t> p;
    for (uint32_t i = 0; i < 16; ++i)
        p.push_back(0x00010101u * (i * 17));
    return p;
}();

} // namespace

// Each depth decodes every pixel of odd-width rows, takes colours from the file's table and its
// alpha from the mask (or from the pixels at 32 bits).
TEST(IconXPFormat, DecodesEveryDepth)
{
    // expected gives the decoded value at x, y, with y counted from the bottom row, which is the
    // order Pixels() keeps.
    struct Case {
        const char* name;
        Dib dib;
        uint8_t pixelFormat;
        std::function<uint32_t(int, int)> expected;
    };
    auto checker = [](int x, int y) { return (x + y) % 2; };
    // Marks column 0 transparent in the AND mask, so below 32 bits the expected alpha is 0 there
    // and 0xFF everywhere else.
    auto maskLeftColumn = [](int x, int) { return x == 0; };
    std::vector<Case> cases;
    {
        Dib d;
        // Twenty 1-bit pixels take 3 bytes, so each DIB row is padded to 4 and the decoder must
        // step over the pad byte.
        d.Width = 20, d.Height = 3, d.Bits = 1;
        d.Palette = {0x00112233, 0x00445566};
        d.Pixel = [=](int x, int y) { return uint32_t(checker(x, y)); };
        d.Mask = maskLeftColumn;
        cases.push_back({"1 bit, 20 wide", d, 1, [=](int x, int y) {
                             return (x == 0 ? 0u : 0xFF000000u) | (checker(x, y) ? 0x445566u : 0x112233u);
                         }});
    }
    {
        // The file's own table decides the colours, not a fixed standard one.
        Dib d;
        d.Width = 15, d.Height = 2, d.Bits = 4;
        d.Palette = kGreys16;
        d.Pixel = [](int x, int) { return uint32_t(x); };
        d.Mask = maskLeftColumn;
        cases.push_back({"4 bit, 15 wide, own table", d, 2, [](int x, int) {
                             return (x == 0 ? 0u : 0xFF000000u) | (0x010101u * uint32_t(x * 17));
                         }});
    }
    {
        // Header says 4 colours: the table is 4 entries long and the bits follow it.
        Dib d;
        // With ClrUsed 4 the table is 16 bytes rather than 64. Pixel x holds index 3 - x, so x = 0
        // reads entry 3, 0x00FFFFFF. With no mask bits set, that pixel comes out as 0xFFFFFFFF.
        d.Width = 4, d.Height = 1, d.Bits = 4, d.ClrUsed = 4;
        d.Palette = {0x000000FF, 0x0000FF00, 0x00FF0000, 0x00FFFFFF};
        d.Pixel = [](int x, int) { return uint32_t(3 - x); };
        const uint32_t want[4] = {0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
        cases.push_back({"4 bit, 4 colours used", d, 2, [=](int x, int) { return want[x]; }});
    }
    {
        Dib d;
        d.Width = 15, d.Height = 2, d.Bits = 8;
        for (uint32_t i = 0; i < 256; ++i)
            d.Palette.push_back(i * 0x010203u);
        // Indexes reach at most 14*10+1 = 141, which stays inside the 256-entry table; only x 14,
        // y 1 is masked.
        d.Pixel = [](int x, int y) { return uint32_t(x * 10 + y); };
        d.Mask = [](int x, int y) { return x == 14 && y == 1; };
        cases.push_back({"8 bit, 15 wide, 256-entry table", d, 3, [](int x, int y) {
                             const uint32_t alpha = (x == 14 && y == 1) ? 0 : 0xFF000000u;
                             return alpha | (uint32_t(x * 10 + y) * 0x010203u);
                         }});
    }
    {
        Dib d;
        d.Width = 5, d.Height = 3, d.Bits = 24;
        d.Pixel = [](int x, int y) { return uint32_t(0x102030 + x + 256 * y); };
        d.Mask = maskLeftColumn;
        cases.push_back({"24 bit", d, 6, [](int x, int y) {
                             return (x == 0 ? 0u : 0xFF000000u) | uint32_t(0x102030 + x + 256 * y);
                         }});
    }
    {
        // The file's alpha stands even where the mask says transparent.
        Dib d;
        d.Width = 3, d.Height = 2, d.Bits = 32;
        d.Pixel = [](int x, int y) { return 0x80000000u | uint32_t(x + 16 * y); };
        d.Mask = [](int, int) { return true; };
        cases.push_back({"32 bit", d, 7, [](int x, int y) { return 0x80000000u | uint32_t(x + 16 * y); }});
    }
    {
        // 5-5-5 with the top bit unused, each field widened so that 31 gives 255.
        Dib d;
        d.Width = 5, d.Height = 2, d.Bits = 16;
        // 0xC210 sets the unused top bit and puts 16 in each field. The expected 0x84 per byte
        // shows a mid value widened, with the top bit ignored.
        static const uint32_t words[5] = {0x7C00, 0x03E0, 0x001F, 0xC210, 0x0000};
        static const uint32_t colours[5] = {0xFF0000, 0x00FF00, 0x0000FF, 0x848484, 0x000000};
        d.Pixel = [](int x, int) { return words[x]; };
        d.Mask = maskLeftColumn;
        cases.push_back({"16 bit, 5-5-5", d, 5, [](int x, int) { return (x == 0 ? 0u : 0xFF000000u) | colours[x]; }});
    }
    {
        // Bit fields after a 40-byte header: 5-6-5.
        Dib d;
        d.Width = 4, d.Height = 1, d.Bits = 16, d.Compression = 3, d.Masks = {0xF800, 0x07E0, 0x001F};
        // 0x0841 holds 1 in the 5-bit red and blue fields and 2 in the 6-bit green field, and all
        // three widen to 0x08. No Mask is set, so every pixel is opaque.
        static const uint32_t words[4] = {0xF800, 0x07E0, 0x001F, 0x0841};
        static const uint32_t colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF080808};
        d.Pixel = [](int x, int) { return words[x]; };
        cases.push_back({"16 bit, 5-6-5 bit fields", d, 5, [](int x, int) { return colours[x]; }});
    }
    {
        // Bit fields inside a 56-byte header; at 16 bits the mask, not an alpha field, decides.
        Dib d;
        d.Width = 2, d.Height = 1, d.Bits = 16, d.Compression = 3, d.HeaderSize = 56;
        d.Masks = {0x0F00, 0x00F0, 0x000F, 0xF000};
        // 0x1A5F gives red A, green 5 and blue F, widened to 0xAA, 0x55 and 0xFF; its top nibble,
        // under the alpha mask, is ignored. 0xF0F0 in the masked column gives pure green with
        // alpha 0.
        d.Pixel = [](int x, int) { return x ? 0x1A5Fu : 0xF0F0u; };
        d.Mask = maskLeftColumn;
        cases.push_back({"16 bit, 4-4-4 fields in the header", d, 5,
                         [](int x, int) { return x ? 0xFFAA55FFu : 0x0000FF00u; }});
    }
    {
        // Without an alpha field a 32-bit image takes its transparency from the mask.
        Dib d;
        d.Width = 3, d.Height = 2, d.Bits = 32, d.Compression = 3, d.Masks = {0xFF0000, 0xFF00, 0xFF};
        // The 0x12 in each pixel's top byte lies outside every mask and must not reach the result.
        d.Pixel = [](int x, int y) { return 0x12345600u | uint32_t(x + 16 * y); };
        d.Mask = maskLeftColumn;
        cases.push_back({"32 bit, bit fields", d, 7, [](int x, int y) {
                             return (x == 0 ? 0u : 0xFF000000u) | 0x345600u | uint32_t(x + 16 * y);
                         }});
    }
    {
        // An alpha field stands, as a plain 32-bit image's alpha does.
        Dib d;
        d.Width = 3, d.Height = 1, d.Bits = 32, d.Compression = 3, d.HeaderSize = 56;
        d.Masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
        // Red is taken from the low byte here, so x lands in red, 0x22 in green, 0x11 in blue and
        // 0x80 in alpha; for example, x = 1 gives 0x80012211.
        d.Pixel = [](int x, int) { return 0x80112200u | uint32_t(x); };
        d.Mask = [](int, int) { return true; };
        cases.push_back({"32 bit, bit fields with alpha", d, 7,
                         [](int x, int) { return 0x80002211u | (uint32_t(x) << 16); }});
    }
    // Every road that reads icon images reads this one alike: the icon handles behind the import
    // window's lists, icon libraries and the builders show the same pixels.
    auto normalised = [](uint32_t argb) { return (argb >> 24) == 0 ? 0u : argb; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = MakeDib(c.dib);
        const auto f = Decode(bytes);
        EXPECT_EQ(f->PixelFormat(), c.pixelFormat);
        ASSERT_EQ(f->Width(), c.dib.Width);
        ASSERT_EQ(f->Height(), c.dib.Height);
        // Exactly one value per pixel: no padding or leftover values are allowed.
        ASSERT_EQ(f->Pixels().size(), size_t(c.dib.Width * c.dib.Height));
        // The same bytes go to the platform's icon loader, and both readers must agree on size and
        // on every pixel.
        HICON handle = CreateIconFromResource(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                              uint32_t(bytes.size()), true, kIconResourceVersion);
        ASSERT_TRUE(handle);
        const QImage shown = IconToImage(handle);
        DestroyIcon(handle);
        ASSERT_EQ(shown.size(), QSize(c.dib.Width, c.dib.Height));
        for (int y = 0; y < c.dib.Height; ++y)
            for (int x = 0; x < c.dib.Width; ++x) {
                const uint32_t pixel = f->Pixels()[size_t(y * c.dib.Width + x)];
                ASSERT_EQ(pixel, c.expected(x, y)) << x << "," << y;
                // The handle's image has its top row first, so decoded row y is compared with row
                // Height - 1 - y.
                ASSERT_EQ(shown.pixel(x, c.dib.Height - 1 - y), normalised(pixel)) << "handle " << x << "," << y;
            }
    }
}

TEST(IconXPFormat, MalformedHeadersDecodeToNothing)
{
    // A valid 16 by 16 8-bit image. Each case below overwrites one field of its 40-byte DIB header
    // or cuts it short. The fields are: size at 0, width at 4, height at 8, bit count at 14,
    // compression at 16 and colours used at 32.
    Dib base;
    base.Width = base.Height = 16;
    base.Bits = 8;
    base.Palette.assign(256, 0);
    const QByteArray good = MakeDib(base);
    ASSERT_EQ(Decode(good)->PixelFormat(), 3);

    // Writes v little-endian into four bytes starting at at, on a copy of good, so each case
    // changes only that one field.
    auto patched = [&](int at, uint32_t v) {
        QByteArray b = good;
        for (int i = 0; i < 4; ++i)
            b[at + i] = char(v >> (8 * i));
        return b;
    };
    auto patched16 = [&](int at, uint16_t v) {
        QByteArray b = good;
        b[at] = char(v);
        b[at + 1] = char(v >> 8);
        return b;
    };
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"shorter than a header", good.left(39)},
        {"header size below 40", patched(0, 12)},
        {"header size beyond data", patched(0, 0x7FFFFFF0)},
        {"zero width", patched(4, 0)},
        {"negative width", patched(4, 0xFFFFFFF0)},
        {"gigantic width", patched(4, 0x7FFFFFFF)},
        {"gigantic height", patched(8, 0xFFFFFFFE)},
        {"height field 1", patched(8, 1)},
        {"bottom-up negative height", patched(8, uint32_t(-32))},
        {"unknown bit count", patched16(14, 3)},
        {"compressed", patched(16, 1)},
        {"bit fields at 8 bits", patched(16, 3)},
        {"colour count runs past data", patched(32, 0x40000000)},
        {"mask rows missing", good.left(good.size() - 1)},
        {"PNG signature, garbage after", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(40, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto f = Decode(c.bytes);
        // Every malformed case must decode to nothing rather than throw.
        EXPECT_EQ(f->PixelFormat(), 0);
        EXPECT_TRUE(f->Pixels().empty());
    }

    // An image beyond the caller's pixel budget is not decoded either.
    TIconXPFormat f;
    // 16 by 16 is 256 pixels, so a budget of 255 is one short. The same bytes that decoded above
    // now give PixelFormat 0.
    f.DecodeImage(reinterpret_cast<const uint8_t*>(good.constData()), size_t(good.size()), 16 * 16 - 1);
    EXPECT_EQ(f.PixelFormat(), 0);
}

// Bit fields that name no colours of the pixel are no image, for every reader alike.
TEST(IconXPFormat, BrokenBitFieldsDecodeToNothing)
{
    struct Case {
        const char* name;
        int bits;
        std::vector<uint32_t> masks;
        // Three masks follow a 40-byte header; a 56-byte header carries them inside it, along with
        // a fourth mask for alpha.
        uint32_t headerSize = 40;
    } cases[] = {
        {"a field with a gap", 16, {0xF400, 0x03E0, 0x001F}},
        {"overlapping fields", 16, {0xFC00, 0x07E0, 0x001F}},
        {"a field beyond 16 bits", 16, {0x1F0000, 0x07E0, 0x001F}},
        {"no colour at all", 32, {0, 0, 0}},
        {"alpha over a colour", 32, {0xFF0000, 0xFF00, 0xFF, 0xFF}, 56},
        {"header between 40 and 52 bytes", 16, {0xF800, 0x07E0, 0x001F}, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dib d;
        d.Width = d.Height = 2, d.Bits = c.bits, d.Compression = 3, d.HeaderSize = c.headerSize, d.Masks = c.masks;
        const QByteArray bytes = MakeDib(d);
        EXPECT_EQ(Decode(bytes)->PixelFormat(), 0);
        // The platform loader must refuse the same bytes, so neither reader shows an image the
        // other rejects.
        EXPECT_FALSE(CreateIconFromResource(reinterpret_cast<const uint8_t*>(bytes.constData()), uint32_t(bytes.size()),
                                            true, kIconResourceVersion));
    }
    // Masks that the bytes do not reach.
    Dib d;
    d.Width = d.Height = 2, d.Bits = 16, d.Compression = 3;
    // 48 bytes hold the 40-byte header but only two of the three 4-byte masks.
    EXPECT_EQ(Decode(MakeDib(d).left(48))->PixelFormat(), 0);
}

// A 32-bit image without its mask rows is still whole: its alpha is in the pixels.
TEST(IconXPFormat, ThirtyTwoBitNeedsNoMask)
{
    Dib d;
    d.Width = d.Height = 8;
    d.Pixel = [](int x, int) { return 0x40000000u | uint32_t(x); };
    const QByteArray b = MakeDib(d);
    // An 8-pixel mask row is one byte padded to four, so the 8 rows take 32 bytes; dropping them
    // must not lose the image.
    const auto f = Decode(b.left(b.size() - 8 * 4));
    EXPECT_EQ(f->PixelFormat(), 7);
    // Index 3 is x 3 of the bottom row, and its 0x40 alpha is kept from the pixel.
    EXPECT_EQ(f->Pixels()[3], 0x40000003u);
}

// PNG images decode as 32 bits with alpha, rows bottom first like every other image.
TEST(IconXPFormat, DecodesPngImages)
{
    QImage img(3, 2, QImage::Format_ARGB32);
    img.setPixel(0, 0, 0x80FF0000); // top-left, half-transparent red
    img.setPixel(1, 0, 0xFF00FF00);
    img.setPixel(2, 0, 0x00000000);
    img.setPixel(0, 1, 0xFF0000FF);
    img.setPixel(1, 1, 0x7F123456);
    img.setPixel(2, 1, 0xFFFFFFFF);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(img.save(&buf, "PNG"));

    const auto f = Decode(png);
    EXPECT_EQ(f->PixelFormat(), 7);
    ASSERT_EQ(f->Width(), 3);
    ASSERT_EQ(f->Height(), 2);
    // The bottom row comes first, so the QImage's row 1 precedes row 0. 0x7F123456 keeps its
    // colour bytes, so the pixels are not premultiplied.
    const TIconXPData want = {0xFF0000FF, 0x7F123456, 0xFFFFFFFF, 0x80FF0000, 0xFF00FF00, 0x00000000};
    EXPECT_EQ(f->Pixels(), want);

    // A PNG larger than any icon is refused from its header, before decoding.
    QImage big(MaxIconSide + 1, 1, QImage::Format_ARGB32);
    big.fill(0);
    QByteArray bigPng;
    QBuffer bigBuf(&bigPng);
    bigBuf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(big.save(&bigBuf, "PNG"));
    // Both the oversized PNG and a PNG cut in half decode to nothing.
    EXPECT_EQ(Decode(bigPng)->PixelFormat(), 0);
    EXPECT_EQ(Decode(png.left(png.size() / 2))->PixelFormat(), 0);
}

namespace {

// Builds a collection with one blank DIB per (width, height, bit count), in the given order;
// tables at 8 bits or fewer get 2^bits entries.
std::unique_ptr<TIconXPFormats> MakeFormats(const std::vector<std::tuple<int, int, int>>& images)
{
    auto formats = std::make_unique<TIconXPFormats>();
    for (auto [w, h, bits] : images) {
        Dib d;
        d.Width = w, d.Height = h, d.Bits = bits;
        if (bits <= 8)
            d.Palette.assign(size_t(1) << bits, 0);
        const QByteArray b = MakeDib(d);
        formats->Add()->DecodeImage(reinterpret_cast<const uint8_t*>(b.constData()), size_t(b.size()));
    }
    return formats;
}

} // namespace

TEST(IconXPFormats, ChoosesTheNearestImage)
{
    {
        // 16 and 48 are equally far from 32: the later image in the file wins.
        auto a = MakeFormats({{16, 16, 32}, {48, 48, 32}});
        // The later image wins the tie in either order. GetCurrent then leaves the wanted width at
        // the chosen image's width.
        EXPECT_EQ(a->GetCurrent(), a->GetItem(1));
        EXPECT_EQ(a->WantedWidth(), 48);
        auto b = MakeFormats({{48, 48, 32}, {16, 16, 32}});
        EXPECT_EQ(b->GetCurrent(), b->GetItem(1));
        EXPECT_EQ(b->WantedWidth(), 16);
    }
    {
        // No 32-bit image: the deeper one; an exact wish beats depth.
        auto f = MakeFormats({{32, 32, 8}, {32, 32, 24}, {16, 16, 32}});
        // Size is matched before depth: the 32-pixel 24-bit image beats the 16-pixel 32-bit one,
        // and the wanted format then reads 6.
        EXPECT_EQ(f->GetCurrent(), f->GetItem(1));
        EXPECT_EQ(f->WantedPixelFormat(), 6);
        f->SetWantedPixelFormat(3);
        // GetCurrent keeps its first choice, so without ForgetCurrent the new wish would not be
        // looked at.
        f->ForgetCurrent();
        EXPECT_EQ(f->GetCurrent(), f->GetItem(0));
        EXPECT_EQ(f->FindExact(32, 32, 6), f->GetItem(1));
        // No image matches all three values, so FindExact gives null rather than a near match.
        EXPECT_EQ(f->FindExact(32, 32, 7), nullptr);
        // Both exact: the later one.
        auto g = MakeFormats({{32, 32, 8}, {32, 32, 8}});
        EXPECT_EQ(g->FindBest(32, 32, 3), g->GetItem(1));
        EXPECT_EQ(g->FindExact(32, 32, 3), g->GetItem(1));
    }
    {
        TIconXPFormats empty;
        // An empty collection chooses nothing and leaves the wanted values at 0.
        EXPECT_EQ(empty.GetCurrent(), nullptr);
        EXPECT_EQ(empty.WantedWidth(), 0);
        EXPECT_EQ(empty.WantedPixelFormat(), 0);
        EXPECT_THROW(empty.GetItem(0), EListError);
    }
}
