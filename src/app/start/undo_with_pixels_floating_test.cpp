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
        // A 32 x 32 picture of opaque pixels, each of its own.
        Tnewiconview* project = NewProject("iconsize32", "iconcolorxp");
        ASSERT_TRUE(project);
        QImage* pixels = GdipImageData(project->CurrentImage());
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                pixels->setPixel(x, y, qRgb(x * 8, y * 8, 100));
        project->RecordStep();
        project->RebuildView();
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
