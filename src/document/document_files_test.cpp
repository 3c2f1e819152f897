/*
 * Exercises the document's file functions on small documents built in memory. TFilesDocument
 * appends formats pixel by pixel and makes each one current. The functions under test save or load
 * these formats, and the results are checked at fixed byte offsets of the written files, decoded
 * with the project's icon reader, and listed with icotool where it is installed. Each fixture test
 * points the program folder at one temporary directory and writes its targets into a second one.
 * RecordingBuilders registers itself as the animation builders for its lifetime and logs the calls
 * the GIF and animated-cursor commands make.
 */
#include "document/document_files.h"

#include "document/animation_builders.h"
#include "document/icon_document.h"
#include "document/scratch_folder.h"
#include "document/testing_editor_state.h"
#include "framework/bitmap.h"
#include "framework/exceptions.h"
#include "framework/qimage_bridge.h"
#include "imaging/icons/file_icon.h"
#include "imaging/icons/icon_format.h"
#include "platform/icon_handle.h"
#include "platform/program_paths.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class TFilesDocument : public TIconDocument {
public:
    // Starting from no formats makes the first Add format 1, the second format 2, and so on.
    TFilesDocument() { FormatTable.SetFormatCount(0); }
    // Appends a format whose pixels come from fill(x, y) and makes it current.
    int Add(int w, int h, const QString& kind, const std::function<QRgb(int, int)>& fill)
    {
        // Format numbers start at 1: with two formats present, the new one is 3.
        const int f = FormatCount() + 1;
        FormatTable.SetFormatCount(f);
        FormatTable.SetFormat(f, w, h, kind);
        // ARGB32 carries each fill value's alpha into the format, so partial and zero alpha reach
        // the savers.
        QImage img(w, h, QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.setPixel(x, y, fill(x, y));
        SetFormatImage(f, GdipImageFromQImage(img));
        // Selecting it keeps the current width, height and kind in step with the table, so
        // functions acting on the current format see the format added last.
        Select(f);
        return f;
    }
    void Select(int f)
    {
        FormatTable.SetCurrentFormat(f);
        CurrentWidth = FormatTable.Width(f).toInt();
        CurrentHeight = FormatTable.Height(f).toInt();
        CurrentKind = FormatTable.Kind(f);
    }
    // Indexes FormatImages by the format number itself and copies the picture out, so two calls
    // compare as values.
    QImage Image(int f) const { return *GdipImageData(FormatImages[size_t(f)]); }

protected:
    QString DocumentName() const override { return QStringLiteral("iconview1"); }
};

// A missing file gives an empty array, so size checks fail instead of throwing.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Byte view of an array for GetLE16, GetLE32 and single-byte reads.
const uint8_t* U8(const QByteArray& b) { return reinterpret_cast<const uint8_t*>(b.constData()); }

// The decoded pixels of image i of an .ico file, as the project's own reader gives them.
QImage DecodeEntry(TFileIcon& icon, int i)
{
    // Entries count from 0 in file order.
    return IconToImage(icon.GetIconHandle(uint16_t(i)));
}

// icotool's listing of a file, or empty when icotool is not installed.
QString IcotoolList(const QString& path)
{
    if (QStandardPaths::findExecutable(QStringLiteral("icotool")).isEmpty())
        return QString();
    QProcess p;
    // Only standard output is kept; an empty listing also makes callers skip their icotool checks.
    p.start(QStringLiteral("icotool"), {QStringLiteral("-l"), path});
    // Waits ten seconds at most, so a hung tool cannot stall the run.
    p.waitForFinished(10000);
    return QString::fromLatin1(p.readAllStandardOutput());
}

class RecordingBuilders : public TAnimationBuilders {
public:
    // Registration lasts exactly as long as the object; the destructor clears it, so later tests
    // see no builder.
    RecordingBuilders() { SetAnimationBuilders(this); }
    ~RecordingBuilders() override { SetAnimationBuilders(nullptr); }
    void InsertGifPicture(const QString& fileName) override { Log << "gif " + fileName; }
    // The animated-cursor command takes the next frame file's number from this count: 3 gives
    // "ani_ico3.ico".
    int AniFrameCount() override { return Frames; }
    void AddAniFrame(const QString& marker, const QString& mode) override
    {
        Log << "ani " + marker + " " + mode;
        // Counting each added frame means a second call would see the next number.
        ++Frames;
    }
    int Frames = 0;
    QStringList Log;
};

