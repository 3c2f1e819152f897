#include "imaging/toolkit/imaging_files.h"

#include "imaging/toolkit/imaging_test_support.h"
#include "imaging/toolkit/metafile_writer.h"
#include "imaging/toolkit/toolkit_library.h"
#include "testsupport/peak_memory.h"
#include "testsupport/testdata.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

using namespace imaging_test;

namespace {

struct FormatCase {
    const char* magick;    // how the fixture is made
    const char* extension; // the name it is loaded under
    int tolerance;         // lossy formats
    bool bilevel;          // black and white formats: compared by brightness
    bool alpha;            // the format keeps transparency
};

// Black and white pixels only, so that bilevel formats keep them.
TRGBABuffer BlackAndWhite()
{
    TRGBABuffer p = Solid(9, 3, 255, 255, 255, 255);
    for (int x = 0; x < 9; x += 2)
        std::fill_n(Px(p, x, 1), 3, 0);
    std::fill_n(Px(p, 8, 2), 3, 0);
    return p;
}

class ReadableFormats : public ImagingTest, public ::testing::WithParamInterface<FormatCase> {};

} // namespace

TEST_P(ReadableFormats, DecodeToTheSamePixels)
{
    const FormatCase& c = GetParam();
    const TRGBABuffer source = c.bilevel ? BlackAndWhite() : c.alpha ? Swatches() : Solid(5, 3, 30, 160, 220, 255);
    QByteArray data = EncodeWith(source, c.magick);
    if (QByteArray(c.magick) == "DIB") {
        ASSERT_NE(data.left(2), "BM"); // the headerless form
    }
    TRGBABuffer back;
    ASSERT_EQ(ReadPictureData(data, QLatin1String(c.extension), back), TPictureReadResult::Ok) << c.magick;
    ASSERT_EQ(back.Width, source.Width);
    ASSERT_EQ(back.Height, source.Height);
    for (int y = 0; y < source.Height; ++y)
        for (int x = 0; x < source.Width; ++x) {
            const uint8_t* s = Px(source, x, y);
            const uint8_t* b = Px(back, x, y);
            SCOPED_TRACE(testing::Message() << c.magick << " at " << x << "," << y);
            if (s[3] == 0) {
                EXPECT_EQ(b[3], 0);
                continue;
            }
            EXPECT_EQ(b[3], 255);
            for (int k = 0; k < 3; ++k)
                if (c.bilevel)
                    EXPECT_EQ(b[k] > 127, s[k] > 127);
                else
                    EXPECT_NEAR(b[k], s[k], c.tolerance);
        }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ReadableFormats,
    ::testing::Values(FormatCase{"PNG", ".png", 0, false, true}, FormatCase{"GIF", ".gif", 0, false, true},
                      FormatCase{"BMP", ".bmp", 0, false, true}, FormatCase{"DIB", ".dib", 0, false, false},
                      FormatCase{"TIFF", ".tiff", 0, false, true}, FormatCase{"JPEG", ".jpg", 6, false, false},
                      FormatCase{"PCX", ".pcx", 0, false, true}, FormatCase{"SGI", ".sgi", 0, false, true},
                      FormatCase{"PBM", ".pbm", 0, true, false}, FormatCase{"PPM", ".ppm", 0, false, false},
                      FormatCase{"TGA", ".tga", 0, false, true}, FormatCase{"TGA", ".vda", 0, false, true},
                      FormatCase{"TGA", ".VST", 0, false, true}, FormatCase{"WBMP", ".wbmp", 0, true, false},
                      FormatCase{"ICO", ".ico", 0, false, true}, FormatCase{"CUR", ".cur", 0, false, true}),
    [](const auto& info) { return std::string(info.param.magick) + "_" + std::to_string(info.index); });

TEST_F(ImagingTest, FormatsWithoutSignatureNeedTheirExtensionAndAPlausibleHeader)
{
    const QByteArray tga = EncodeWith(Swatches(), "TGA");
    EXPECT_EQ(DetectPictureFormat(tga, QStringLiteral(".tga")), QStringLiteral("TGA"));
    EXPECT_EQ(DetectPictureFormat(tga, QStringLiteral(".bin")), QString());
    QByteArray badType = tga;
    badType[2] = 42;
    EXPECT_EQ(DetectPictureFormat(badType, QStringLiteral(".tga")), QString());
    EXPECT_EQ(DetectPictureFormat(QByteArray("\x01\x00", 2), QStringLiteral(".wbmp")), QString());
    // A file that carries a signature is taken by it, whatever its name says.
    EXPECT_EQ(DetectPictureFormat(EncodeWith(Swatches(), "PNG"), QStringLiteral(".tga")), QStringLiteral("PNG"));
}

