/*
 * Checks the writer against exact bytes: one frame's layout at fixed offsets, three frames read
 * back with ReadAniCursor for rates, hot spots and padding, and bad input that throws before the
 * target changes. Frames come from TestIconFile through the fixture's Icon helper or from
 * PngIconFile, and LE32 reads the written values back.
 */
#include "animation/ani_writer.h"

#include "animation/testing_icons.h"
#include "framework/exceptions.h"
#include "imaging/icons/ani_file.h"
#include "mainwindow/testing_main_window.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

namespace {

uint32_t LE32(const QByteArray& b, qsizetype at)
{
    const auto* p = reinterpret_cast<const uint8_t*>(b.constData() + at);
    // The top byte is widened to uint32_t before its shift, so a byte of 128 or more does not
    // overflow a signed int.
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}

// A one-image icon file whose 32 by 32 image is a PNG of one colour.
QByteArray PngIconFile(uint32_t colour)
{
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(colour);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    picture.save(&png, "PNG");
    // The 14 bytes are the header and the one entry up to its size field; the loop appends the
    // PNG's byte count and the data offset 22, right after that entry.
    QByteArray file("\0\0\1\0\1\0\x20\x20\0\0\1\0\x20\0", 14);
    for (uint32_t v : {uint32_t(png.data().size()), 22u})
        for (int i = 0; i < 4; ++i)
            file.append(char(v >> (8 * i)));
    return file + png.data();
}

class AniWriter : public MainWindowTest {
protected:
    QString Icon(const QString& name, const std::vector<TTestImage>& images = {{32, 32}})
    {
        // Writes the icon into the fixture's folder and returns its path; by default one 32 by 32
        // image.
        return WriteTestFile(dir_.filePath(name), TestIconFile(images));
    }
};

} // namespace