class DocumentFiles : public ::testing::Test {
protected:
    // Program-relative paths such as TestCursorPath resolve inside dir for each test; TearDown
    // clears the folder again.
    void SetUp() override { SetProgramFolder(dir.path()); }
    void TearDown() override { SetProgramFolder(QString()); }
    QString Target(const QString& name) const { return out.filePath(name); }

    // dir takes the program's files, and out takes the save targets named through Target.
    QTemporaryDir dir;
    QTemporaryDir out;
    // Editor state read by the commands: CommandArgument and the editor's hot spot.
    TTestingEditorState state;
    TFilesDocument doc;
};

// Opaque checkerboard: (0, 0) is white and (1, 0) is black.
QRgb Checker(int x, int y) { return ((x + y) & 1) ? 0xFF000000u : 0xFFFFFFFFu; }

} // namespace

TEST_F(DocumentFiles, ProjectIconHoldsOneEntryPerFormatInTableOrder)
{
    // Partial alpha, an opaque pixel and a fully transparent one that keeps a colour.
    doc.Add(48, 48, "XP", [](int x, int y) -> QRgb {
        if (x == 0 && y == 0)
            return 0x00FF0000u;
        return x < 24 ? 0x80336699u : 0xFF102030u;
    });
    doc.Add(32, 32, "256", [](int x, int y) { return x == 5 && y == 6 ? 0u : Checker(x, y); });
    doc.Add(16, 16, "Mono", [](int x, int) { return x < 8 ? 0xFF000000u : 0xFFFFFFFFu; });
    const QString path = Target("project.ico");
    // The spaces around the path check trimming: SavedFileName must be the bare path.
    state.CommandArgument = "  " + path + " ";
    SaveIconCommand(doc);

    EXPECT_EQ(doc.SavedFileName, path);
    EXPECT_EQ(doc.EditState, 2);
    TFileIcon icon(path);
    ASSERT_EQ(icon.Count(), 3);
    struct Want {
        int side, bits, colors;
    } want[] = {{48, 32, 0}, {32, 8, 0}, {16, 1, 2}};
    for (int i = 0; i < 3; ++i) {
        uint8_t e[IconEntryCommonSize];
        ASSERT_TRUE(icon.GetEntry(uint16_t(i), e));
        EXPECT_EQ(e[0], want[i].side);
        EXPECT_EQ(e[1], want[i].side);
        EXPECT_EQ(e[2], want[i].colors) << i;
        EXPECT_EQ(e[3], 0);
        // Offsets 4 and 6 of a 16-byte icon entry hold planes and bit count.
        EXPECT_EQ(GetLE16(e + 4), 1);
        EXPECT_EQ(GetLE16(e + 6), want[i].bits) << i;
    }
    const QImage xp = DecodeEntry(icon, 0);
    // Alpha 0 survives although that pixel holds red; partial alpha 0x80 and the opaque half come
    // back exactly.
    EXPECT_EQ(qAlpha(xp.pixel(0, 0)), 0);
    EXPECT_EQ(xp.pixel(3, 3), 0x80336699u);
    EXPECT_EQ(xp.pixel(30, 3), 0xFF102030u);
    const QImage i256 = DecodeEntry(icon, 1);
    EXPECT_EQ(i256.pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(i256.pixel(1, 0), 0xFF000000u);
    // Only the pixel saved transparent reads back transparent from the 8-bit entry.
    EXPECT_EQ(qAlpha(i256.pixel(5, 6)), 0);
    const QImage mono = DecodeEntry(icon, 2);
    EXPECT_EQ(mono.pixel(2, 2), 0xFF000000u);
    EXPECT_EQ(mono.pixel(12, 2), 0xFFFFFFFFu);

    // The XP entry's mask is set only where the alpha is 0.
    QByteArray xpData = ReadAll(path);
    // The first entry starts after the 6-byte header, and its image offset sits 12 bytes into it.
    const uint32_t offset = GetLE32(U8(xpData) + 6 + 12);
    // The mask follows the 40-byte header and 4 bytes per pixel: 9216 bytes for 48 by 48.
    const int maskStart = int(offset) + 40 + 4 * 48 * 48;
    const int row = 8; // 48 bits padded to 4 bytes
    // Image row 0 is the last mask row.
    EXPECT_EQ(uint8_t(xpData[maskStart + 47 * row]), 0x80);
    // The rows above carry no mask bit in their first 8 columns.
    for (int r = 0; r < 47; ++r)
        EXPECT_EQ(uint8_t(xpData[maskStart + r * row]), 0) << r;

    const QString listing = IcotoolList(path);
    if (listing.isEmpty())
        GTEST_SKIP() << "icotool is not installed";
    // One listing line per entry, in file order.
    const QStringList lines = listing.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3) << listing.toStdString();
    EXPECT_TRUE(lines[0].contains("--width=48 --height=48 --bit-depth=32 --palette-size=0")) << listing.toStdString();
    EXPECT_TRUE(lines[1].contains("--width=32 --height=32 --bit-depth=8 --palette-size=256")) << listing.toStdString();
    EXPECT_TRUE(lines[2].contains("--width=16 --height=16 --bit-depth=1 --palette-size=2")) << listing.toStdString();
}

