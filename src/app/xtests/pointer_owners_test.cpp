// The program's pointer, as the X server shows it, is the one asked for last of those still up:
// the cursor builder's Test, the set-hot-spot command and Test Current Icon (F5, or the tool bar's
// button) each put up their own and take down only their own, in every order, and the canvas's
// tool cursor shows only while none is up. Test Current Icon switched off took every pointer down
// and left the next Test showing the arrow for the rest of the run; after the builder's Test, F5
// showed the builder's animation instead of the image in front.

#include "app/xtests/layout_probe.h"
#include "app/xtests/testing_user_session.h"

#include "animation/ani_writer.h"
#include "animation/editani.h"
#include "animation/sethot.h"
#include "animation/testing_icons.h"
#include "document/newiconview.h"
#include "framework/application.h"
#include "framework/commands.h"
#include "mainwindow/iconmain.h"

#include <QFile>

#include <chrono>
#include <string>
#include <vector>

namespace {

class PointerOwners : public UserSession {
protected:
    // The program's pen (both frames of the builder's animation): 32 by 32, clicking at 1, 30.
    const XPointerShown pen{32, 32, 1, 30};
    // The project's cursor: 32 by 32, clicking at 20, 5.
    const XPointerShown image{32, 32, 20, 5};
    XPointerShown arrow, cross;

    XWindowInfo main, builder;
    QPoint newButton, openButton, toggle, setHotSpot, openAni, test, close, quit, position;
    std::vector<QPoint> canvas;

    void SetUp() override
    {
        UserSession::SetUp();
        const QString penFile = session.Path(QStringLiteral("files/pen.cur"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(BRELNOVA_TESTDATA "/icons/program/pen.cur"), penFile));
        // An animation of two steps a jiffy each, so that it steps many times between two looks.
        const QString animation = WriteTestFile(
            session.Path(QStringLiteral("files/pen.ani")),
            BuildAniFile({penFile, penFile}, {QStringLiteral("1"), QStringLiteral("1")}, 0, 0, {true, true}));
        QByteArray cursor = TestIconFile({{32, 32}});
        cursor[2] = 2;
        cursor[10] = 20;
        cursor[12] = 5;
        const QString project = WriteTestFile(session.Path(QStringLiteral("files/project.cur")), cursor);
        Measure({project}, [&](InProcessProgram&) {
            newButton = CentreOf(iconmain, "ToolButton1");
            openButton = CentreOf(iconmain, "ToolButton2");
            setHotSpot = CentreOf(iconmain, "ToolButton18");
            toggle = CentreOf(iconmain, "ToolButton28");
            position = CentreOf(iconmain, "beginxy");
            // Cells of the canvas below the builder and the hot-spot dialog, which stand in the
            // middle of the screen.
            QWidget* view = Component(FindForm(iconmain->ActiveDocumentName), "iconview");
            ASSERT_TRUE(view);
            for (int dx : {-20, 20})
                canvas.push_back(InWindow(view, QRect(view->width() / 2 + dx, view->height() - 8, 1, 1)));
            ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationCursorBuilder1"));
            openAni = CentreOf(editani, "OpenBtn");
            test = CentreOf(editani, "suiButton3");
            close = CentreOf(editani, "suiButton6");
            HotSpotDialog()->Show();
            quit = CentreOf(HotSpotDialog(), "suiButton4");
        });
        StartProgram({project});
        main = Shown("Brelnova Studio");
        ASSERT_TRUE(main.Id);
        arrow = ShownOverTheToolBar();
        cross = ShownOverTheCanvas();
        for (const XPointerShown& other : {pen, image})
            ASSERT_TRUE(arrow != other && cross != other) << arrow << " / " << cross;
        // The builder with the animation opened.
        x.Key("F3");
        builder = InFront("Animation Cursor Builder");
        ASSERT_TRUE(builder.Id);
        Click(builder, openAni);
        ASSERT_TRUE(ChooseInOpenDialog(animation, builder));
    }

    // The pointer over the main window's New button, once the program has taken every event sent
    // before: the button lights up only then.
    XPointerShown ShownOverTheToolBar()
    {
        const auto lit = [&] { return x.Grab(main.Left + newButton.x() - 8, main.Top + newButton.y() - 8, 16, 16).Pixels; };
        x.MoveTo(main.Left + openButton.x(), main.Top + openButton.y());
        if (unlit_.empty())
            unlit_ = lit(); // nothing has lit it yet
        EXPECT_TRUE(WaitFor([&] { return lit() == unlit_; }, std::chrono::seconds(20))) << "New stayed lit";
        x.MoveTo(main.Left + newButton.x(), main.Top + newButton.y());
        EXPECT_TRUE(WaitFor([&] { return lit() != unlit_; }, std::chrono::seconds(20))) << "New did not light up";
        return x.PointerShown();
    }
    // The pointer over a cell of the canvas, once the program has taken the move there: the
    // status bar shows the cell.
    XPointerShown ShownOverTheCanvas()
    {
        const auto shownCell = [&] { return x.Grab(main.Left + position.x() - 20, main.Top + position.y() - 6, 40, 12).Pixels; };
        const std::vector<uint32_t> before = shownCell();
        cell_ = (cell_ + 1) % canvas.size();
        x.MoveTo(main.Left + canvas[cell_].x(), main.Top + canvas[cell_].y());
        EXPECT_TRUE(WaitFor([&] { return shownCell() != before; }, std::chrono::seconds(20)))
            << "the canvas did not show the cell";
        return x.PointerShown();
    }

