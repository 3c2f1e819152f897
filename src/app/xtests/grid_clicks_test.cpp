// A grid answers the first click on the cell it shows highlighted, clicked through the X server:
// the import window's current cell when it opens, and the icon picker's, the only icon of an icon
// file among them; in the picker, Return after the click presses OK.

#include "app/xtests/layout_probe.h"
#include "app/xtests/testing_user_session.h"

#include "framework/application.h"
#include "framework/forms.h"
#include "framework/grids.h"
#include "framework/testing_user_input.h"
#include "import/loadimagedorv.h"
#include "mainwindow/iconmain.h"
#include "settings/selecticon.h"
#include "settings/settings_testing.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using GridFirstClick = UserSession;

// many_groups.dll fills group g with the colour g * 0x2F1B37 (make_fixtures.py beside it).
constexpr uint32_t kSecondGroupColour = (2 * 0x2F1B37) & 0xFFFFFF;

QString Library()
{
    return QStringLiteral(BRELNOVA_TESTDATA "/iconlib/many_groups.dll");
}

TEST_F(GridFirstClick, TheImportWindowShowsTheGroupOfItsHighlightedCellAtTheFirstClick)
{
    const QString library = session.Path(QStringLiteral("files/many_groups.dll"));
    ASSERT_TRUE(QFile::copy(Library(), library));
    QPoint cell(-1, -1);
    QRect list;
    Measure({library}, [&](InProcessProgram&) {
        Tloadimagedorv* window = nullptr;
        for (TForm* f : Screen->FormList())
            if (auto* w = qobject_cast<Tloadimagedorv*>(f); w && w->LibraryMode)
                window = w;
        ASSERT_TRUE(window) << "the library opened in no import window";
        auto* grid = qobject_cast<TDrawGrid*>(Component(window, "DrawGrid1"));
        ASSERT_TRUE(grid);
        // The window lies in the main window's work area; its second cell is the current one.
        ASSERT_EQ(grid->window(), static_cast<QWidget*>(iconmain));
        ASSERT_EQ(std::pair(grid->Col(), grid->Row()), std::pair(1, 0));
        cell = CellOf(window, "DrawGrid1", 1, 0);
        // Where the format list shows once a cell is chosen (another one here, so that what is
        // measured does not hang on what is tested).
        const TRect r = grid->CellRect(2, 0);
        ClickAt(grid, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
        QCoreApplication::processEvents();
        QWidget* formats = Component(window, "ListBox1");
        ASSERT_TRUE(formats && formats->isVisible());
        list = QRect(formats->mapTo(formats->window(), QPoint(0, 0)), formats->size());
    });
    StartProgram({library});
    const XWindowInfo main = Shown("Brelnova Studio");
    const auto shows = [&](const QRect& area, uint32_t colour) {
        const XScreenPicture picture = x.Grab(main.Left + area.left(), main.Top + area.top(), area.width(), area.height());
        return std::find(picture.Pixels.begin(), picture.Pixels.end(), colour) != picture.Pixels.end();
    };
    // The grid shows the second group in its cell; no list shows it yet.
    ASSERT_TRUE(WaitFor([&] { return shows(QRect(cell - QPoint(16, 16), QSize(32, 32)), kSecondGroupColour); }))
        << "the import window did not show the library";
    ASSERT_FALSE(shows(list, kSecondGroupColour));

    Click(main, cell);
    EXPECT_TRUE(WaitFor([&] { return shows(list, kSecondGroupColour); }))
        << "the first click on the highlighted cell listed no images of its group";
}

TEST_F(GridFirstClick, TheIconPickerTakesTheIconOfTheCellClicked)
{
    const QString library = session.Path(QStringLiteral("files/many_groups.dll"));
    const QString ico = session.Path(QStringLiteral("files/one.ico"));
    ASSERT_TRUE(QFile::copy(Library(), library));
    settingstest::WriteFile(ico, settingstest::IconFileOfColour(0xFF2040C0u));

    QList<QPoint> desktop;
    QPoint row, modify, cancel, fileBox, highlighted, fourth, only, ok;
    Measure({}, [&](InProcessProgram& program) {
        ASSERT_TRUE(program.WhileModal("ToolButton22", [&](TForm* window) {
            desktop = TabClicks(window, "suiPageControl1", 3);
            row = CellOf(window, "suiDrawGrid2", 0, 0);
            modify = CentreOf(window, "suiButton16");
            cancel = CentreOf(window, "suiButton19");
        }));
        Tselecticon* picker = SelectIconWindow();
        picker->Show();
        QCoreApplication::processEvents();
        auto* grid = qobject_cast<TDrawGrid*>(Component(picker, "suiDrawGrid1"));
        ASSERT_TRUE(grid);
        // A new picker shows its second cell highlighted, with nothing chosen.
        ASSERT_EQ(std::pair(grid->Col(), grid->Row()), std::pair(0, 1));
        fileBox = CentreOf(picker, "filepath");
        ok = CentreOf(picker, "suiButton3");
        picker->SetFileText(library);
        highlighted = CellOf(picker, "suiDrawGrid1", 0, 1);
        fourth = CellOf(picker, "suiDrawGrid1", 3, 0);
        picker->SetFileText(ico);
        only = CellOf(picker, "suiDrawGrid1", 0, 0);
        picker->Hide();
    });
    for (const QPoint& p : {row, modify, cancel, fileBox, highlighted, fourth, only, ok})
        ASSERT_GE(p.x(), 0);
    StartProgram();
    const auto written = [&](const QString& value) { return session.Registry().contains(("=\"" + value + "\"").toUtf8()); };

    x.Key("F9");
    const XWindowInfo customize = InFront("Customize Windows Icons - (");
    ASSERT_TRUE(customize.Id);
    for (const QPoint& tab : desktop)
        Click(customize, tab);
    Click(customize, row);
    // The picker opens for the row chosen; in it a file is typed into the box (a step without a
    // file is a click at its place), then OK is clicked, or Return pressed with the focus where the
    // last click left it.
    struct Step {
        QString File;
        QPoint At = {};
    };
    const auto pick = [&](const std::vector<Step>& steps, bool byReturn = false) {
        Click(customize, modify);
        const XWindowInfo picker = InFront("Customize Windows Icons - Modify");
        if (!picker.Id)
            return false;
        for (const Step& step : steps) {
            if (step.File.isEmpty()) {
                Click(picker, step.At);
                continue;
            }
            Click(picker, fileBox);
            x.Key("ctrl+a");
            x.Type(step.File.toStdString());
        }
        if (byReturn) {
            x.Key("Return");
            return Gone(picker, "Return");
        }
        // OK with nothing chosen would say so and leave the picker open.
        Click(picker, ok);
        return Gone(picker, "OK");
    };

    // In a new picker, the library's highlighted cell: icon 51, the first of the second row of
    // 50 columns.
    ASSERT_TRUE(pick({{library}, {QString(), highlighted}}));
    EXPECT_TRUE(WaitFor([&] { return written(library + ",50"); })) << "the highlighted cell's icon was not taken";

    // The library's fourth icon chosen, then an icon file shown: its only cell is the highlighted
    // one now, and a click on it takes its icon.
    ASSERT_TRUE(pick({{library}, {QString(), fourth}, {ico}, {QString(), only}}));
    EXPECT_TRUE(WaitFor([&] { return written(ico + ",0"); })) << "the icon file's only icon was not taken";

    // Return once a cell is chosen with the mouse presses OK: the grid that holds the focus after
    // the click leaves the key to the window.
    ASSERT_TRUE(pick({{library}, {QString(), fourth}}, true));
    EXPECT_TRUE(WaitFor([&] { return written(library + ",3"); })) << "Return did not write the icon chosen";

    Click(customize, cancel);
    EXPECT_TRUE(Gone(customize, "Cancel"));
}

} // namespace
