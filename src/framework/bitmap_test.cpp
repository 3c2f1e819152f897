#include "framework/bitmap.h"
#include "framework/canvas.h"
#include "framework/exceptions.h"
#include "framework/palette.h"
#include "framework/streams.h"
#include "testsupport/peak_memory.h"
#include "testsupport/testdata.h"

#include <QFile>
#include <QImage>
#include <QDir>
#include <QtEndian>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// The test program knows its data folder at build time; let the shared helpers find it when the
// environment does not name it.
const bool kDataFolderKnown = qEnvironmentVariableIsSet("BRELNOVA_TESTDATA") ||
                              qputenv("BRELNOVA_TESTDATA", QByteArray(BRELNOVA_TESTDATA));

void LoadBmp(TBitmap& b, const QString& relative)
{
    TMemoryStream s(ReadTestData(relative));
    b.LoadFromStream(&s);
}

QByteArray SaveBmp(TBitmap& b)
{
    TMemoryStream s;
    b.SaveToStream(&s);
    return s.Bytes();
}

// The largest channel difference between the bitmap and a reference rendering.
int WorstDifference(TBitmap& b, const QImage& reference)
{
    int worst = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            const QRgb p = b.PixelArgb(x, y), r = reference.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(r)), std::abs(qGreen(p) - qGreen(r)),
                              std::abs(qBlue(p) - qBlue(r))});
        }
    return worst;
}

} // namespace

