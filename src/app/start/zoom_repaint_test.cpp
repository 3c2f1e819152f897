#include "app/start/testing_window_seams.h"

#include "imaging/bitmap/image32.h"

#include <QTest>

namespace {

class ZoomRepaint : public WindowSeams {
protected:
    // Two colours in cells of three pixels, opaque, so that every image pixel shows as it is.
    static QRgb Pattern(int x, int y) { return (x / 3 + y / 3) % 2 ? qRgb(200, 30, 40) : qRgb(20, 90, 210); }
    static void Paint(Tnewiconview* document)
    {
        QImage* image = GdipImageData(document->CurrentImage());
        for (int y = 0; y < image->height(); ++y)
            for (int x = 0; x < image->width(); ++x)
                image->setPixel(x, y, Pattern(x, y));
        document->RebuildView();
    }
    // What the canvas shows is the picture at the document's zoom: each image pixel a square of
    // zoom by zoom screen pixels over the whole canvas, and the grid's lines between them.
    static void ExpectCanvasAtZoom(Tnewiconview* document)
    {
        const int z = document->Zoom, w = document->CurrentWidth, h = document->CurrentHeight;
        const QImage shown = document->iconview->grab().toImage();
        ASSERT_EQ(shown.size(), QSize(z * w, z * h));
        // Below zoom 5 the grid keeps 5 screen pixels apart instead.
        const auto onLine = [z](int at) { return z < 5 && at % 5 == 0; };
        int wrongCells = 0, missingLines = 0;
        for (int cy = 0; cy < h; ++cy)
            for (int cx = 0; cx < w; ++cx) {
                const QRgb cell = Pattern(cx, cy) & 0xFFFFFF;
                const int x = cx * z + z / 2, y = cy * z + z / 2;
                if (!onLine(x) && !onLine(y))
                    wrongCells += (shown.pixel(x, y) & 0xFFFFFF) != cell;
                if (z >= 5 && cx > 0 && (Pattern(cx - 1, cy) & 0xFFFFFF) == cell)
                    missingLines += (shown.pixel(cx * z, y) & 0xFFFFFF) == cell;
            }
        EXPECT_EQ(wrongCells, 0) << "zoom " << z;
        EXPECT_EQ(missingLines, 0) << "zoom " << z;
    }
};

} // namespace

// Skins > Tile and Cascade give the document in front a new size and zoom: its canvas shows the
// whole picture at that zoom, under the grid of that zoom.
TEST_F(ZoomRepaint, TileAndCascadeRepaintTheCanvasAtTheNewZoom)
{
    Tnewiconview* second = NewProject("iconsize48", "iconcolor24");
    ASSERT_TRUE(second);
    Paint(second);
    for (const char* command : {"Tile1", "Cascade1", "Tile1"}) {
        SCOPED_TRACE(command);
        const int before = second->Zoom;
        ASSERT_TRUE(ClickComponentByName(iconmain, command));
        ASSERT_EQ(iconmain->ActiveDocumentName, second->objectName());
        EXPECT_NE(second->Zoom, before);
        ExpectCanvasAtZoom(second);
    }
}

// A pick of the Color Picker fits the zoom to the window: the canvas follows at once, not at the
// next stroke.
TEST_F(ZoomRepaint, AColourPickRepaintsTheCanvasAtTheZoomItFits)
{
    Tnewiconview* icon = NewProject("iconsize48", "iconcolor24");
    ASSERT_TRUE(icon);
    Paint(icon);
    ASSERT_TRUE(ClickComponentByName(iconmain, "ColorPicker1"));
    const int before = icon->Zoom;
    const QPoint at(icon->Zoom * 4 + 1, icon->Zoom * 4 + 1);
    QTest::mouseClick(icon->iconview, Qt::LeftButton, {}, at);
    EXPECT_NE(icon->Zoom, before);
    ExpectCanvasAtZoom(icon);
}
