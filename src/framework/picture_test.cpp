/*
 * Tests the picture, icon, clipboard, image-list, bridge and cursor code of the framework through
 * its public calls. File loading picks a graphic class by extension, and the tests check which
 * class each extension maps to. Hostile JPEG and PNG headers must be refused before memory for
 * their pixels is taken. Several tests register fake classes for an extension or clipboard format
 * and unregister them before checking results, because the registrations live in shared tables
 * that later tests also read.
 */
#include "framework/bitmap.h"
#include "framework/canvas.h"
#include "framework/clipboard.h"
#include "framework/cursors.h"
#include "framework/exceptions.h"
#include "framework/icon.h"
#include "framework/imagelist.h"
#include "framework/jpeg.h"
#include "framework/magick_bridge.h"
#include "framework/picture.h"
#include "framework/qimage_bridge.h"
#include "framework/streams.h"
#include "testsupport/peak_memory.h"

#include <Magick++.h>
#include <QBuffer>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// A graphic class of a later layer, standing in for the imaging layer's own icon picture.
class TFakeIconPicture : public TBitmap {
public:
    // Reads the whole stream and always reports 7 x 5, so a test can tell from the size alone that
    // this class, not TIcon, did the loading.
    void LoadFromStream(TStream* stream) override
    {
        const QByteArray bytes = stream->ReadAll();
        SetSize(7, 5);
        loadedBytes = bytes.size();
    }
    qsizetype loadedBytes = 0;
};

// Clipboard graphic whose loaded width is the byte count of the data it gets; it always saves the
// six bytes "GIF89a" under the "GIF Image" format.
class TFakeGif : public TBitmap {
public:
    void LoadFromClipboardFormat(TClipFormat, const QByteArray& data) override
    {
        SetSize(int(data.size()), 1);
    }
    void SaveToClipboardFormat(TClipFormat& format, QByteArray& data) override
    {
        format = RegisterClipboardFormat(QStringLiteral("GIF Image"));
        data = QByteArray("GIF89a");
    }
};

// Red rises along x and green along y from 0 to 255, with blue fixed at 128; w and h must be at
// least 2 or the divisions by w - 1 and h - 1 divide by zero.
QImage Gradient(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 255 / (w - 1), y * 255 / (h - 1), 128));
    return img;
}

// A one-image 16 x 16 32-bit .ico with a transparent left half and opaque red right half.
QByteArray SmallIco()
{
    TIcon icon;
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(0);
    for (int y = 0; y < 16; ++y)
        for (int x = 8; x < 16; ++x)
            img.setPixel(x, y, 0xFFFF0000);
    // The colour image carries the alpha, and the all-zero monochrome mask is passed alongside it.
    ICONINFO info;
    info.hbmColor = img;
    info.hbmMask = QImage(16, 16, QImage::Format_Mono);
    info.hbmMask.fill(0);
    icon.SetHandle(CreateIconIndirect(&info));
    TMemoryStream s;
    icon.SaveToStream(&s);
    return s.Bytes();
}

} // namespace

TEST(Picture, LoadsJpegAndBmpByExtension)
{
    QTemporaryDir dir;
    const QImage source = Gradient(40, 30);
    const QString jpg = dir.filePath(QStringLiteral("g.JPG"));
    // Quality 95 keeps the lossy error small enough for the two-level tolerance checked below.
    ASSERT_TRUE(source.save(jpg, "JPG", 95));
    TPicture picture;
    // The upper-case ".JPG" still selects TJPEGImage, so extension matching ignores case.
    picture.LoadFromFile(jpg);
    ASSERT_NE(dynamic_cast<TJPEGImage*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 40);
    EXPECT_EQ(picture.Height(), 30);
    // Our decoding agrees with Qt's reader of the same file.
    const QImage reference(jpg);
    TBitmap* decoded = static_cast<TJPEGImage*>(picture.Graphic())->Bitmap();
    int worst = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const QRgb a = decoded->PixelArgb(x, y), b = reference.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    // Each channel of every pixel is within 2 levels of Qt's own decode.
    EXPECT_LE(worst, 2);

    TBitmap bmp(3, 2, pf24bit);
    bmp.SetPixelArgb(2, 1, 0xFF00FF00);
    const QString bmpFile = dir.filePath(QStringLiteral("b.bmp"));
    bmp.SaveToFile(bmpFile);
    // Loading again into the same picture replaces the JPEG graphic with a TBitmap chosen by
    // ".bmp".
    picture.LoadFromFile(bmpFile);
    ASSERT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Bitmap()->PixelArgb(2, 1), 0xFF00FF00u);
}

