#include "imaging/gif/gif_image.h"

#include "framework/bitmap.h"
#include "framework/clipboard.h"
#include "framework/exceptions.h"
#include "framework/picture.h"
#include "framework/streams.h"
#include "imaging/gif/color_reduction.h"
#include "imaging/gif/gif_lzw.h"
#include "imaging/gif/gif_testdata.h"
#include "testsupport/peak_memory.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

// A 24-bit bitmap painted by f(x, y) -> 0x00RRGGBB.
template <class F>
std::unique_ptr<TBitmap> MakeBitmap(int w, int h, F f)
{
    auto b = std::make_unique<TBitmap>(w, h, pf24bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b->SetPixelArgb(x, y, 0xFF000000u | f(x, y));
    return b;
}

std::vector<uint32_t> Pixels(TBitmap* b)
{
    std::vector<uint32_t> px;
    for (int y = 0; y < b->Height(); ++y)
        for (int x = 0; x < b->Width(); ++x)
            px.push_back(b->PixelArgb(x, y) & 0xFFFFFF);
    return px;
}

QByteArray Write(TGIFImage& gif)
{
    TMemoryStream s;
    gif.WriteGif(&s, false);
    return s.Bytes();
}

void Read(TGIFImage& gif, const QByteArray& bytes, bool decodeFirst = true)
{
    TMemoryStream s(bytes);
    gif.ReadGif(s.Size(), &s, decodeFirst);
}

// Builds a GIF by hand: header, screen, a 2-colour global table, then the given blocks, then ';'.
QByteArray HandMade(const QByteArray& blocks, bool globalTable = true, int screen = 2)
{
    QByteArray g("GIF89a", 6);
    g += char(screen);
    g += char(0);
    g += char(screen);
    g += char(0);
    g += char(globalTable ? 0x80 : 0);
    g += QByteArray("\0\0", 2);
    if (globalTable)
        g += QByteArray("\0\0\0\xFF\xFF\xFF", 6);
    return g + blocks + ';';
}

// One 2x2 image of index 1 with code size 2: clear, 1, 1, 1, 1, end.
QByteArray ImageBlock(int w = 2, int h = 2, const QByteArray& data = QByteArray("\x02\x02\x4C\x01\x00", 5))
{
    QByteArray b(",\0\0\0\0", 5);
    b += char(w);
    b += char(0);
    b += char(h);
    b += char(0);
    b += char(0);
    return b + data;
}

} // namespace

TEST(GifImage, MultiFrameFileReadsBackIdentically)
{
    const int w = 23, h = 17;
    TGIFImage gif;
    auto a = MakeBitmap(w, h, [](int x, int y) { return uint32_t((((x % 16) * 16) << 16) | (((y % 16) * 16) << 8) | 0x40); });
    auto b = MakeBitmap(w - 5, h - 3, [](int x, int y) { return (x + y) % 3 ? 0xFF0000u : 0x0000FFu; });
    auto c = MakeBitmap(w, h, [](int x, int) { return x < 10 ? 0x00FF00u : 0x123456u; });
    EXPECT_EQ(gif.AddFrame(a.get()), 0);
    EXPECT_EQ(gif.Version, 1);
    gif.AddFrame(b.get());
    EXPECT_EQ(gif.Version, 2);
    gif.AddFrame(c.get());
    gif.GetFrame(0)->SetDelay(120);
    gif.GetFrame(1)->SetDelay(70);
    gif.GetFrame(1)->SetOrigin({3, 2});
    gif.GetFrame(1)->SetDisposal(2);
    gif.GetFrame(2)->SetTransparentColor(0x00FF00);
    gif.SetLooping(true);
    gif.SetRepeatCount(7);
    TStringList comment(QStringList{"made by a test"});
    gif.SetComment(&comment);
    gif.EncodeAllFrames();
    const QByteArray bytes = Write(gif);

    TGIFImage back;
    Read(back, bytes);
    ASSERT_EQ(back.GetCount(), 3);
    EXPECT_FALSE(back.IsCorrupted());
    EXPECT_TRUE(back.Looping);
    EXPECT_EQ(back.RepeatCount, 7);
    EXPECT_EQ(back.GetScreenWidth(), w);
    EXPECT_EQ(back.GetScreenHeight(), h);
    EXPECT_EQ(back.GetComment()->Text(), "made by a test\r\n");
    const std::unique_ptr<TBitmap>* sources[] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Pixels(back.GetFrame(i)->GetBitmap()), Pixels(sources[i]->get()));
        EXPECT_EQ(back.GetFrame(i)->Delay(), gif.GetFrame(i)->Delay());
        EXPECT_EQ(back.GetFrame(i)->Disposal(), gif.GetFrame(i)->Disposal());
        EXPECT_EQ(back.GetFrame(i)->Origin(), gif.GetFrame(i)->Origin());
        EXPECT_EQ(back.GetFrame(i)->TransparentColor(), gif.GetFrame(i)->TransparentColor());
    }
    // The first frame supplies the global table; later frames carry their own.
    EXPECT_FALSE(back.GetFrame(0)->LocalColors());
    EXPECT_TRUE(back.GetFrame(1)->LocalColors());
    // Written again, nothing changes.
    EXPECT_EQ(Write(back), bytes);

    const QString gifsicle = QStandardPaths::findExecutable("gifsicle");
    if (gifsicle.isEmpty())
        GTEST_SKIP() << "gifsicle is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath("three.gif");
    TMemoryStream(bytes).SaveToFile(path);
    QProcess p;
    p.start(gifsicle, {"--info", path});
    ASSERT_TRUE(p.waitForFinished(10000));
    const QString info = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 0) << info.toStdString();
    EXPECT_TRUE(info.contains("3 images")) << info.toStdString();
    EXPECT_TRUE(info.contains("loop count 7")) << info.toStdString();
    EXPECT_FALSE(info.contains("warning") || info.contains("error")) << info.toStdString();
}

