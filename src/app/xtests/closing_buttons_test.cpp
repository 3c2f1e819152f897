// One click on a button that closes a window closes it, also when a key of the main window opened
// the window: F9's "Customize Windows Icons" on each of its pages and F6's "Live Update". The key
// that opened the window is not heard again once it has closed, so nothing opens anew and the
// main window answers the next key.

#include "app/xtests/layout_probe.h"
#include "app/xtests/testing_user_session.h"

#include "framework/forms.h"

#include <string>
#include <vector>

namespace {

using ClosingButtons = UserSession;

struct Closing {
    const char* Key;     // the main window's key that opens the window
    const char* Command; // the main window's tool button that opens it too, to measure it
    const char* Title;
    int Page;            // the page chosen by its tab first (-1: the window has no pages)
    const char* First;   // a control clicked before the button (none: null)
    const char* Button;
    const char* What;
    QList<QPoint> Tabs = {};
    QPoint FirstAt = {};
    QPoint ButtonAt = {};
};

TEST_F(ClosingButtons, OneClickOnAClosingButtonClosesTheWindowAKeyOpened)
{
    const char* customize = "Customize Windows Icons - (";
    std::vector<Closing> rows = {
        {"F9", "ToolButton22", customize, 0, nullptr, "suiButton3", "System Setting: OK"},
        {"F9", "ToolButton22", customize, 0, nullptr, "suiButton4", "System Setting: Cancel"},
        {"F9", "ToolButton22", customize, 0, "icon_size2", "suiButton5", "System Setting: Big, then Apply"},
        {"F9", "ToolButton22", customize, 1, nullptr, "suiButton12", "Folders: OK"},
        {"F9", "ToolButton22", customize, 1, nullptr, "suiButton13", "Folders: Cancel"},
        {"F9", "ToolButton22", customize, 1, nullptr, "suiButton14", "Folders: Apply"},
        {"F9", "ToolButton22", customize, 2, nullptr, "suiButton15", "Start Menu: Cancel"},
        {"F9", "ToolButton22", customize, 3, nullptr, "suiButton19", "Desktop: Cancel"},
        {"F9", "ToolButton22", customize, 4, nullptr, "suiButton27", "System Icons: Cancel"},
        // Its tab lies beyond the strip's end: the strip scrolls first, and stays so after.
        {"F9", "ToolButton22", customize, 5, nullptr, "suiButton31", "Drives: Cancel"},
        {"F6", "ToolButton23", "Live Update", -1, nullptr, "suiButton2", "Live Update: Quit"},
    };
    Measure({}, [&](InProcessProgram& program) {
        for (const char* command : {"ToolButton22", "ToolButton23"})
            ASSERT_TRUE(program.WhileModal(command, [&](TForm* window) {
                // The same clicks in the same order as below: the window is kept between showings.
                for (Closing& row : rows) {
                    if (QLatin1String(row.Command) != QLatin1String(command))
                        continue;
                    if (row.Page >= 0)
                        row.Tabs = TabClicks(window, "suiPageControl1", row.Page);
                    if (row.First)
                        row.FirstAt = CentreOf(window, row.First);
                    row.ButtonAt = CentreOf(window, row.Button);
                }
            })) << command;
    });
    for (const Closing& row : rows) {
        ASSERT_TRUE(row.Page < 0 || !row.Tabs.isEmpty()) << row.What << ": no tab";
        ASSERT_GE(row.ButtonAt.x(), 0) << row.What << ": no button";
    }
    StartProgram();
    const XWindowInfo main = Shown("Brelnova Studio");

    for (const Closing& row : rows) {
        SCOPED_TRACE(row.What);
        ASSERT_TRUE(BackInFront(main));
        x.Key(row.Key);
        const XWindowInfo window = InFront(row.Title);
        ASSERT_TRUE(window.Id);
        for (const QPoint& tab : row.Tabs)
            Click(window, tab);
        if (row.First)
            Click(window, row.FirstAt);
        Click(window, row.ButtonAt);
        ASSERT_TRUE(Gone(window, std::string("one click on ") + row.Button));
        ASSERT_TRUE(MainWindowAnswers(main)) << "after " << row.What;
    }

    // Apply wrote the size it was given before it closed the window.
    EXPECT_TRUE(session.Registry().contains("\"Shell Icon Size\"=\"48\""));
}

} // namespace