TEST(BitmapFiles, GoodFilesDecodeLikeTheirReferenceRendering)
{
    struct Case {
        const char* file;
        const char* reference;
        TPixelFormat format;
    };
    const Case cases[] = {
        {"g/pal1", "pal1", pf1bit},        {"g/pal1bg", "pal1bg", pf1bit},    {"g/pal4", "pal4", pf4bit},
        {"g/pal4rle", "pal4", pf4bit},     {"g/pal8", "pal8", pf8bit},        {"g/pal8-0", "pal8", pf8bit},
        {"g/pal8os2", "pal8", pf8bit},     {"g/pal8rle", "pal8", pf8bit},     {"g/pal8topdown", "pal8", pf8bit},
        {"g/pal8v4", "pal8", pf8bit},      {"g/pal8v5", "pal8", pf8bit},      {"g/rgb16", "rgb16", pf15bit},
        {"g/rgb16-565", "rgb16-565", pf16bit}, {"g/rgb24", "rgb24", pf24bit}, {"g/rgb32", "rgb24", pf32bit},
        {"g/rgb32bf", "rgb24", pf32bit},
        // Readers differ on these: an OS/2 header of 64 bytes, whose table entries are four bytes;
        // and a table that the pixels' start cuts short, as its header gives no count.
        {"q/pal8os2v2", "pal8", pf8bit}, {"q/pal8os2sp", "pal8", pf8bit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TBitmap b;
        LoadBmp(b, QStringLiteral("bmp/%1.bmp").arg(c.file));
        const QImage ref(TestDataPath(QStringLiteral("bmp/html/%1.png").arg(c.reference)));
        ASSERT_FALSE(ref.isNull());
        ASSERT_EQ(b.Width(), ref.width());
        ASSERT_EQ(b.Height(), ref.height());
        EXPECT_EQ(b.PixelFormat(), c.format);
        // The references round some palette entries by one; 16-bit ones widen 5-bit channels by
        // repeating bits where we scale by 255/31.
        EXPECT_LE(WorstDifference(b, ref), c.format == pf15bit || c.format == pf16bit ? 4 : 1);
    }
}

// The picture of a file read straight from its bytes is the one the bitmap gives after reading
// it, pixel for pixel, and a file the bitmap refuses is refused alike: as a BMP file and as the
// packed bitmap after its file header. Top-down rows, 32-bit rows with and without masks too.
TEST(BitmapFiles, APictureReadStraightFromTheBytesIsTheOneTheBitmapGives)
{
    QStringList files;
    for (const char* folder : {"g", "b", "q"})
        for (const QString& name : QDir(TestDataPath(QStringLiteral("bmp/") + QLatin1String(folder))).entryList({"*.bmp"}))
            files << QStringLiteral("bmp/%1/%2").arg(QLatin1String(folder), name);
    ASSERT_GT(files.size(), 30);
    // A picture of every kind of row stored top down, rows padded, the last byte of indexed rows
    // partly used.
    for (TPixelFormat format : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit}) {
        TBitmap made(13, 3, format);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 13; ++x)
                made.SetPixelArgb(x, y, qRgba(20 * x, 80 * y, 7 * x * y, 100 + x));
        QByteArray dib = made.SaveToDIB();
        const int32_t topDown = -3;
        std::memcpy(dib.data() + 8, &topDown, 4);
        files << QString::fromLatin1(dib.toBase64());
    }
    // Run-length packed pictures of 7 x 4 whose colour table's first entry is no black, so that
    // the pixels they leave unnamed show: runs, stored stretches of odd length with their padding,
    // moves, ends of rows and of the picture, and the ways they break.
    struct Packed {
        int bits;
        QByteArray runs;
        bool loads;
    };
    const Packed packed[] = {
        {4, QByteArray::fromHex("000534567000" "0212" "0000" "00020201" "02ab" "0003cde0" "0001"), true},
        {8, QByteArray::fromHex("0005070809101100" "0212" "0000" "00020201" "020a" "00030b0c0d00" "0001"), true},
        {4, QByteArray::fromHex("07ab" "0000" "0003abcd" "0000"), true}, // no end of the picture
        {8, QByteArray::fromHex("0201" "0003020304"), true},              // a stored stretch without its padding
        {4, QByteArray::fromHex("08ab"), false},                          // a run past the edge
        {8, QByteArray::fromHex("0405" "000405060708"), false},           // a stored stretch past the edge
        {8, QByteArray::fromHex("000601020304"), false},                  // a stored stretch past the bytes
        {4, QByteArray::fromHex("0009012345"), false},                    // a stored stretch past the bytes
        {8, QByteArray::fromHex("00020009" "01ff"), false},               // moved past the top, then a run
        {8, QByteArray::fromHex("00020009"), true},                       // moved past the top, nothing more
        {8, QByteArray::fromHex("000000000000000000000000" "01ff"), false}, // rows past the top
    };
    for (const Packed& p : packed) {
        const int colours = 1 << p.bits;
        QByteArray dib(40, '\0');
        const int32_t fields[] = {40, 7, 4};
        std::memcpy(dib.data(), fields, sizeof fields);
        const uint16_t planesAndBits[] = {1, uint16_t(p.bits)};
        std::memcpy(dib.data() + 12, planesAndBits, sizeof planesAndBits);
        const uint32_t compression = p.bits == 8 ? 1 : 2;
        std::memcpy(dib.data() + 16, &compression, 4);
        for (int i = 0; i < colours; ++i) {
            const uint32_t entry = qRgb(0x10 + i, 255 - i, 3 * i);
            dib.append(reinterpret_cast<const char*>(&entry), 4);
        }
        files << QString::fromLatin1((dib + p.runs).toBase64());
        TBitmap bitmap;
        bool loads = true;
        try {
            bitmap.LoadFromDIB(dib + p.runs);
        } catch (const Exception&) {
            loads = false;
        }
        EXPECT_EQ(loads, p.loads) << p.runs.toHex().constData();
    }
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const bool made = !file.startsWith(QLatin1String("bmp/"));
        const QByteArray bytes = made ? QByteArray::fromBase64(file.toLatin1()) : ReadTestData(file);
        for (bool fileHeader : {true, false}) {
            if (made && fileHeader)
                continue;
            SCOPED_TRACE(fileHeader);
            const QByteArray given = fileHeader || made ? bytes : bytes.mid(14);
            TBitmap bitmap;
            QImage expected;
            bool refused = false;
            try {
                if (fileHeader) {
                    TMemoryStream stream(given);
                    bitmap.LoadFromStream(&stream);
                } else {
                    bitmap.LoadFromDIB(given);
                }
                expected = bitmap.ToImage();
            } catch (const Exception&) {
                refused = true;
            }
            QImage read;
            bool readRefused = false;
            try {
                read = TBitmap::ReadImage(given, fileHeader);
            } catch (const Exception&) {
                readRefused = true;
            }
            ASSERT_EQ(readRefused, refused);
            EXPECT_EQ(read.format(), expected.format());
            EXPECT_EQ(read, expected);
        }
    }
}

