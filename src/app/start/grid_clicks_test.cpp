#include "app/start/testing_window_seams.h"

#include "framework/grids.h"
#include "framework/image.h"
#include "framework/list_box.h"
#include "framework/picture.h"
#include "framework/testing_user_input.h"
#include "import/loadimagedorv.h"
#include "settings/selecticon.h"
#include "settings/settings_testing.h"

namespace {

// A click on the middle of a cell of grid, made on the window as a person makes it.
void ClickCell(TDrawGrid* grid, int col, int row)
{
    const TRect r = grid->CellRect(col, row);
    ClickAt(grid, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
}

// The program's events run here, so it starts without the update check.
class GridClicks : public WindowSeams {};

} // namespace

// The import window opened on a library by the main window's Open has its second cell current;
// the first click on that cell chooses its group and lists its images, as a click on any other
// cell does.
TEST_F(GridClicks, TheImportWindowAnswersTheFirstClickOnItsCurrentCell)
{
    const QString library = dir.filePath(QStringLiteral("three.icl"));
    settingstest::WriteLibrary(library, 3);
    auto* window = qobject_cast<Tloadimagedorv*>(OpenFile(library));
    ASSERT_TRUE(window && window->LibraryMode);
    auto* grid = qobject_cast<TDrawGrid*>(window->FindComponent(QStringLiteral("DrawGrid1")));
    auto* list = qobject_cast<TListBox*>(window->FindComponent(QStringLiteral("ListBox1")));
    ASSERT_TRUE(grid && list);
    ASSERT_EQ(grid->Col(), 1);
    for (int col : {1, 0, 0, 2}) {
        SCOPED_TRACE(col);
        list->Items()->Clear();
        ClickCell(grid, col, 0);
        EXPECT_EQ(window->SelectedCell, col + 1);
        EXPECT_EQ(window->CurrentGroup, window->Group(col + 1));
        EXPECT_EQ(list->Items()->Count(), 1);
    }
}

// The icon picker chooses the icon of the cell clicked, also the current one that shows
// highlighted before any choice, and the only icon of an icon file.
TEST_F(GridClicks, ThePickerChoosesTheIconOfTheCellClicked)
{
    const QString ico = dir.filePath(QStringLiteral("one.ico"));
    const QString icl = dir.filePath(QStringLiteral("ten.icl"));
    settingstest::WriteFile(ico, settingstest::IconFileOfColour(0xFF2040C0u));
    settingstest::WriteLibrary(icl, 10);
    Tselecticon* picker = SelectIconWindow();
    picker->Show();
    auto* grid = qobject_cast<TDrawGrid*>(picker->FindComponent(QStringLiteral("suiDrawGrid1")));
    auto* preview = qobject_cast<TImage*>(picker->FindComponent(QStringLiteral("Image3")));
    ASSERT_TRUE(grid && preview);
    // In turn: the current cell a library opens with, another cell, the only icon of an icon file
    // in the cell the last click left current, and that cell of the library again.
    ASSERT_EQ(std::pair(grid->Col(), grid->Row()), std::pair(0, 1));
    const struct {
        QString File;
        int Col, Row, Chosen;
    } cases[] = {{icl, 0, 1, 4}, {icl, 0, 0, 1}, {ico, 0, 0, 1}, {icl, 0, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2,%3").arg(QFileInfo(c.File).fileName()).arg(c.Col).arg(c.Row).toStdString());
        picker->SetFileText(c.File);
        ClickCell(grid, c.Col, c.Row);
        EXPECT_EQ(picker->SelectedCell, c.Chosen);
        EXPECT_TRUE(preview->Picture()->Graphic());
    }
}
