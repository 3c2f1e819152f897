// Whatever floats over the picture (a selection moved, a paste at its own size, a paste stretched
// over the format, a text), made before a filter's preview or while it shows, keeps floating under
// the preview: it keeps its marquee and follows every drag, the canvas shows the filter over the
// picture with the piece where it lies, OK makes what the canvas showed (in the picture and in the
// file saved) and Undo then takes back the filter alone, while Cancel leaves the piece floating
// as it was, unfiltered.

#include "app/start/testing_four_formats.h"

#include "document/selection.h"
#include "framework/magick_bridge.h"
#include "imaging/toolkit/imaging_control.h"
#include "mainwindow/effect_table.h"

namespace {

class FloatUnderAPreview : public FourFormatsProgram {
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
    // The opaque cells of picture whose middle on the canvas shows another colour, as " x,y" each.
    static std::string CellsUnlike(const QImage& canvas, const QImage& picture)
    {
        std::string where;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (qAlpha(picture.pixel(x, y)) == 255 && canvas.pixel(x, y) != picture.pixel(x, y) && where.size() < 60)
                    where += " " + std::to_string(x) + "," + std::to_string(y);
        return where;
    }
    // The picture with the piece landed in it at cell corner (x, y).
    static QImage Landed(const QImage& under, const QImage& piece, QPoint at)
    {
        GpBitmap* picture = GdipImageFromQImage(under);
        GpBitmap* floating = GdipImageFromQImage(piece);
        CompositeInto(picture, floating, at.x(), at.y());
        const QImage landed = GdipImageData(picture)->copy();
        GdipDisposeImage(picture);
        GdipDisposeImage(floating);
        return landed;
    }
    // What the filter the dialog shows makes of the picture, computed apart from the dialog.
    static QImage Filtered(const QImage& picture)
    {
        ImagingControl control;
        const TEffectSpec* effect = FindEffect(set_color->EffectCode);
        return RGBAToQImage(
            ComputeEffect(*effect, control, QImageToRGBA(picture), set_color->Positions(), set_color->MaskColor, 0));
    }
    static QPoint Corner(const TRect& cells) { return {cells.Left, cells.Top}; }
    // A picture with every transparent pixel one value, whatever colour it keeps.
    static QImage Normalised(QImage picture)
    {
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (qAlpha(picture.pixel(x, y)) == 0)
                    picture.setPixel(x, y, 0);
        return picture;
    }
    // A 32 x 32 project: red with a green block in its corner, the block copied; the selection
    // tool chosen.
    Tnewiconview* RedWithAGreenBlock()
    {
        Tnewiconview* project =
            NewPaintedProject([](int x, int y) { return x < 6 && y < 6 ? qRgb(20, 160, 90) : qRgb(200, 40, 40); });
        if (!project)
            return nullptr;
        project->RecordStep();
        EXPECT_TRUE(ClickComponentByName(iconmain, "tool_0"));
        DragOverlay(project, 0, 0, 5, 5);
        EXPECT_TRUE(ClickComponentByName(iconmain, "ToolButton9")); // Copy
        DragOverlay(project, 20, 20, 20, 20); // a click: the rectangle goes
        LetEventsRun();
        return project;
    }
    struct TFloat {
        const char* Name;
        std::function<void(Tnewiconview*)> Make;
    };
    static std::vector<TFloat> Floats()
    {
        return {
            {"selection moved",
             [](Tnewiconview* project) {
                 ASSERT_TRUE(ClickComponentByName(iconmain, "tool_0"));
                 DragOverlay(project, 0, 0, 5, 5);
                 DragOverlay(project, 2, 2, 3, 4);
             }},
            {"paste at its size", [](Tnewiconview*) { PasteAs("suiRadioButton1"); }},
            {"stretched paste", [](Tnewiconview*) { PasteAs("suiRadioButton2"); }},
            {"text",
             [](Tnewiconview* project) {
                 SetTextDown();
                 // The overlay puts the text at the corner when it is first painted.
                 Canvas(project);
             }},
        };
    }
    // The marquee shows the piece where it lies.
    static void ExpectMarqueeAround(Tnewiconview* project, const TRect& cells)
    {
        const int z = project->Zoom;
        EXPECT_TRUE(project->PaintBox1->isVisible() && project->MarqueeDotted) << "the marquee went";
        EXPECT_EQ(SelectionRect(), Rect(cells.Left * z, cells.Top * z, cells.Right * z, cells.Bottom * z))
            << "the marquee is not around the piece";
    }
};

} // namespace

