// The main window's set-hot-spot button makes the front cursor the pointer, as the X server shows
// it, clicking at the pixel the hot-spot dialog marks: a cursor of 24 or 48 pixels is shown at the
// pointer's 32, its hot spot scaled by the program's one rule, where the pointer clicked a pixel
// beside the one marked.

#include "app/xtests/layout_probe.h"
#include "app/xtests/testing_user_session.h"

#include "animation/testing_icons.h"
#include "mainwindow/iconmain.h"
#include "platform/hot_spot_scale.h"

namespace {

using DocumentTestPointer = UserSession;

// A one-image cursor of side pixels clicking at hotSpot.
QString CursorFile(const QString& path, int side, QPoint hotSpot)
{
    QByteArray bytes = TestIconFile({{side, 32}});
    bytes[2] = 2;
    bytes[10] = char(hotSpot.x());
    bytes[12] = char(hotSpot.y());
    return WriteTestFile(path, bytes);
}

} // namespace

TEST_F(DocumentTestPointer, ACursorOf24Or48PixelsClicksAtThePixelTheDialogMarks)
{
    const struct {
        int Side;
        QPoint HotSpot;
        XPointerShown Shown;
    } cursors[] = {{24, {23, 23}, {32, 32, 31, 31}}, {24, {11, 11}, {32, 32, 15, 15}}, {48, {40, 10}, {32, 32, 26, 7}}};
    QStringList files;
    for (const auto& c : cursors) {
        files << CursorFile(session.Path(QStringLiteral("files/cursor%1.cur").arg(files.size())), c.Side, c.HotSpot);
        // The pixel the dialog marks on the picture drawn at 32 pixels.
        ASSERT_EQ(ScaleHotSpot(c.HotSpot, QSize(c.Side, c.Side), QSize(32, 32)), QPoint(c.Shown.HotX, c.Shown.HotY));
    }
    QPoint setHotSpot;
    Measure({files[0]}, [&](InProcessProgram&) { setHotSpot = CentreOf(iconmain, "ToolButton18"); });
    StartProgram({files[0]});
    const XWindowInfo main = Shown("Brelnova Studio");
    for (size_t i = 0; i < std::size(cursors); ++i) {
        SCOPED_TRACE(files[int(i)].toStdString());
        if (i > 0) {
            x.Key("ctrl+o");
            ASSERT_TRUE(ChooseInOpenDialog(files[int(i)], main));
        }
        Click(main, setHotSpot);
        const XWindowInfo dialog = InFront("Set Hot Spot");
        ASSERT_TRUE(dialog.Id);
        // Over the picture in the work area, where the test pointer shows.
        x.MoveTo(main.Left + workArea.center().x(), main.Top + workArea.center().y());
        EXPECT_TRUE(WaitFor([&] { return x.PointerShown() == cursors[i].Shown; })) << "shown: " << x.PointerShown();
        x.Key("Escape");
        ASSERT_TRUE(Gone(dialog, "Escape") && BackInFront(main));
    }
}
