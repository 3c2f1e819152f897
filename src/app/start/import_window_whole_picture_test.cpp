// A valid picture comes in whole through the import window, as a user meets it: bitmaps of 1, 4
// and 8 bits with a colour table and a 32-bit bitmap whose fourth byte is no alpha, opened by
// File > Open again and again, show and import every pixel opaque in its colours, on every try.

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
    for (const char* name : {"pal8.bmp", "pal4.bmp", "pal1.bmp", "rgb32.bmp"}) {
        const QString file = TestDataPath(QStringLiteral("bmp/g/") + QLatin1String(name));
        // The picture as the file gives it: opaque, in the colours of its table or its bytes.
        const QImage expected = QImage(file).convertToFormat(QImage::Format_ARGB32);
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