TEST_F(DocumentFiles, IconLibraryHandOffWritesTheScratchFileOnly)
{
    doc.Add(16, 16, "XP", Checker);
    doc.SavedFileName = "/somewhere/kept.ico";
    // A relative "icl" would land in out, so its absence shows that no target file was written.
    QDir::setCurrent(out.path());
    SaveProjectIcon(doc, " icl ");
    EXPECT_TRUE(QFile::exists(ScratchPath("icl.ico")));
    EXPECT_FALSE(QFile::exists(Target("icl")));
    // The hand-off leaves the saved name untouched.
    EXPECT_EQ(doc.SavedFileName, "/somewhere/kept.ico");
    TFileIcon icon(ScratchPath("icl.ico"));
    EXPECT_EQ(icon.Count(), 1);
}

TEST_F(DocumentFiles, OpaquePixelOfTheOldKeyColourStaysOpaque)
{
    const QRgb key = qRgb(210, 0, 255);
    // Column 3 holds one fully opaque colour; both the icon and the cursor must keep it opaque.
    doc.Add(16, 16, "16.8M", [key](int x, int) { return x == 3 ? key : 0xFF00FF00u; });
    const QString ico = Target("key.ico");
    SaveProjectIcon(doc, ico);
    TFileIcon icon(ico);
    EXPECT_EQ(DecodeEntry(icon, 0).pixel(3, 3), key);

    const QByteArray cur = CurrentFormatCursorBytes(doc, 0, 0);
    // 62 bytes precede the pixels: 6 header, 16 entry and 40 bitmap header. 16 pixels of 3 bytes
    // make 48-byte rows with no padding, 768 bytes in all.
    const int maskStart = 62 + 48 * 16;
    // Mask rows are 4 bytes (16 bits padded), and every one must be zero, so no pixel is
    // see-through.
    for (int r = 0; r < 16; ++r)
        EXPECT_EQ(GetLE32(U8(cur) + maskStart + 4 * r), 0u) << r;
}

TEST_F(DocumentFiles, LargeXPFormatKeepsItsWholeSize)
{
    doc.Add(128, 128, "XP", [](int x, int) { return x % 2 ? 0xFF123456u : 0x40FFFFFFu; });
    const QString path = Target("big.ico");
    SaveProjectIcon(doc, path);
    const QByteArray bytes = ReadAll(path);
    ASSERT_GE(bytes.size(), 22);
    // 67624 = 40 header + 65536 colour bytes (128 x 128 x 4) + 2048 mask bytes (128 rows of 16).
    // The entry's size field sits 8 bytes into the entry.
    EXPECT_EQ(GetLE32(U8(bytes) + 6 + 8), 67624u);
    // The file is the 22 bytes of header and entry plus that whole image, nothing cut.
    EXPECT_EQ(bytes.size(), 22 + 67624);
    // The scratch one-image icon written for the format on the way.
    const QByteArray one = ReadAll(ScratchPath("11_1.ico"));
    EXPECT_EQ(GetLE32(U8(one) + 14), 67624u);
    // Offset 42 is the image-size field of its bitmap header (22 + 20): colour bytes plus mask
    // bytes.
    EXPECT_EQ(GetLE32(U8(one) + 42), uint32_t(65536 + 2048));
    TFileIcon icon(path);
    // The bottom row's odd column comes back opaque, so the full height was kept.
    EXPECT_EQ(DecodeEntry(icon, 0).pixel(1, 127), 0xFF123456u);
}