// A JPEG whose frame header claims 8192 x 8192 pixels where its bytes hold 40 x 30: each block of
// 8 x 8 pixels takes at least a bit, so its bytes cannot hold such a picture, and it is refused
// before its pixels are taken (200 MB of them), as the picture gate refuses it.
TEST(Picture, AJpegClaimingMoreBlocksThanItsBytesHaveBitsIsRefused)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(Gradient(40, 30).save(&buffer, "JPG", 95));
    QByteArray bytes = buffer.data();
    // Finds the SOF0 marker; in the JPEG frame header, height sits 5 bytes after the marker and
    // width 7 bytes after it.
    const qsizetype frame = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(frame, 0);
    TJPEGImage sound;
    TMemoryStream in(bytes);
    // The unaltered bytes load and give width 40, so the later refusal comes only from the changed
    // dimensions.
    sound.LoadFromStream(&in);
    EXPECT_EQ(sound.Width(), 40);
    qToBigEndian<quint16>(8192, bytes.data() + frame + 5);
    qToBigEndian<quint16>(8192, bytes.data() + frame + 7);
    // 16LL << 20 is 16 MiB of peak growth allowed; a non-positive reading means no measure is
    // available, and the check is skipped.
    const long long before = PeakAddressSpace();
    TJPEGImage claimed;
    TMemoryStream lying(bytes);
    try {
        claimed.LoadFromStream(&lying);
        FAIL() << "read";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("JPEG error #-2"));
    }
    if (before > 0) {
        EXPECT_LT(PeakAddressSpace() - before, 16LL << 20);
    }
}

TEST(Picture, UnknownExtensionAndBadFilesLeaveThePictureAsItWas)
{
    QTemporaryDir dir;
    TPicture picture;
    picture.Bitmap()->SetSize(2, 2);
    try {
        // The file does not exist, so the refusal is made on the extension alone, before anything
        // is read.
        picture.LoadFromFile(dir.filePath(QStringLiteral("x.zzz")));
        FAIL() << "no error";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unknown picture file extension (.zzz)"));
    }
    const QString bad = dir.filePath(QStringLiteral("bad.jpg"));
    // 22 bytes that start like a JPEG but hold no decodable image.
    TMemoryStream junk(QByteArray("\xFF\xD8\xFF\xE0 not really a jpeg", 22));
    junk.SaveToFile(bad);
    EXPECT_THROW(picture.LoadFromFile(bad), EInvalidGraphic);
    // Both failures leave the earlier 2 x 2 bitmap in place rather than an empty or half-loaded
    // graphic.
    ASSERT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 2);
}

TEST(Picture, OwnClassesTakePrecedenceOverQtReaders)
{
    // Formats the system reads itself never go to a Qt plugin, even before their class exists.
    for (const char* ext : {"gif", "cur", "ani"})
        EXPECT_EQ(TPicture::FileFormatClass(QString::fromLatin1(ext)), nullptr) << ext;
    // Lookup ignores case and accepts a leading dot; "rle" maps to the bitmap class as "bmp" does.
    EXPECT_EQ(TPicture::FileFormatClass(QStringLiteral("ICO")), GraphicClass<TIcon>());
    EXPECT_EQ(TPicture::FileFormatClass(QStringLiteral(".bmp")), GraphicClass<TBitmap>());
    EXPECT_EQ(TPicture::FileFormatClass(QStringLiteral("rle")), GraphicClass<TBitmap>());
    EXPECT_EQ(TPicture::FileFormatClass(QStringLiteral("jpeg")), GraphicClass<TJPEGImage>());
    EXPECT_EQ(TPicture::FileFormatClass(QStringLiteral("png")), GraphicClass<TQtImage>());

    // A later class takes an extension over; unregistering it gives the extension back.
    TPicture::RegisterFileFormat(QStringLiteral("ico"), QStringLiteral("Icons"), GraphicClass<TFakeIconPicture>());
    // "gif" has no class until this registration, after which the filter string offers "*.gif".
    TPicture::RegisterFileFormat(QStringLiteral("gif"), QStringLiteral("GIF"), GraphicClass<TFakeIconPicture>());
    EXPECT_EQ(TPicture::FileFormatClass(QStringLiteral("ico")), GraphicClass<TFakeIconPicture>());
    EXPECT_TRUE(TPicture::GraphicFilter().contains(QStringLiteral("*.gif")));
    // One unregister call removes both extensions: "ico" falls back to TIcon, and "gif" goes back
    // to no class at all.
    TPicture::UnregisterGraphicClass(GraphicClass<TFakeIconPicture>());
    EXPECT_EQ(TPicture::FileFormatClass(QStringLiteral("ico")), GraphicClass<TIcon>());
    EXPECT_EQ(TPicture::FileFormatClass(QStringLiteral("gif")), nullptr);
    EXPECT_EQ(TPicture::GraphicExtension(GraphicClass<TBitmap>()), QStringLiteral("bmp"));
}