TEST_F(AniWriter, OneFrameHasTheFixedLayout)
{
    const QString icon = Icon("a.ico");
    // The size is pinned so the offsets below can be fixed: 12 bytes of RIFF head, 108 of creator
    // LIST, 44 of anih, 12 of rate, 12 of LIST head and 8 of icon head come before the frame at
    // 196.
    ASSERT_EQ(QFile(icon).size(), 4286);
    const QByteArray ani = BuildAniFile({icon}, {"10"}, 5, 31);

    ASSERT_EQ(ani.size(), 4482);
    EXPECT_EQ(ani.left(4), "RIFF");
    EXPECT_EQ(LE32(ani, 4), 4474u);
    EXPECT_EQ(ani.mid(8, 8), "ACONLIST");
    EXPECT_EQ(LE32(ani, 16), 100u);
    EXPECT_TRUE(ani.mid(20, 100).startsWith("Created or Modified by "));
    EXPECT_EQ(ani.mid(20, 100), AniCreatorText());
    EXPECT_EQ(ani.mid(120, 4), "anih");
    EXPECT_EQ(LE32(ani, 124), 36u);
    const uint32_t header[] = {36, 1, 1, 0, 0, 0, 0, 10, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(LE32(ani, 128 + 4 * i), header[i]) << "header field " << i;
    EXPECT_EQ(ani.mid(164, 4), "rate");
    EXPECT_EQ(LE32(ani, 168), 4u);
    EXPECT_EQ(LE32(ani, 172), 10u);
    EXPECT_EQ(ani.mid(176, 4), "LIST");
    EXPECT_EQ(LE32(ani, 180), 4298u);
    EXPECT_EQ(ani.mid(184, 8), "framicon");
    EXPECT_EQ(LE32(ani, 192), 4286u);
    // The cursor header: type 2, size copied, colour count cleared, hot spot 5, 31.
    const QByteArray cur = ani.mid(196);
    const QByteArray ico = [&] { QFile f(icon); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    // Header and entry start: reserved 0, type 2, count 1, width and height 32.
    EXPECT_EQ(cur.left(8), QByteArray("\0\0\2\0\1\0\x20\x20", 8));
    EXPECT_EQ(cur.mid(8, 6), QByteArray("\0\0\5\0\x1F\0", 6));
    // The frame after byte 14 equals the source file, so the true-directory rewrite left this
    // file's sizes and offsets as they were.
    EXPECT_EQ(cur.mid(14), ico.mid(14));
}

TEST_F(AniWriter, FramesReadBackWithRatesHotSpotsAndPads)
{
    // A 32 by 32 PNG image whose bytes are odd in number makes an odd-sized frame.
    const QString a = Icon("a.ico"), b = Icon("b.ico", {{16, 4}, {32, 32}});
    QByteArray odd;
    // Colours are tried one by one until the whole file, 22 bytes plus the PNG, is odd; the loop
    // starts from an empty array, whose size is even.
    for (uint32_t colour = 0xFF000000u; odd.size() % 2 == 0; ++colour)
        odd = PngIconFile(colour);
    const QString c = WriteTestFile(dir_.filePath("c.ico"), odd);
    const QByteArray ani = BuildAniFile({a, b, c}, {"10", "25", "0"}, 7, 3);

    // Three frames give a rate chunk of 12 bytes, and a duration of "0" is kept as 0.
    EXPECT_EQ(LE32(ani, 168), 12u);
    EXPECT_EQ(LE32(ani, 172), 10u);
    EXPECT_EQ(LE32(ani, 176), 25u);
    EXPECT_EQ(LE32(ani, 180), 0u);
    EXPECT_EQ(ani.size() % 2, 0) << "the odd frame is padded";
    EXPECT_EQ(LE32(ani, 4), uint32_t(ani.size() - 8));

    const TAniCursor read = ReadAniCursor(ani);
    EXPECT_EQ(read.FrameCount, 3);
    EXPECT_EQ(read.StepCount, 3);
    EXPECT_EQ(read.Rates, (std::vector<int>{10, 25, 0}));
    ASSERT_EQ(read.Frames.size(), 3u);
    for (const QByteArray& f : {read.Frames[0], read.Frames[2]}) {
        // Bytes 10 and 12 are the low bytes of the first entry's hot spot fields.
        EXPECT_EQ(uint8_t(f[10]), 7);
        EXPECT_EQ(uint8_t(f[12]), 3);
    }
    // A two-image frame keeps its count and its second entry, and both images click at the same
    // point of the builder's 32-pixel frame: 7, 3 of the 32-pixel image is 3, 1 of the 16-pixel one.
    const QByteArray two = [&] { QFile f(b); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    EXPECT_EQ(read.Frames[1].mid(4, 2), two.mid(4, 2));
    // The first image of 16 pixels gets 7 * 16 / 32 = 3 and 3 * 16 / 32 = 1.
    EXPECT_EQ(read.Frames[1].mid(10, 4), QByteArray("\3\0\1\0", 4));
    EXPECT_EQ(read.Frames[1].mid(22, 4), two.mid(22, 4));
    EXPECT_EQ(read.Frames[1].mid(26, 4), QByteArray("\7\0\3\0", 4));
    EXPECT_EQ(read.Frames[1].mid(30), two.mid(30));
    // The chunk read back has the frame's odd length, so the pad byte is not counted as frame
    // data.
    EXPECT_EQ(read.Frames[2].size(), odd.size());
}

TEST_F(AniWriter, BadInputWritesNothing)
{
    const QString a = Icon("a.ico");
    const QString target = WriteTestFile(dir_.filePath("keep.ani"), "old");
    struct {
        QStringList Files, Durations;
    } cases[] = {
        {{a}, {"ten"}},
        {{a}, {"-1"}},
        {{a, dir_.filePath("gone.ico")}, {"10", "10"}},
        {{WriteTestFile(dir_.filePath("short.ico"), QByteArray("\0\0\1\0\1\0", 6))}, {"10"}},
    };
    for (const auto& c : cases) {
        // Each case fails while the file is built: a word for a duration, a negative one, a second
        // frame file that does not exist, and a frame of 6 bytes, too short for a header and first
        // entry.
        EXPECT_ANY_THROW(WriteAniFile(c.Files, c.Durations, 0, 0, 1, target)) << c.Durations.join(',').toStdString();
        QFile f(target);
        f.open(QIODevice::ReadOnly);
        // The target still holds what it held, so nothing was written.
        EXPECT_EQ(f.readAll(), "old");
    }
    EXPECT_THROW(BuildAniFile({a}, {"x"}, 0, 0), EConvertError);
    EXPECT_THROW(BuildAniFile({dir_.filePath("gone.ico")}, {"1"}, 0, 0), EFOpenError);
}
