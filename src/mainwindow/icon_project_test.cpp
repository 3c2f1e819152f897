/*
 * Tests for opening icon files as projects. Each test builds or reads an .ico and hands it to
 * OpenIconAsProject on the fixture's recording host. It then checks the document's formats, the
 * host's messages, status lines, history and recent list, and what saving writes back. The helpers
 * below build palette images and PNG bytes, read saved files, and split an .ico into the entries
 * its directory lists, so saves can be compared entry by entry.
 */
#include "mainwindow/icon_project.h"

#include "document/document_files.h"
#include "document/scratch_folder.h"
#include "framework/exceptions.h"
#include "framework/streams.h"
#include "imaging/icons/icon_test_files.h"
#include "imaging/icons/icon_xp.h"
#include "imaging/icons/icon_xp_format.h"
#include "mainwindow/save_dispatch.h"
#include "mainwindow/testing_file_host.h"
#include "testsupport/testdata.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <tuple>

using namespace icontest;

namespace {

// Reads a pixel of format f's picture; FormatImages is indexed by format number, and the tests use
// 1 for the first format.
uint32_t Pixel(Tnewiconview* doc, int f, int x, int y)
{
    return GdipImageData(doc->FormatImages[size_t(f)])->pixel(x, y);
}

// Builds a square palette image of 1 << bits colours: entry 0 is black, entry 1 white, and the
// rest are 0x00102030 times i % 8, so an 8-bit palette's entry 3 is 0x00306090.
Dib Paletted(int side, int bits, std::function<uint32_t(int, int)> pixel, std::function<bool(int, int)> mask)
{
    Dib d;
    d.Width = d.Height = side;
    d.Bits = bits;
    for (int i = 0; i < (1 << bits); ++i)
        d.Palette.push_back(i == 0 ? 0x000000u : i == 1 ? 0xFFFFFFu : 0x00102030u * uint32_t(i % 8));
    d.Pixel = std::move(pixel);
    d.Mask = std::move(mask);
    return d;
}

struct TEntryImage {
    // In the .ico directory, 0 stands for 256 pixels, as the large-image tests check.
    int Side = 0; // the directory's width byte
    QByteArray Data;
};

// The images of an .ico file as its directory lists them.
std::vector<TEntryImage> EntryImages(const QByteArray& ico)
{
    std::vector<TEntryImage> out;
    // The image count is the little-endian 16-bit field at bytes 4 and 5; a file of fewer than 6
    // bytes gives none.
    const int count = ico.size() >= 6 ? int(uint8_t(ico[4]) | uint8_t(ico[5]) << 8) : 0;
    // Directory entries are 16 bytes each from offset 6, and only entries wholly inside the file
    // are read, so entry 1 needs bytes 22 to 37.
    for (int i = 0; i < count && 6 + 16 * (i + 1) <= ico.size(); ++i) {
        const int e = 6 + 16 * i;
        // Offset 12 holds where the image's bytes start and offset 8 their length; mid clips a
        // range that runs past the end.
        out.push_back({uint8_t(ico[e]), ico.mid(ReadLE32(ico, e + 12), ReadLE32(ico, e + 8))});
    }
    return out;
}

QByteArray Png(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // The fill is half transparent, so the PNG carries alpha.
    image.fill(0x80402010u);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    // An unreadable file gives empty bytes, which EntryImages turns into no entries.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(FileRoadsTest, EveryImageBecomesAFormatOfItsOwnSizeAndKind)
{
    Dib xp;
    xp.Width = xp.Height = 48;
    xp.Pixel = [](int, int) { return 0x80FF0000u; };
    const Dib d256 = Paletted(32, 8, [](int, int) { return 1u; }, [](int, int) { return false; });
    // Rows count from the bottom; the left half is masked in every row.
    const Dib mono = Paletted(16, 1, [](int, int) { return 1u; }, [](int x, int) { return x < 8; });
    // Three images of three kinds and sizes, largest first.
    const QString path = Write("Mixed.ico", MakeIco({MakeImage(xp), MakeImage(d256), MakeImage(mono)}));

    Tnewiconview* doc = OpenIconAsProject(host, path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->objectName(), "iconview1");
    EXPECT_EQ(doc->Caption(), "New Icon 1");
    EXPECT_EQ(host.Editor.ActiveDocumentName, "iconview1");
    EXPECT_EQ(host.Editor.ActiveDocumentNumber, 1);
    ASSERT_EQ(doc->FormatCount(), 3);
    const char* kinds[] = {"XP", "256", "Mono"};
    const int sides[] = {48, 32, 16};
    for (int f = 1; f <= 3; ++f) {
        EXPECT_EQ(doc->FormatTable.Width(f), QString::number(sides[f - 1]));
        EXPECT_EQ(doc->FormatTable.Height(f), QString::number(sides[f - 1]));
        EXPECT_EQ(doc->FormatTable.Kind(f), kinds[f - 1]);
        EXPECT_EQ(GdipImageData(doc->FormatImages[size_t(f)])->width(), sides[f - 1]);
        // Because the file holds more than one image, iconum1_1 to iconum1_3 are written to the
        // scratch folder.
        EXPECT_TRUE(QFile::exists(ScratchPath(QStringLiteral("iconum1_%1.ico").arg(f))));
    }
    EXPECT_TRUE(doc->FormatTable.StandardPresent(TFormatTable::StandardIndexOf(48, 48, "XP")));
    EXPECT_TRUE(doc->FormatTable.StandardPresent(TFormatTable::StandardIndexOf(16, 16, "Mono")));
    EXPECT_EQ(Pixel(doc, 1, 3, 3), 0x80FF0000u); // the image's own alpha
    // Palette entry 1 is white and unmasked, so it opens fully opaque.
    EXPECT_EQ(Pixel(doc, 2, 3, 3), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(doc, 3, 2, 5), 0u);          // masked: transparent black
    EXPECT_EQ(Pixel(doc, 3, 12, 5), 0xFFFFFFFFu);
    EXPECT_EQ(doc->CurrentFormat(), 1);
    // The new-image values follow the current format; a file of several images is no one's file.
    EXPECT_EQ(host.Editor.NewImageWidth, 48);
    EXPECT_EQ(host.Editor.NewImageKind, "XP");
    EXPECT_TRUE(doc->SavedFileName.isEmpty());
    EXPECT_TRUE(host.ComboItems.isEmpty());
    EXPECT_EQ(host.History, QStringList{path});
    EXPECT_TRUE(QFile::exists(ScratchPath("ico1.ico")));
    // The counter rises to the number used, here 1.
    EXPECT_EQ(host.Editor.DocumentCounter, 1);
}

TEST_F(FileRoadsTest, OneImageFileBecomesTheDocumentsFile)
{
    const QString path = Write("Hopper.ICO", ReadTestData("icons/pillow/hopper.ico"));
    Tnewiconview* doc = OpenIconAsProject(host, path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->FormatTable.Kind(1), "256");
    // The two-argument overload passes the path as both the user's file and the document file, so
    // a one-image file becomes the saved file and the recent list's entry.
    EXPECT_EQ(doc->SavedFileName, path);
    EXPECT_EQ(host.ComboText, path);
    EXPECT_EQ(host.ComboItems, QStringList{path});

    // A 16-bit image opens in the kind that holds its colours, whatever kind the editor has.
    Dib hi;
    hi.Bits = 16;
    hi.Pixel = [](int, int) { return 0x7C00u; };
    host.Editor.NewImageKind = "Mono";
    // Opened second, it takes the next free number, 2.
    Tnewiconview* second = OpenIconAsProject(host, Write("hi.ico", MakeIco({MakeImage(hi)})));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->objectName(), "iconview2");
    // A 16-bit image reports pixel format 5, which maps to 16.8M regardless of the editor's Mono.
    EXPECT_EQ(second->FormatTable.Kind(1), "16.8M");
}

TEST_F(FileRoadsTest, DocumentNumberFillsTheFirstGap)
{
    // Documents 1 and 3 exist, leaving a gap at 2.
    for (int n : {1, 3}) {
        host.NewDocumentWindow(QStringLiteral("iconview%1").arg(n), "Project");
    }
    host.Editor.DocumentCounter = 3;
    const QString path = TestDataPath("icons/pillow/python.ico");
    Tnewiconview* doc = OpenIconAsProject(host, path);
    ASSERT_NE(doc, nullptr);
    // The search stops at 2, the first unused name; the counter keeps the larger 3.
    EXPECT_EQ(doc->objectName(), "iconview2");
    EXPECT_EQ(doc->Caption(), "New Icon 2");
    EXPECT_EQ(host.Editor.DocumentCounter, 3);
    // Now 1 to 3 are taken and the search passes the counter, so the next number is 4 and the
    // counter follows.
    ASSERT_NE(OpenIconAsProject(host, path), nullptr);
    EXPECT_EQ(host.Editor.ActiveDocumentName, "iconview4");
    EXPECT_EQ(host.Editor.DocumentCounter, 4);
}

TEST_F(FileRoadsTest, LargeImagesAreKeptAndWrittenBackInTheirPlaces)
{
    // A 256-pixel PNG image first, then 48, 32, 24 and 16 pixels.
    const QByteArray original = ReadTestData("icons/pillow/pillow.ico");
    const QString path = Write("pillow.ico", original);
    Tnewiconview* doc = OpenIconAsProject(host, path);
    ASSERT_NE(doc, nullptr);
    // Five images with the 256-pixel one kept unedited leave four formats, opening at 48.
    ASSERT_EQ(doc->FormatCount(), 4);
    EXPECT_EQ(doc->FormatTable.Width(1), "48");
    EXPECT_EQ(host.Status, QStringList{"1 image(s) kept unedited"});
    // Large images are not named in a message; only the status line counts them.
    EXPECT_TRUE(host.Messages.isEmpty());

    // Saved without a stroke: the large image comes back first, byte for byte.
    SaveProjectIcon(*doc, path);
    const std::vector<TEntryImage> before = EntryImages(original), after = EntryImages(ReadFile(path));
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[0].Side, 0);
    EXPECT_EQ(after[0].Data, before[0].Data);
    // The other entries keep their listed widths and their order.
    for (size_t i = 1; i < after.size(); ++i)
        EXPECT_EQ(after[i].Side, before[i].Side);