TEST(GifImage, ReadAndWrittenAgainKeepsFrameDataAndDropsForeignBlocks)
{
    for (const char* name : {"plain-text", "unknown-application-extension", "interlace", "4095-codes-clear",
                             "dispose-restore-background", "local-color-table"}) {
        SCOPED_TRACE(name);
        TGIFImage gif;
        Read(gif, ReadGifTestData(QString("gif/suite/%1.gif").arg(name)));
        ASSERT_GT(gif.GetCount(), 0);
        TGIFImage again;
        Read(again, Write(gif));
        ASSERT_EQ(again.GetCount(), gif.GetCount());
        for (int i = 0; i < gif.GetCount(); ++i) {
            EXPECT_EQ(again.GetFrame(i)->ImageData()->ZData->Bytes(), gif.GetFrame(i)->ImageData()->ZData->Bytes());
            for (const auto& ext : again.GetFrame(i)->Extensions())
                EXPECT_TRUE(ext->ExtType == etGraphic || ext->ExtType == etComment);
            EXPECT_EQ(Pixels(again.GetFrame(i)->GetBitmap()), Pixels(gif.GetFrame(i)->GetBitmap()));
        }
    }
}

// Frame data stays with the frames when the stream that was read is changed or gone, and a
// frame decoded or written afterwards gives the same pixels and bytes.
TEST(GifImage, FrameDataOutlivesTheStreamItWasReadFrom)
{
    const QByteArray file = ReadGifTestData("gif/suite/interlace.gif");
    ASSERT_FALSE(file.isEmpty());
    TGIFImage reference;
    Read(reference, file, false);
    TGIFImage gif;
    {
        auto s = std::make_unique<TMemoryStream>(QByteArray(file.constData(), file.size()));
        gif.ReadGif(s->Size(), s.get(), false);
        s->SetPosition(0);
        const QByteArray junk(int(s->Size()), '\x55');
        s->WriteBuffer(junk.constData(), junk.size());
    }
    TGIFImage copy;
    copy.Assign(&gif);
    gif.Clear();
    ASSERT_EQ(copy.GetCount(), reference.GetCount());
    for (int i = 0; i < copy.GetCount(); ++i) {
        EXPECT_EQ(copy.GetFrame(i)->ImageData()->ZData->Bytes(), reference.GetFrame(i)->ImageData()->ZData->Bytes());
        EXPECT_EQ(Pixels(copy.GetFrame(i)->GetBitmap()), Pixels(reference.GetFrame(i)->GetBitmap()));
    }
    EXPECT_EQ(Write(copy), Write(reference));
}

