#include "imaging/icons/icon_file_fault.h"

#include "imaging/icons/icon_test_files.h"

#include <gtest/gtest.h>

using namespace icontest;

// The faults a whole file's road does not show: a header cut short, a header of another kind, a
// directory of no image, one image of two damaged (named by its number), an image of a depth no
// icon has, a PNG image larger than an icon's; a sound file has none.
TEST(IconFileFault, SaysWhatIsWrongWithTheFileOrWhichImage)
{
    const Image sound = MakeImage(Dib{});
    Image notAPicture = sound;
    notAPicture.Data.fill('\x07', 4);
    Image oddDepth = sound;
    oddDepth.Data[14] = 7;
    QByteArray png("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\x08\0\0\0\x08\0\x08\x06\0\0\0", 29);
    png.append(QByteArray(44, '\0')); // the header's checksum, then more of the file
    QByteArray unknownType = MakeIco({sound});
    unknownType[2] = 3;
    const struct {
        const char* what;
        QByteArray file;
        TIconFileKind kind;
        const char* said;
    } cases[] = {
        {"sound", MakeIco({sound, sound}), TIconFileKind::Icon, ""},
        {"three bytes", QByteArray("\0\0\1", 3), TIconFileKind::Icon, "it is cut short: it ends after 3 bytes, inside its header"},
        {"another header", unknownType, TIconFileKind::Cursor, "it is no cursor file: its header is not an icon's or a cursor's"},
        {"no image", MakeIco({}), TIconFileKind::Icon, "it lists no image"},
        {"second damaged", MakeIco({sound, notAPicture}), TIconFileKind::Icon, "image 2 holds neither a bitmap nor a PNG picture"},
        {"odd depth", MakeIco({oddDepth}), TIconFileKind::Icon, "its image has 7 bits per pixel, which no icon's image has"},
        {"large PNG", MakeIco({{png, 0, 0, 32, 0}}), TIconFileKind::Icon,
         "its image claims 2048 x 2048 pixels, more than an icon's image may have"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IconFileFault(c.file, c.kind).toStdString(), c.said);
    }
    EXPECT_EQ(IconImageFault(MakeIco({sound, notAPicture}), 0), QString());
    EXPECT_EQ(IconFileKindOf(QStringLiteral("/a/b.CUR")), TIconFileKind::Cursor);
    EXPECT_EQ(IconFileKindOf(QStringLiteral("/a.cur/b.ico")), TIconFileKind::Icon);
}
