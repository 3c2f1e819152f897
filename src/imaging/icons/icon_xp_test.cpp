/*
 * Checks TIconXP, the picture that loads an icon file into a TIconXPFormats collection and keeps a
 * compact copy of the file. Files are either built with MakeIco from MakeImage images or read from
 * test data, then loaded through a memory stream. Each is checked by its decoded pixels, its saved
 * bytes and the errors it raises. Loading raises EIconInvalid for non-icons and EReadError for
 * images the bytes cannot supply, and the tests pin what stays behind in each case. Further tests
 * cover the chosen size, copying, the picture registry, the clipboard refusal and drawing by
 * alpha.
 */
#include "imaging/icons/icon_xp.h"
#include "imaging/icons/true_directory.h"

#include "framework/bitmap.h"
#include "framework/canvas.h"
#include "framework/picture.h"
#include "framework/streams.h"
#include "imaging/icons/icon_format.h"
#include "imaging/icons/icon_test_files.h"
#include "imaging/icons/icon_xp_format.h"
#include "testsupport/testdata.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace icontest;

namespace {

// The first image is 16 pixels square at MakeImage's default depth (it decodes as format 7 below),
// with value x*16+y. The second is 48 pixels square at 4 bits, with every table entry 0x00ABCDEF
// and its left half transparent.
std::vector<Image> TwoImages()
{
    Dib a;
    a.Width = a.Height = 16;
    a.Pixel = [](int x, int y) { return 0xFF000000u | uint32_t(x * 16 + y); };
    Dib b;
    b.Width = b.Height = 48;
    b.Bits = 4;
    b.Palette.assign(16, 0x00ABCDEF);
    b.Mask = [](int x, int) { return x < 24; };
    return {MakeImage(a), MakeImage(b)};
}

// Any exception from LoadFromStream passes straight to the caller, which the refusal tests rely
// on.
void Load(TIconXP& icon, const QByteArray& bytes)
{
    TMemoryStream stream(bytes);
    icon.LoadFromStream(&stream);
}

} // namespace

// Images are read at their entries' offsets, wherever they lie; the file copy is the compact
// file, so a file laid out that way already comes back byte for byte.
TEST(IconXP, ReadsImagesAtTheirOffsetsAndKeepsACompactCopy)
{
    const auto images = TwoImages();
    TIconXP icon;
    int changes = 0;
    icon.OnChange = [&](TObject*) { ++changes; };
    // The extra arguments give MakeIco a layout other than the compact one, and the saved copy
    // below must still equal the compact file. A whole load fires OnChange once.
    Load(icon, MakeIco(images, {1, 0}, 5));
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(icon.Formats()->Count(), 2);
    const TIconXPFormat* a = icon.Formats()->GetItem(0);
    EXPECT_EQ(a->Width(), 16);
    EXPECT_EQ(a->PixelFormat(), 7);
    // Index 17 is x 1 in row 1, with value 1*16+1 and opaque alpha.
    EXPECT_EQ(a->Pixels()[17], 0xFF000000u | (1 * 16 + 1));
    const TIconXPFormat* b = icon.Formats()->GetItem(1);
    EXPECT_EQ(b->PixelFormat(), 2);
    // x 0 lies in the masked left half, so its alpha is 0; x 47 lies past that half and is opaque.
    EXPECT_EQ(b->Pixels()[0], 0x00ABCDEFu);
    EXPECT_EQ(b->Pixels()[47], 0xFFABCDEFu);

    TMemoryStream saved;
    icon.SaveToStream(&saved);
    EXPECT_EQ(saved.Bytes(), MakeIco(images));

    // Real files come back as they were, but that each entry counts its own image's bytes: a
    // writer that counted mask rows the image does not have (pillow.ico's 48, 32 and 24 pixel
    // images) is written without them.
    for (const char* file : {"icons/pillow/python.ico", "icons/pillow/pillow.ico", "icons/gdk-pixbuf/bug785447.ico"}) {
        SCOPED_TRACE(file);
        const QByteArray bytes = ReadTestData(file);
        TIconXP real;
        Load(real, bytes);
        TMemoryStream out;
        real.SaveToStream(&out);
        // WithTrueDirectory gives the file with each entry's size set to its own image's bytes,
        // which is what SaveToStream writes.
        EXPECT_EQ(out.Bytes(), WithTrueDirectory(bytes));
        TIconXP again;
        // Reloading the saved copy must give the same pixels, so dropping the uncounted mask rows
        // loses nothing.
        Load(again, out.Bytes());
        ASSERT_EQ(again.Formats()->Count(), real.Formats()->Count());
        for (int i = 0; i < real.Formats()->Count(); ++i)
            EXPECT_EQ(again.Formats()->GetItem(i)->Pixels(), real.Formats()->GetItem(i)->Pixels()) << "image " << i;
    }
}