    void Toggle() { Click(main, toggle); }
    void F5()
    {
        // The key goes to the main window.
        Click(main, position);
        ASSERT_TRUE(BackInFront(main));
        x.Key("F5");
    }
    XWindowInfo Test()
    {
        // The hot-spot dialog may stand over the builder's Test button: a click on the builder's
        // lower margin, below the dialog, brings the builder in front first.
        Click(builder, QPoint(builder.Width / 2, builder.Height - 6));
        EXPECT_TRUE(BackInFront(builder));
        Click(builder, test);
        return InFront("Set Hot Spot");
    }
    XWindowInfo SetHotSpot()
    {
        Click(main, setHotSpot);
        return InFront("Set Hot Spot");
    }
    void CloseBuilder()
    {
        // Its opened animation is unchanged: it asks nothing.
        Click(builder, close);
        ASSERT_TRUE(Gone(builder, "Close"));
    }
    void Quit(const XWindowInfo& dialog)
    {
        ASSERT_TRUE(dialog.Id);
        Click(dialog, quit);
        ASSERT_TRUE(Gone(dialog, "Quit"));
    }

private:
    std::vector<uint32_t> unlit_;
    size_t cell_ = 0;
};

} // namespace

TEST_F(PointerOwners, TestTheToggleOnAndOffThenTestAgain)
{
    // The builder's Test, Quit: the pen stays. The toggle on shows the image, off the pen again;
    // Test again, and Set Hot Spot, each show their own.
    const XWindowInfo dialog = Test();
    ASSERT_TRUE(dialog.Id);
    EXPECT_EQ(ShownOverTheToolBar(), pen) << "Test";
    Quit(dialog);
    EXPECT_EQ(ShownOverTheToolBar(), pen) << "Quit";
    Toggle();
    EXPECT_EQ(ShownOverTheToolBar(), image) << "toggle on";
    Toggle();
    EXPECT_EQ(ShownOverTheToolBar(), pen) << "toggle off";
    Quit(Test());
    EXPECT_EQ(ShownOverTheToolBar(), pen) << "Test again";
    const XWindowInfo forImage = SetHotSpot();
    EXPECT_EQ(ShownOverTheToolBar(), image) << "Set Hot Spot";
    Quit(forImage);
    EXPECT_EQ(ShownOverTheToolBar(), pen) << "Set Hot Spot's dialog closed";
}

TEST_F(PointerOwners, TheBuildersTestClosedThenF5ThreeTimes)
{
    // Closed, the builder takes its animation with it; F5 three times: the image, the arrow, the
    // image.
    Quit(Test());
    EXPECT_EQ(ShownOverTheToolBar(), pen) << "Test";
    CloseBuilder();
    EXPECT_EQ(ShownOverTheToolBar(), arrow) << "builder closed";
    for (const XPointerShown& shown : {image, arrow, image}) {
        F5();
        EXPECT_EQ(ShownOverTheToolBar(), shown) << "F5";
    }
}

TEST_F(PointerOwners, EachPairOfCommandsInBothOrders)
{
    // Test, then Set Hot Spot: its dialog closed, the pen; the other way round, the dialog turns to
    // the builder and the pen shows.
    Test();
    SetHotSpot();
    EXPECT_EQ(ShownOverTheToolBar(), image);
    Quit(Shown("Set Hot Spot"));
    EXPECT_EQ(ShownOverTheToolBar(), pen) << "Set Hot Spot after Test, closed";
    SetHotSpot();
    const XWindowInfo dialog = Test();
    EXPECT_EQ(ShownOverTheToolBar(), pen) << "Test after Set Hot Spot";
    Quit(dialog);
    EXPECT_EQ(ShownOverTheToolBar(), pen) << "the builder's dialog closed";

    // Test, then the toggle, and the other way round.
    Toggle();
    EXPECT_EQ(ShownOverTheToolBar(), image) << "toggle on after Test";
    Toggle();
    EXPECT_EQ(ShownOverTheToolBar(), pen) << "toggle off after Test";
    Toggle();
    Quit(Test());
    EXPECT_EQ(ShownOverTheToolBar(), pen) << "Test after the toggle";

    // Set Hot Spot with the toggle on, and the other way round: what is left up shows.
    Quit(SetHotSpot());
    EXPECT_EQ(ShownOverTheToolBar(), pen) << "Set Hot Spot, closed: the pen above the toggle's";
    CloseBuilder();
    EXPECT_EQ(ShownOverTheToolBar(), image) << "the toggle's, with the builder closed";
    const XWindowInfo forImage = SetHotSpot();
    Toggle();
    EXPECT_EQ(ShownOverTheToolBar(), image) << "toggle off: Set Hot Spot's stays";
    Toggle();
    Quit(forImage);
    EXPECT_EQ(ShownOverTheToolBar(), image) << "Set Hot Spot closed: the toggle's stays";
    Toggle();
    EXPECT_EQ(ShownOverTheToolBar(), arrow) << "every pointer down";

    // The canvas shows its tool's cursor only while no pointer is up, whichever came first.
    EXPECT_EQ(ShownOverTheCanvas(), cross);
    Toggle();
    EXPECT_EQ(ShownOverTheCanvas(), image) << "the toggle's over the canvas";
    EXPECT_EQ(ShownOverTheCanvas(), image) << "after a move over the canvas";
    Toggle();
    EXPECT_EQ(ShownOverTheCanvas(), cross) << "toggle off";
}