    // Between formats it stays between them; with the formats behind it removed it follows the last.
    Dib small;
    small.Width = small.Height = 2;
    const Image big = {Png(256, 256), 0, 0, 32, 0};
    // A large image between two 2-pixel ones gives two formats, and the large one is kept at
    // position 1, after the first format.
    const QString middle = Write("middle.ico", MakeIco({MakeImage(small), big, MakeImage(small)}));
    doc = OpenIconAsProject(host, middle);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->FormatCount(), 2);
    SaveProjectIcon(*doc, Path("out.ico"));
    std::vector<TEntryImage> saved = EntryImages(ReadFile(Path("out.ico")));
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[0].Side, 2);
    EXPECT_EQ(saved[1].Side, 0);
    EXPECT_EQ(saved[1].Data, big.Data);
    // With one format left, the kept image's position 1 lies past the last format, so it is
    // written after it.
    doc->FormatTable.SetFormatCount(1);
    SaveProjectIcon(*doc, Path("out.ico"));
    saved = EntryImages(ReadFile(Path("out.ico")));
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[1].Side, 0);

    // Nothing but large images: no document, and a message that says why.
    host.Messages.clear();
    // Two large images and nothing else give no document, and the message explains the size limit
    // instead of calling the icon invalid.
    EXPECT_EQ(OpenIconAsProject(host, Write("big.ico", MakeIco({big, big}))), nullptr);
    ASSERT_EQ(host.Messages.size(), 1);
    EXPECT_TRUE(host.Messages[0].contains("larger than 255 pixels")) << host.Messages[0].toStdString();
}