TEST(IconXP, RefusesNonIconsAndKeepsWhatWasReadBeforeAShortImage)
{
    TIconXP icon;
    Load(icon, MakeIco(TwoImages()));
    // A cursor file is refused, and the failed load leaves the icon empty, dropping the images and
    // file copy from the earlier load.
    EXPECT_THROW(Load(icon, ReadTestData("icons/pillow/deerstalker.cur")), EIconInvalid);
    EXPECT_TRUE(icon.GetEmpty());
    EXPECT_EQ(icon.FileCopy()->Size(), 0);

    // The second image is cut short: a read error, the first image stays, and the copy is a
    // whole one-image file.
    const auto images = TwoImages();
    const QByteArray full = MakeIco(images);
    int changes = 0;
    icon.OnChange = [&](TObject*) { ++changes; };
    // With the second image 10 bytes short, the read error propagates after the first image is
    // kept, and OnChange still fires once.
    EXPECT_THROW(Load(icon, full.left(full.size() - 10)), EReadError);
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(icon.Formats()->Count(), 1);
    TMemoryStream saved;
    icon.SaveToStream(&saved);
    EXPECT_EQ(saved.Bytes(), MakeIco({images[0]}));

    // Entries that share one image's bytes cannot make more of them than the file holds.
    QByteArray shared = MakeIco({images[1], images[1], images[1]});
    // Reads the offset field of the first directory entry: 6 bytes of file header, then 16 bytes
    // per entry, with the offset at 12 within each.
    const uint32_t firstOffset = ReadLE32(shared, 6 + 12);
    for (int i = 1; i < 3; ++i)
        for (int k = 0; k < 4; ++k)
            shared[6 + 16 * i + 12 + k] = char(firstOffset >> (8 * k));
    // All three entries now point at the same image and the file ends right after it. The test
    // expects the second entry's read to fail, leaving one image.
    shared.truncate(int(firstOffset) + images[1].Data.size());
    EXPECT_THROW(Load(icon, shared), EReadError);
    EXPECT_EQ(icon.Formats()->Count(), 1);
}