TEST_F(DocumentFiles, CursorLayoutsByKind)
{
    // 17 x 17 at 24 bits: rows of 51 colour bytes and one pad byte, mask rows of 4 bytes.
    doc.Add(17, 17, "16.8M", [](int x, int y) { return x == 16 && y == 0 ? 0x00ABCDEFu : 0xFF112233u; });
    QByteArray cur = CurrentFormatCursorBytes(doc, 3, 4);
    // 17 rows of 52 colour bytes give 884 and 17 mask rows of 4 give 68, so the file is 62 + 884 +
    // 68 = 1014 bytes.
    ASSERT_EQ(cur.size(), 62 + 52 * 17 + 4 * 17);
    // Type 2 marks a cursor; byte 8, the colour count, is 0 for 24 bits.
    EXPECT_EQ(GetLE16(U8(cur) + 2), 2);
    EXPECT_EQ(cur[8], 0);
    // In a cursor entry, offsets 10 and 12 hold the hot spot.
    EXPECT_EQ(GetLE16(U8(cur) + 10), 3);
    EXPECT_EQ(GetLE16(U8(cur) + 12), 4);
    // The image size covers all bytes after the 22 of header and entry.
    EXPECT_EQ(GetLE32(U8(cur) + 14), uint32_t(cur.size() - 22));
    // The height field at 22 + 8 is 34, twice 17, for the colour rows plus the mask rows; 22 + 14
    // holds the bit count.
    EXPECT_EQ(GetLE32(U8(cur) + 30), 34u);
    EXPECT_EQ(GetLE16(U8(cur) + 36), 24);
    // Bottom image row first; the top-right pixel is in the last colour row.
    const uint8_t* top = U8(cur) + 62 + 52 * 16;
    // Pixels are stored in BGR order, so 0x33 is the blue byte of 0x112233; byte 51 is the row's
    // pad.
    EXPECT_EQ(top[0], 0x33);
    EXPECT_EQ(top[51], 0);
    // Transparent there: mask bit set and the colour black, so the screen shows through.
    EXPECT_EQ(top[48], 0);
    EXPECT_EQ(top[49], 0);
    EXPECT_EQ(top[50], 0);
    // Last mask row: column 16 is bit 0x80 of byte 2 (16 = 2 x 8 + 0).
    const uint8_t* topMask = U8(cur) + 62 + 52 * 17 + 4 * 16;
    EXPECT_EQ(topMask[2], 0x80);

    // Palette kinds are the one-image icon with the cursor type and the hot spot.
    doc.Add(32, 32, "16", Checker);
    cur = CurrentFormatCursorBytes(doc, 5, 9);
    const QByteArray icon = FormatIconBytes(doc, 2, "16");
    // Apart from the first 14 bytes (type, colour count, reserved and hot spot), the cursor equals
    // FormatIconBytes for format 2.
    ASSERT_EQ(cur.size(), icon.size());
    EXPECT_EQ(GetLE16(U8(cur) + 2), 2);
    EXPECT_EQ(GetLE16(U8(cur) + 10), 5);
    EXPECT_EQ(GetLE16(U8(cur) + 12), 9);
    // The colour count is 16 for 4 bits, and the reserved byte is 0.
    EXPECT_EQ(cur[8], 16);
    EXPECT_EQ(cur[9], 0);
    EXPECT_EQ(cur.mid(14), icon.mid(14));

    // An XP cursor keeps its alpha; written whole to the target with the document's own hot spot,
    // whatever another cursor opened since left in the editor.
    TFilesDocument one;
    // A second document holding one 8 by 8 XP format with a distinct alpha per pixel.
    one.Add(8, 8, "XP", [](int x, int y) { return qRgba(x * 30, y * 30, 7, 10 + x + 8 * y); });
    const QString path = Target("pointer.cur");
    // This target is not the test cursor, so SaveCursorCommand saves every format with the
    // document's hot spots.
    state.CommandArgument = path;
    one.HotSpotX = 2;
    one.HotSpotY = 6;
    // The editor's hot spot (9, 1) differs from the document's (2, 6); the file must carry the
    // document's.
    state.HotSpotX = 9;
    state.HotSpotY = 1;
    SaveCursorCommand(one);
    cur = ReadAll(path);
    // At 32 bits: 256 colour bytes, then mask rows of 4 bytes for 8 pixels.
    ASSERT_EQ(cur.size(), 62 + 4 * 64 + 4 * 8);
    EXPECT_EQ(GetLE16(U8(cur) + 36), 32);
    // Alpha is byte 3 of each BGRA pixel, and image row y is file row 7 - y.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(U8(cur)[62 + 4 * ((7 - y) * 8 + x) + 3], 10 + x + 8 * y);
    // The cursor chosen is the document's file from now on.
    EXPECT_EQ(one.SavedFileName, path);
    EXPECT_EQ(GetLE16(U8(cur) + 10), 2);
    EXPECT_EQ(GetLE16(U8(cur) + 12), 6);
    const QString listing = IcotoolList(path);
    if (!listing.isEmpty()) {
        EXPECT_TRUE(listing.contains("--hotspot-x=2 --hotspot-y=6")) << listing.toStdString();
    }
}

