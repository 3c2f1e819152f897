// The builder's test pointer lives while its builder is open: closing the builder under the
// hot-spot dialog it showed takes the animation down and the dialog with it; an Apply in the
// builder's dialog with the builder closed puts nothing up and says why; the Edit button, which
// hides the builder, ends its test too; and F5 on and off afterwards falls back to every
// control's own pointer, never to the closed builder's animation.

#include "app/start/testing_cursor_session.h"

#include "animation/animated_cursor.h"
#include "framework/program_pointer.h"
#include "framework/testing_user_input.h"

#include <QGuiApplication>

namespace {

class CursorBuilderTestPointer : public CursorSession {
protected:
    void SetUp() override
    {
        CursorSession::SetUp();
        ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationCursorBuilder1"));
        // Saved: closing the builder keeps its frames.
        Insert(Cursor("arrow.cur", {{32, {5, 5}}}));
        SaveAni("arrow.ani");
        Test();
        ASSERT_TRUE(TAnimatedCursor::Instance().Playing());
        ASSERT_EQ(ShownPointerOwner(), &TAnimatedCursor::Instance().Pointer());
        ASSERT_TRUE(HotSpotDialog()->isVisible());
    }
    void TearDown() override
    {
        if (iconmain && iconmain->TestIconPointer.IsUp())
            iconmain->ToolButton28Click(nullptr);
        CursorSession::TearDown();
    }
    // No pointer of the program is up: every control shows its own.
    static void ExpectNoProgramPointer(const char* after)
    {
        EXPECT_FALSE(TAnimatedCursor::Instance().Playing()) << after;
        EXPECT_EQ(ShownPointerOwner(), nullptr) << after << ": " << ShownPointerOwner()->Name();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << after;
    }
    // F5 on shows the image in front; F5 off falls back to no pointer of the program.
    static void ExpectF5FallsBackToNone()
    {
        TypeKey(iconmain, Qt::Key_F5);
        EXPECT_EQ(ShownPointerOwner(), &iconmain->TestIconPointer);
        TypeKey(iconmain, Qt::Key_F5);
        ExpectNoProgramPointer("F5 on and off");
    }
};

} // namespace

TEST_F(CursorBuilderTestPointer, ClosingTheBuilderTakesItsPointerAndItsDialogDown)
{
    // The builder's title bar's close box.
    editani->close();
    ASSERT_FALSE(editani->isVisible());
    ExpectNoProgramPointer("the builder closed");
    EXPECT_FALSE(HotSpotDialog()->isVisible());

    // The dialog's Apply, reached all the same, and its Quit.
    told.clear();
    Apply(9, 9);
    EXPECT_EQ(told, QStringList{"The Animation Cursor Builder is closed: open it and press Test to try a hot spot."});
    ExpectNoProgramPointer("Apply");
    ASSERT_TRUE(ClickComponentByName(HotSpotDialog(), "suiButton4"));
    ExpectNoProgramPointer("Quit");
    ExpectF5FallsBackToNone();

    // Opened again, the builder's Test plays again.
    ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationCursorBuilder1"));
    ASSERT_EQ(editani->FrameCount(), 1);
    Test();
    EXPECT_EQ(ShownPointerOwner(), &TAnimatedCursor::Instance().Pointer());
    EXPECT_TRUE(HotSpotDialog()->isVisible());
}

TEST_F(CursorBuilderTestPointer, TheEditButtonThatHidesTheBuilderEndsItsTest)
{
    ASSERT_TRUE(ClickComponentByName(editani, "suiButton4"));
    ASSERT_FALSE(editani->isVisible());
    ExpectNoProgramPointer("Edit");
    EXPECT_FALSE(HotSpotDialog()->isVisible());
    ExpectF5FallsBackToNone();
}

TEST_F(CursorBuilderTestPointer, TheDocumentsHotSpotDialogStaysWhenTheBuilderCloses)
{
    // The dialog shown for the document's cursor is the document's: the builder's close leaves it.
    ASSERT_TRUE(ClickComponentByName(iconmain, "SetHotSpotforCursors1"));
    ASSERT_TRUE(HotSpotDialog()->ForCursor);
    editani->close();
    EXPECT_TRUE(HotSpotDialog()->isVisible());
    EXPECT_EQ(ShownPointerOwner(), &HotSpotDialog()->CursorPointer());
}
