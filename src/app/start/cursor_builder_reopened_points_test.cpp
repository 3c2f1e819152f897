// An animated cursor opened again clicks at one pixel per size, as a user meets it: after Open of
// a saved animation, a frame "+"ed that lacks the largest image's size clicks, at every size the
// opened frames hold, at the very pixel they click at there (not one scaled from the largest
// image, a pixel beside it); and frames that click a pixel apart at one size only are said at
// Open and in the hot-spot dialog, and Apply of the numbers shown joins them. Every saved and
// tested frame is read back from its file.

#include "app/start/testing_cursor_session.h"

namespace {

class CursorBuilderReopenedPoints : public CursorSession {
protected:
    void SetUp() override
    {
        CursorSession::SetUp();
        ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationCursorBuilder1"));
    }
    static QString Note()
    {
        QObject* label = HotSpotDialog()->FindComponent("NoteLabel");
        return label->property("Visible").toBool() ? label->property("Caption").toString() : QString();
    }
};

} // namespace

TEST_F(CursorBuilderReopenedPoints, AFrameAddedAfterOpenClicksAtThePixelTheOpenedFramesClickAtForItsSize)
{
    // A 16/32/48 cursor and a 64/48/32 one, saved; the second takes the first's point, 15, 51 at
    // 64 pixels.
    Insert(Cursor("three-sizes.cur", {{16, {3, 12}}, {32, {7, 25}}, {48, {11, 38}}}));
    Insert(Cursor("larger.cur", {{64, {40, 2}}, {48, {30, 1}}, {32, {20, 1}}}));
    SaveAni("saved.ani");
    const TBySize point{{16, {3, 12}}, {32, {7, 25}}, {48, {11, 38}}, {64, {15, 51}}};
    ExpectAni(saveFile, point, 2);

    // Opened again, a 16-pixel cursor "+"ed: it clicks at 3, 12, where 15, 51 of 64 scaled gives
    // 4, 12.
    Choose(editani, "OpenBtn", saveFile);
    ASSERT_EQ(editani->FrameCount(), 2);
    Insert(Cursor("small.cur", {{16, {9, 9}}}));
    ASSERT_EQ(editani->FrameCount(), 3);
    Test();
    EXPECT_EQ(HotSpotShown(), QPoint(15, 51));
    EXPECT_EQ(Note(), QString());
    ExpectAni(Tested(), point, 3);
    SaveAni("three.ani");
    ExpectAni(saveFile, point, 3);
}

TEST_F(CursorBuilderReopenedPoints, FramesAPixelApartAtOneSizeAreSaidAndJoinedByApply)
{
    // Two frames whose 32-pixel images click at 7, 25 and whose 16-pixel images click at 3, 12
    // and at 4, 12.
    const QString apart = AnimatedCursor("pixel-apart.ani", {{{32, {7, 25}}, {16, {3, 12}}}, {{32, {7, 25}}, {16, {4, 12}}}});
    for (const char* road : {"OpenBtn", "Open1"}) { // the builder's Open, File > Open
        SCOPED_TRACE(road);
        told.clear();
        Choose(QLatin1String(road) == QLatin1String("Open1") ? static_cast<TForm*>(iconmain) : editani, road, apart);
        ASSERT_EQ(editani->FrameCount(), 2);
        EXPECT_TRUE(told.contains(QStringLiteral("The frames of this animation click at different points (frame 1: 16 x "
                                                 "16 at 3,12; frame 2: 16 x 16 at 4,12); Test and Save keep each frame's "
                                                 "own until a hot spot is applied in Test.")))
            << told.join('\n').toStdString();
        Test();
        EXPECT_EQ(HotSpotShown(), QPoint(7, 25));
        EXPECT_EQ(Note(), QStringLiteral("The frames differ: Apply gives them all this point."));
        // Apply of the numbers shown: every frame clicks at the one pixel per size.
        Apply(7, 25);
        EXPECT_EQ(Note(), QString());
        ExpectAni(Tested(), {{16, {3, 12}}, {32, {7, 25}}}, 2);
        SaveAni("joined.ani");
        ExpectAni(saveFile, {{16, {3, 12}}, {32, {7, 25}}}, 2);
    }
}