TEST_F(ImagingTest, RefusedData)
{
    struct Case {
        const char* what;
        QByteArray data;
        const char* extension;
    };
    const Case cases[] = {
        {"empty", QByteArray(), ".png"},
        {"text", QByteArray("just some words\n"), ".jpg"},
        // Drawing commands and vector text that read other files must never reach the library.
        {"drawing commands", QByteArray("push graphic-context\nviewbox 0 0 8 8\nimage over 0,0 8,8 'png:/etc/hostname'\n"), ".png"},
        {"svg", QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"/>"), ".svg"},
        {"emf", WriteEmf(Solid(4, 4, 1, 2, 3, 255)), ".emf"},
        {"truncated png", EncodeWith(Pattern(), "PNG").left(40), ".png"},
        {"png signature only", QByteArray("\x89PNG\r\n\x1A\n", 8), ".png"},
        {"no coder here", QByteArray(1024, '\x7E'), ".psp"},
    };
    for (const Case& c : cases) {
        TRGBABuffer out;
        EXPECT_EQ(ReadPictureData(c.data, QLatin1String(c.extension), out), TPictureReadResult::Unrecognized) << c.what;
        EXPECT_TRUE(out.Empty()) << c.what;
    }
}

TEST_F(ImagingTest, PicturesBeyondTheLimitsAreRefusedBeforeDecoding)
{
    const QByteArray wide = EncodeWith(Solid(65, 2, 0, 0, 0, 255), "PNG");
    const QByteArray many = EncodeWith(Solid(40, 40, 0, 0, 0, 255), "GIF");
    const QByteArray fits = EncodeWith(Solid(64, 16, 0, 0, 0, 255), "TGA");
    const QByteArray bmp = EncodeWith(Pattern(8, 8), "BMP");
    TImagingLimits limits = ImagingLimits();
    limits.MaxSide = 64;
    limits.MaxPixels = 64 * 16;
    SetImagingLimits(limits);
    TRGBABuffer out;
    EXPECT_EQ(ReadPictureData(wide, ".png", out), TPictureReadResult::TooLarge);
    EXPECT_EQ(ReadPictureData(many, ".gif", out), TPictureReadResult::TooLarge);
    EXPECT_EQ(ReadPictureData(fits, ".tga", out), TPictureReadResult::Ok);
    EXPECT_EQ(ReadPictureData(QByteArray("P4\n# a comment\n70000 2\n"), ".pbm", out), TPictureReadResult::TooLarge);
    EXPECT_EQ(ReadPictureData(QByteArray("P4\n# no size\n"), ".pbm", out), TPictureReadResult::Unrecognized);
    // A side the library reads as larger than any the program counts in is beyond the limits too.
    QByteArray endless("\0\0\x0d", 3);
    endless += QByteArray(127, '\xad') + '\x02';
    QString why;
    EXPECT_EQ(ReadPictureData(endless, ".wbmp", out, &why), TPictureReadResult::TooLarge);
    EXPECT_TRUE(why.startsWith(QStringLiteral("it claims 13 x "))) << why.toStdString();
    limits.MaxFileBytes = bmp.size() - 1;
    SetImagingLimits(limits);
    EXPECT_EQ(ReadPictureData(bmp, ".bmp", out), TPictureReadResult::TooLarge);
}

namespace {

// A device with no size that gives its bytes a few at a time, as a pipe does.
class Trickle : public QIODevice {
public:
    explicit Trickle(int64_t bytes) : left_(bytes) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        const qint64 n = std::min<qint64>({max, left_, 7000});
        std::fill_n(data, n, 'x');
        left_ -= n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    int64_t left_;
};

} // namespace

