// Select All gives the selection tool and shows it: the palette shows the Selection button chosen
// and the canvas the selection's whole outline, a drag then moves the selection as one step that
// Undo takes back, and after Cancel Select the palette's tool is the one that acts.

#include "app/start/testing_window_seams.h"

#include <QTest>

#include <functional>

namespace {

class SelectAllTool : public WindowSeams {
protected:
    void SetUp() override
    {
        WindowSeams::SetUp();
        // A block of colour in the top-left corner, on nothing.
        QImage* image = GdipImageData(doc->CurrentImage());
        image->fill(0);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                image->setPixel(x, y, qRgba(30, 140, 220, 255));
        doc->RebuildView();
        LetEventsRun();
        ASSERT_TRUE(ClickComponentByName(iconmain, "tool_2")); // Line
        ASSERT_EQ(iconmain->CurrentTool, 2);
    }
    // A key as a person presses it, to the control with the focus or the main window.
    void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        iconmain->activateWindow();
        QApplication::setActiveWindow(iconmain);
        doc->iconview->setFocus(Qt::MouseFocusReason);
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : static_cast<QWidget*>(iconmain), key, mods);
        LetEventsRun();
    }
    static bool Shown(const char* name) { return iconmain->FindComponent(QLatin1String(name))->property("Visible").toBool(); }
    static bool UndoOffered() { return iconmain->FindComponent("ToolButton5")->property("Enabled").toBool(); }
    // What the document window shows over the canvas: the picture, the grid and the outline.
    QImage Overlay() const { return doc->PaintBox1->grab().toImage(); }
    // A drag of the left button over the document, from cell to cell, as the mouse goes: on the
    // selection's overlay while it is shown, else on the canvas.
    void Drag(int fromX, int fromY, int toX, int toY)
    {
        if (doc->PaintBox1->isVisible())
            DragOverlay(doc, fromX, fromY, toX, toY);
        else
            StrokeAlongRow(doc, fromY, fromX, toX);
        LetEventsRun();
    }
};

// Ctrl+A and Edit > Select All, with Line chosen: the Selection button is shown chosen and Line
// no more, the outline runs round the whole picture, a drag moves the picture and Undo, offered
// at once, puts it back; saved then, the file holds the picture unmoved.
TEST_F(SelectAllTool, SelectAllShowsTheSelectionToolAndItsOutline)
{
    const QImage picture = Picture(doc);
    const struct {
        const char* Name;
        std::function<void()> SelectAll;
    } ways[] = {
        {"Ctrl+A", [this] { Press(Qt::Key_A, Qt::ControlModifier); }},
        {"Edit > Select All", [] { ASSERT_TRUE(ClickComponentByName(iconmain, "Selectall1")); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.Name);
        ASSERT_TRUE(ClickComponentByName(iconmain, "tool_2"));
        const QImage before = Overlay();
        way.SelectAll();
        EXPECT_EQ(iconmain->CurrentTool, 1);
        EXPECT_TRUE(Shown("tool_0_click")) << "the palette does not show the Selection button chosen";
        EXPECT_FALSE(Shown("tool_2_click")) << "the palette still shows Line chosen";
        // The outline shows on all four sides.
        const QImage outlined = Overlay();
        ASSERT_EQ(outlined.size(), before.size());
        const int w = outlined.width(), h = outlined.height();
        int left = 0, right = 0, top = 0, bottom = 0;
        for (int y = 0; y < h; ++y) {
            left += outlined.pixel(0, y) != before.pixel(0, y);
            right += outlined.pixel(w - 1, y) != before.pixel(w - 1, y);
        }
        for (int x = 0; x < w; ++x) {
            top += outlined.pixel(x, 0) != before.pixel(x, 0);
            bottom += outlined.pixel(x, h - 1) != before.pixel(x, h - 1);
        }
        EXPECT_GT(left, h / 4);
        EXPECT_GT(right, h / 4) << "no outline on the right";
        EXPECT_GT(top, w / 4);
        EXPECT_GT(bottom, w / 4) << "no outline at the bottom";

        ASSERT_FALSE(UndoOffered());
        Drag(3, 3, 8, 6);
        const QImage moved = Picture(doc);
        EXPECT_EQ(qAlpha(moved.pixel(1, 1)), 0) << "the picture did not move";
        EXPECT_TRUE(UndoOffered()) << "the move cannot be undone";
        ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton5"));
        EXPECT_EQ(Picture(doc), picture) << "Undo did not put the picture back";
        EXPECT_FALSE(UndoOffered());
    }
    // Saved, the file holds the picture as it was.
    EXPECT_EQ(SavedAs(dir.filePath("selected.ico")), picture);
}

// Ctrl+A, then Ctrl+D: the palette still shows the Selection button, and the next drag draws a
// selection's outline, as that tool does; it moves nothing.
TEST_F(SelectAllTool, AfterCancelSelectThePalettesToolActs)
{
    const QImage picture = Picture(doc);
    Press(Qt::Key_A, Qt::ControlModifier);
    Press(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(iconmain->CurrentTool, 1);
    EXPECT_TRUE(Shown("tool_0_click"));
    Drag(2, 2, 9, 7);
    EXPECT_EQ(Picture(doc), picture) << "the drag changed the picture";
    const TRect r = SelectionRect();
    const int z = doc->Zoom;
    EXPECT_EQ(QRect(r.Left / z, r.Top / z, (r.Right - r.Left) / z, (r.Bottom - r.Top) / z), QRect(2, 2, 8, 6))
        << "the drag drew no selection";
    // A second drag inside it moves what it holds, one step back by Undo.
    Drag(4, 4, 5, 4);
    EXPECT_NE(Picture(doc), picture);
    ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton5"));
    EXPECT_EQ(Picture(doc), picture);
}

} // namespace