TEST_F(FileRoadsTest, ImagesPastTheHundredthAreKeptAndNamed)
{
    Dib d;
    d.Width = d.Height = 1;
    d.Pixel = [](int, int) { return 0xFF102030u; };
    // 103 one-pixel images, three more than a project's 100 formats.
    const std::vector<Image> images(103, MakeImage(d));
    const QString path = Write("many.ico", MakeIco(images));
    Tnewiconview* doc = OpenIconAsProject(host, path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->FormatCount(), 100);
    ASSERT_EQ(host.Messages.size(), 1);
    // The message names how many images were left out, here 3.
    EXPECT_TRUE(host.Messages[0].contains("(3)")) << host.Messages[0].toStdString();
    EXPECT_EQ(host.Status, QStringList{"3 image(s) kept unedited"});
    SaveProjectIcon(*doc, path);
    // Saving writes back all 103: the 100 formats and the three kept images.
    EXPECT_EQ(EntryImages(ReadFile(path)).size(), 103u);
}

TEST_F(FileRoadsTest, OnlyImagesThatDecodeBecomeFormats)
{
    Dib xp;
    xp.Width = xp.Height = 8;
    xp.Pixel = [](int, int) { return 0xFF00FF00u; };
    Dib mono;
    mono.Width = mono.Height = 8;
    mono.Bits = 1;
    mono.Palette = {0, 0xFFFFFF};
    Image garbage = MakeImage(xp);
    // Forty 0x7f bytes replace the image, so it decodes as neither a bitmap nor a PNG.
    garbage.Data.fill('\x7f', 40);
    // A damaged image between two sound ones.
    Tnewiconview* doc = OpenIconAsProject(host, Write("damaged.ico", MakeIco({MakeImage(xp), garbage, MakeImage(mono)})));
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->FormatCount(), 2);
    EXPECT_EQ(doc->FormatTable.Kind(1), "XP");
    EXPECT_EQ(doc->FormatTable.Kind(2), "Mono");
    EXPECT_EQ(host.Messages, QStringList{Path("damaged.ico") + ": 1 damaged image(s) of this icon could not be read and were "
                                                               "skipped: image 2 holds neither a bitmap nor a PNG picture."});
    // No image is kept, so the status line is an empty string.
    EXPECT_EQ(host.Status, QStringList{QString()}); // nothing kept

    // Cut short inside the last image: the images before it open, the cut one is counted.
    host.Messages.clear();
    const QByteArray whole = MakeIco({MakeImage(xp), MakeImage(mono)});
    // Dropping the last 10 bytes leaves the second entry's bytes running past the file's end, so
    // that entry is counted damaged while the first still opens.
    doc = OpenIconAsProject(host, Write("cut.ico", whole.left(whole.size() - 10)));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->FormatCount(), 1);
    EXPECT_EQ(doc->FormatTable.Kind(1), "XP");
    EXPECT_EQ(host.Messages.size(), 1);

    // Cut inside the first image, so nothing decodes: no phantom formats.
    host.Messages.clear();
    const size_t open = host.Documents.size();
    // 6 header bytes, two 16-byte entries and 30 bytes of the first image make 68 bytes, the
    // number the message gives.
    const QString cut2 = Write("cut2.ico", whole.left(6 + 2 * 16 + 30));
    EXPECT_EQ(OpenIconAsProject(host, cut2), nullptr);
    EXPECT_EQ(host.Messages.join('\n').toStdString(),
              ("Unable to open " + cut2 + ": it is cut short: it ends at byte 68, and image 1 runs to byte 366.").toStdString());
    // A refused file creates no document window.
    EXPECT_EQ(host.Documents.size(), open);

    // A header that claims 50 images where the file holds 2: the entries past the two are read
    // from the images' bytes. Said once, not once for each of the 48, and none counted damaged.
    host.Messages.clear();
    Dib wide;
    wide.Width = wide.Height = 32;
    wide.Pixel = [](int, int) { return 0xFF0000FFu; };
    QByteArray claims = MakeIco({MakeImage(wide), MakeImage(wide)});
    // Byte 4 is the low byte of the image count.
    claims[4] = char(50);
    doc = OpenIconAsProject(host, Write("claims50.ico", claims));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->FormatCount(), 2);
    EXPECT_EQ(host.Messages, QStringList{Path("claims50.ico") + ": its header claims 50 images, the file holds 2."});
}

