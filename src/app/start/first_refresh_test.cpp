// A document refreshes itself once just after it is made (a one-shot timer). On a busy machine a
// stroke or a command can come first: the refresh keeps the steps already made, and Undo then
// steps back through every one of them to the picture the document started with.

#include "app/start/testing_window_seams.h"

#include "testsupport/testdata.h"

#include <functional>

namespace {

class FirstRefresh : public WindowSeams {
protected:
    static bool UndoEnabled() { return iconmain->FindComponent(QStringLiteral("ToolButton5"))->property("Enabled").toBool(); }
    // The refresh as its timer runs it.
    static void Refresh(Tnewiconview* d) { d->Timer2Timer(dynamic_cast<TObject*>(d->FindComponent(QStringLiteral("Timer2")))); }
};

TEST_F(FirstRefresh, KeepsTheStepsMadeBeforeIt)
{
    const struct {
        const char* Name;
        std::function<Tnewiconview*()> Make;
    } roads[] = {
        {"File > New", [] { return NewProject("iconsize32", "iconcolorxp"); }},
        {"File > Open of an icon",
         [] { return qobject_cast<Tnewiconview*>(OpenFile(TestDataPath(QStringLiteral("icons/pillow/python.ico")))); }},
    };
    const struct {
        const char* Name;
        std::function<void(Tnewiconview*)> Edit;
    } edits[] = {
        {"pencil strokes",
         [](Tnewiconview* d) {
             ASSERT_TRUE(ClickComponentByName(iconmain, "Pencil1"));
             StrokeAlongRow(d, 2, 1, 6);
             StrokeAlongRow(d, 5, 0, 3);
         }},
        {"image commands",
         [](Tnewiconview* d) {
             ClickTitleBar(d);
             ASSERT_TRUE(ClickComponentByName(iconmain, "ShiftRight1"));
             ASSERT_TRUE(ClickComponentByName(iconmain, "FlipHorizontal1"));
         }},
    };
    for (const auto& road : roads)
        for (const auto& edit : edits) {
            SCOPED_TRACE(std::string(road.Name) + ", " + edit.Name);
            Tnewiconview* d = road.Make();
            ASSERT_TRUE(d);
            // Something to see move: a bar down the left edge.
            QImage* pixels = GdipImageData(d->CurrentImage());
            for (int y = 0; y < pixels->height(); ++y)
                pixels->setPixel(0, y, qRgba(200, 40, 40, 255));
            d->RebuildView();
            const QImage original = Picture(d);
            ASSERT_FALSE(UndoEnabled());

            edit.Edit(d);
            const QImage edited = Picture(d);
            ASSERT_NE(edited, original);
            const int steps = d->FormatTable.UndoStateCount(d->CurrentFormat());
            ASSERT_EQ(steps, 3) << "two edits over the first state";

            // The refresh comes late, as on a busy machine.
            Refresh(d);
            EXPECT_EQ(d->FormatTable.UndoStateCount(d->CurrentFormat()), steps);
            EXPECT_EQ(Picture(d), edited);
            int undone = 0;
            while (UndoEnabled() && undone < 10) {
                ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton5"));
                ++undone;
            }
            EXPECT_EQ(undone, 2);
            EXPECT_EQ(Picture(d), original);
            ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton6"));
            ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton6"));
            EXPECT_EQ(Picture(d), edited);
            CloseAnsweringNo(d);
        }
}

} // namespace
