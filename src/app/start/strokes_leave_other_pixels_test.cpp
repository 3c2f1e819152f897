// A stroke of any drawing tool on a picture of half-transparent pixels leaves every pixel it does
// not paint byte for byte as it was, antialiased or not, painting or erasing; Undo and Redo give
// back the pictures before and after it exactly.

#include "app/start/testing_window_seams.h"

namespace {

class StrokesLeaveOtherPixels : public WindowSeams {
protected:
    // A press at cell from, moves through the cells between to cell to, and a release there.
    static void Drag(Tnewiconview* document, QPoint from, QPoint to)
    {
        const int z = document->Zoom;
        const auto mouse = [&](QEvent::Type type, QPoint cell, Qt::MouseButton pressed, Qt::MouseButtons held) {
            const QPointF at(cell.x() * z + z / 2, cell.y() * z + z / 2);
            QMouseEvent e(type, at, document->iconview->mapToGlobal(at), pressed, held, Qt::NoModifier);
            QApplication::sendEvent(document->iconview, &e);
        };
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        const int steps = std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y()));
        for (int i = 1; i <= steps; ++i)
            mouse(QEvent::MouseMove, from + (to - from) * i / steps, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    // The current format given picture, as a step of its history.
    static void SetPicture(Tnewiconview* document, const QImage& picture)
    {
        *GdipImageData(document->CurrentImage()) = picture.copy();
        document->RecordStep();
        document->RebuildView();
        document->UpdateThumbnails();
    }
    // The primary colour chosen as the colour panel takes it: typed, then its opacity.
    static void ChoosePrimary(const QString& html, int alpha)
    {
        TypeHtmlColour(html);
        iconmain->Timer1Timer(nullptr);
        iconmain->SetEditText("colora", QString::number(alpha));
        iconmain->upClick(nullptr);
        iconmain->Timer1Timer(nullptr);
    }
};

// Every pixel half transparent, each of its own, with colours a trip through premultiplied alpha
// loses a level of; a block of one colour for the bucket at cells 22..29 of rows 22..29.
QImage HalfTransparent()
{
    QImage picture(32, 32, QImage::Format_ARGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            picture.setPixel(x, y, qRgba((x * 37 + y * 11 + 28) % 256, (x * 13 + y * 29 + 50) % 256,
                                         (x * 7 + y * 41 + 75) % 256, 20 + (x * 7 + y * 13) % 200));
    for (int y = 22; y < 30; ++y)
        for (int x = 22; x < 30; ++x)
            picture.setPixel(x, y, qRgba(28, 50, 75, 91));
    return picture;
}

// The same picture with the bucket's block as it is and every other pixel transparent (for a
// stroke that paints) or opaque (for one that erases): whatever a stroke does there shows.
QImage Reference(bool erasing)
{
    const QImage half = HalfTransparent();
    QImage picture(32, 32, QImage::Format_ARGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            picture.setPixel(x, y, erasing ? half.pixel(x, y) | 0xFF000000u : 0);
    for (int y = 22; y < 30; ++y)
        for (int x = 22; x < 30; ++x)
            picture.setPixel(x, y, half.pixel(x, y));
    return picture;
}

} // namespace

TEST_F(StrokesLeaveOtherPixels, EveryToolLeavesThePixelsItDoesNotPaint)
{
    Tnewiconview* project = NewProject("iconsize32", "iconcolorxp");
    ASSERT_TRUE(project);
    ASSERT_EQ(project->CurrentWidth, 32);
    const struct {
        const char* Button; // the tool palette's button
        const char* Name;
        QPoint From, To;
    } tools[] = {
        {"tool_1", "pencil", {1, 8}, {14, 8}},
        {"tool_1", "pencil click", {5, 5}, {5, 5}},
        {"tool_2", "line", {1, 8}, {14, 8}},
        {"tool_2", "slanted line", {2, 3}, {19, 16}},
        {"tool_3", "brush", {1, 2}, {14, 2}},
        {"tool_3", "slanted brush", {3, 4}, {17, 11}},
        {"tool_4", "rectangle", {3, 4}, {20, 17}},
        {"tool_5", "filled rectangle", {3, 4}, {20, 17}},
        {"tool_6", "ellipse", {3, 4}, {20, 17}},
        {"tool_7", "filled ellipse", {3, 4}, {20, 17}},
        {"tool_10", "3D frame", {3, 4}, {20, 17}},
        {"tool_11", "bucket", {25, 25}, {25, 25}},
    };
    const QImage half = HalfTransparent();
    const struct {
        const char* Name;
        const char* Html;
        int Alpha, PenWidth;
    } colours[] = {
        {"opaque", "C86432", 255, 1},
        {"half transparent", "1E3CC8", 100, 1},
        {"wide", "C86432", 180, 3},
        {"erasing", "C86432", 0, 1},
    };
    for (const auto& colour : colours) {
        ChoosePrimary(colour.Html, colour.Alpha);
        iconmain->PenWidth = colour.PenWidth;
        const QImage reference = Reference(colour.Alpha == 0);
        for (const auto& tool : tools) {
            SCOPED_TRACE(std::string(colour.Name) + ", " + tool.Name);
            ASSERT_TRUE(ClickComponentByName(iconmain, tool.Button));
            // The cells the stroke paints: those it changes on the reference.
            SetPicture(project, reference);
            Drag(project, tool.From, tool.To);
            LetEventsRun();
            const QImage painted = Picture(project);
            ASSERT_NE(painted, reference) << "the stroke painted nothing";

            SetPicture(project, half);
            Drag(project, tool.From, tool.To);
            LetEventsRun();
            const QImage drawn = Picture(project);
            std::string touched;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    if (painted.pixel(x, y) == reference.pixel(x, y) && drawn.pixel(x, y) != half.pixel(x, y) &&
                        touched.size() < 200)
                        touched += " " + std::to_string(x) + "," + std::to_string(y) + ":" +
                                   QString::number(half.pixel(x, y), 16).toStdString() + "->" +
                                   QString::number(drawn.pixel(x, y), 16).toStdString();
            EXPECT_EQ(touched, "") << "pixels the stroke does not paint changed";

            PressInMainWindow(Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(Picture(project), half) << "Undo did not give back the picture before the stroke";
            PressInMainWindow(Qt::Key_Y, Qt::ControlModifier);
            EXPECT_EQ(Picture(project), drawn) << "Redo did not give back the stroke";
        }
    }
}