TEST(Picture, PngThroughQtKeepsAlpha)
{
    QTemporaryDir dir;
    QImage img(2, 1, QImage::Format_ARGB32);
    img.setPixel(0, 0, 0x40102030);
    img.setPixel(1, 0, 0xFFFFFFFF);
    const QString png = dir.filePath(QStringLiteral("a.png"));
    ASSERT_TRUE(img.save(png));
    TPicture picture;
    picture.LoadFromFile(png);
    auto* qt = dynamic_cast<TQtImage*>(picture.Graphic());
    ASSERT_NE(qt, nullptr);
    // Alpha 0x40 survives with unpremultiplied colour, so the Qt path does not premultiply the
    // pixel.
    EXPECT_EQ(qt->Image().pixel(0, 0), 0x40102030u);
}

// A PNG whose chunks reach past the end of its bytes is refused before a reader sees it: the
// check walks the chunks from the device's position and leaves it there; other bytes pass.
TEST(Picture, PngChunksThatReachPastTheEndAreRefused)
{
    QByteArray whole;
    {
        QBuffer out(&whole);
        out.open(QIODevice::WriteOnly);
        QImage img(3, 2, QImage::Format_ARGB32);
        img.fill(0xFF336699);
        ASSERT_TRUE(img.save(&out, "PNG"));
    }
    // The eight-byte PNG file signature.
    const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    const struct {
        const char* what;
        QByteArray bytes;
        bool refused;
    } cases[] = {
        {"whole", whole, false},
        {"with bytes after its end chunk", whole + "trailing", false},
        {"no PNG", QByteArray(94, 'y'), false},
        {"a length read from text", signature + QByteArray(94, 'y') + '\n', true},
        {"cut inside a chunk", whole.left(whole.size() - 20), true},
        {"cut inside a chunk's length", signature + QByteArray("\0\0", 2), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QBuffer device;
        // The bytes sit after a four-byte prefix, and the device starts at 4, so the check must
        // begin at the current position and restore it.
        device.setData(QByteArray("head") + c.bytes);
        device.open(QIODevice::ReadOnly);
        device.seek(4);
        // An empty fault string means the chunks fit; "no PNG" passes because bytes without the
        // signature are not walked.
        EXPECT_EQ(!PngChunkFault(device).isEmpty(), c.refused);
        EXPECT_EQ(device.pos(), 4);
        TQtImage image;
        TMemoryStream stream;
        stream.WriteBuffer(c.bytes.constData(), c.bytes.size());
        stream.SetPosition(0);
        // Only refused cases are loaded through TQtImage, to show that the same fault stops a
        // load.
        if (c.refused) {
            EXPECT_THROW(image.LoadFromStream(&stream), EInvalidGraphic);
        }
    }
    QBuffer text;
    text.setData(signature + QByteArray(94, 'y') + '\n');
    text.open(QIODevice::ReadOnly);
    EXPECT_EQ(PngChunkFault(text),
              QStringLiteral("a part of the picture at byte 8 claims 2038004089 bytes, and only 87 follow it"));
}

// A PNG whose header claims 8000 x 8000 pixels where its data holds 3 x 2: deflate packs at most
// 1032 bytes into one, so its data cannot hold such rows, and the framework's reader refuses it
// before its pixels are taken (244 MB of them), as the picture gate refuses it.
TEST(Picture, APngClaimingMoreRowsThanItsDataCanHoldIsRefused)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QImage img(3, 2, QImage::Format_ARGB32);
    img.fill(0xFF336699);
    ASSERT_TRUE(img.save(&out, "PNG"));
    QByteArray bytes = out.data();
    // In the PNG layout, the IHDR width is at byte 16 and its height at 20, after the signature,
    // chunk length and type.
    qToBigEndian<quint32>(8000, bytes.data() + 16);
    qToBigEndian<quint32>(8000, bytes.data() + 20);
    // The header's check value, made again for what it now claims.
    quint32 crc = 0xFFFFFFFFu;
    // Standard PNG CRC-32 over the chunk type and the 13 data bytes (bytes 12 to 28); the
    // complemented result is stored at byte 29.
    for (int i = 12; i < 29; ++i) {
        crc ^= uchar(bytes[i]);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    qToBigEndian<quint32>(~crc, bytes.data() + 29);
    const TPngData weighed = WeighPngData(bytes);
    // Each row holds 1 filter byte plus 8000 pixels of 4 bytes, so 8000 x 32001 = 256,008,000
    // bytes. Rounded up over 1032, that needs at least 248,070 bytes of data.
    EXPECT_EQ(weighed.Least, (8000 * (1 + 8000 * 4) + 1031) / 1032);
    const long long before = PeakAddressSpace();
    TQtImage image;
    TMemoryStream stream(bytes);
    try {
        image.LoadFromStream(&stream);
        FAIL() << "read";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid image: it is cut short: its 8000 x 8000 pixels need at least %1 bytes of "
                                              "picture data, and it holds %2")
                                   .arg(weighed.Least)
                                   .arg(weighed.Held));
    }
    if (before > 0) {
        EXPECT_LT(PeakAddressSpace() - before, 16LL << 20);
    }
}