TEST(BitmapFiles, EveryFormatRoundTripsThroughTheClassicHeader)
{
    const char* files[] = {"pal1", "pal4", "pal4rle", "pal8", "pal8rle", "pal8topdown",
                           "rgb16", "rgb16-565", "rgb24", "rgb32"};
    for (const char* f : files) {
        SCOPED_TRACE(f);
        TBitmap a;
        LoadBmp(a, QStringLiteral("bmp/g/%1.bmp").arg(f));
        const QByteArray saved = SaveBmp(a);
        ASSERT_GE(saved.size(), 54);
        EXPECT_EQ(saved.left(2), QByteArray("BM"));
        EXPECT_EQ(uint8_t(saved[14]), 40); // information header size
        EXPECT_EQ(int(uint8_t(saved[2]) | uint8_t(saved[3]) << 8 | uint8_t(saved[4]) << 16), saved.size());
        TBitmap b;
        TMemoryStream s(saved);
        b.LoadFromStream(&s);
        EXPECT_EQ(b.PixelFormat(), a.PixelFormat());
        EXPECT_EQ(b.Palette(), a.Palette());
        ASSERT_EQ(b.Height(), a.Height());
        for (int y = 0; y < a.Height(); ++y)
            ASSERT_EQ(0, memcmp(a.ScanLine(y), b.ScanLine(y), size_t(a.BytesPerLine()))) << "row " << y;
        // Saving again gives the same bytes.
        EXPECT_EQ(SaveBmp(b), saved);
    }
}

TEST(BitmapFiles, ResolutionAndImportantColoursAreSavedAsRead)
{
    auto field = [](const QByteArray& file, int at) { return qFromLittleEndian<int32_t>(file.constData() + 14 + at); };
    for (const char* f : {"pal8", "rgb24"}) {
        SCOPED_TRACE(f);
        QByteArray file = ReadTestData(QStringLiteral("bmp/g/%1.bmp").arg(f));
        ASSERT_GE(file.size(), 54);
        // Values of its own, so that nothing passes by chance.
        qToLittleEndian<int32_t>(3780, file.data() + 14 + 24);
        qToLittleEndian<int32_t>(1890, file.data() + 14 + 28);
        qToLittleEndian<int32_t>(9, file.data() + 14 + 36);
        TBitmap b;
        TMemoryStream in(file);
        b.LoadFromStream(&in);
        EXPECT_EQ(b.XPelsPerMeter(), 3780);
        EXPECT_EQ(b.YPelsPerMeter(), 1890);
        EXPECT_EQ(b.ImportantColors(), 9u);
        const QByteArray saved = SaveBmp(b);
        EXPECT_EQ(field(saved, 24), 3780);
        EXPECT_EQ(field(saved, 28), 1890);
        EXPECT_EQ(field(saved, 36), 9);
        TBitmap copy;
        copy.Assign(&b);
        EXPECT_EQ(SaveBmp(copy), saved);
        // Another pixel format has another colour table: the count goes, the resolution stays.
        copy.SetPixelFormat(copy.PixelFormat() == pf8bit ? pf24bit : pf8bit);
        EXPECT_EQ(copy.ImportantColors(), 0u);
        EXPECT_EQ(copy.XPelsPerMeter(), 3780);
    }
}

TEST(BitmapFiles, ThirtyTwoBitAlphaBytesSurviveARoundTrip)
{
    TBitmap a(3, 2, pf32bit);
    const uint32_t px[6] = {0x00000000, 0x01FF0000, 0x80123456, 0xFF00FF00, 0x7F7F7F7F, 0x00FFFFFF};
    for (int i = 0; i < 6; ++i)
        a.SetPixelArgb(i % 3, i / 3, px[i]);
    const QByteArray saved = SaveBmp(a);
    TBitmap b;
    TMemoryStream s(saved);
    b.LoadFromStream(&s);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(b.PixelArgb(i % 3, i / 3), px[i]);
}

