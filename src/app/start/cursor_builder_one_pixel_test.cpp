// One animation clicks at one pixel per size, and keeps its point until New or Open, as a user
// meets it in the animated cursor builder: a cursor "+"ed after another whose images list their
// sizes in the other order clicks, on every image, at the pixel the first cursor's image of that
// size clicks at, also after an Apply of the numbers shown; a point applied stays with the last
// frame deleted, and the next cursor "+"ed takes it; New forgets it.

#include "app/start/testing_cursor_session.h"

#include "document/scratch_folder.h"

namespace {

class CursorBuilderOnePixel : public CursorSession {
protected:
    void SetUp() override
    {
        CursorSession::SetUp();
        ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationCursorBuilder1"));
    }
    // Test and Save: every image of every frame clicks where bySize says.
    void ExpectEveryFrame(const QString& name, const TBySize& bySize, size_t frames)
    {
        Test();
        ExpectAni(Tested(), bySize, frames);
        SaveAni(name);
        ExpectAni(saveFile, bySize, frames);
    }
};

} // namespace

TEST_F(CursorBuilderOnePixel, EveryFramesImageOfOneSizeClicksAtTheSamePixel)
{
    // 3, 12 of the 16-pixel image and 11, 37 of the 48-pixel one stand on the same spot, though
    // 11, 37 scaled to 16 pixels is 4, 12.
    Insert(Cursor("first.cur", {{16, {3, 12}}, {32, {7, 24}}, {48, {11, 37}}}));
    Insert(Cursor("reversed.cur", {{48, {30, 2}}, {32, {20, 1}}, {16, {10, 0}}}));
    ASSERT_EQ(editani->FrameCount(), 2);
    const TBySize first{{16, {3, 12}}, {32, {7, 24}}, {48, {11, 37}}};
    ExpectEveryFrame("first.ani", first, 2);
    EXPECT_EQ(HotSpotShown(), QPoint(11, 37));
    // The numbers shown, applied, leave every image where it was.
    Apply(11, 37);
    ExpectAni(Tested(), first, 2);
}

TEST_F(CursorBuilderOnePixel, ThePointStaysWithTheLastFrameDeletedUntilNew)
{
    Insert(Cursor("nine.cur", {{32, {9, 9}}}));
    Test();
    Apply(5, 5);
    ASSERT_TRUE(ClickComponentByName(editani, "DeleteBtn"));
    ASSERT_EQ(editani->FrameCount(), 0);
    Insert(Cursor("twenty.cur", {{32, {20, 20}}}));
    ExpectEveryFrame("kept.ani", {{32, {5, 5}}}, 1);
    EXPECT_EQ(HotSpotShown(), QPoint(5, 5));

    // New forgets it: the next cursor brings its own.
    ASSERT_TRUE(ClickComponentByName(editani, "NewBtn"));
    Insert(Cursor("twenty.cur", {{32, {20, 20}}}));
    ExpectEveryFrame("new.ani", {{32, {20, 20}}}, 1);
}