TEST(GifImage, WriterRules)
{
    auto bmp = MakeBitmap(4, 4, [](int x, int) { return x ? 0xFFFFFFu : 0u; });
    TGIFImage one;
    one.AddFrame(bmp.get());
    one.SetLooping(true);
    EXPECT_FALSE(Write(one).contains("NETSCAPE2.0")) << "one frame has no loop block";
    one.AddFrame(bmp.get());
    const QByteArray two = Write(one);
    // The loop block follows the global table and carries the repeat count as stored.
    EXPECT_EQ(two.mid(13 + 3 * one.Header()->ColorMap.Count, 19), QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x01\x00\x00", 19));

    one.SetRepeatCount(65535);
    EXPECT_EQ(one.RepeatCount, 30000);

    TStringList lines(QStringList{QString(300, 'a'), QString(), "b"});
    one.SetComment(&lines);
    const QByteArray withComment = Write(one);
    const qsizetype at = withComment.lastIndexOf("\x21\xFE");
    ASSERT_GT(at, 0);
    EXPECT_EQ(uint8_t(withComment[at + 2]), 255);
    EXPECT_EQ(withComment.mid(at + 3 + 255), QByteArray("\x01" "b" "\x00;", 4));

    // Version 2 once reached stays.
    one.GetFrame(0)->SetDelay(10);
    one.GetFrame(0)->SetDelay(0);
    TStringList none;
    one.SetComment(&none);
    Write(one);
    EXPECT_EQ(one.Version, 2);

    TGIFImage empty;
    try {
        Write(empty);
        ADD_FAILURE();
    } catch (const EInvalidGraphicOperation& e) {
        EXPECT_EQ(e.Message(), "No GIF Data to write");
    }
}

TEST(GifImage, ReaderRules)
{
    struct Case {
        const char* name;
        QByteArray file;
        int frames;
        bool corrupted;
        QString error;
    };
    const QByteArray gce7000("\x21\xF9\x04\x00\x58\x1B\x00\x00", 8); // 7000 hundredths
    const Case cases[] = {
        {"plain", HandMade(ImageBlock()), 1, false, ""},
        {"long delay", HandMade(gce7000 + ImageBlock()), 1, false, ""},
        {"no colour table", HandMade(ImageBlock(), false), 1, false, ""},
        {"data ends inside a sub-block", HandMade(ImageBlock(2, 2, QByteArray("\x02\x09\x4C", 3))).chopped(1), 1, true, ""},
        {"descriptor cut off", HandMade(QByteArray(",\0\0\0\0\x02", 6)).chopped(1), 0, true, ""},
        {"unknown extension", HandMade(QByteArray("\x21\x2A\x02xy\x00", 6) + ImageBlock()), 1, false, ""},
        {"garbage separator", HandMade("\x99"), 0, false, "Stream read error"},
        {"not a GIF", QByteArray("GIF90a\x01\x00\x01\x00\x00\x00\x00;", 14), 0, false, "Unknown GIF version"},
        {"wide frame", HandMade(ImageBlock(0, 1).replace(5, 2, QByteArray("\xFF\xFF", 2))), 1, false, ""},
        // A frame of 65535 by 65535 pixels whose data fills a few: it keeps the row its data reaches.
        {"too many pixels", HandMade(ImageBlock(0, 0).replace(5, 4, QByteArray("\xFF\xFF\xFF\xFF", 4))), 1, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGIFImage gif;
        QString error;
        try {
            Read(gif, c.file);
        } catch (const Exception& e) {
            error = e.Message();
        }
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(gif.GetCount(), c.frames);
        EXPECT_EQ(gif.IsCorrupted(), c.corrupted);
        if (QString(c.name) == "long delay") {
            EXPECT_EQ(gif.GetFrame(0)->Delay(), 65535);
        }
        if (QString(c.name) == "no colour table") {
            // The grey ramp of code size 2: index 1 of four entries, then index 0.
            EXPECT_EQ(Pixels(gif.GetFrame(0)->GetBitmap()), (std::vector<uint32_t>{0x555555, 0, 0, 0}));
        }
        if (QString(c.name) == "wide frame") {
            EXPECT_EQ(gif.GetFrame(0)->GetWidth(), 65535);
            EXPECT_EQ(gif.GetScreenWidth(), 2);
        }
        if (QString(c.name) == "data ends inside a sub-block") {
            // Rows not decoded keep colour index 0 (black).
            EXPECT_EQ(Pixels(gif.GetFrame(0)->GetBitmap()), (std::vector<uint32_t>{0xFFFFFF, 0xFFFFFF, 0, 0}));
        }
    }

    // Comments after the last image become the picture's comment, separated by a blank line.
    TGIFImage commented;
    Read(commented, HandMade(ImageBlock() + QByteArray("\x21\xFE\x02hi\x00\x21\xFE\x03you\x00", 14)));
    EXPECT_EQ(commented.GetComment()->ToStringList(), (QStringList{"hi", "\r\n\r\n", "you"}));

    // A loop extension with 40000 repeats gives 30000.
    TGIFImage loop;
    Read(loop, HandMade(QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x40\x9C\x00", 19) + ImageBlock()));
    EXPECT_TRUE(loop.Looping);
    EXPECT_EQ(loop.RepeatCount, 30000);
}

// A frame of 1273 by 46848 pixels whose data is a few bytes costs what its data can give: it
// keeps the rows its data can reach, is damaged, and decoding it reserves next to nothing.
TEST(GifImage, AFrameCostsWhatItsDataCanGive)
{
    const long long before = PeakAddressSpace();
    TGIFImage gif;
    Read(gif, ReadGifTestData(QStringLiteral("gif/cut/huge-frame-few-bytes.gif")));
    ASSERT_GE(gif.GetCount(), 1);
    EXPECT_TRUE(gif.IsCorrupted());
    TGIFFrame* huge = gif.GetFrame(0);
    EXPECT_EQ(huge->GetWidth(), 1273);
    EXPECT_LE(huge->GetHeight(), 4);
    EXPECT_EQ(huge->Origin().X, 1028);
    EXPECT_EQ(huge->Origin().Y, 8448);
    for (int i = 0; i < gif.GetCount(); ++i)
        EXPECT_FALSE(gif.GetFrame(i)->GetBitmap()->Empty());
    EXPECT_LT(PeakAddressSpace() - before, 32LL << 20);
    // Written again, it reads back as it was read.
    TGIFImage again;
    Read(again, Write(gif));
    ASSERT_EQ(again.GetCount(), gif.GetCount());
    EXPECT_EQ(again.GetFrame(0)->GetHeight(), huge->GetHeight());
    EXPECT_EQ(Pixels(again.GetFrame(0)->GetBitmap()), Pixels(gif.GetFrame(0)->GetBitmap()));
}

namespace {

// A frame descriptor at (left, top) of w by h pixels, interlaced or not, with no table of its own,
// followed by data.
QByteArray FrameBlock(int left, int top, int w, int h, bool interlaced, const QByteArray& data)
{
    QByteArray b(",", 1);
    for (int v : {left, top, w, h}) {
        b += char(v & 0xFF);
        b += char(v >> 8 & 0xFF);
    }
    b += char(interlaced ? 0x40 : 0);
    return b + data;
}

// The data of w by h pixels of the indices f(x, y).
template <class F>
QByteArray FrameData(int w, int h, F f)
{
    const int stride = GifRowStride(w, 8);
    std::vector<uint8_t> pixels(size_t(stride) * size_t(h), 0);
    // The coder's rows run bottom-up.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[size_t(h - 1 - y) * size_t(stride) + size_t(x)] = uint8_t(f(x, y));
    TMemoryStream out;
    GifLzwEncode(&out, w, h, 8, false, {}, pixels.data());
    return out.Bytes();
}

} // namespace

// A frame that claims far more pixels than its data fills, wherever it lies (here far below a
// screen of 2 by 2 pixels), costs what the data gives: the pixels the codes decode to, counted
// before anything is reserved; a frame that its data fills keeps its size.
TEST(GifImage, AFrameCostsWhatItsDataFillsWhereverItLies)
{
    struct Case {
        const char* name;
        int left, top, w, h;
        bool interlaced;
        QByteArray data;
        int rows; // the rows kept
        bool damaged;
    };
    // 3 KB of codes of a code size no GIF has: the decoder takes one pixel of them.
    QByteArray noise(1, char(15));
    for (int i = 0; i < 12; ++i)
        noise += char(255) + QByteArray(255, char(0x5A + i));
    noise += char(0);
    // 2000 by 3 pixels of stripes, 1100 by 1000 of one colour: codes that fill exactly so many.
    const QByteArray stripes = FrameData(2000, 3, [](int x, int y) { return (x / 7 + y) % 2; });
    const QByteArray plain = FrameData(1100, 1000, [](int, int) { return 1; });
    const Case cases[] = {
        {"noise", 1, 8448, 1273, 12812, true, noise, 8, true},
        {"stripes", 0, 0, 2000, 1000, false, stripes, 3, true},
        {"stripes outside", 60000, 60000, 2000, 1000, false, stripes, 3, true},
        {"filled", 0, 0, 1100, 1000, false, plain, 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const long long before = PeakAddressSpace();
        TGIFImage gif;
        Read(gif, HandMade(FrameBlock(c.left, c.top, c.w, c.h, c.interlaced, c.data)));
        ASSERT_EQ(gif.GetCount(), 1);
        TGIFFrame* frame = gif.GetFrame(0);
        EXPECT_EQ(frame->GetWidth(), c.w);
        EXPECT_EQ(frame->GetHeight(), c.rows);
        EXPECT_EQ(gif.IsCorrupted(), c.damaged);
        TBitmap* bitmap = frame->GetBitmap();
        ASSERT_FALSE(bitmap->Empty());
        if (c.data == stripes) {
            // Every pixel of the data is kept.
            for (int y = 0; y < 3; ++y)
                for (int x : {0, 7, 13, 1999})
                    EXPECT_EQ(bitmap->PixelArgb(x, y) & 0xFFFFFF, (x / 7 + y) % 2 ? 0xFFFFFFu : 0u) << x << "," << y;
        }
        if (c.damaged) {
            EXPECT_LT(PeakAddressSpace() - before, 32LL << 20);
        }
    }
}

// A frame of no width or height loads empty and is damaged, as a GIF holds no such image; it is
// saved as one transparent pixel, which every reader opens and which shows nothing as it did.
TEST(GifImage, ZeroSizeFramesLoadEmptyAndSaveAsNothingShown)
{
    for (const char* name : {"image-zero-width", "image-zero-height", "image-zero-size"}) {
        SCOPED_TRACE(name);
        TGIFImage gif;
        Read(gif, ReadGifTestData(QStringLiteral("gif/suite/%1.gif").arg(name)));
        ASSERT_EQ(gif.GetCount(), 1);
        EXPECT_EQ(gif.GetFrame(0)->GetWidth() * gif.GetFrame(0)->GetHeight(), 0);
        EXPECT_TRUE(gif.GetFrame(0)->GetBitmap()->Empty());
        EXPECT_TRUE(gif.IsCorrupted());
        EXPECT_EQ(gif.GetScreenWidth(), 1);
        EXPECT_EQ(gif.GetScreenHeight(), 1);
        TGIFImage again;
        Read(again, Write(gif));
        ASSERT_EQ(again.GetCount(), 1);
        EXPECT_FALSE(again.IsCorrupted());
        TGIFFrame* frame = again.GetFrame(0);
        ASSERT_EQ(frame->GetWidth() * frame->GetHeight(), 1);
        EXPECT_EQ(frame->GetBitmap()->PixelIndex(0, 0), frame->TransparentIndex());
        EXPECT_EQ(again.GetScreenWidth(), 1);
        EXPECT_EQ(again.GetScreenHeight(), 1);
    }
}

TEST(GifImage, DamagedFilesSaveTheirIntactFrames)
{
    // The last frame ends inside its colour table, or right after its descriptor, or the block
    // stream breaks after two frames, after an extension or right after a frame's data: the rest
    // is left out, and the frames before it are written and read back as they were.
    const struct {
        const char* file;
        int intact;
    } cases[] = {{"last-frame-cut.gif", 6}, {"second-frame-descriptor-only.gif", 1},
                 {"stream-breaks-after-two-frames.gif", 2}, {"stream-breaks-right-after-a-frame.gif", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TGIFImage gif;
        Read(gif, ReadGifTestData(QStringLiteral("gif/cut/%1").arg(c.file)));
        EXPECT_TRUE(gif.IsCorrupted());
        ASSERT_EQ(gif.GetCount(), c.intact);
        TGIFImage again;
        Read(again, Write(gif));
        EXPECT_FALSE(again.IsCorrupted());
        ASSERT_EQ(again.GetCount(), c.intact);
        for (int i = 0; i < c.intact; ++i)
            EXPECT_EQ(Pixels(again.GetFrame(i)->GetBitmap()), Pixels(gif.GetFrame(i)->GetBitmap())) << "frame " << i;
    }
}

// A damaged frame is saved from the pixels it shows, cut to its screen: the note that says it is
// damaged says so too where it reaches past the screen, which a frame inside it does not.
TEST(GifImage, ADamagedFrameReachingPastTheScreenIsSaidToBeSavedCut)
{
    const QByteArray past = ReadGifTestData(QStringLiteral("fuzz/gif_image_fuzz/damaged-frame-past-the-screen.gif"));
    ASSERT_FALSE(past.isEmpty());
    // The same frame, of 256 x 256 at 9472,0, on a screen that holds it.
    QByteArray inside = past;
    qToLittleEndian<quint16>(10000, inside.data() + 6);
    qToLittleEndian<quint16>(300, inside.data() + 8);
    const struct {
        QByteArray bytes;
        const char* note;
    } cases[] = {
        {past, "This GIF is damaged: only 1 frame(s) could be read; the rest of the file could not be read and was skipped.\n"
               "1 damaged frame(s) of this GIF could be read only in part.\n"
               "1 of them reach past its 1 x 1 screen: the part past it, which does not show, is not saved."},
        {ReadGifTestData(QStringLiteral("gif/cut/frame-claims-16m-pixels.gif")),
         "1 damaged frame(s) of this GIF could be read only in part.\n"
         "1 of them reach past its 2 x 512 screen: the part past it, which does not show, is not saved."},
        {inside, "This GIF is damaged: only 1 frame(s) could be read; the rest of the file could not be read and was skipped.\n"
                 "1 damaged frame(s) of this GIF could be read only in part."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        TGIFImage gif;
        Read(gif, c.bytes);
        gif.DecodeAllFrames();
        EXPECT_EQ(GifDamageNote(gif), QString::fromLatin1(c.note));
    }
}

// A frame's pixel memory may be one a frame decoded before held: a frame whose data ends early
// still shows index 0 after its last pixel, padding included, at every depth, and the frame that
// held it told no one when it went.
TEST(GifImage, GoneFramesLendTheirMemoryQuietlyAndLeaveNothingOfThemInIt)
{
    auto noise = MakeBitmap(64, 64, [](int x, int y) { return uint32_t((x * 2654435761u) ^ (y * 40503u)) & 0xFFFFFF; });
    std::vector<std::pair<int, QByteArray>> files;
    {
        TGIFImage made;
        made.AddFrame(noise.get());
        made.EncodeAllFrames();
        files.push_back({8, Write(made)});
    }
    // Rows of 509 pixels are padded at every depth; the frames are large enough to be kept.
    for (TPixelFormat format : {pf1bit, pf4bit, pf8bit})
        for (int w : {512, 509}) {
            TBitmap b(w, 64, format);
            const int colours = 1 << b.BitsPerPixel();
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < w; ++x)
                    b.SetPixelArgb(x, y, 0xFF000000u | b.Palette()[size_t(1 + (x * 7 + y * 3) % (colours - 1))]);
            TGIFImage made;
            made.AddFrame(&b);
            files.push_back({b.BitsPerPixel(), Write(made)});
        }
    for (const auto& [bits, bytes] : files) {
        SCOPED_TRACE(testing::Message() << bits << " bits, " << bytes.size() << " bytes");
        {
            TGIFImage whole;
            Read(whole, bytes);
            ASSERT_EQ(whole.GetFrame(0)->GetBitmap()->BitsPerPixel(), bits);
        }
        TGIFImage cut;
        Read(cut, bytes.left(bytes.size() / 2));
        TBitmap* b = cut.GetFrame(0)->GetBitmap();
        ASSERT_EQ(b->Height(), 64);
        const int stride = GifRowStride(b->Width(), bits);
        EXPECT_TRUE(std::all_of(b->ScanLine(63), b->ScanLine(63) + stride, [](uint8_t i) { return i == 0; }));
    }

    bool heard = false;
    {
        TGIFImage gone;
        Read(gone, files[0].second);
        gone.GetFrame(0)->GetBitmap()->OnChange = [&](TObject*) { heard = true; };
    }
    EXPECT_FALSE(heard);
}

TEST(GifImage, FramesWithoutAnyTableDecodeWithTheGreyRamp)
{
    // 1 by 1 frames of index 0 at code size 8; in the second file the first frame has a table
    // whose entry 0 is (1, 1, 1).
    const struct {
        const char* file;
        int frames;
        int firstWithoutTable;
    } cases[] = {{"no_palette.gif", 2, 0}, {"no_palette_after_rgb.gif", 3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TGIFImage gif;
        Read(gif, ReadGifTestData(QStringLiteral("gif/pillow/%1").arg(c.file)));
        ASSERT_EQ(gif.GetCount(), c.frames);
        EXPECT_FALSE(gif.IsCorrupted());
        for (int i = 0; i < c.frames; ++i)
            EXPECT_EQ(Pixels(gif.GetFrame(i)->GetBitmap()),
                      std::vector<uint32_t>{i < c.firstWithoutTable ? 0x010101u : 0u}) << i;
        // Written again without a table, as read.
        TGIFImage again;
        Read(again, Write(gif));
        EXPECT_EQ(again.GetCount(), c.frames);
    }
    // Index i of an 8-bit frame reads as grey i.
    TGIFImage grey;
    Read(grey, HandMade(ImageBlock(1, 1, QByteArray("\x08\x04\x00\x09\x04\x04\x00", 7)), false, 1));
    EXPECT_EQ(Pixels(grey.GetFrame(0)->GetBitmap()), std::vector<uint32_t>{0x040404});
}

TEST(GifImage, CopyRules)
{
    TGIFImage gif;
    Read(gif, ReadGifTestData("gif/suite/animation.gif"));
    ASSERT_EQ(gif.GetCount(), 4);
    const QByteArray before = Write(gif);
    gif.Assign(&gif);
    EXPECT_EQ(Write(gif), before);

    TGIFImage copy;
    copy.Assign(&gif);
    EXPECT_TRUE(copy.Equals(&gif));
    EXPECT_EQ(copy.GetFrame(2)->ImageData(), gif.GetFrame(2)->ImageData()) << "frame data is shared";
    EXPECT_EQ(Write(copy), before);

    // An image made from one frame takes the header of the frame's owner.
    TGIFImage single;
    single.Assign(gif.GetFrame(1));
    ASSERT_EQ(single.GetCount(), 1);
    EXPECT_EQ(Pixels(single.GetFrame(0)->GetBitmap()), Pixels(gif.GetFrame(1)->GetBitmap()));
    EXPECT_EQ(single.Version, 1);

    // A frame copied to a bitmap hands over its picture.
    TBitmap bitmap;
    bitmap.Assign(gif.GetFrame(3));
    EXPECT_EQ(Pixels(&bitmap), Pixels(gif.GetFrame(3)->GetBitmap()));

    TStringList notAPicture;
    EXPECT_THROW(gif.Assign(&notAPicture), EConvertError);
    EXPECT_THROW(gif.SetWidth(3), EInvalidGraphicOperation);
}

// An image that is read again holds the new file alone: nothing of the header, table, comment or
// frames it held before, whether that header was its own or shared with a copy, which keeps what
// it had.
TEST(GifImage, ReadingAgainLeavesNothingOfTheFileBefore)
{
    const QByteArray big = ReadGifTestData("gif/suite/animation-multi-image.gif");
    const QByteArray small = HandMade(ImageBlock());
    TGIFImage fresh;
    Read(fresh, small);
    const QByteArray expected = Write(fresh);

    TStringList comment(QStringList{"said before"});
    TGIFImage own;
    Read(own, big);
    own.SetComment(&comment);
    Read(own, small);
    EXPECT_EQ(Write(own), expected);
    EXPECT_EQ(Pixels(own.GetFrame(0)->GetBitmap()), Pixels(fresh.GetFrame(0)->GetBitmap()));
    EXPECT_EQ(own.GetFrame(0)->GetBitmap()->Palette(), fresh.GetFrame(0)->GetBitmap()->Palette());

    TGIFImage shared;
    Read(shared, big);
    shared.SetComment(&comment);
    TGIFImage copy;
    copy.Assign(&shared);
    const QByteArray copyBefore = Write(copy);
    Read(shared, small);
    EXPECT_EQ(Write(shared), expected);
    EXPECT_EQ(Write(copy), copyBefore);
}

TEST(GifImage, GreyFramesChangeTheSharedTable)
{
    TGIFImage gif;
    Read(gif, ReadGifTestData("gif/suite/four-colors.gif"));
    TGIFImage copy;
    copy.Assign(&gif);
    gif.ConvertToGrayscale(false);
    for (int i = 0; i < gif.GetFrame(0)->ImageData()->ColorMap.Count; ++i) {
        const auto* c = gif.GetFrame(0)->ImageData()->ColorMap.Colors[i];
        EXPECT_TRUE(c[0] == c[1] && c[1] == c[2]);
    }
    EXPECT_EQ(copy.GetFrame(0)->ImageData(), gif.GetFrame(0)->ImageData());
    for (uint32_t px : Pixels(gif.GetFrame(0)->GetBitmap()))
        EXPECT_TRUE((px & 0xFF) == ((px >> 8) & 0xFF) && (px & 0xFF) == (px >> 16)) << std::hex << px;

    // A frame made from a deep bitmap is reduced to greys and encoded.
    auto red = MakeBitmap(3, 3, [](int, int) { return 0xFF0000u; });
    TGIFImage fresh;
    fresh.AddFrame(red.get());
    fresh.ConvertToGrayscale(true);
    EXPECT_TRUE(fresh.GetFrame(0)->GrayScale());
    EXPECT_TRUE(fresh.GetFrame(0)->HasData());
    EXPECT_EQ(Pixels(fresh.GetFrame(0)->GetBitmap())[0], 0x4C4C4Cu);
}

TEST(GifImage, PictureRegistryAndClipboard)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.gif");
    TMemoryStream(ReadGifTestData("gif/suite/animation.gif")).SaveToFile(path);
    TPicture picture;
    picture.LoadFromFile(path);
    auto* gif = dynamic_cast<TGIFImage*>(picture.Graphic());
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(gif->GetCount(), 4);
    EXPECT_EQ(gif->Width(), 2);
    EXPECT_TRUE(TPicture::GraphicFilter().contains("CompuServe GIF Image"));

    ASSERT_NE(CF_GIFIMAGE, 0u);
    gif->CopyToClipboard();
    if (!Clipboard()->HasFormat(CF_GIFIMAGE))
        GTEST_SKIP() << "no clipboard on this platform";
    EXPECT_TRUE(Clipboard()->HasFormat(CF_DIB));
    TPicture pasted;
    pasted.Assign(Clipboard());
    auto* back = dynamic_cast<TGIFImage*>(pasted.Graphic());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetCount(), 4);
    EXPECT_EQ(Pixels(back->GetFrame(2)->GetBitmap()), Pixels(gif->GetFrame(2)->GetBitmap()));
}

TEST(GifImage, FormDataCarriesItsSize)
{
    TGIFImage gif;
    Read(gif, ReadGifTestData("gif/suite/animation.gif"));
    TMemoryStream data;
    gif.WriteData(&data);
    data.WriteByte(0x77); // what follows in the form stays unread
    data.SetPosition(0);
    TGIFImage back;
    back.ReadData(&data);
    EXPECT_EQ(back.GetCount(), 4);
    EXPECT_EQ(data.ReadByte(), 0x77);

    // A size beyond the data is refused before anything is allocated.
    TMemoryStream bad;
    bad.WriteDWord(0x7FFFFFFF);
    bad.WriteBuffer("GIF89a", 6);
    bad.SetPosition(0);
    EXPECT_THROW(back.ReadData(&bad), EReadError);
}

// A frame's bitmap is decoded straight into its rows; it is byte for byte the bitmap its BMP image
// loads as: odd sizes at 1, 4 and 8 bits, and every GIF of testdata (interlaced frames, short
// tables, frames cut short or corrupt).
TEST(GifImage, FrameBitmapsAreTheBitmapsTheirBmpImagesLoadAs)
{
    std::vector<std::pair<QString, QByteArray>> files;
    for (TPixelFormat format : {pf1bit, pf4bit, pf8bit})
        for (auto [w, h] : {std::pair{1, 1}, {3, 7}, {13, 5}, {31, 2}}) {
            TBitmap b(w, h, format);
            const int colours = 1 << b.BitsPerPixel();
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    b.SetPixelArgb(x, y, 0xFF000000u | b.Palette()[size_t((x * 7 + y * 3) % colours)]);
            TGIFImage gif;
            gif.AddFrame(&b);
            files.push_back({QStringLiteral("%1x%2 at %3 bits").arg(w).arg(h).arg(b.BitsPerPixel()), Write(gif)});
        }
    for (const char* folder : {"gif/suite", "gif/pillow", "gif/other", "gif/malformed"}) {
        QDir dir(GifTestDataPath(QString::fromLatin1(folder)));
        for (const QString& name : dir.entryList({QStringLiteral("*.gif")}, QDir::Files, QDir::Name))
            files.push_back({name, ReadGifTestData(QString::fromLatin1(folder) + QLatin1Char('/') + name)});
    }
    ASSERT_GT(files.size(), 40u);
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name.toStdString());
        TGIFImage gif;
        try {
            Read(gif, bytes, false);
        } catch (const Exception&) {
            continue; // refused files have no frames to compare
        }
        for (int i = 0; i < gif.GetCount(); ++i) {
            TGIFFrame* frame = gif.GetFrame(i);
            if (frame->ImageData()->Width == 0 || frame->ImageData()->Height == 0)
                continue; // shows nothing either way
            TBitmap loaded;
            QByteArray direct, viaBmp;
            bool directFailed = false, bmpFailed = false;
            try {
                TMemoryStream dib(frame->DecodeToDib());
                loaded.LoadFromStream(&dib);
                TMemoryStream out;
                loaded.SaveToStream(&out);
                viaBmp = out.Bytes();
            } catch (const Exception&) {
                bmpFailed = true;
            }
            try {
                TMemoryStream out;
                frame->GetBitmap()->SaveToStream(&out);
                direct = out.Bytes();
            } catch (const Exception&) {
                directFailed = true;
            }
            EXPECT_EQ(directFailed, bmpFailed) << "frame " << i;
            ASSERT_EQ(direct, viaBmp) << "frame " << i;
            if (!directFailed && !bmpFailed) {
                ASSERT_EQ(frame->GetBitmap()->Palette(), loaded.Palette());
            }
        }
    }
}
