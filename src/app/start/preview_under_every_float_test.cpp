// Pixels made to float while a filter's preview shows (a paste at its own size, a paste stretched
// over the format, a text, a selection moved in one move or in many) leave the preview in sight:
// the canvas shows the filter's result, and OK makes what the canvas showed, in the picture and in
// the file saved. Undo after OK takes back one thing: the filter, or a text floating over its
// result.

#include "app/start/testing_four_formats.h"

namespace {

class PreviewUnderEveryFloat : public FourFormatsProgram {
protected:
    // The colour the canvas shows in the middle of each cell of the current format.
    static QImage CanvasCells(Tnewiconview* document)
    {
        Canvas(document);
        TBitmap32* canvas = document->iconview->Bitmap();
        const int z = document->Zoom;
        QImage cells(document->CurrentWidth, document->CurrentHeight, QImage::Format_ARGB32);
        for (int y = 0; y < cells.height(); ++y)
            for (int x = 0; x < cells.width(); ++x)
                cells.setPixel(x, y, *canvas->PixelAddress(x * z + z / 2, y * z + z / 2) | 0xFF000000u);
        return cells;
    }
    // The cells whose middle on the canvas shows another colour than the picture's opaque pixel
    // there, as " x,y" each.
    static std::string CellsUnlike(const QImage& canvas, const QImage& picture)
    {
        std::string where;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (qAlpha(picture.pixel(x, y)) == 255 && canvas.pixel(x, y) != picture.pixel(x, y) && where.size() < 60)
                    where += " " + std::to_string(x) + "," + std::to_string(y);
        return where;
    }
    // A picture with every transparent pixel one value, whatever colour it keeps.
    static QImage Normalised(QImage picture)
    {
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (qAlpha(picture.pixel(x, y)) == 0)
                    picture.setPixel(x, y, 0);
        return picture;
    }
};

} // namespace

TEST_F(PreviewUnderEveryFloat, OkMakesWhatTheCanvasShowed)
{
    const QRgb red = qRgb(200, 40, 40), green = qRgb(20, 160, 90);
    const struct {
        const char* Name;
        std::function<void(Tnewiconview*)> Float;
        bool FloatsOverTheResult; // what floats is not the filter's: it stays over its result
        QPoint BlockAt{-1, -1};   // where a moved green block lands, its corner
    } floats[] = {
        {"paste at its size", [](Tnewiconview*) { PasteAs("suiRadioButton1"); }, false},
        {"stretched paste", [](Tnewiconview*) { PasteAs("suiRadioButton2"); }, false},
        {"text", [](Tnewiconview*) { SetTextDown(); }, true},
        {"selection moved",
         [](Tnewiconview* project) {
             ASSERT_TRUE(ClickComponentByName(iconmain, "tool_0"));
             DragOverlay(project, 0, 0, 5, 5);
             DragOverlay(project, 2, 2, 14, 12);
             LetEventsRun();
         },
         false, QPoint(12, 10)},
        // The block follows the whole drag, step by step, while the picture under it changed
        // from the one the filter's result was computed from.
        {"selection moved by hand",
         [](Tnewiconview* project) {
             ASSERT_TRUE(ClickComponentByName(iconmain, "tool_0"));
             DragOverlay(project, 0, 0, 5, 5, 6);
             DragOverlay(project, 2, 2, 9, 11, 20);
             LetEventsRun();
         },
         false, QPoint(7, 9)},
    };
    for (const auto& f : floats) {
        SCOPED_TRACE(f.Name);
        // A red 32 x 32 picture with a green block in its corner, the block copied.
        Tnewiconview* project = NewProject("iconsize32", "iconcolorxp");
        ASSERT_TRUE(project);
        QImage* pixels = GdipImageData(project->CurrentImage());
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                pixels->setPixel(x, y, x < 6 && y < 6 ? green : red);
        project->RecordStep();
        project->RebuildView();
        ASSERT_TRUE(ClickComponentByName(iconmain, "tool_0"));
        DragOverlay(project, 0, 0, 5, 5);
        ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton9")); // Copy
        DragOverlay(project, 20, 20, 20, 20); // a click: the rectangle goes

        Preview("BrightnessContrast1");
        f.Float(project);
        LetEventsRun();
        const QImage canvas = CanvasCells(project), shown = Normalised(Shown(project));
        std::string plain;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if ((canvas.pixel(x, y) == red || canvas.pixel(x, y) == green) && plain.size() < 60)
                    plain += " " + std::to_string(x) + "," + std::to_string(y);
        EXPECT_EQ(plain, "") << "cells of the canvas show the picture without the filter";
        EXPECT_EQ(CellsUnlike(canvas, shown), "") << "the tile and the preview box show another picture than the canvas";
        const QImage beforeOk = Normalised(Picture(project));

        ASSERT_TRUE(ClickComponentByName(set_color, "suiButton1")); // the filter's OK
        LetEventsRun();
        EXPECT_EQ(CanvasCells(project), canvas) << "OK changed the canvas";
        EXPECT_EQ(Normalised(Shown(project)), shown) << "OK made another picture than the canvas showed";
        if (!f.FloatsOverTheResult) {
            EXPECT_EQ(Normalised(Picture(project)), shown) << "the format holds another picture than the canvas showed";
        }
        if (f.BlockAt.x() >= 0) {
            // The green block lies where the drag ended, the filter's result over it.
            const QRgb block = shown.pixel(f.BlockAt), around = shown.pixel(31, 31);
            std::string unlike;
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 6; ++x)
                    if (shown.pixel(f.BlockAt + QPoint(x, y)) != block && unlike.size() < 60)
                        unlike += " " + std::to_string(x) + "," + std::to_string(y);
            EXPECT_NE(block, around) << "no block at " << f.BlockAt.x() << "," << f.BlockAt.y();
            EXPECT_EQ(unlike, "") << "cells of the block not where the drag ended";
            EXPECT_EQ(shown.pixel(f.BlockAt + QPoint(6, 6)), around) << "the block reaches past its size";
        }
        const QImage filtered = Normalised(Picture(project));
        EXPECT_EQ(Normalised(SavedAs(dir.filePath(QLatin1String(f.Name) + QStringLiteral(".ico")))), shown)
            << "the file holds another picture";

        PressInMainWindow(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_FALSE(project->HasFloatingPixels());
        EXPECT_EQ(Normalised(Picture(project)), f.FloatsOverTheResult ? filtered : beforeOk)
            << "Undo did not take back the one thing OK left on top";
        EXPECT_EQ(CellsUnlike(CanvasCells(project), Picture(project)), "") << "the canvas shows another picture than Undo left";
        CloseAnsweringNo(project);
    }
}
