// A stroke lands on the pixels the pointer is pressed on, on a format just made by any road
// (the format list's offer, Edit > Create N * N, Create a New Image Format of every kind), in a
// document window that is not maximised: the canvas the user sees is the one every later command
// leaves, so a command taken between looking and pressing (View > Grid off and on) moves it
// nowhere and changes its zoom not at all.

#include "app/start/testing_window_seams.h"

#include <QTest>
#include <QWindow>

namespace {

class StrokeUnderThePointer : public WindowSeams {
protected:
    // The 16-colour and two-colour formats draw with the pattern the program ships.
    void SetUp() override
    {
        WindowSeams::SetUp();
        InstallPatterns(dir.path());
    }
    // The canvas as the user sees it: its top-left corner in the main window and the screen
    // pixels of one image pixel.
    struct TSeen {
        QPoint Corner;
        int Cell = 0;
        bool operator==(const TSeen&) const = default;
    };
    static TSeen Seen(Tnewiconview* d)
    {
        return {d->iconview->mapTo(iconmain, QPoint(0, 0)), d->iconview->Width() / std::max(1, d->CurrentWidth)};
    }
    // A drag of the line tool through the window system, at the middles of the cells as they were
    // seen: from (x0, y) to (x1, y).
    static void DragSeen(const TSeen& seen, int y, int x0, int x1)
    {
        QWindow* window = iconmain->windowHandle();
        const auto at = [&](int x) {
            return seen.Corner + QPoint(x * seen.Cell + seen.Cell / 2, y * seen.Cell + seen.Cell / 2);
        };
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at(x0));
        for (int x = x0 + 1; x <= x1; ++x)
            QTest::mouseMove(window, at(x));
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at(x1));
        LetEventsRun();
    }
};

} // namespace

TEST_F(StrokeUnderThePointer, AStrokeOnAFormatJustMadeLandsWhereItWasAimed)
{
    iconmain->activateWindow();
    QApplication::setActiveWindow(iconmain);
    ASSERT_NE(doc->WindowState(), wsMaximized);
    ASSERT_TRUE(ClickComponentByName(iconmain, "tool_2")); // Line
    TypeHtmlColour("4070B0");
    iconmain->Timer1Timer(nullptr);
    const struct {
        const char* Name;
        std::function<void()> Make;
    } roads[] = {
        {"the list's offer", [this] { ASSERT_TRUE(ClickComponentByName(doc, "Create3232WinXPImageFormat1")); }},
        {"the list's offer again", [this] { ASSERT_TRUE(ClickComponentByName(doc, "Create3232WinXPImageFormat1")); }},
        {"Edit > Create N * N", [] { ASSERT_TRUE(ClickComponentByName(iconmain, "addnow1")); }},
        {"new 256-colour format", [this] { AddFormat(doc, "icon8", "size48"); }},
        {"new 16-colour format", [this] { AddFormat(doc, "icon4", "size16"); }},
        {"new mono format", [this] { AddFormat(doc, "icon1", "size24"); }},
        {"new 24-bit format", [this] { AddFormat(doc, "icon24", "size64"); }},
        {"new 32-bit format", [this] { AddFormat(doc, "icon32", "size72"); }},
        {"new 256-colour format of 96", [this] { AddFormat(doc, "icon8", "size96"); }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.Name);
        road.Make();
        LetEventsRun();
        const TSeen seen = Seen(doc);
        ASSERT_EQ(seen.Cell, doc->Zoom);
        // Between looking and pressing, the grid is switched off and on again.
        ASSERT_TRUE(ClickComponentByName(iconmain, "LineGrid1"));
        ASSERT_TRUE(ClickComponentByName(iconmain, "LineGrid1"));
        LetEventsRun();
        EXPECT_EQ(Seen(doc), seen) << "the canvas moved or took another zoom";

        Fill(doc, 0);
        const int w = doc->CurrentWidth, h = doc->CurrentHeight;
        const int y = h - 2, x0 = 1, x1 = w - 3;
        DragSeen(seen, y, x0, x1);
        const QImage drawn = Picture(doc);
        int on = 0, off = 0;
        for (int py = 0; py < h; ++py)
            for (int px = 0; px < w; ++px)
                if (qAlpha(drawn.pixel(px, py)) != 0)
                    ++(py == y && px >= x0 && px <= x1 ? on : off);
        EXPECT_EQ(on, x1 - x0 + 1) << "the line missed cells it was drawn along";
        EXPECT_EQ(off, 0) << "the line landed on cells it was not drawn along";
        // The file holds the picture as drawn.
        const QString file = dir.filePath(QStringLiteral("stroke%1.ico").arg(&road - roads));
        SavedAs(file);
        bool saved = false;
        for (const TSavedImage& image : SavedImages(file))
            saved = saved || image.Picture == drawn;
        EXPECT_TRUE(saved) << "the file holds another picture";
    }
}