TEST(Icon, LoadsThroughTheClassRegisteredForIco)
{
    const QByteArray ico = SmallIco();
    {
        TIcon icon;
        TMemoryStream s(ico);
        icon.LoadFromStream(&s);
        EXPECT_EQ(icon.Width(), 16);
        // A non-null handle shows that the stream load built a real icon, not only set a size.
        EXPECT_NE(icon.Handle(), nullptr);
        TBitmap back(16, 16, pf24bit);
        back.Canvas()->Draw(0, 0, &icon);
        // The transparent left half leaves the destination's white showing, while the opaque right
        // half draws red.
        EXPECT_EQ(back.PixelArgb(2, 2), 0xFFFFFFFFu);
        EXPECT_EQ(back.PixelArgb(12, 2), 0xFFFF0000u);
        TMemoryStream out;
        icon.SaveToStream(&out);
        // Saving gives back the exact bytes loaded.
        EXPECT_EQ(out.Bytes(), ico);
    }
    TPicture::RegisterFileFormat(QStringLiteral("ico"), QStringLiteral("Icons"), GraphicClass<TFakeIconPicture>());
    TIcon icon;
    TMemoryStream s(ico);
    // With the fake class registered for "ico", TIcon hands the stream to that class, and the 7 x
    // 5 size below proves it.
    icon.LoadFromStream(&s);
    // Unregistering before the checks keeps the shared table clean even if an expectation fails.
    TPicture::UnregisterGraphicClass(GraphicClass<TFakeIconPicture>());
    EXPECT_EQ(icon.Width(), 7); // the registered class decides
    EXPECT_EQ(icon.Height(), 5);

    TIcon bad;
    TMemoryStream junk(QByteArray("\0\0\2\0\1\0", 6));
    try {
        bad.LoadFromStream(&junk);
        FAIL() << "no error";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Icon image is not valid"));
    }
    // A failed load leaves the icon empty.
    EXPECT_TRUE(bad.Empty());
}

TEST(Clipboard, PrivateFormatsAndBitmapsWithPalette)
{
    const TClipFormat gif = RegisterClipboardFormat(QStringLiteral("GIF Image"));
    // Registered formats use the range from 0xC000 upwards; names match without regard to case and
    // keep their first spelling.
    EXPECT_GE(gif, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormat(QStringLiteral("gif image")), gif);
    EXPECT_NE(RegisterClipboardFormat(QStringLiteral("FileName")), gif);
    EXPECT_EQ(ClipboardFormatName(gif), QStringLiteral("GIF Image"));

    TPicture::RegisterClipboardFormat(gif, GraphicClass<TFakeGif>());
    TFakeGif source;
    Clipboard()->Assign(&source);
    // Assigning a graphic with its own clipboard format puts only that format on the clipboard, so
    // no device-independent bitmap is offered.
    EXPECT_TRUE(Clipboard()->HasFormat(gif));
    EXPECT_FALSE(Clipboard()->HasFormat(CF_DIB));
    EXPECT_EQ(Clipboard()->GetAsHandle(gif), QByteArray("GIF89a"));
    TPicture picture;
    picture.Assign(Clipboard());
    EXPECT_NE(dynamic_cast<TFakeGif*>(picture.Graphic()), nullptr);
    // TFakeGif loads the six bytes "GIF89a" as a 6 x 1 image, which is why the width is 6.
    EXPECT_EQ(picture.Width(), 6);
    TPicture::UnregisterGraphicClass(GraphicClass<TFakeGif>());

    TBitmap pal(4, 2, pf4bit);
    pal.SetPixelArgb(1, 1, 0xFF800000);
    Clipboard()->Assign(&pal);
    EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
    EXPECT_FALSE(Clipboard()->HasFormat(gif));
    TBitmap back;
    back.Assign(Clipboard());
    // A 4-bit bitmap comes back with the same pixel format and palette, not widened to true
    // colour.
    EXPECT_EQ(back.PixelFormat(), pf4bit);
    EXPECT_EQ(back.Palette(), pal.Palette());
    EXPECT_EQ(back.PixelArgb(1, 1), 0xFF800000u);
}