// A bad file raises the framework's error, keeps the bitmap as it was and is said in a user's
// words; faults in fields the reader does not need leave a readable picture, of which nothing is
// said.
TEST(BitmapFiles, BadFilesRaiseTheFrameworkErrorKeepTheBitmapAndAreSaid)
{
    struct Case {
        const char* file;
        const char* said; // nullptr: it loads
    };
    const Case cases[] = {
        {"badbitcount", "it has 30000 bits per pixel, which this program does not read"},
        {"badbitssize", nullptr},
        {"baddens1", nullptr},
        {"baddens2", nullptr},
        {"badfilesize", nullptr},
        {"badheadersize", "its picture header of 66 bytes is of no kind a BMP has"},
        {"badpalettesize", "its colour table lists 305402420 colours, more than 8 bits per pixel can name"},
        {"badplanes", "its header gives 30000 colour planes where a BMP has 1"},
        {"badrle", "its packed pixels run past the picture's edge"},
        {"badwidth", "it claims a picture of -127 x 64 pixels"},
        {"pal8badindex", nullptr},
        {"reallybig", "it claims 3000000 x 2000000 pixels in 24630 bytes, more than a picture this program opens may have"},
        {"rletopdown", "its rows run top down with packed pixels, which a BMP may not have"},
        {"shortfile", "it is cut short: its 127 x 64 pixels need 1024 bytes from byte 62, and it ends at byte 273"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TBitmap b(5, 4, pf24bit);
        b.Canvas()->Brush()->SetColor(clRed);
        b.Canvas()->FillRect(Rect(0, 0, 5, 4));
        const QByteArray bytes = ReadTestData(QStringLiteral("bmp/b/%1.bmp").arg(c.file));
        TMemoryStream s(bytes);
        bool raised = false;
        try {
            b.LoadFromStream(&s);
        } catch (const EInvalidGraphic& e) {
            raised = true;
            EXPECT_EQ(e.Message(), QStringLiteral("Bitmap image is not valid"));
        } catch (const EReadError& e) {
            raised = true;
            EXPECT_EQ(e.Message(), QStringLiteral("Stream read error"));
        }
        EXPECT_EQ(raised, c.said != nullptr);
        EXPECT_EQ(BitmapFileFault(bytes), QString::fromLatin1(c.said));
        if (raised) {
            EXPECT_EQ(b.Width(), 5);
            EXPECT_EQ(b.PixelArgb(4, 3), 0xFFFF0000u);
        } else {
            EXPECT_EQ(b.Width(), 127);
        }
    }
    // What is not a BMP at all.
    EXPECT_EQ(BitmapFileFault(QByteArray()), QStringLiteral("it is empty"));
    EXPECT_EQ(BitmapFileFault(QByteArray("BM\x10\0", 4)), QStringLiteral("it is cut short: it ends after 4 bytes, inside its file header"));
    EXPECT_EQ(BitmapFileFault(QByteArray(64, 'x')), QStringLiteral("it is no BMP picture"));
}

// Moves of packed pixels add up past any count a row's position could hold: a picture of 1 x 1
// pixel moved right 255 pixels 8.5 million times, then given a run, is refused for running past
// its edge, on the bitmap's road and on the picture's, and writes nowhere.
TEST(BitmapFiles, PackedPixelsMovedPastTheEdgeAnyNumberOfTimesAreRefused)
{
    QByteArray dib(40, '\0');
    const int32_t fields[] = {40, 1, 1};
    std::memcpy(dib.data(), fields, sizeof fields);
    const uint16_t planesAndBits[] = {1, 8};
    std::memcpy(dib.data() + 12, planesAndBits, sizeof planesAndBits);
    dib[16] = 1; // run-length packed, 8 bits
    dib.append(QByteArray(256 * 4, '\x40'));
    const int moves = 8500000;
    const qsizetype at = dib.size();
    dib.resize(at + 4 * qsizetype(moves) + 2);
    for (int i = 0; i < moves; ++i)
        std::memcpy(dib.data() + at + 4 * qsizetype(i), "\x00\x02\xff\x00", 4);
    std::memcpy(dib.data() + at + 4 * qsizetype(moves), "\x01\x07", 2);
    TBitmap bitmap;
    EXPECT_THROW(bitmap.LoadFromDIB(dib), EInvalidGraphic);
    EXPECT_TRUE(bitmap.Empty());
    EXPECT_THROW(TBitmap::ReadImage(dib, false), EInvalidGraphic);
    EXPECT_EQ(PackedBitmapFault(dib), QStringLiteral("its packed pixels run past the picture's edge"));
}

TEST(BitmapFiles, OutOfRangePaletteIndexShowsBlack)
{
    TBitmap b;
        LoadBmp(b, QStringLiteral("bmp/b/pal8badindex.bmp"));
    ASSERT_EQ(b.Palette().size(), 256u);
    // The file's table has 101 entries; the rest of the table is black.
    EXPECT_EQ(b.Palette()[200], 0u);
}

TEST(BitmapFiles, HeaderAsksForMoreThanTheFileHoldsWithoutAllocatingIt)
{
    // 30000 x 30000 at 24 bits, but only the headers in the file.
    QByteArray f("BM");
    auto put32 = [&](uint32_t v) { f.append(reinterpret_cast<const char*>(&v), 4); };
    put32(54);
    put32(0);
    put32(54);
    put32(40);
    put32(30000);
    put32(30000);
    f.append("\x01\x00\x18\x00", 4);
    for (int i = 0; i < 6; ++i)
        put32(0);
    TBitmap b;
    TMemoryStream s(f);
    EXPECT_THROW(b.LoadFromStream(&s), Exception);
    EXPECT_TRUE(b.Empty());
}

namespace {

// A packed bitmap of w x h pixels at 8 bits, run-length packed, whose runs end at once: every
// pixel keeps the first colour.
QByteArray PackedPictureEndingAtOnce(int w, int h)
{
    QByteArray dib(40, '\0');
    const int32_t fields[] = {40, w, h};
    std::memcpy(dib.data(), fields, sizeof fields);
    const uint16_t planesAndBits[] = {1, 8};
    std::memcpy(dib.data() + 12, planesAndBits, sizeof planesAndBits);
    dib[16] = 1;
    dib.append(QByteArray(256 * 4, '\x40'));
    return dib + QByteArray("\x00\x01", 2);
}

} // namespace

// Run-length packed pixels name at most 255 pixels for every two bytes, the others keeping the
// first colour: a picture that claims millions more than its bytes name (8192 x 8192 in 151 and
// 1,111 bytes, found by fuzzing) is refused as it is read, on the bitmap's road, the packed one's
// and the picture's, before memory is taken for it, where it took 400 MB and a minute; one whose
// runs leave a few million pixels to the first colour reads.
TEST(BitmapFiles, PackedPixelsClaimingMoreThanTheirBytesNameAreRefusedBeforeAnythingIsTaken)
{
    for (const char* file : {"bmp-rle4-claims-8192.bmp", "bmp-rle8-claims-8192.bmp"}) {
        SCOPED_TRACE(file);
        const QByteArray bytes = ReadTestData(QStringLiteral("fuzz/bitmap_fuzz/%1").arg(QLatin1String(file)));
        ASSERT_FALSE(bytes.isEmpty());
        const long long before = PeakAddressSpace();
        TBitmap b;
        TMemoryStream s(bytes);
        EXPECT_THROW(b.LoadFromStream(&s), EReadError);
        EXPECT_TRUE(b.Empty());
        EXPECT_THROW(b.LoadFromDIB(bytes.mid(14)), EReadError);
        EXPECT_THROW(TBitmap::ReadImage(bytes, true), EReadError);
        EXPECT_EQ(BitmapFileFault(bytes),
                  "it is cut short: its 8192 x 8192 pixels need at least 493448 bytes of packed pixels, and it holds 33");
        if (before > 0) {
            EXPECT_LT(PeakAddressSpace() - before, 16LL << 20);
        }
    }
    TBitmap b;
    b.LoadFromDIB(PackedPictureEndingAtOnce(2048, 2048));
    EXPECT_EQ(b.Height(), 2048);
    EXPECT_EQ(b.PixelArgb(2047, 2047), 0xFF404040u);
    EXPECT_EQ(PackedBitmapFault(PackedPictureEndingAtOnce(2048, 2049)),
              "it is cut short: its 2048 x 2049 pixels need at least 18 bytes of packed pixels, and it holds 2");
}

TEST(Bitmap, NewPixelsAreWhiteAndResizingKeepsTheTopLeft)
{
    for (TPixelFormat pf : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfDevice}) {
        SCOPED_TRACE(int(pf));
        TBitmap b(4, 3, pf);
        EXPECT_EQ(b.PixelArgb(3, 2) & 0xFFFFFF, 0xFFFFFFu);
        b.SetPixelArgb(1, 1, 0xFF000000);
        b.SetSize(9, 5);
        EXPECT_EQ(b.PixelArgb(1, 1) & 0xFFFFFF, 0u);
        EXPECT_EQ(b.PixelArgb(8, 4) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(b.PixelArgb(2, 1) & 0xFFFFFF, 0xFFFFFFu);
    }
}

// Growing fills with the index of white in the colour table, pixel by pixel, also in memory that
// another bitmap held: the bits past the last pixel of a row stay zero.
TEST(Bitmap, NewPixelsTakeTheIndexOfWhiteAndLeaveTheRowPaddingZero)
{
    struct Case {
        TPixelFormat format;
        std::vector<uint8_t> row;
    };
    const Case cases[] = {
        {pf1bit, {0xF8, 0, 0, 0}},
        {pf4bit, {0x22, 0x22, 0x20, 0}},
        {pf8bit, {2, 2, 2, 2, 2, 0, 0, 0}},
    };
    for (const Case& c : cases)
        for (bool given : {false, true}) {
            SCOPED_TRACE(testing::Message() << int(c.format) << (given ? " in memory another bitmap held" : ""));
            TBitmap b;
            b.SetPixelFormat(c.format);
            // White stands twice: the first one is taken (the only one in 1 bit).
            b.SetPalette(c.format == pf1bit ? TPaletteEntries{0x000000, 0xFFFFFF}
                                            : TPaletteEntries{0x000000, 0xFEFEFE, 0xFFFFFF, 0xFFFFFF});
            const uint8_t* memory = nullptr;
            if (given) {
                TBitmap other(40, 30, pf8bit);
                std::memset(other.ScanLine(0), 0xAB, size_t(other.BytesPerLine()) * 30);
                std::vector<uint8_t> taken = other.TakePixelMemory();
                EXPECT_TRUE(other.Empty());
                memory = taken.data();
                b.GivePixelMemory(std::move(taken));
            }
            b.SetSize(5, 3);
            ASSERT_EQ(size_t(b.BytesPerLine()), c.row.size());
            if (given) {
                EXPECT_EQ(b.ScanLine(0), memory);
            }
            for (int y = 0; y < 3; ++y)
                EXPECT_EQ(std::vector<uint8_t>(b.ScanLine(y), b.ScanLine(y) + b.BytesPerLine()), c.row) << y;
        }
}

// The screen image of a bitmap shows each pixel as PixelArgb reads it, at every depth and at widths
// that end inside a byte or a pixel pair.
TEST(Bitmap, TheScreenImageHoldsEveryPixelAsReadOne)
{
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (TPixelFormat pf : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit})
        for (int width : {1, 2, 3, 7, 8, 9, 15, 16, 17, 33}) {
            SCOPED_TRACE(testing::Message() << int(pf) << " width " << width);
            TBitmap b(width, 3, pf);
            TPaletteEntries palette(256);
            for (QRgb& c : palette)
                c = next() >> 8;
            b.SetPalette(palette);
            for (int y = 0; y < 3; ++y)
                for (int i = 0; i < b.BytesPerLine(); ++i)
                    b.ScanLine(y)[i] = uint8_t(next() >> 24);
            const QImage image = b.ToImage();
            ASSERT_EQ(image.size(), QSize(width, 3));
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < width; ++x)
                    ASSERT_EQ(image.pixel(x, y), b.PixelArgb(x, y)) << x << "," << y;
        }
}

