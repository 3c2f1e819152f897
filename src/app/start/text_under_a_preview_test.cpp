// Text set down while a filter's preview shows floats over the preview on the canvas, the tile
// and the preview box alike; after the filter's OK the canvas shows the filtered picture with the
// text over it, as the saved file holds them.

#include "app/start/testing_four_formats.h"

#include "document/iconset.h"

namespace {

class TextUnderAPreview : public FourFormatsProgram {
protected:
    // The cells of the picture whose middle on the canvas shows another colour (the picture is
    // opaque everywhere).
    static std::string CellsUnlike(Tnewiconview* document, const QImage& picture)
    {
        TBitmap32* canvas = document->iconview->Bitmap();
        const int z = document->Zoom;
        std::string where;
        int unlike = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if ((*canvas->PixelAddress(x * z + z / 2, y * z + z / 2) | 0xFF000000u) != picture.pixel(x, y) && ++unlike <= 12)
                    where += " " + std::to_string(x) + "," + std::to_string(y);
        return unlike ? std::to_string(unlike) + " cells:" + where : std::string();
    }
};

} // namespace

TEST_F(TextUnderAPreview, TheCanvasShowsTheTextAfterTheFiltersOk)
{
    Fill(doc, qRgb(90, 90, 90));
    Preview("BrightnessContrast1");
    const QImage filtered = Shown(doc);
    ASSERT_NE(filtered, Picture(doc)) << "no preview shows";

    // The Text tool, a click on the canvas, "Hi" in Text Options, OK.
    ASSERT_TRUE(ClickComponentByName(iconmain, "tool_8"));
    ASSERT_TRUE(iconset);
    iconset->Close();
    StrokeAlongRow(doc, 10, 10, 10);
    ASSERT_TRUE(iconset->isVisible()) << "the click did not ask for the text";
    iconset->Timer1Timer(nullptr);
    iconset->FindComponent(QStringLiteral("Edit1"))->setProperty("Text", "Hi");
    iconset->Edit1Change(nullptr);
    ASSERT_TRUE(ClickComponentByName(iconset, "suiButton1"));
    LetEventsRun();
    Canvas(doc);
    LetEventsRun();
    ASSERT_TRUE(doc->HasFloatingPixels()) << "no text floats";
    // The canvas, the tile and the preview box show the text over the preview.
    EXPECT_NE(Shown(doc), filtered) << "the document shows the preview without the text";
    EXPECT_EQ(CellsUnlike(doc, Shown(doc)), "") << "the canvas shows another picture than the tile";

    ASSERT_TRUE(ClickComponentByName(set_color, "suiButton1")); // the filter's OK
    LetEventsRun();
    Canvas(doc);
    LetEventsRun();
    const QImage shown = Shown(doc);
    const std::string unlike = CellsUnlike(doc, shown);
    const QString file = dir.filePath("text.ico");
    const QImage saved = SavedAs(file);
    EXPECT_EQ(saved, shown) << "the file holds another picture than the document shows";
    EXPECT_EQ(unlike, "") << "the canvas shows another picture";
    int text = 0;
    for (int y = 0; y < saved.height(); ++y)
        for (int x = 0; x < saved.width(); ++x)
            text += saved.pixel(x, y) != filtered.pixel(x, y);
    EXPECT_GT(text, 10) << "the file holds no text";
}