TEST_F(FloatUnderAPreview, ThePieceKeepsFloatingFollowsEveryDragAndOkMakesWhatTheCanvasShowed)
{
    for (const TFloat& f : Floats())
        for (const bool duringThePreview : {false, true}) {
            SCOPED_TRACE(std::string(f.Name) + (duringThePreview ? ", made during the preview" : ", made before it"));
            Tnewiconview* project = RedWithAGreenBlock();
            ASSERT_TRUE(project);
            if (duringThePreview)
                Preview("BrightnessContrast1");
            f.Make(project);
            LetEventsRun();
            if (!duringThePreview)
                Preview("BrightnessContrast1");
            ASSERT_TRUE(project->HasFloatingPixels()) << "nothing floats";
            ASSERT_TRUE(project->DialogPreview()) << "no preview shows";
            const QImage under = Picture(project);
            const QImage piece = GdipImageData(project->Piece.Picture())->copy();
            QPoint at = Corner(project->Piece.Cells());
            const QSize size = piece.size();

            // Twenty drags of one cell each, from inside the piece where it lies: ten to the right,
            // ten down. The dialog computes its result again after each.
            for (int k = 0; k < 20; ++k) {
                SCOPED_TRACE("drag " + std::to_string(k + 1));
                const QPoint step = k < 10 ? QPoint(1, 0) : QPoint(0, 1);
                DragOverlay(project, at.x(), at.y(), at.x() + step.x(), at.y() + step.y());
                LetEventsRun();
                at += step;
                ASSERT_TRUE(project->HasFloatingPixels()) << "the piece landed";
                const TRect cells = project->Piece.Cells();
                ASSERT_EQ(QPoint(cells.Left, cells.Top), at) << "the piece did not follow the drag";
                ASSERT_EQ(QSize(cells.Width(), cells.Height()), size);
                ExpectMarqueeAround(project, Rect(at.x(), at.y(), at.x() + size.width(), at.y() + size.height()));
                ASSERT_EQ(GdipImageData(project->Piece.Picture())->copy(), piece) << "the piece changed";
                ASSERT_EQ(Picture(project), under) << "the drag changed the picture under the piece";
                ASSERT_TRUE(project->DialogPreview()) << "the preview did not come back after the drag";
            }

            // The canvas, the tile and the preview box show the filter over the picture with the
            // piece where it lies.
            const QImage landed = Landed(under, piece, at), filtered = Filtered(landed);
            const QImage canvas = CanvasCells(project);
            EXPECT_EQ(CellsUnlike(canvas, filtered), "") << "cells of the canvas show another picture";
            EXPECT_EQ(Normalised(Shown(project)), Normalised(filtered)) << "the tile and the preview box show another picture";

            // Cancel: the piece floats where it lies, unfiltered, and the picture under it is as it was.
            ASSERT_TRUE(ClickComponentByName(set_color, "suiButton3"));
            LetEventsRun();
            ASSERT_TRUE(project->HasFloatingPixels()) << "Cancel landed the piece";
            EXPECT_EQ(Corner(project->Piece.Cells()), at);
            ExpectMarqueeAround(project, project->Piece.Cells());
            EXPECT_EQ(Picture(project), under);
            EXPECT_EQ(CellsUnlike(CanvasCells(project), landed), "") << "after Cancel the canvas shows another picture";

            // Previewed again, OK: the picture is what the canvas showed, the file holds it, and
            // Undo takes back the filter alone.
            Preview("BrightnessContrast1");
            EXPECT_EQ(CellsUnlike(CanvasCells(project), filtered), "");
            ASSERT_TRUE(ClickComponentByName(set_color, "suiButton1"));
            LetEventsRun();
            EXPECT_FALSE(project->HasFloatingPixels());
            EXPECT_EQ(CellsUnlike(CanvasCells(project), filtered), "") << "OK changed the canvas";
            EXPECT_EQ(Normalised(Picture(project)), Normalised(filtered)) << "OK made another picture than the canvas showed";
            const QString file = dir.filePath(QStringLiteral("%1%2.ico").arg(QLatin1String(f.Name)).arg(duringThePreview));
            EXPECT_EQ(Normalised(SavedAs(file)), Normalised(filtered)) << "the file holds another picture";
            PressInMainWindow(Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(Normalised(Picture(project)), Normalised(landed)) << "Undo did not take back the filter alone";
            EXPECT_EQ(CellsUnlike(CanvasCells(project), landed), "") << "the canvas shows another picture than Undo left";
            CloseAnsweringNo(project);
        }
}