TEST(Bitmap, ReducingMapsEveryPixelToTheNearestColourOfTheFixedTable)
{
    struct Case {
        TPixelFormat format;
        uint32_t in;
        uint32_t out;
    };
    const Case cases[] = {
        {pf1bit, 0xFF7F7F7F, 0xFF000000}, {pf1bit, 0xFF808080, 0xFFFFFFFF}, {pf1bit, 0xFFFF0000, 0xFF000000},
        {pf4bit, 0xFFFA0505, 0xFFFF0000}, {pf4bit, 0xFF707070, 0xFF808080}, {pf4bit, 0xFFB0B0B0, 0xFFC0C0C0},
        {pf8bit, 0xFFFA0000, 0xFFFF0000}, {pf8bit, 0xFF343434, 0xFF333333}, {pf8bit, 0xFFC0DCC0, 0xFFC0DCC0},
        {pf8bit, 0xFF0C0C0C, 0xFF0C0C0C},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.format) << " " << std::hex << c.in);
        TBitmap b(2, 1, pf24bit);
        b.SetPixelArgb(0, 0, c.in);
        b.SetPixelFormat(c.format);
        EXPECT_EQ(b.Palette(), FixedPaletteForBits(b.BitsPerPixel()));
        EXPECT_EQ(b.PixelArgb(0, 0), c.out);
    }
}

