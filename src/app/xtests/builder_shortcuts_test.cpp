// The main window's shortcuts work with either builder or the hot-spot dialog in front, or say why
// not, as a user meets them through the X server: with the animated cursor builder (F3), the GIF
// builder (Ctrl+G) and then the hot-spot dialog (the tool bar's "Test or Set Hot Spot") in front,
// Ctrl+O shows the Open dialog, F2 and Ctrl+S say that they act on the project behind the window,
// and Ctrl+W closes the window, after which the main window answers its keys.

#include "app/xtests/layout_probe.h"
#include "app/xtests/testing_user_session.h"

#include "mainwindow/iconmain.h"

#include <set>
#include <string>

using BuilderShortcuts = UserSession;

TEST_F(BuilderShortcuts, CtrlOF2CtrlSAndCtrlWFromEitherBuilderOrTheHotSpotDialogInFront)
{
    QPoint setHotSpot;
    Measure({}, [&](InProcessProgram&) { setHotSpot = CentreOf(iconmain, "ToolButton18"); });
    StartProgram();
    const XWindowInfo main = Shown("Brelnova Studio");
    for (const auto& [opener, title] : {std::pair{"F3", "Animation Cursor Builder"}, std::pair{"ctrl+g", "Animation GIF Builder"},
                                        std::pair{"", "Set Hot Spot"}}) {
        SCOPED_TRACE(title);
        ASSERT_TRUE(BackInFront(main));
        const std::set<unsigned long> before = ShownNow();
        if (*opener)
            x.Key(opener);
        else
            Click(main, setHotSpot);
        // The GIF builder's window is named after the program: its own title is drawn in it.
        const XWindowInfo builder = NewInFront(before);
        ASSERT_TRUE(builder.Id) << opener << " showed no builder; shown: " << ShownTitles();

        x.Key("ctrl+o");
        const XWindowInfo open = InFront("Open");
        ASSERT_TRUE(open.Id) << "Ctrl+O showed no Open dialog; shown: " << ShownTitles();
        x.Key("Escape");
        ASSERT_TRUE(Gone(open, "Escape"));
        ASSERT_TRUE(WaitFor([&] { return x.KeyboardFree(); })) << "the keyboard stayed grabbed after the Open dialog";
        ASSERT_TRUE(BackInFront(builder));

        // Neither Save As nor Save acts on the project hidden behind the builder.
        for (const char* key : {"F2", "ctrl+s"}) {
            ASSERT_TRUE(SaysWhyNot(key, builder));
            EXPECT_FALSE(Shown("Save As").Id) << key << " saved the project behind the builder";
        }

        x.Key("ctrl+w");
        ASSERT_TRUE(Gone(builder, "Ctrl+W"));
    }
    EXPECT_TRUE(MainWindowAnswers(main));
}