// Reading stops one byte past the limit, whether the size is known or not, and a small file takes
// memory for what it holds, not for the limit.
TEST(ReadUpToLimit, ReadsToTheEndOrOneBytePastTheLimit)
{
    const struct {
        int64_t bytes;
        int64_t limit;
        bool sized;
        int64_t expected;
    } cases[] = {{10, 256 << 20, true, 10},        {1000, 1000, true, 1000},  {1001, 1000, true, 1001},
                 {0, 1000, true, 0},               {10, 256 << 20, false, 10}, {3 << 20, 1 << 20, false, (1 << 20) + 1},
                 {(1 << 20) + 5, 2 << 20, false, (1 << 20) + 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes << " bytes, limit " << c.limit << (c.sized ? "" : ", no size"));
        QByteArray read;
        if (c.sized) {
            QByteArray held(qsizetype(c.bytes), 'x');
            QBuffer file(&held);
            file.open(QIODevice::ReadOnly);
            read = ReadUpToLimit(file, c.limit);
        } else {
            Trickle pipe(c.bytes);
            read = ReadUpToLimit(pipe, c.limit);
        }
        EXPECT_EQ(read.size(), c.expected);
        EXPECT_LT(read.capacity(), 2 * read.size() + (2 << 20));
    }
}

TEST_F(ImagingTest, MultiPictureFilesGiveTheirFirstPicture)
{
    InitializeImaging();
    std::vector<Magick::Image> frames;
    for (const TRGBABuffer& p : {Solid(3, 2, 255, 0, 0, 255), Solid(5, 4, 0, 0, 255, 255)}) {
        frames.emplace_back();
        RGBAToMagick(p, frames.back());
    }
    Magick::Blob blob;
    Magick::writeImages(frames.begin(), frames.end(), &blob, true);
    // The library names the format from the list's first image; make it a TIFF with two pages.
    frames.front().magick("TIFF");
    Magick::writeImages(frames.begin(), frames.end(), &blob, true);
    TRGBABuffer out;
    ASSERT_EQ(ReadPictureData(QByteArray(static_cast<const char*>(blob.data()), qsizetype(blob.length())), ".tif", out),
              TPictureReadResult::Ok);
    EXPECT_EQ(out.Width, 3);
    EXPECT_EQ(Px(out, 0, 0)[0], 255);
}

TEST_F(ImagingTest, GifMarksTheChosenColourTransparent)
{
    TRGBABuffer picture = Swatches();
    TRGBABuffer back;
    // White (0x00FFFFFF) as the export passes it; the transparent swatch stays transparent too.
    ASSERT_EQ(ReadPictureData(EncodeGif(picture, true, 0xFFFFFF), ".gif", back), TPictureReadResult::Ok);
    EXPECT_EQ(Px(back, 3, 0)[3], 0);
    EXPECT_EQ(Px(back, 3, 1)[3], 0);
    EXPECT_EQ(Px(back, 0, 0)[3], 255);
    EXPECT_EQ(Px(back, 0, 0)[0], 255);
    EXPECT_EQ(Px(back, 2, 0)[2], 255);
    // Without the flag white stays; the colour is red | green << 8 | blue << 16.
    ASSERT_EQ(ReadPictureData(EncodeGif(picture, false, 0xFFFFFF), ".gif", back), TPictureReadResult::Ok);
    EXPECT_EQ(Px(back, 3, 0)[3], 255);
    ASSERT_EQ(ReadPictureData(EncodeGif(picture, true, 0x5AC80A), ".gif", back), TPictureReadResult::Ok);
    EXPECT_EQ(Px(back, 2, 1)[3], 0);
    EXPECT_EQ(Px(back, 3, 0)[3], 255);
}

