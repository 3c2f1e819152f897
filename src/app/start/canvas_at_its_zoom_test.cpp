// The canvas draws every state of the picture at the zoom it has: after Select All and Copy on a
// new 16 x 16 project (zoom 2000 %) each cell of the canvas shows the pixel of the format, which
// is what the saved file holds.

#include "app/start/testing_window_seams.h"

namespace {

class CanvasAtItsZoom : public WindowSeams {
protected:
    // The cells whose middle on the canvas's picture shows another colour than the opaque pixel
    // of the format there, or the colour of a line where the format is transparent.
    static std::string CellsUnlikeTheFormat(Tnewiconview* document, QRgb line)
    {
        const QImage format = Picture(document);
        TBitmap32* canvas = document->iconview->Bitmap();
        const int z = document->Zoom;
        std::string where;
        for (int y = 0; y < format.height(); ++y)
            for (int x = 0; x < format.width(); ++x) {
                const QRgb shown = *canvas->PixelAddress(x * z + z / 2, y * z + z / 2) | 0xFF000000u;
                const QRgb pixel = format.pixel(x, y);
                if (qAlpha(pixel) == 255 ? shown != pixel : shown == line)
                    where += " " + std::to_string(x) + "," + std::to_string(y);
            }
        return where;
    }
};

} // namespace

TEST_F(CanvasAtItsZoom, SelectAllAndCopyLeaveTheCanvasAtItsZoom)
{
    Tnewiconview* project = NewProject("iconsize16", "iconcolorxp");
    ASSERT_TRUE(project);
    LetEventsRun();
    ASSERT_EQ(project->Zoom, 20);
    TypeHtmlColour("FF0000");
    iconmain->Timer1Timer(nullptr);
    ASSERT_TRUE(ClickComponentByName(iconmain, "tool_2")); // the line
    StrokeAlongRow(project, 1, 0, 15);
    StrokeAlongRow(project, 8, 0, 15);
    LetEventsRun();
    const QRgb red = qRgb(255, 0, 0);
    ASSERT_EQ(Picture(project).pixel(3, 8), red);
    ASSERT_EQ(CellsUnlikeTheFormat(project, red), "");

    const struct {
        const char* Name;
        std::function<void()> Copy;
    } copies[] = {
        {"Ctrl+C", [] { PressInMainWindow(Qt::Key_C, Qt::ControlModifier); }},
        {"Edit > Copy", [] { ASSERT_TRUE(ClickComponentByName(iconmain, "Copy1")); }},
    };
    for (const auto& copy : copies) {
        SCOPED_TRACE(copy.Name);
        PressInMainWindow(Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(CellsUnlikeTheFormat(project, red), "") << "Select All drew the canvas at another zoom";
        copy.Copy();
        LetEventsRun();
        EXPECT_EQ(CellsUnlikeTheFormat(project, red), "") << "Copy drew the canvas at another zoom";
        const QString file = dir.filePath(QStringLiteral("copied%1.ico").arg(&copy - copies));
        EXPECT_EQ(SavedAs(file), Picture(project));
        EXPECT_EQ(CellsUnlikeTheFormat(project, red), "");
    }
}