TEST_F(DocumentFiles, ACursorHoldsEveryFormatWithItsOwnHotSpot)
{
    doc.Add(32, 32, "256", Checker);
    doc.Add(16, 16, "XP", [](int x, int y) { return qRgba(x * 15, y * 15, 7, 20 + x + 16 * y); });
    doc.Add(24, 24, "Mono", Checker);
    // Format 3 gets no hot spot of its own, so it takes the document's (7, 8).
    doc.HotSpotX = 7;
    doc.HotSpotY = 8;
    doc.SetFormatHotSpot(1, {3, 4});
    doc.SetFormatHotSpot(2, {1, 2});
    // An image kept unedited after the first format, with the hot spot of its cursor entry.
    doc.KeptImages.push_back({FormatIconBytes(doc, 3, "Mono"), 1, true, {9, 9}});

    const QByteArray cur = ProjectCursorBytes(doc);
    SaveProjectIcon(doc, Target("same.ico"));
    const QByteArray ico = ReadAll(Target("same.ico"));
    // Only the directory entries differ, so the lengths match.
    ASSERT_EQ(cur.size(), ico.size());
    EXPECT_EQ(GetLE16(U8(cur) + 2), 2);
    // Three formats and one kept image give 4 entries.
    ASSERT_EQ(GetLE16(U8(cur) + 4), 4);
    // Laid out as the icon, each entry with its hot spot where the icon has planes and bit count:
    // its own, the kept image's, and the document's for a format without one.
    const struct {
        int side, x, y;
    } entries[] = {{32, 3, 4}, {24, 9, 9}, {16, 1, 2}, {24, 7, 8}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const uint8_t* e = U8(cur) + 6 + 16 * i;
        EXPECT_EQ(e[0], entries[i].side);
        EXPECT_EQ(GetLE16(e + 4), entries[i].x);
        EXPECT_EQ(GetLE16(e + 6), entries[i].y);
        // Bytes 8 to 15 of each entry, the size and offset, match the icon's.
        EXPECT_EQ(cur.mid(6 + 16 * i + 8, 8), ico.mid(6 + 16 * i + 8, 8));
    }
    // The image data after the 4 entries is identical.
    EXPECT_EQ(cur.mid(6 + 4 * 16), ico.mid(6 + 4 * 16));

    // Hot spots go with their formats: a format removed takes its own along, and a format added
    // takes the document's.
    doc.RemoveFormatHistory(1, 3);
    // After the removal the hot spots shift down. Format 1 gives format 2's (1, 2), and format 2
    // gives the document's, as format 3 had none.
    EXPECT_EQ(doc.FormatHotSpot(1), QPoint(1, 2));
    EXPECT_EQ(doc.FormatHotSpot(2), QPoint(7, 8));
    doc.SetFormatHotSpot(3, {5, 5});
    // Forgetting drops the format's own point, so the document's shows again.
    doc.ForgetFormatHotSpot(3);
    EXPECT_EQ(doc.FormatHotSpot(3), QPoint(7, 8));
    // A hot spot chosen for the format in front (16 pixels) is its own and the document's, and
    // every other format and kept image takes the same point of its picture.
    doc.Select(2);
    // Format 2 is 16 pixels. Format 1 at 32 gets 6 x 32 / 16 = 12 and 1 x 32 / 16 = 2. Format 3 at
    // 24 gets 9, and 1.5, which comes out as 2.
    doc.SetCursorHotSpot({6, 1});
    EXPECT_EQ(doc.FormatHotSpot(2), QPoint(6, 1));
    EXPECT_EQ(doc.FormatHotSpot(1), QPoint(12, 2));
    EXPECT_EQ(doc.FormatHotSpot(3), QPoint(9, 2));
    // The kept image loses its own hot spot.
    EXPECT_FALSE(doc.KeptImages[0].OwnHotSpot);
    EXPECT_EQ(QPoint(doc.HotSpotX, doc.HotSpotY), QPoint(6, 1));
}

