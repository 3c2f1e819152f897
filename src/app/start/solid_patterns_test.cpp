// On 16- and 2-colour formats strokes are drawn with the chosen pattern picture: the pattern set
// the program ships holds a solid picture of each of the 16 standard colours (black and white for
// the 2-colour palette), in the last two rows of the palette of patterns, so that a tool draws a
// solid line there.

#include "app/start/testing_window_seams.h"

#include "framework/bitmap.h"
#include "framework/qimage_bridge.h"
#include "testsupport/testdata.h"

#include <QFile>
#include <QMouseEvent>

#include <set>

namespace {

// The pattern pictures as the program ships them.
QString ShippedPatterns(const char* palette)
{
    return QDir(TestDataPath(QStringLiteral("."))).absoluteFilePath(QStringLiteral("../assets/image/") + QLatin1String(palette));
}

QImage ReadPattern(const QString& file)
{
    TBitmap bitmap;
    bitmap.LoadFromFile(file);
    return BitmapToQImage(bitmap);
}

std::set<QRgb> Colours(const QImage& picture)
{
    std::set<QRgb> found;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            found.insert(picture.pixel(x, y) | 0xFF000000u);
    return found;
}

} // namespace

TEST_F(WindowSeams, ThePatternSetHoldsASolidPictureOfEachStandardColour)
{
    const std::set<QRgb> standard = {0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080,
                                     0xFF008080, 0xFF808080, 0xFFC0C0C0, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
                                     0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
    const struct {
        const char* Palette;
        std::set<QRgb> Solids;
    } palettes[] = {{"16color", standard}, {"1color", {0xFF000000, 0xFFFFFFFF}}};
    for (const auto& p : palettes) {
        SCOPED_TRACE(p.Palette);
        std::set<QRgb> solids;
        for (int n = 89; n <= 104; ++n) {
            const QImage pattern = ReadPattern(ShippedPatterns(p.Palette) + QStringLiteral("/%1.bmp").arg(n));
            ASSERT_FALSE(pattern.isNull()) << n;
            const std::set<QRgb> colours = Colours(pattern);
            ASSERT_EQ(colours.size(), 1u) << "pattern " << n << " is not solid";
            solids.insert(*colours.begin());
        }
        EXPECT_EQ(solids, p.Solids);
    }
}

// Red picked in the last rows of the 16-colour palette: a pencil stroke across a 16-colour format
// is red along its way.
TEST_F(WindowSeams, ASolidPatternDrawsASolidLineOnASixteenColourFormat)
{
    const QString folder = dir.filePath("image/16color");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& name : QDir(ShippedPatterns("16color")).entryList({"*.bmp"}))
        ASSERT_TRUE(QFile::copy(ShippedPatterns("16color") + '/' + name, folder + '/' + name));
    Tnewiconview* sixteen = NewProject("iconsize32", "iconcolor16");
    ASSERT_TRUE(sixteen);
    Fill(sixteen, qRgb(255, 255, 255));
    ASSERT_TRUE(ClickComponentByName(iconmain, "tool_1")); // pencil
    // Pattern 98, red: the second cell of the thirteenth row.
    const int x = 12 + 6, y = 12 * 12 + 6;
    iconmain->color16MouseDown(nullptr, mbLeft, {}, x, y);
    iconmain->color16MouseUp(nullptr, mbLeft, {}, x, y);
    ASSERT_EQ(iconmain->PatternFile, "image\\16color\\98.bmp");

    StrokeAlongRow(sixteen, 10, 2, 20);
    // The stroke's last cell takes the drawing colour, as a click does.
    const QImage picture = Picture(sixteen);
    for (int cx = 2; cx < 20; ++cx)
        EXPECT_EQ(picture.pixel(cx, 10) | 0xFF000000u, 0xFFFF0000u) << "at " << cx;
}