// Reduced from any depth to a colour table, every pixel takes the entry nearest its colour: from
// a colour table of random colours with pixels of random indices, and from true colour where a few
// colours recur among random ones.
TEST(Bitmap, ReducingFromAnyDepthGivesEachPixelTheNearestEntry)
{
    uint32_t seed = 4321;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (TPixelFormat from : {pf1bit, pf4bit, pf8bit, pf24bit, pf32bit})
        for (TPixelFormat to : {pf1bit, pf4bit, pf8bit}) {
            if (from == to)
                continue;
            SCOPED_TRACE(testing::Message() << int(from) << " to " << int(to));
            TBitmap b(17, 5, from);
            TPaletteEntries palette(256);
            for (QRgb& c : palette)
                c = next() >> 8;
            b.SetPalette(palette);
            const QRgb few[] = {0xFF102030, 0xFFFA0505, 0xFF707070, 0xFF0C0C0C};
            for (int y = 0; y < 5; ++y)
                if (from == pf24bit || from == pf32bit) {
                    for (int x = 0; x < 17; ++x)
                        b.SetPixelArgb(x, y, (next() >> 29) ? few[next() >> 30] : 0xFF000000u | next() >> 8);
                } else {
                    for (int i = 0; i < b.BytesPerLine(); ++i)
                        b.ScanLine(y)[i] = uint8_t(next() >> 24);
                }
            std::vector<uint32_t> colours;
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 17; ++x)
                    colours.push_back(b.PixelArgb(x, y));
            b.SetPixelFormat(to);
            const TPaletteEntries& table = FixedPaletteForBits(b.BitsPerPixel());
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 17; ++x)
                    ASSERT_EQ(b.PixelIndex(x, y), NearestColorIndex(table, colours[size_t(y * 17 + x)] & 0xFFFFFF))
                        << x << "," << y;
        }
}