TEST(ImageList, MaskedAddAndDisabledDrawing)
{
    TImageList list(2, 2);
    TBitmap strip(4, 2, pf24bit);
    strip.Canvas()->Brush()->SetColor(clFuchsia);
    strip.Canvas()->FillRect(Rect(0, 0, 4, 2));
    strip.SetPixelArgb(0, 0, 0xFF0000FF);
    strip.SetPixelArgb(3, 0, 0xFFFFFFFF);
    // The 4 x 2 strip is cut into two 2 x 2 images, and the index returned is that of the first.
    EXPECT_EQ(list.AddMasked(&strip, clFuchsia), 0);
    EXPECT_EQ(list.Count(), 2);

    TBitmap back(2, 2, pf24bit);
    back.Canvas()->Brush()->SetColor(clGreen);
    back.Canvas()->FillRect(Rect(0, 0, 2, 2));
    list.Draw(back.Canvas(), 0, 0, 0);
    EXPECT_EQ(back.PixelArgb(0, 0), 0xFF0000FFu);
    // Fuchsia pixels are masked out, so the green background shows through.
    EXPECT_EQ(back.PixelArgb(1, 1), 0xFF008000u);

    list.Draw(back.Canvas(), 0, 0, 1, false);
    const uint32_t greyed = back.PixelArgb(1, 0);
    EXPECT_NE(greyed, 0xFFFFFFFFu); // white comes out greyed towards the button face
    // The disabled white pixel's red is midway between 255 and 212, that is 233.
    EXPECT_EQ(greyed >> 16 & 0xFF, (255 + 212) / 2);
    // The masked pixel of image 1 leaves the green from before unchanged.
    EXPECT_EQ(back.PixelArgb(0, 1), 0xFF008000u);
}

TEST(Bridges, QImageAndMagickBuffersAreLossless)
{
    QImage img(3, 1, QImage::Format_ARGB32);
    img.setPixel(0, 0, 0x01020304);
    img.setPixel(1, 0, 0x80FF0000);
    // A fully transparent pixel must keep its white colour bytes for the round trip to be
    // lossless.
    img.setPixel(2, 0, 0x00FFFFFF);
    TBitmap b;
    QImageToBitmap(img, b);
    EXPECT_EQ(b.PixelFormat(), pf32bit);
    EXPECT_EQ(b.PixelArgb(0, 0), 0x01020304u);
    const QImage back = BitmapToQImage(b);
    EXPECT_EQ(back.format(), QImage::Format_ARGB32);
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(back.pixel(x, 0), img.pixel(x, 0));

    const TRGBABuffer rgba = QImageToRGBA(img);
    ASSERT_EQ(rgba.Pixels.size(), 12u);
    // The buffer holds bytes in R, G, B, A order: pixel 0x01020304 puts red 0x02 first and alpha
    // 0x01 fourth.
    EXPECT_EQ(rgba.Pixels[0], 0x02);
    EXPECT_EQ(rgba.Pixels[3], 0x01);
    Magick::Image magick;
    RGBAToMagick(rgba, magick);
    const TRGBABuffer again = MagickToRGBA(magick);
    EXPECT_EQ(again.Pixels, rgba.Pixels);
    const QImage round = RGBAToQImage(again);
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(round.pixel(x, 0), img.pixel(x, 0));
}

TEST(Cursors, TableAndNames)
{
    EXPECT_EQ(CursorShape(crCross).shape(), Qt::CrossCursor);
    EXPECT_EQ(CursorShape(crHandPoint).shape(), Qt::PointingHandCursor);
    // An unknown cursor number falls back to the arrow.
    EXPECT_EQ(CursorShape(12345).shape(), Qt::ArrowCursor);
    // Adds a shape under a new number, which then resolves like a built-in one.
    SetCursorShape(14000, QCursor(Qt::OpenHandCursor));
    EXPECT_EQ(CursorShape(14000).shape(), Qt::OpenHandCursor);
    TCursor c = 0;
    EXPECT_TRUE(StringToCursor(QStringLiteral("crHourGlass"), c));
    EXPECT_EQ(c, crHourGlass);
    EXPECT_EQ(CursorToString(crIBeam), QStringLiteral("crIBeam"));
}