// A file refused, or one that is gone, opens nothing and is not remembered in the history.
TEST_F(FileRoadsTest, BrokenFilesOpenNothingAndStayOutOfTheHistory)
{
    const std::pair<const char*, const char*> files[] = {{"icons/gdk-pixbuf/bug778204.ico", "it lists 79 images but holds none"},
                                                         {"icons/pillow/no_cursors.cur", "it lists no image"}};
    for (const auto& [name, why] : files) {
        host.Messages.clear();
        // Both files are written as broken.ico, so each refusal names the same path.
        const QString path = Write("broken.ico", ReadTestData(name));
        EXPECT_EQ(OpenIconAsProject(host, path), nullptr) << name;
        EXPECT_EQ(host.Messages.join('\n').toStdString(), QStringLiteral("Unable to open %1: %2.").arg(path, why).toStdString());
        EXPECT_TRUE(host.History.isEmpty()) << name;
    }
    // No refused file raises the document counter.
    EXPECT_EQ(host.Editor.DocumentCounter, 1);
    EXPECT_TRUE(host.Documents.empty());

    // A missing file cannot be opened at all: the open error reaches the caller, and nothing is
    // remembered.
    EXPECT_THROW(OpenIconAsProject(host, Path("gone.ico")), EFOpenError);
    EXPECT_TRUE(host.History.isEmpty());
}

