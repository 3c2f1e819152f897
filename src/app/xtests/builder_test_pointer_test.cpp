// The animated cursor builder's Test sets the pointer, as the X server shows it, over every
// window of the program, and a pointer passing over the document's canvas leaves it so: the
// canvas took the whole program's cursor down whenever the pointer crossed it, and the arrow
// stayed over every window until Test was pressed again.

#include "app/xtests/layout_probe.h"
#include "app/xtests/testing_user_session.h"

#include "animation/editani.h"
#include "framework/commands.h"
#include "mainwindow/iconmain.h"

#include <QFile>

#include <string>
#include <vector>

namespace {

using BuilderTestPointer = UserSession;

} // namespace

TEST_F(BuilderTestPointer, TestSetsThePointerOverEveryWindowAndTheCanvasLeavesIt)
{
    // The program's pen: 32 by 32, clicking at 1, 30.
    const QString pen = session.Path(QStringLiteral("files/pen.cur"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(BRELNOVA_TESTDATA "/icons/program/pen.cur"), pen));
    const XPointerShown penPointer{32, 32, 1, 30};
    QPoint insert, test, open;
    Measure({}, [&](InProcessProgram&) {
        open = CentreOf(iconmain, "ToolButton2");
        ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationCursorBuilder1"));
        insert = CentreOf(editani, "InsertBtn");
        test = CentreOf(editani, "suiButton3");
    });
    StartProgram();
    const XWindowInfo main = Shown("Brelnova Studio");
    x.Key("F3");
    const XWindowInfo builder = InFront("Animation Cursor Builder");
    ASSERT_TRUE(builder.Id);
    Click(builder, insert);
    ASSERT_TRUE(ChooseInOpenDialog(pen, builder));
    ASSERT_GE(open.x(), 0);

    Click(builder, test);
    const XWindowInfo dialog = InFront("Set Hot Spot");
    ASSERT_TRUE(dialog.Id);
    EXPECT_TRUE(WaitFor([&] { return x.PointerShown() == penPointer; })) << "Test showed " << x.PointerShown();
    // Across the picture on the canvas (the project fills the work area, the picture stands in its
    // middle and its lower part below the builder and the hot-spot dialog), over the dialog (the program hears the pointer leave the main window, so it takes
    // each move over the canvas on its own) and on to the main window's Open button: once the
    // button lights up, the program has seen every move, and the pen stays, over every window.
    const auto button = [&] { return x.Grab(main.Left + open.x() - 10, main.Top + open.y() - 10, 20, 20).Pixels; };
    const std::vector<uint32_t> unlit = button();
    for (const QPoint& at : {workArea.center() + QPoint(-50, 200), workArea.center() + QPoint(100, 220)}) {
        x.MoveTo(main.Left + at.x(), main.Top + at.y());
        x.MoveTo(dialog.Left + dialog.Width / 2, dialog.Top + dialog.Height / 2);
    }
    x.MoveTo(main.Left + open.x(), main.Top + open.y());
    ASSERT_TRUE(WaitFor([&] { return button() != unlit; })) << "the Open button did not see the pointer";
    EXPECT_EQ(x.PointerShown(), penPointer) << "after the canvas";
}