// Real files, good and malformed, all load or are refused cleanly with the expected images.
TEST(IconXP, RealFiles)
{
    enum Outcome { Loads, Invalid, ReadError };
    struct Case {
        const char* file;
        Outcome outcome;
        std::vector<int> pixelFormats;
        int firstWidth;
    } cases[] = {
        {"icons/pillow/pillow.ico", Loads, {7, 7, 7, 7, 7}, 256}, // 256-pixel PNG first
        {"icons/pillow/python.ico", Loads, {7, 7, 7}, 16},
        {"icons/pillow/hopper_draw.ico", Loads, {7}, 16}, // PNG
        {"icons/pillow/black_and_white.ico", Loads, {1}, 16},
        {"icons/pillow/hopper.ico", Loads, {3}, 16},
        {"icons/pillow/hopper_unexpected.ico", Loads, {3}, 16},
        {"icons/pillow/hopper_mask.ico", Loads, {1}, 16},
        {"icons/gdk-pixbuf/squares.ico", Loads, {2}, 100},
        {"icons/gdk-pixbuf/bug785447.ico", Loads, {2, 2, 2, 2, 7, 3, 3, 3, 3, 7, 7, 7, 7, 7, 7, 7, 7, 7}, 48},
        {"icons/pillow/decompression_bomb.ico", Loads, {0}, 0}, // header claims 65535 x 65535
        {"icons/gdk-pixbuf/invalid.1.ico", Loads, {0}, 0},      // compression field of garbage
        {"icons/gdk-pixbuf/bug779012.ico", ReadError, {}, 0},   // offset 0x7FFFFFFF
        {"icons/gdk-pixbuf/invalid.3.ico", Invalid, {}, 0},
        {"icons/gdk-pixbuf/bug778204.ico", Invalid, {}, 0},
        {"icons/pillow/no_cursors.cur", Invalid, {}, 0},
        {"icons/pillow/deerstalker.cur", Invalid, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TIconXP icon;
        const QByteArray bytes = ReadTestData(c.file);
        switch (c.outcome) {
        case Loads: Load(icon, bytes); break;
        case Invalid: EXPECT_THROW(Load(icon, bytes), EIconInvalid); break;
        case ReadError: EXPECT_THROW(Load(icon, bytes), EReadError); break;
        }
        std::vector<int> formats;
        for (int i = 0; i < icon.Formats()->Count(); ++i) {
            const TIconXPFormat* f = icon.Formats()->GetItem(i);
            formats.push_back(f->PixelFormat());
            // Pixels hold Width times Height values in every case, which is 0 for an image that
            // did not decode.
            EXPECT_EQ(f->Pixels().size(), size_t(f->Width()) * size_t(f->Height()));
        }
        EXPECT_EQ(formats, c.pixelFormats);
        if (!formats.empty()) {
            EXPECT_EQ(icon.Formats()->GetItem(0)->Width(), c.firstWidth);
        }
    }
}

// The PNG entry decodes to the same pixels as the PNG itself, rows bottom first.
TEST(IconXP, PngEntryMatchesItsPng)
{
    const QByteArray bytes = ReadTestData("icons/pillow/pillow.ico");
    TIconXP icon;
    Load(icon, bytes);
    // The size at 8 and the offset at 12 of the first directory entry locate that entry's PNG
    // bytes.
    const uint32_t size = ReadLE32(bytes, 6 + 8), offset = ReadLE32(bytes, 6 + 12);
    QImage png = QImage::fromData(bytes.mid(int(offset), int(size)), "PNG").convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(png.width(), 256);
    const TIconXPFormat* f = icon.Formats()->GetItem(0);
    int mismatches = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            mismatches += f->Pixels()[size_t((255 - y) * 256 + x)] != uint32_t(png.pixel(x, y));
    EXPECT_EQ(mismatches, 0);
}

TEST(IconXP, SizeAndDepthFollowTheChosenImage)
{
    TIconXP empty;
    // With no images, size and depth read 0, yet SetWidth still reads back as set.
    EXPECT_EQ(empty.GetWidth(), 0);
    EXPECT_EQ(empty.GetHeight(), 0);
    EXPECT_EQ(empty.GetPixelFormat(), 0);
    empty.SetWidth(20);
    EXPECT_EQ(empty.GetWidth(), 20);

    TIconXP icon;
    Load(icon, ReadTestData("icons/pillow/pillow.ico"));
    // With no wish, pillow.ico gives its 32-pixel image. Asking for 200 moves the choice to the
    // nearest size, the 256-pixel PNG.
    EXPECT_EQ(icon.GetWidth(), 32);
    EXPECT_EQ(icon.GetPixelFormat(), 7);
    icon.SetWidth(200);
    icon.SetHeight(200);
    EXPECT_EQ(icon.GetWidth(), 256);
    EXPECT_EQ(icon.GetHeight(), 256);

    TIconXP copy;
    copy.Assign(&icon);
    ASSERT_EQ(copy.Formats()->Count(), 5);
    EXPECT_EQ(copy.Formats()->GetItem(2)->Pixels(), icon.Formats()->GetItem(2)->Pixels());
    // Assign copies both the decoded images and the file copy.
    EXPECT_EQ(copy.FileCopy()->Bytes(), icon.FileCopy()->Bytes());
}

TEST(IconXP, TakesOverIcoInThePictureRegistry)
{
    // Loading by extension must reach TIconXP through the registry.
    EXPECT_EQ(TPicture::FileFormatClass(QStringLiteral("ico")), GraphicClass<TIconXP>());
    TPicture picture;
    picture.LoadFromFile(TestDataPath("icons/pillow/python.ico"));
    auto* icon = dynamic_cast<TIconXP*>(picture.Graphic());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Formats()->Count(), 3);

    TClipFormat format = 0;
    QByteArray data;
    try {
        icon->SaveToClipboardFormat(format, data);
        ADD_FAILURE() << "clipboard accepted";
    } catch (const Exception& e) {
        // Clipboard save raises with this exact message, and load raises as well.
        EXPECT_EQ(e.Message(), QStringLiteral("Sorry, not supported yet!"));
    }
    EXPECT_THROW(icon->LoadFromClipboardFormat(format, data), Exception);
}