TEST(Palettes, TheFixedTablesAreWhatTheyDocument)
{
    const TPaletteEntries& h = HalftonePalette();
    ASSERT_EQ(h.size(), 256u);
    EXPECT_EQ(h[10], 0x000000u);
    EXPECT_EQ(h[10 + 36 * 5 + 6 * 2 + 1], 0xFF6633u);
    EXPECT_EQ(h[226], 0x0C0C0Cu);
    EXPECT_EQ(h[255], 0xFFFFFFu);
    for (QRgb c : StandardPalette16())
        EXPECT_NE(std::find(h.begin(), h.end(), c), h.end()) << std::hex << c;
    // Ties go to the lower index: pure black is entry 0, not the cube's black at 10.
    EXPECT_EQ(NearestColorIndex(h, 0x000000), 0);
    EXPECT_EQ(NearestColorIndex(StandardPalette16(), 0xFFFFFF), 15);
    EXPECT_EQ(NearestColorIndex(MonochromePalette(), 0x808080), 1);
}

TEST(Bitmap, AutomaticTransparentColourIsTheBottomLeftPixel)
{
    TBitmap b(3, 3, pf24bit);
    b.SetPixelArgb(0, 2, 0xFF102030);
    EXPECT_EQ(b.TransparentColor(), RGB(0x10, 0x20, 0x30));
    b.SetTransparentColor(clLime);
    EXPECT_EQ(b.TransparentMode(), tmFixed);
    EXPECT_EQ(b.TransparentColor(), clLime);
    b.SetTransparentMode(tmAuto);
    EXPECT_EQ(b.TransparentColor(), RGB(0x10, 0x20, 0x30));
}