TEST_F(DocumentFiles, AniFrameRoundTripsThroughTheLoader)
{
    doc.Add(8, 8, "256", [](int x, int y) { return qRgba(x * 30, y * 30, 99, x == y ? 0 : 255); });
    RecordingBuilders builders;
    // With 3 frames already in the builder, the frame file is number 3.
    builders.Frames = 3;
    NewAniProjectFromCurrentFormat(doc);
    // One add call, with the command's marker and mode.
    EXPECT_EQ(builders.Log, QStringList{"ani dorvelt new"});
    const QString frame = ScratchPath("ani_ico3.ico");
    // The frame is 32 bits whatever the format's kind: 62 + 256 + 32 bytes.
    ASSERT_EQ(ReadAll(frame).size(), 62 + 4 * 64 + 4 * 8);

    TFilesDocument other;
    other.Add(8, 8, "XP", [](int, int) { return 0u; });
    LoadXPIconPixels(&other, 8, 8, frame);
    // Loading the frame back gives a picture equal to the source's, transparent diagonal included.
    EXPECT_EQ(other.Image(1), doc.Image(1));
}

TEST_F(DocumentFiles, LoaderRefusesShortOrForeignFilesAndKeepsTheFormat)
{
    doc.Add(8, 8, "XP", Checker);
    // A valid 8 by 8 frame, whose bytes the cases cut or alter.
    const QString good = MakeAniFrameIcon(doc, 0);
    const QByteArray bytes = ReadAll(good);
    TFilesDocument other;
    other.Add(8, 8, "XP", [](int, int) { return 0xFF0000FFu; });
    // Snapshot to show that a refused load changes nothing.
    const QImage before = other.Image(1);

    // "short" ends one byte before the pixels end, and "header only" keeps 40 bytes. For width 9
    // the pixels need 62 + 288 = 350 bytes, the whole file, so only the header's width 8 refuses
    // it. "24-bit" rewrites the bit count at 22 + 14.
    struct Case {
        const char* name;
        QByteArray data;
        int w, h;
    } cases[] = {
        {"short", bytes.left(62 + 4 * 64 - 1), 8, 8},
        {"header only", bytes.left(40), 8, 8},
        {"wider than the file says", bytes, 9, 8},
        {"24-bit", [&] { QByteArray b = bytes; b[36] = 24; return b; }(), 8, 8},
    };
    for (const Case& c : cases) {
        QFile f(Target(c.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.data);
        f.close();
        // Every case must throw and leave the format's picture as it was.
        EXPECT_THROW(LoadXPIconPixels(&other, c.w, c.h, Target(c.name)), EInOutError) << c.name;
        EXPECT_EQ(other.Image(1), before) << c.name;
    }
    // A file that does not exist throws as well.
    EXPECT_THROW(LoadXPIconPixels(&other, 8, 8, Target("missing")), EInOutError);
}

TEST_F(DocumentFiles, FailedSaveLeavesTheOldFileWhole)
{
    doc.Add(16, 16, "XP", Checker);
    const QString path = Target("keep.ico");
    SaveProjectIcon(doc, path);
    const QByteArray good = ReadAll(path);
    // A second format whose picture does not match its cells.
    doc.Add(16, 16, "256", Checker);
    // An 8 by 8 picture in 16 by 16 cells makes the save raise.
    doc.SetFormatImage(2, TIconDocument::NewTransparentBitmap(8, 8));
    EXPECT_THROW(SaveProjectIcon(doc, path), EInvalidGraphic);
    // The save goes through memory, so the throw leaves the earlier file byte for byte.
    EXPECT_EQ(ReadAll(path), good);
}

TEST_F(DocumentFiles, GifProjectGetsTheFormatOverWhite)
{
    // Columns: transparent, black at alpha 0x80, then opaque blue twice.
    doc.Add(4, 2, "XP", [](int x, int) { return x == 0 ? 0u : x == 1 ? 0x80000000u : 0xFF0000FFu; });
    RecordingBuilders builders;
    NewGifProjectFromCurrentFormat(doc);
    const QString path = ScratchPath("gif.bmp");
    EXPECT_EQ(builders.Log, QStringList{"gif " + path});
    TBitmap bmp;
    bmp.LoadFromFile(path);
    const QImage img = BitmapToQImage(bmp);
    ASSERT_EQ(img.size(), QSize(4, 2));
    // Over white, the transparent pixel is white, the half-covered black gives about 127 and blue
    // stays blue; the top byte is masked off.
    EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_NEAR(qRed(img.pixel(1, 0)), 127, 2);
    EXPECT_EQ(img.pixel(2, 1) & 0xFFFFFF, 0x0000FFu);
}

TEST(NewIconProject, TakesTheFirstFreeNumber)
{
    auto exists = [](std::initializer_list<int> taken) {
        return [taken](int n) { return std::find(taken.begin(), taken.end(), n) != taken.end(); };
    };
    // With {1, 3} taken, 2 is the first free number. With all taken the result is counter + 1, and
    // counter 0 searches nothing and gives 1.
    EXPECT_EQ(FreeDocumentNumber(3, exists({1, 3})), 2);
    EXPECT_EQ(FreeDocumentNumber(3, exists({1, 2, 3})), 4);
    EXPECT_EQ(FreeDocumentNumber(0, exists({})), 1);
}

TEST_F(DocumentFiles, PaletteFormatsKeepTheirOwnColourTable)
{
    // Colours of no fixed table, one repeated: the first of equal colours takes the pixels.
    const TPaletteEntries own = {0x123456, 0xA0B0C0, 0x123456, 0x0F0E0D, 0xFEDCBA};
    // Column 3 is transparent. Columns 0 to 2 use own's entries 0, 1 and 3, with entry 0 winning
    // over its duplicate at 2.
    const QRgb picture[4] = {0xFF123456, 0xFFA0B0C0, 0xFF0F0E0D, 0x00000000};
    doc.Add(4, 2, "16", [&](int x, int) { return picture[x]; });
    doc.SetFormatPalette(1, own, 4);
    EXPECT_EQ(doc.ActiveFormatPalette(), own);

    const QByteArray icon = FormatIconBytes(doc, 1, "16");
    const uint8_t* dib = U8(icon) + 22;
    // The 4-bit image's table holds own's five colours, then zeros up to 16.
    ASSERT_EQ(GetLE16(dib + 14), 4);
    for (size_t i = 0; i < 16; ++i) {
        const QRgb expected = i < own.size() ? own[i] : 0;
        EXPECT_EQ(qRgb(dib[40 + 4 * i + 2], dib[40 + 4 * i + 1], dib[40 + 4 * i]) & 0xFFFFFF, expected) << i;
    }
    // Pixels start after the 64-byte table, 4 bits each, high nibble first: indices 0, 1, then 3.
    EXPECT_EQ(dib[40 + 64], 0x01); // bottom row: index 0 then 1
    EXPECT_EQ(dib[40 + 65] >> 4, 3);
    QFile file(Target("own.ico"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(icon);
    file.close();
    TFileIcon read(Target("own.ico"));
    // The decoded image reproduces the picture, alpha 0 included.
    const QImage decoded = DecodeEntry(read, 0);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(decoded.pixel(x, 0), picture[x]) << x;

    // The table follows its picture when the formats are sorted or one is removed, and a format of
    // another depth or a new one has its kind's fixed table.
    doc.Add(4, 2, "16", [](int, int) { return 0xFF000000u; });
    // After this reorder, format 2 holds the picture with the own table and format 1 the new
    // picture with the fixed 16-colour table.
    doc.ReorderFormatHistories({0, 2, 1});
    EXPECT_EQ(doc.FormatPalette(1), StandardPalette16());
    EXPECT_EQ(doc.FormatPalette(2), own);
    // Removing format 1 brings own back to place 1, and place 2 falls back to the fixed 16-colour
    // table.
    doc.RemoveFormatHistory(1, 2);
    EXPECT_EQ(doc.FormatPalette(1), own);
    EXPECT_EQ(doc.FormatPalette(2), StandardPalette16());
    // Changing the kind drops the own table: 256 gives the halftone table, and XP gives none.
    doc.FormatTable.SetFormat(1, 4, 2, "256");
    EXPECT_EQ(doc.FormatPalette(1), HalftonePalette());
    doc.FormatTable.SetFormat(1, 4, 2, "XP");
    EXPECT_TRUE(doc.FormatPalette(1).empty());
}

TEST(IconImageColorTable, ReadsOnlyWhatTheImageHolds)
{
    // A 40-byte header with depth, compression and colours used, then count table entries.
    auto image = [](int bits, int compression, int used, int entries) {
        // A 40-byte header, then 4 bytes per entry. Entry i has red i + 1, so the last entry's red
        // equals the table's length.
        QByteArray b(40 + 4 * entries, '\0');
        auto* p = reinterpret_cast<uint8_t*>(b.data());
        PutLE32(p, 40);
        PutLE16(p + 14, uint16_t(bits));
        // Bits per pixel at 14, compression at 16, colours used at 32.
        PutLE32(p + 16, uint32_t(compression));
        PutLE32(p + 32, uint32_t(used));
        for (int i = 0; i < entries; ++i)
            p[40 + 4 * i + 2] = uint8_t(i + 1); // red i + 1
        return b;
    };
    // 3 used of 16 gives 3, and 0 used gives all 2^bits. 9 used is held to the depth's 2, and
    // run-length code 1 still counts. A table cut to 10 gives 10, and no table gives nothing with
    // bits 0. 24 bits, compression 3, a PNG signature and 39 bytes give nothing.
    const struct {
        const char* what;
        QByteArray bytes;
        int bits;
        size_t colors;
    } cases[] = {
        {"colours used", image(4, 0, 3, 16), 4, 3},
        {"all of the depth", image(1, 0, 0, 2), 1, 2},
        {"more used than the depth has", image(1, 0, 9, 2), 1, 2},
        {"run-length coded", image(8, 1, 0, 256), 8, 256},
        {"table cut short", image(8, 0, 0, 10), 8, 10},
        {"no table at all", image(8, 0, 0, 0), 0, 0},
        {"24 bits", image(24, 0, 0, 4), 0, 0},
        {"unknown compression", image(8, 3, 0, 256), 0, 0},
        {"PNG", QByteArray("\x89PNG\r\n\x1a\n").append(QByteArray(60, '\0')), 0, 0},
        {"shorter than a header", image(4, 0, 0, 0).left(39), 0, 0},
    };
    for (const auto& c : cases) {
        // Starting at -1 shows that bits is always written, 0 included.
        int bits = -1;
        const TPaletteEntries table = IconImageColorTable(c.bytes, bits);
        EXPECT_EQ(bits, c.bits) << c.what;
        ASSERT_EQ(table.size(), c.colors) << c.what;
        if (!table.empty()) {
            EXPECT_EQ(table.back(), qRgb(int(c.colors), 0, 0) & 0xFFFFFFu) << c.what;
        }
    }
}
