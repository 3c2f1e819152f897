#include "imaging/icons/image_size.h"

#include "imaging/icons/icon_test_files.h"

#include <gtest/gtest.h>

using namespace icontest;

namespace {

// A PNG signature and header chunk of that size; nothing else is read.
QByteArray PngHead(uint32_t w, uint32_t h)
{
    QByteArray b("\x89PNG\r\n\x1a\n", 8);
    auto be32 = [&](uint32_t v) {
        for (int i = 3; i >= 0; --i)
            b.append(char(v >> (8 * i) & 0xFF));
    };
    be32(13);
    b.append("IHDR");
    be32(w);
    be32(h);
    b.append(QByteArray(5, '\0'));
    return b;
}

Image Bitmap(int width, int height, int bits = 32)
{
    Dib d;
    d.Width = width;
    d.Height = height;
    d.Bits = bits;
    return MakeImage(d);
}

} // namespace

TEST(ImageSize, EachImageTakesTheSizeItsOwnDataGivesAndTheDirectoryOnlyWhereTheDataGivesNone)
{
    // Directory sizes that lie (half heights, as DLL cursor tools write them), that tell the
    // truth, and data that is no image.
    Image halved = Bitmap(64, 64);
    halved.Height = 32;
    Image honest = Bitmap(48, 48, 4);
    Image png{PngHead(300, 200), 0, 0, 32, 0};
    Image wide = Bitmap(40, 20);
    wide.Height = 10;
    Image garbage{QByteArray(8, '\x01'), 24, 0, 32, 0};
    const std::vector<QSize> sizes = IconFileImageSizes(MakeIco({halved, honest, png, wide, garbage}));
    const std::vector<QSize> expected = {{64, 64}, {48, 48}, {300, 200}, {40, 20}, {24, 256}};
    EXPECT_EQ(sizes, expected);
}

TEST(ImageSize, ShortOrBrokenFilesGiveWhatTheirBytesHold)
{
    EXPECT_TRUE(IconFileImageSizes(QByteArray()).empty());
    EXPECT_TRUE(IconFileImageSizes(QByteArray("\0\0\1\0", 4)).empty());
    // Two entries promised, one there; its image offset past the end.
    QByteArray file = MakeIco({Bitmap(16, 16)});
    file[4] = 2;
    file.truncate(6 + 16);
    EXPECT_EQ(IconFileImageSizes(file), std::vector<QSize>{QSize(16, 16)});
    // A header whose sides are out of range is no size.
    Image huge = Bitmap(16, 16);
    huge.Data[4] = char(0xFF);
    huge.Data[5] = char(0xFF);
    EXPECT_TRUE(ImageDataSize(reinterpret_cast<const uint8_t*>(huge.Data.constData()), size_t(huge.Data.size())).isEmpty());
    const QByteArray png = PngHead(0, 16);
    EXPECT_TRUE(ImageDataSize(reinterpret_cast<const uint8_t*>(png.constData()), size_t(png.size())).isEmpty());
}
