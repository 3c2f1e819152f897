// Undo with pixels floating takes back the float alone, whatever put it there (a paste at its
// own size, a paste stretched to the format, a text set down): the step before it (a stroke, a
// selection moved) stays, and the next Undo and Redo take back and bring back that step.

#include "app/start/testing_window_seams.h"

#include "document/testing_format_list.h"

namespace {

class UndoWithPixelsFloating : public WindowSeams {
protected:
    struct TFloat {
        const char* Name;
        std::function<void()> Float;
    };
    static QPoint Corner(const TRect& cells) { return {cells.Left, cells.Top}; }
    // A 32 x 32 project of opaque pixels, each of its own.
    static Tnewiconview* ProjectOfOwnPixels()
    {
        return NewPaintedProject([](int x, int y) { return qRgb(x * 8, y * 8, 100); });
    }
    // Each way pixels come to float over the picture.
    static std::vector<TFloat> Floats()
    {
        return {
            {"paste at its size", [] { PasteAs("suiRadioButton1"); }},
            {"stretched paste", [] { PasteAs("suiRadioButton2"); }},
            {"text", [] { SetTextDown(); }},
        };
    }
};

} // namespace

TEST_F(UndoWithPixelsFloating, UndoTakesBackTheFloatAlone)
{
    for (const auto& f : Floats()) {
        SCOPED_TRACE(f.Name);
        // A block of a 32 x 32 project copied, and a 16 x 16 format made in it, with a history of
        // its own.
        Tnewiconview* project = NewProject("iconsize32", "iconcolorxp");
        ASSERT_TRUE(project);
        Fill(project, qRgb(20, 160, 90));
        PressInMainWindow(Qt::Key_A, Qt::ControlModifier);
        ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton9")); // Copy
        AddFormat(project, "icon32", "size16");
        LetEventsRun();
        ASSERT_EQ(project->CurrentWidth, 16);
        // A dot on it, then the float over it.
        ASSERT_TRUE(ClickComponentByName(iconmain, "tool_1")); // Pencil
        const QImage before = Picture(project);
        StrokeAlongRow(project, 9, 9, 9);
        const QImage dotted = Picture(project);
        ASSERT_NE(dotted, before);
        f.Float();
        ASSERT_TRUE(project->HasFloatingPixels());

        PressInMainWindow(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_FALSE(project->HasFloatingPixels());
        EXPECT_EQ(Picture(project), dotted) << "Undo took back the stroke before the float";
        EXPECT_EQ(Shown(project), dotted);
        PressInMainWindow(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Picture(project), before) << "the next Undo did not take back the stroke";
        PressInMainWindow(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(Picture(project), dotted) << "Redo did not bring the stroke back";
    }
}

TEST_F(UndoWithPixelsFloating, UndoAfterASelectionMoveTakesBackTheFloatAloneAndKeepsTheMove)
{
    for (const auto& f : Floats()) {
        SCOPED_TRACE(f.Name);
        Tnewiconview* project = ProjectOfOwnPixels();
        ASSERT_TRUE(project);
        project->RecordStep();
        const QImage before = Picture(project);
        // The cells 2..9 of rows 2..9 selected, and dragged 10 cells right and 7 down.
        ASSERT_TRUE(ClickComponentByName(iconmain, "tool_0"));
        DragOverlay(project, 2, 2, 9, 9);
        DragOverlay(project, 5, 5, 15, 12);
        LetEventsRun();
        QImage moved = before;
        for (int y = 2; y <= 9; ++y)
            for (int x = 2; x <= 9; ++x)
                moved.setPixel(x, y, 0);
        for (int y = 2; y <= 9; ++y)
            for (int x = 2; x <= 9; ++x)
                moved.setPixel(x + 10, y + 7, before.pixel(x, y));
        f.Float();
        ASSERT_TRUE(project->HasFloatingPixels());

        PressInMainWindow(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_FALSE(project->HasFloatingPixels());
        EXPECT_EQ(Picture(project), moved) << "Undo did not leave the selection where it was moved";
        EXPECT_EQ(Shown(project), moved);
        PressInMainWindow(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Picture(project), before) << "the next Undo did not take back the move";
        PressInMainWindow(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(Picture(project), moved) << "Redo did not bring the move back";
    }
}

// Undo takes back what floats and Redo brings it back exactly: the piece floating where it lay,
// with its marquee, over the picture it lay over (a moved selection still moved). Every press of
// Undo and of Redo on the way changes what the canvas shows.
TEST_F(UndoWithPixelsFloating, RedoBringsBackThePieceUndoTookBack)
{
    std::vector<TFloat> floats = Floats();
    floats.push_back({"selection moved", [] {
                          Tnewiconview* project = qobject_cast<Tnewiconview*>(FindForm(iconmain->ActiveDocumentName));
                          ASSERT_TRUE(ClickComponentByName(iconmain, "tool_0"));
                          DragOverlay(project, 2, 2, 9, 9);
                          DragOverlay(project, 5, 5, 15, 12);
                      }});
    const auto enabled = [](const char* name) { return iconmain->FindComponent(QLatin1String(name))->property("Enabled").toBool(); };
    for (const auto& f : floats) {
        SCOPED_TRACE(f.Name);
        // Pixels each of its own with a stroke on them; a block of them copied.
        Tnewiconview* project = ProjectOfOwnPixels();
        ASSERT_TRUE(project);
        ASSERT_TRUE(ClickComponentByName(iconmain, "tool_1")); // Pencil
        StrokeAlongRow(project, 20, 2, 25);
        ASSERT_TRUE(ClickComponentByName(iconmain, "tool_0"));
        DragOverlay(project, 1, 1, 4, 4);
        ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton9")); // Copy
        PressInMainWindow(Qt::Key_D, Qt::ControlModifier); // the rectangle goes

        f.Float();
        LetEventsRun();
        Canvas(project);
        LetEventsRun();
        ASSERT_TRUE(project->HasFloatingPixels());
        // What floats dragged away from the corner, where it is left.
        if (QLatin1String(f.Name) != QLatin1String("selection moved")) {
            const QPoint at = Corner(project->Piece.Cells());
            DragOverlay(project, at.x(), at.y(), at.x() + 3, at.y() + 5);
            LetEventsRun();
        }
        const QImage under = Picture(project), shown = Shown(project);
        const QImage piece = GdipImageData(project->Piece.Picture())->copy();
        const TRect cells = project->Piece.Cells(), rect = SelectionRect();
        ASSERT_NE(cells.Left, 0);

        ASSERT_TRUE(ClickComponentByName(iconmain, "Undo1"));
        EXPECT_FALSE(project->HasFloatingPixels());
        const QImage undone = Shown(project);
        EXPECT_NE(undone, shown) << "Undo changed nothing";
        ASSERT_TRUE(enabled("Redo1")) << "Redo is grey after Undo took the piece back";
        ASSERT_TRUE(ClickComponentByName(iconmain, "Redo1"));
        ASSERT_TRUE(project->HasFloatingPixels()) << "Redo did not bring the piece back";
        EXPECT_EQ(GdipImageData(project->Piece.Picture())->copy(), piece);
        EXPECT_EQ(Corner(project->Piece.Cells()), Corner(cells)) << "the piece came back elsewhere";
        EXPECT_EQ(SelectionRect(), rect) << "the marquee came back elsewhere";
        EXPECT_TRUE(project->PaintBox1->isVisible());
        EXPECT_EQ(Picture(project), under) << "the picture under the piece is another";
        EXPECT_EQ(Shown(project), shown);
        // The pointer that pressed the key lies over the canvas: its cell shown there and taken
        // away again leaves the piece in sight.
        const QImage canvas = Canvas(project);
        const QPoint cell(project->Zoom * 30 + 1, project->Zoom * 30 + 1);
        QMouseEvent hover(QEvent::MouseMove, cell, project->iconview->mapToGlobal(cell), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(project->iconview, &hover);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(project->iconview, &leave);
        EXPECT_EQ(Canvas(project), canvas) << "the canvas lost the piece under the pointer";

        // Back to the start and forward again: every press shows a change, and the piece comes
        // back floating at the end.
        int presses = 0;
        for (QImage before = Shown(project); enabled("Undo1") && presses < 20; before = Shown(project), ++presses) {
            ASSERT_TRUE(ClickComponentByName(iconmain, "Undo1"));
            EXPECT_NE(Shown(project), before) << "Undo press " << presses + 1 << " changed nothing";
        }
        EXPECT_EQ(presses, 2) << "Undo did not take back the piece, then the stroke";
        presses = 0;
        for (QImage before = Shown(project); enabled("Redo1") && presses < 20; before = Shown(project), ++presses) {
            ASSERT_TRUE(ClickComponentByName(iconmain, "Redo1"));
            EXPECT_NE(Shown(project), before) << "Redo press " << presses + 1 << " changed nothing";
        }
        EXPECT_EQ(presses, 2) << "Redo did not bring back the stroke, then the piece";
        EXPECT_TRUE(project->HasFloatingPixels()) << "the last Redo did not bring the piece back";
        EXPECT_EQ(Shown(project), shown);
        CloseAnsweringNo(project);
    }
}