TEST_F(FileRoadsTest, AnImageListedAtAnotherSizeKeepsItsOwnSizeAndPixels)
{
    // The directory lists 16 x 32; the bitmap is 16 x 16.
    const QByteArray original = ReadTestData("icons/pillow/hopper_unexpected.ico");
    // Byte 7 is the first entry's listed height, 32.
    ASSERT_EQ(uint8_t(original[7]), 32);
    const QString path = Write("unexpected.ico", original);
    Tnewiconview* doc = OpenIconAsProject(host, path);
    ASSERT_NE(doc, nullptr);
    // The format takes the bitmap's 16 x 16, not the listed height.
    EXPECT_EQ(doc->FormatTable.Width(1), "16");
    EXPECT_EQ(doc->FormatTable.Height(1), "16");
    host.ComboText = path;
    // The one-image file is the document's file, so Save writes back to the same path.
    ASSERT_EQ(SaveCommand(host), path);

    // Loads the single image and zeroes every fully transparent pixel, so only visible colours are
    // compared.
    auto decode = [](const QByteArray& bytes) {
        TMemoryStream stream(bytes);
        TIconXP icon;
        icon.LoadFromStream(&stream);
        EXPECT_EQ(icon.Formats()->Count(), 1);
        const TIconXPFormat* f = icon.Formats()->GetItem(0);
        // A transparent point is one value whatever colour the file keeps under the mask.
        std::vector<uint32_t> pixels(f->Pixels().begin(), f->Pixels().end());
        for (uint32_t& p : pixels)
            p = (p >> 24) == 0 ? 0 : p;
        return std::make_tuple(f->Width(), f->Height(), pixels);
    };
    const QByteArray saved = ReadFile(path);
    ASSERT_EQ(EntryImages(saved).size(), 1u);
    // The saved directory now lists 16 x 16.
    EXPECT_EQ(uint8_t(saved[6]), 16);
    EXPECT_EQ(uint8_t(saved[7]), 16);
    const auto [w, h, pixels] = decode(saved);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 16);
    // The pixels match the original bitmap's, so nothing was stretched.
    EXPECT_EQ(pixels, std::get<2>(decode(original)));
}