// A TGA file's rows stand in the order its header gives, so that every reader shows it the right
// way up: the writer stores the bottom row first and says so; the reader takes either origin.
TEST_F(ImagingTest, TgaRowsStandInTheOrderTheHeaderGives)
{
    const TRGBABuffer picture = Pattern(7, 5);
    const QByteArray tga = EncodeTga(picture);
    ASSERT_EQ(uint8_t(tga[1]), 0); // no colour map
    ASSERT_EQ(uint8_t(tga[2]), 2); // true colour, not run-length encoded
    ASSERT_EQ(uint8_t(tga[16]), 32);
    ASSERT_EQ(Word(tga, 12), 7);
    ASSERT_EQ(Word(tga, 14), 5);
    const bool topFirst = (uint8_t(tga[17]) & 0x20) != 0;
    const int start = 18 + uint8_t(tga[0]);
    ASSERT_EQ(tga.size() >= start + 7 * 5 * 4, true);
    for (int stored = 0; stored < 5; ++stored) {
        const int y = topFirst ? stored : 4 - stored;
        for (int x = 1; x < 7; ++x) {
            const auto* p = reinterpret_cast<const uint8_t*>(tga.constData()) + start + (stored * 7 + x) * 4;
            const uint8_t* want = Px(picture, x, y);
            EXPECT_EQ((std::array<uint8_t, 4>{p[2], p[1], p[0], p[3]}),
                      (std::array<uint8_t, 4>{want[0], want[1], want[2], want[3]}))
                << "stored row " << stored << ", x " << x;
        }
    }
    // Read back it is the picture; the same rows under the other origin are it upside down.
    QByteArray flipped = tga;
    flipped[17] = char(uint8_t(tga[17]) ^ 0x20);
    for (const bool upsideDown : {false, true}) {
        TRGBABuffer back;
        ASSERT_EQ(ReadPictureData(upsideDown ? flipped : tga, ".tga", back), TPictureReadResult::Ok);
        for (int y = 0; y < 5; ++y)
            for (int x = 1; x < 7; ++x)
                ASSERT_TRUE(std::equal(Px(back, x, y), Px(back, x, y) + 4, Px(picture, x, upsideDown ? 4 - y : y)))
                    << upsideDown << " " << x << "," << y;
    }
}