// Drawing blends by alpha with whole-number arithmetic, leaves alpha-0 pixels and the target's
// fourth byte alone, and cuts the image to the rectangle.
TEST(IconXP, DrawsWithTrueTransparency)
{
    Dib d;
    d.Width = d.Height = 4;
    // Bottom row: opaque red, half-transparent green, fully transparent blue, opaque white.
    const uint32_t row0[4] = {0xFFFF0000, 0x8000FF00, 0x000000FF, 0xFFFFFFFF};
    d.Pixel = [&](int x, int y) { return y == 0 ? row0[x] : 0xFF000000u; };
    TIconXP icon;
    Load(icon, MakeIco({MakeImage(d)}));

    TBitmap bitmap(6, 6, pf32bit);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            bitmap.SetPixelArgb(x, y, 0x40102030);
    icon.Draw(bitmap.Canvas(), Bounds(1, 1, 4, 4));
    bitmap.Canvas()->FinishDrawing();
    // Image row 0 is the bottom one: canvas row 1 + 3.
    EXPECT_EQ(bitmap.PixelArgb(1, 4), 0x40FF0000u);
    // Half-transparent green has alpha 0x80 = 128, so each byte is (127 * background + 128 *
    // pixel) / 255 in whole numbers, and the fourth byte 0x40 is kept.
    EXPECT_EQ(bitmap.PixelArgb(2, 4), 0x40000000u | ((127 * 0x10 + 0) / 255) << 16 |
                                          ((127 * 0x20 + 128 * 255) / 255) << 8 | ((127 * 0x30) / 255));
    // Alpha 0 leaves the background pixel untouched.
    EXPECT_EQ(bitmap.PixelArgb(3, 4), 0x40102030u);
    // Canvas row 1 is the image's top row, which is opaque black.
    EXPECT_EQ(bitmap.PixelArgb(1, 1), 0x40000000u);
    EXPECT_EQ(bitmap.PixelArgb(5, 4), 0x40102030u); // outside the image

    TBitmap small(6, 6, pf32bit);
    small.Canvas()->Brush()->SetColor(clBlue);
    small.Canvas()->FillRect(Rect(0, 0, 6, 6));
    // The 4-pixel image is cut to the 2 by 2 rectangle: pixels inside are opaque black, and x 2
    // outside keeps the blue fill.
    icon.Draw(small.Canvas(), Bounds(0, 0, 2, 2));
    small.Canvas()->FinishDrawing();
    EXPECT_EQ(small.PixelArgb(0, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(small.PixelArgb(2, 0) & 0xFFFFFF, 0x0000FFu);

    TIconXP empty;
    // An icon with no images draws nothing.
    empty.Draw(small.Canvas(), Bounds(0, 0, 6, 6));
    small.Canvas()->FinishDrawing();
    EXPECT_EQ(small.PixelArgb(5, 5) & 0xFFFFFF, 0x0000FFu);
}

TEST(IconXP, AssignsToATransparentBitmap)
{
    Dib d;
    d.Width = 3;
    d.Height = 2;
    d.Bits = 8;
    d.Palette.assign(256, 0x00336699);
    d.Mask = [](int x, int) { return x == 0; };
    TIconXP icon;
    Load(icon, MakeIco({MakeImage(d)}));
    TBitmap bitmap;
    icon.Formats()->GetItem(0)->AssignToBitmap(&bitmap);
    EXPECT_EQ(bitmap.GetWidth(), 3);
    EXPECT_EQ(bitmap.GetHeight(), 2);
    EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
    EXPECT_TRUE(bitmap.Transparent());
    EXPECT_EQ(bitmap.TransparentColor(), clWhite);
    bitmap.Canvas()->FinishDrawing();
    // Bitmap row 0 is image row 1, where masked column 0 is filled with the transparent white. x 1
    // of the bottom row holds the table colour.
    EXPECT_EQ(bitmap.PixelArgb(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(bitmap.PixelArgb(1, 1) & 0xFFFFFF, 0x336699u);
}