// Mapping many colours to a table weighs each against only the entries near it, and finds what
// the nearest-colour search over the whole table finds, ties going to the lowest index.
TEST(Palettes, TheColourMapperFindsTheNearestEntryAsTheWholeTableDoes)
{
    TPaletteEntries repeated = FixedPaletteForBits(4);
    repeated.insert(repeated.end(), repeated.begin(), repeated.end()); // every entry twice
    const TPaletteEntries tables[] = {FixedPaletteForBits(1), FixedPaletteForBits(4), FixedPaletteForBits(8), repeated,
                                      TPaletteEntries{0x102030}, TPaletteEntries{}};
    for (const TPaletteEntries& table : tables) {
        SCOPED_TRACE(table.size());
        TColorMapper mapper(table);
        uint32_t seed = 12345;
        std::vector<QRgb> asked;
        for (int i = 0; i < 4000; ++i) {
            seed = seed * 1103515245u + 12345u;
            asked.push_back(i < 256 ? qRgb(i, i, i) : QRgb(seed >> 8));
        }
        // Asked again, in another order and with other alpha, the answers are the same; so are
        // those for colours that differ in one channel only, asked twice over.
        for (int i = 3999; i >= 0; i -= 3)
            asked.push_back(asked[size_t(i)] ^ 0x5A000000u);
        for (int round = 0; round < 2; ++round)
            for (int v = 0; v < 256; ++v)
                asked.insert(asked.end(), {qRgb(90, 200, v), qRgb(v, 40, 160), qRgb(230, v, 20)});
        for (QRgb colour : asked)
            ASSERT_EQ(mapper.IndexOf(colour), NearestColorIndex(table, colour & 0xFFFFFF)) << std::hex << colour;
    }
}

TEST(Bitmap, ClipboardDibKeepsThePalette)
{
    TBitmap a;
        LoadBmp(a, QStringLiteral("bmp/g/pal4.bmp"));
    TClipFormat format = 0;
    QByteArray dib;
    a.SaveToClipboardFormat(format, dib);
    TBitmap b;
    b.LoadFromClipboardFormat(format, dib);
    EXPECT_EQ(b.PixelFormat(), pf4bit);
    EXPECT_EQ(b.Palette(), a.Palette());
    EXPECT_EQ(b.PixelArgb(10, 10), a.PixelArgb(10, 10));
}

// Where memory runs short the toolkit gives an image without pixels: an indexed bitmap's image,
// and the canvas drawn on it, are then nothing rather than rows written into no memory.
TEST(Bitmap, AnImageThatCannotBeHadIsNothing)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer ends the program where an allocation fails, instead of giving none";
#endif
    if (AddressSpace() == 0)
        GTEST_SKIP() << "no /proc/self/status here";
    TBitmap indexed(8192, 8192, pf8bit);
    bool nothing = false;
    bool noCanvas = false;
    {
        AddressSpaceRoom room(64 << 20); // where the image takes 256 MB
        nothing = indexed.ToImage().isNull();
        noCanvas = indexed.Canvas()->Handle() == nullptr;
    }
    EXPECT_TRUE(nothing);
    EXPECT_TRUE(noCanvas);
}