// A PNG whose part claims more bytes than the file holds (61 bytes claiming 587 MB) is refused
// before the library reserves what it claims, on every road: the picture reading and the
// toolkit's.
TEST_F(ImagingTest, APngPartLongerThanTheFileIsRefusedBeforeDecoding)
{
    QFile file(TestDataPath("open/png-part-past-the-end.png"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    ASSERT_EQ(data.size(), 61);
    EXPECT_TRUE(PngPartReachesPastEnd(data));
    EXPECT_FALSE(PngPartReachesPastEnd(EncodePng(Pattern(3, 3))));
    EXPECT_FALSE(PngPartReachesPastEnd(QByteArray("not a picture")));
    // Whatever the library would reserve shows in the process's peak of address space.
    const long long before = PeakAddressSpace();
    TRGBABuffer out;
    EXPECT_EQ(ReadPictureData(data, ".png", out), TPictureReadResult::Unrecognized);
    EXPECT_TRUE(out.Empty());
    EXPECT_LT(PeakAddressSpace() - before, 400LL << 20);
    TKFileInfo info;
    EXPECT_EQ(TK_FileInfo(TestDataPath("open/png-part-past-the-end.png"), &info, sizeof info, 1, nullptr), TK_ErrFileFormat);
    TKBitmap bitmap{};
    EXPECT_NE(TK_LoadBitmapMemory(data.constData(), data.size(), &bitmap, sizeof bitmap, 0, 1, nullptr, &info),
              TK_Success);
    TK_FreeBitmap(&bitmap);
    EXPECT_LT(PeakAddressSpace() - before, 400LL << 20);
}

TEST_F(ImagingTest, TgaPngAndBmpKeepEveryByte)
{
    const TRGBABuffer picture = Pattern(7, 5);
    for (const auto& [name, data] : {std::pair{".tga", EncodeTga(picture)}, std::pair{".png", EncodePng(picture)}}) {
        TRGBABuffer back;
        ASSERT_EQ(ReadPictureData(data, QLatin1String(name), back), TPictureReadResult::Ok) << name;
        // Transparent pixels may lose their colour; all else is exact.
        for (int y = 0; y < 5; ++y)
            for (int x = 1; x < 7; ++x)
                ASSERT_TRUE(std::equal(Px(back, x, y), Px(back, x, y) + 4, Px(picture, x, y))) << name << x << "," << y;
    }
    const QByteArray bmp = EncodeBmp(picture);
    ASSERT_EQ(bmp.left(2), "BM");
    EXPECT_EQ(DWord(bmp, 14), 40u);
    EXPECT_EQ(Word(bmp, 28), 32u);
}

namespace {

// A one-pixel 32-bit BMP of this header size and compression, whose pixel's fourth byte is 0x40;
// masks (red, green, blue, alpha) in the header from 56 bytes on, else after it for bit fields.
QByteArray OnePixelBmp(uint32_t headerSize, uint32_t compression, uint32_t alphaMask)
{
    QByteArray dib;
    auto put32 = [&](uint32_t v) { dib.append(reinterpret_cast<const char*>(&v), 4); };
    put32(headerSize);
    put32(1);
    put32(1);
    dib.append("\x01\x00\x20\x00", 4);
    put32(compression);
    for (int i = 0; i < 5; ++i)
        put32(0);
    const bool fields = compression == 3 || compression == 6;
    const uint32_t masks[4] = {0xFF0000, 0xFF00, 0xFF, alphaMask};
    if (headerSize >= 56)
        for (uint32_t m : masks)
            put32(fields ? m : 0);
    dib.append(QByteArray(int(headerSize) - dib.size(), '\0'));
    if (fields && headerSize < 56)
        for (int i = 0; i < (compression == 6 ? 4 : 3); ++i)
            put32(masks[i]);
    const uint32_t bits = 14 + uint32_t(dib.size());
    put32(0x40102030);
    QByteArray file("BM");
    for (uint32_t v : {bits + 4, 0u, bits})
        file.append(reinterpret_cast<const char*>(&v), 4);
    return file + dib;
}

} // namespace

// A BMP is read by the program's own reader: an 8-bit bitmap with a 64-byte OS/2 header shows the
// colours of its table as g/pal8.bmp does; a 32-bit pixel keeps its fourth byte as alpha only
// where the file gives an alpha mask.
TEST_F(ImagingTest, BmpPixelsAreTheFilesAndOpaqueWithoutAnAlphaMask)
{
    TRGBABuffer os2, pal8;
    ASSERT_EQ(ReadPictureData(ReadTestData("bmp/q/pal8os2v2.bmp"), ".bmp", os2), TPictureReadResult::Ok);
    ASSERT_EQ(ReadPictureData(ReadTestData("bmp/g/pal8.bmp"), ".bmp", pal8), TPictureReadResult::Ok);
    EXPECT_EQ(os2.Width, 127);
    EXPECT_TRUE(os2.Pixels == pal8.Pixels);

    const struct {
        uint32_t headerSize, compression, alphaMask;
        uint8_t alpha;
    } cases[] = {{40, 0, 0, 255}, {40, 3, 0, 255}, {40, 6, 0xFF000000, 0x40}, {56, 3, 0, 255},
                 {56, 3, 0xFF000000, 0x40}, {124, 3, 0xFF000000, 0x40}, {108, 0, 0, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.headerSize << "-byte header, compression " << c.compression);
        TRGBABuffer out;
        ASSERT_EQ(ReadPictureData(OnePixelBmp(c.headerSize, c.compression, c.alphaMask), ".bmp", out),
                  TPictureReadResult::Ok);
        EXPECT_EQ(Px(out, 0, 0)[0], 0x10);
        EXPECT_EQ(Px(out, 0, 0)[3], c.alpha);
    }
}

// What cannot be read is said in a user's words.
TEST_F(ImagingTest, ARefusalSaysWhatIsWrong)
{
    const QByteArray bmp = OnePixelBmp(40, 0, 0);
    QByteArray huge = bmp;
    huge[18] = huge[22] = 0;
    huge[20] = huge[24] = 1; // 65536 by 65536
    const struct {
        QByteArray data;
        const char* extension;
        const char* said;
    } cases[] = {
        {QByteArray(), ".png", "it is empty"},
        {QByteArray("just some words\n"), ".jpg", "it holds no picture this program can read"},
        {huge, ".bmp", "it claims 65536 x 65536 pixels in 58 bytes, more than a picture this program opens may have"},
        {bmp.left(bmp.size() - 2), ".bmp", "it is cut short: its 1 x 1 pixels need 4 bytes from byte 54, and it ends at byte 56"},
        {ReadTestData("open/png-part-past-the-end.png"), ".png",
         "a part of the picture at byte 8 claims 587202671 bytes, and only 45 follow it"},
        // An executable under another name: its name is why.
        {ReadTestData("platform/exe/icons32.dll"), ".bak",
         "it is a Windows program or library, whose icons this program reads from files named .exe, .dll or .icl"},
        {ReadTestData("platform/exe/icons16.icl"), "",
         "it is a Windows program or library, whose icons this program reads from files named .exe, .dll or .icl"},
    };
    for (const auto& c : cases) {
        TRGBABuffer out;
        QString why;
        EXPECT_NE(ReadPictureData(c.data, QLatin1String(c.extension), out, &why), TPictureReadResult::Ok);
        EXPECT_EQ(why.toStdString(), c.said);
    }
}
