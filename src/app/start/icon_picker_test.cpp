#include "app/start/testing_window_seams.h"

#include "framework/grids.h"
#include "framework/image.h"
#include "framework/picture.h"
#include "framework/testing_user_input.h"
#include "settings/selecticon.h"
#include "settings/settings_testing.h"

namespace {

class IconPicker : public WindowSeams {
protected:
    void SetUp() override
    {
        WindowSeams::SetUp();
        settingstest::WriteFile(ico, settingstest::IconFileOfColour(0xFF2040C0u));
        settingstest::WriteLibrary(library, 10);
        settingstest::WriteFile(empty, "not an icon");
        picker = SelectIconWindow();
        picker->Show();
        grid = qobject_cast<TDrawGrid*>(picker->FindComponent(QStringLiteral("suiDrawGrid1")));
        ASSERT_TRUE(grid);
    }
    // A click on the middle of a cell, made on the window as a person makes it.
    void ClickCell(int col, int row)
    {
        const TRect r = grid->CellRect(col, row);
        ClickAt(grid, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    }
    std::pair<int, int> Highlighted() const
    {
        const TGridRect s = grid->Selection();
        return s.Left == s.Right && s.Top == s.Bottom ? std::pair(s.Left, s.Top) : std::pair(-2, -2);
    }
    bool ShowsChoice() const
    {
        return qobject_cast<TImage*>(picker->FindComponent(QStringLiteral("Image3")))->Picture()->Graphic();
    }

    const QString ico = dir.filePath(QStringLiteral("one.ico"));
    const QString library = dir.filePath(QStringLiteral("ten.icl"));
    const QString empty = dir.filePath(QStringLiteral("none.ico"));
    Tselecticon* picker = nullptr;
    TDrawGrid* grid = nullptr;
};

} // namespace

// The grid highlights only a cell that holds an icon: the only icon of an icon file, not the
// empty cell the picker opened with, and no cell of a file without icons. A click on an empty
// cell neither moves the highlight nor chooses it, and leaves the choice made before.
TEST_F(IconPicker, AnEmptyCellIsNeitherHighlightedNorChosen)
{
    ASSERT_EQ(Highlighted(), std::pair(0, 1)); // a new picker's
    picker->SetFileText(ico);
    EXPECT_EQ(Highlighted(), std::pair(0, 0));
    ClickCell(0, 1);
    EXPECT_EQ(picker->SelectedCell, 0);
    EXPECT_FALSE(ShowsChoice());
    EXPECT_EQ(Highlighted(), std::pair(0, 0));

    ClickCell(0, 0);
    EXPECT_EQ(picker->SelectedCell, 1);
    ClickCell(0, 3);
    EXPECT_EQ(picker->SelectedCell, 1);
    EXPECT_TRUE(ShowsChoice());
    EXPECT_EQ(Highlighted(), std::pair(0, 0));

    // A library's cell 7 (three columns), then the icon file again: its only icon is highlighted.
    picker->SetFileText(library);
    ClickCell(0, 2);
    EXPECT_EQ(picker->SelectedCell, 7);
    EXPECT_EQ(Highlighted(), std::pair(0, 2));
    ClickCell(2, 3); // cell 12 of 10
    EXPECT_EQ(picker->SelectedCell, 7);
    EXPECT_EQ(Highlighted(), std::pair(0, 2));
    picker->SetFileText(ico);
    EXPECT_EQ(picker->SelectedCell, 0);
    EXPECT_EQ(Highlighted(), std::pair(0, 0));

    picker->SetFileText(empty);
    EXPECT_EQ(Highlighted(), std::pair(-1, -1));
    ClickCell(0, 0);
    EXPECT_EQ(picker->SelectedCell, 0);
    EXPECT_EQ(Highlighted(), std::pair(-1, -1));
}

// The only icon of an icon file is painted as chosen once it is chosen, not before: neither when
// the file is shown nor after a click on the empty grid area, where OK would still ask for a
// choice.
TEST_F(IconPicker, ACellLooksChosenOnlyWhenItIs)
{
    // A pixel of a cell's ground beside its icon and frame, as the screen shows it.
    const auto ground = [&](int col, int row) {
        const TRect r = grid->CellRect(col, row);
        return grid->grab().toImage().pixel(r.Left + 48, r.Top + 1);
    };
    picker->SetFileText(ico);
    const QRgb plain = ground(0, 1);
    EXPECT_EQ(ground(0, 0), plain);
    ClickCell(0, 1);
    ASSERT_EQ(picker->SelectedCell, 0);
    EXPECT_EQ(ground(0, 0), plain);
    ClickCell(0, 0);
    ASSERT_EQ(picker->SelectedCell, 1);
    EXPECT_NE(ground(0, 0), plain);
}
