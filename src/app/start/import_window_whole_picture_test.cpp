// A valid picture comes in whole through the import window, as a user meets it: bitmaps of 1, 4
// and 8 bits with a colour table (one of them with an OS/2 header) and a 32-bit bitmap whose
// fourth byte is no alpha, opened by File > Open again and again, show and import every pixel
// opaque in its colours, on every try.

#include "app/start/testing_window_seams.h"

#include "import/loadimagedorv.h"
#include "testsupport/testdata.h"

#include <QImage>

namespace {

class ImportWindowWholePicture : public WindowSeams {};

int TransparentPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) != 255;
    return n;
}

} // namespace

TEST_F(ImportWindowWholePicture, EveryPixelComesInWithItsColourAndAlphaOnEveryTry)
{
    // Each file and the one whose picture it holds: an 8-bit bitmap with a 64-byte OS/2 header,
    // whose table entries are four bytes, holds g/pal8.bmp's.
    const std::pair<const char*, const char*> files[] = {
        {"g/pal8.bmp", "g/pal8.bmp"}, {"g/pal4.bmp", "g/pal4.bmp"}, {"g/pal1.bmp", "g/pal1.bmp"},
        {"g/rgb32.bmp", "g/rgb32.bmp"}, {"q/pal8os2v2.bmp", "g/pal8.bmp"}};
    for (const auto& [name, holding] : files) {
        const QString file = TestDataPath(QStringLiteral("bmp/") + QLatin1String(name));
        // The picture as the file gives it: opaque, in the colours of its table or its bytes.
        const QImage expected =
            QImage(TestDataPath(QStringLiteral("bmp/") + QLatin1String(holding))).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(expected.isNull());
        for (int attempt = 0; attempt < 3; ++attempt) {
            SCOPED_TRACE(std::string(name) + " try " + std::to_string(attempt));
            auto* window = qobject_cast<Tloadimagedorv*>(OpenFile(file));
            ASSERT_TRUE(window);
            ASSERT_EQ(window->Picture.size(), expected.size());
            EXPECT_EQ(TransparentPixels(window->Picture), 0);
            const QImage shown = window->Picture.convertToFormat(QImage::Format_ARGB32);
            int differ = 0;
            for (int y = 0; y < expected.height(); ++y)
                for (int x = 0; x < expected.width(); ++x)
                    differ += shown.pixel(x, y) != expected.pixel(x, y);
            EXPECT_EQ(differ, 0) << std::hex << shown.pixel(0, 0) << " " << expected.pixel(0, 0);
            if (attempt < 2) {
                // Cancel, and the same file again.
                ASSERT_TRUE(ClickComponentByName(window, "suiButton2"));
                LetEventsRun();
                continue;
            }
            const QString before = iconmain->ActiveDocumentName;
            ASSERT_TRUE(ClickComponentByName(window, "suiButton1"));
            LetEventsRun();
            auto* project = qobject_cast<Tnewiconview*>(FindForm(iconmain->ActiveDocumentName));
            ASSERT_TRUE(project && iconmain->ActiveDocumentName != before);
            for (int f = 1; f <= project->FormatCount(); ++f) {
                if (project->FormatTable.Kind(f) != QLatin1String("XP"))
                    continue;
                const QImage* picture = GdipImageData(project->FormatImages[size_t(f)]);
                ASSERT_TRUE(picture);
                EXPECT_EQ(TransparentPixels(*picture), 0) << "format " << f;
            }
        }
    }
}
