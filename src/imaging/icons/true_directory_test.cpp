// A file written again with a true directory names each image's own size, counts its data's
// bytes and lays the images apart, and keeps every byte of the images and every hot spot.

#include "imaging/icons/icon_test_files.h"
#include "imaging/icons/testing_strict_directory.h"
#include "imaging/icons/true_directory.h"
#include "testsupport/testdata.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

using namespace icontest;

namespace {

void PutAt(QByteArray& b, int at, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        b[at + i] = char(v >> (8 * i));
}

// A cursor as cut from Windows modules: each entry lists half its image's height and counts 4
// bytes more than the image holds, so the first reaches into the second and the last past the end.
QByteArray HalfHeightFourOver(QByteArray cursor)
{
    const int count = uint8_t(cursor[4]);
    for (int i = 0; i < count; ++i) {
        const int e = 6 + 16 * i;
        cursor[e + 1] = char(uint8_t(cursor[e + 1]) / 2);
        PutAt(cursor, e + 8, ReadLE32(cursor, e + 8) + 4, 4);
    }
    return cursor;
}

QByteArray Png(int side)
{
    QImage picture(side, side, QImage::Format_ARGB32);
    picture.fill(0x80FF8000u);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return buffer.data();
}

} // namespace

TEST(TrueDirectory, NamesTheImagesOwnSizeAndBytesAndKeepsTheImagesAndHotSpots)
{
    Dib big;
    big.Width = big.Height = 32;
    Dib small;
    small.Width = small.Height = 16, small.Bits = 8, small.Palette.assign(256, 0x00336699);
    QByteArray cursor = MakeIco({MakeImage(big), MakeImage(small)}, {}, 0, 2);
    PutAt(cursor, 6 + 4, 5, 2), PutAt(cursor, 6 + 6, 31, 2), PutAt(cursor, 22 + 4, 2, 2), PutAt(cursor, 22 + 6, 15, 2);
    QByteArray png = MakeIco({{Png(48), 48, 48, 32, 0}, MakeImage(small)});
    PutAt(png, 6 + 8, ReadLE32(png, 6 + 8) + 4, 4);

    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"half heights, 4 over", HalfHeightFourOver(cursor)},
        {"a published cursor whose entries overlap", ReadTestData("icons/findings/cur-size-4-over-2images.cur")},
        {"a PNG image counting 4 over into the next", png},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(strict_directory::Fault(c.bytes).isEmpty());
        const QByteArray out = WithTrueDirectory(c.bytes);
        EXPECT_EQ(strict_directory::Fault(out).toStdString(), "");
        ASSERT_EQ(out.left(6), c.bytes.left(6));
        for (int i = 0; i < uint8_t(c.bytes[4]); ++i) {
            SCOPED_TRACE(i);
            const int e = 6 + 16 * i;
            // Colour count, reserved byte, planes and bit count (a cursor's hot spot) kept.
            EXPECT_EQ(out.mid(e + 2, 6), c.bytes.mid(e + 2, 6));
            const uint32_t bytes = ReadLE32(out, e + 8);
            EXPECT_EQ(out.mid(int(ReadLE32(out, e + 12)), int(bytes)), c.bytes.mid(int(ReadLE32(c.bytes, e + 12)), int(bytes)));
        }
    }
    // A true directory stays as it is.
    EXPECT_EQ(WithTrueDirectory(cursor), cursor);
    EXPECT_EQ(strict_directory::Fault(cursor).toStdString(), "");
}
