// A builder minimised with unsaved frames is seen when the program closes: Exit restores the GIF
// builder and the animated cursor builder, each over the main window, before its "Save changes
// to current animation?" stands over it. The GIF builder is minimised with its own button; the
// cursor builder, which has none, goes down with the whole program when the main window is
// minimised, and stays down when the task bar brings the main window back alone.

#include "app/xtests/layout_probe.h"
#include "app/xtests/testing_user_session.h"

#include "animation/animator_form.h"
#include "animation/editani.h"
#include "framework/commands.h"
#include "framework/forms.h"
#include "mainwindow/iconmain.h"


#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <thread>

namespace {

using MinimisedBuilders = UserSession;

// Where a window lies in the window manager's stack (bottom 0), -1 when it is not shown.
int Height(const XDisplay& x, unsigned long id)
{
    const std::vector<XWindowInfo> shown = x.Windows();
    for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i].Id == id)
            return int(i);
    return -1;
}

// A click on the window's entry in a task bar: the task bar asks the window manager to bring
// that one window back and make it active.
void TaskBarClick(const XDisplay& x, unsigned long window)
{
    Display* display = XOpenDisplay(x.Name().c_str());
    if (!display)
        return;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2; // from a pager or task bar
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(display);
    XCloseDisplay(display);
}

TEST_F(MinimisedBuilders, ExitRestoresEachMinimisedBuilderBeforeItsQuestion)
{
    struct Builder {
        const char* Item;     // the Edit menu's item that hands the picture over
        const char* Question; // the question's title
        MenuPlace Menu;
        XWindowInfo Window;
    };
    std::vector<Builder> builders = {{"NewGIFProjectFromCurrentImage1", "Animation GIF Builder", {}, {}},
                                     {"NewANIProjectFromCurrentImage1", "Animation Cursor Builder", {}, {}}};
    MenuPlace exit;
    QPoint gifMinimise, mainMinimise;
    Measure({}, [&](InProcessProgram&) {
        for (Builder& b : builders)
            b.Menu = MenuItemPlace(iconmain, b.Item);
        exit = MenuItemPlace(iconmain, "Exit1");
        mainMinimise = MinimiseButton(iconmain);
        ASSERT_TRUE(ClickComponentByName(iconmain, builders[0].Item));
        gifMinimise = MinimiseButton(AnimatorForm);
    });
    for (const Builder& b : builders)
        ASSERT_GE(b.Menu.Item.x(), 0) << b.Item;
    ASSERT_GE(exit.Item.x(), 0);
    ASSERT_GE(gifMinimise.x(), 0) << "the GIF builder has no minimise button";
    ASSERT_GE(mainMinimise.x(), 0) << "the main window has no minimise button";
    StartProgram();
    const XWindowInfo main = Shown("Brelnova Studio");

    // Each builder takes the document's picture.
    for (Builder& b : builders) {
        SCOPED_TRACE(b.Question);
        std::set<unsigned long> before;
        for (const XWindowInfo& w : x.Windows())
            before.insert(w.Id);
        const XWindowInfo menu = DroppedBy([&] { Click(main, b.Menu.Button); });
        ASSERT_TRUE(menu.Id);
        Click(menu, b.Menu.Item);
        if (&b == &builders[1]) {
            ASSERT_TRUE(InsertsThePictureAsked());
        }
        ASSERT_TRUE(WaitFor([&] {
            for (const XWindowInfo& w : x.Windows())
                if (!before.count(w.Id) && x.ActiveWindow() == w.Id)
                    b.Window = w;
            return b.Window.Id != 0;
        })) << "the builder did not come to the front; shown: " << ShownTitles();
        // The GIF builder goes down with its own button.
        if (&b == &builders[0]) {
            // Where the window stands once placed: it may move after it first shows.
            ASSERT_TRUE(WaitFor([&] {
                const XWindowInfo before = b.Window;
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                for (const XWindowInfo& w : x.Windows())
                    if (w.Id == before.Id)
                        b.Window = w;
                return b.Window.Left == before.Left && b.Window.Top == before.Top;
            }));
            // On a loaded machine the window can still be settling when the click comes, and a
            // click that misses the button leaves it up: the user then looks again and clicks
            // where the button stands now, as a hand does.
            bool down = false;
            for (int attempt = 0; attempt < 3 && !down; ++attempt) {
                for (const XWindowInfo& w : x.Windows())
                    if (w.Id == b.Window.Id)
                        b.Window = w;
                Click(b.Window, gifMinimise);
                down = WaitFor([&] { return Height(x, b.Window.Id) == -1; }, std::chrono::seconds(15));
                if (!down)
                    std::fprintf(stderr, "click %d on the GIF builder's minimise button at %d,%d left it up\n",
                                 attempt + 1, b.Window.Left + gifMinimise.x(), b.Window.Top + gifMinimise.y());
            }
            ASSERT_TRUE(down) << "a click on its minimise button left the GIF builder up; shown: " << ShownTitles();
        }
    }
    // The cursor builder goes down with the whole program; the task bar brings the main window
    // back alone.
    Click(main, mainMinimise);
    ASSERT_TRUE(Gone(main, "a click on the main window's minimise button"));
    ASSERT_TRUE(Gone(builders[1].Window, "the main window was minimised"));
    TaskBarClick(x, main.Id);
    ASSERT_TRUE(BackInFront(main));
    ASSERT_EQ(Height(x, builders[0].Window.Id), -1);
    ASSERT_EQ(Height(x, builders[1].Window.Id), -1);

    // File > Exit: No to the document's question, then each builder asks about its frames.
    const XWindowInfo menu = DroppedBy([&] { Click(main, exit.Button); });
    ASSERT_TRUE(menu.Id);
    Click(menu, exit.Item);
    for (const Builder& b : builders) {
        SCOPED_TRACE(b.Question);
        XWindowInfo question;
        ASSERT_TRUE(WaitFor([&] {
            question = {};
            for (const XWindowInfo& w : x.Windows())
                if (w.Id != b.Window.Id && w.Id != main.Id && x.ActiveWindow() == w.Id)
                    question = w;
            if (question.Title == "Warning") {
                // The document's own question comes first.
                x.Key("n");
                Gone(question, "No to the document's question");
                question = {};
            }
            return question.Title.rfind(b.Question, 0) == 0;
        })) << "no question in front; shown: " << ShownTitles();
        // The builder it asks about is on screen again, over the main window and under the
        // question.
        const int builder = Height(x, b.Window.Id);
        EXPECT_GE(builder, 0) << "the builder stayed minimised";
        EXPECT_GT(builder, Height(x, main.Id));
        EXPECT_GT(Height(x, question.Id), builder);
        x.Key("n");
        ASSERT_TRUE(Gone(question, "No"));
    }
    EXPECT_TRUE(WaitFor([&] { return !session.Running(); })) << "the program did not end after the last No";
}

} // namespace
