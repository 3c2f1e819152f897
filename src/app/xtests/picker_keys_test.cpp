// Return in the icon picker, pressed through the X server once a cell is chosen with the mouse:
// the grid that holds the focus after the click leaves the key to OK.

#include "app/xtests/layout_probe.h"
#include "app/xtests/testing_user_session.h"

#include "framework/forms.h"
#include "settings/selecticon.h"
#include "settings/settings_testing.h"

#include <QCoreApplication>

namespace {

using PickerKeys = UserSession;

TEST_F(PickerKeys, ReturnPressesOKOnceTheIconIsChosen)
{
    const QString ico = session.Path(QStringLiteral("files/one.ico"));
    settingstest::WriteFile(ico, settingstest::IconFileOfColour(0xFF2040C0u));

    QList<QPoint> desktop;
    QPoint row, modify, cancel, fileBox, only;
    // Measure runs the program in this process only to find where each control stands; the clicks
    // below go through the X server to the program started afterwards.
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
        fileBox = CentreOf(picker, "filepath");
        // The file is set before the cell is measured, so the grid holds the file's icon when its
        // first cell is located.
        picker->SetFileText(ico);
        only = CellOf(picker, "suiDrawGrid1", 0, 0);
        picker->Hide();
    });
    // A negative x means a control was not found, and every click below would miss.
    for (const QPoint& p : {row, modify, cancel, fileBox, only})
        ASSERT_GE(p.x(), 0);
    StartProgram();

    x.Key("F9");
    const XWindowInfo customize = InFront("Customize Windows Icons - (");
    ASSERT_TRUE(customize.Id);
    for (const QPoint& tab : desktop)
        Click(customize, tab);
    Click(customize, row);
    Click(customize, modify);
    const XWindowInfo picker = InFront("Customize Windows Icons - Modify");
    ASSERT_TRUE(picker.Id);
    Click(picker, fileBox);
    // Ctrl+A selects what the box already holds, so the typed path replaces it.
    x.Key("ctrl+a");
    x.Type(ico.toStdString());
    // The mouse click puts the focus in the grid, and Return must still reach OK from there.
    Click(picker, only);
    x.Key("Return");
    EXPECT_TRUE(Gone(picker, "Return"));
    // The choice is written as a value of the form ="path,0": the file, then icon index 0.
    EXPECT_TRUE(WaitFor([&] { return session.Registry().contains(("=\"" + ico + ",0\"").toUtf8()); }))
        << "Return did not write the icon chosen";

    Click(customize, cancel);
    EXPECT_TRUE(Gone(customize, "Cancel"));
}

} // namespace
